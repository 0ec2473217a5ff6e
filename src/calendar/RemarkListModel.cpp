/*
 * Searches memos joined with their customers and serves the result as a read-only table. The
 * filters become one condition with bound values; a count over the customers then picks the join
 * order, and the statement's rows are copied into one flat list of UTF-8 cells. kColumns drives
 * the select list, the field names, the headers and the cell offsets together, so a column is
 * added or moved there alone. The views read from the copied cells, without going back to the
 * database.
 */
#include "calendar/RemarkListModel.h"

#include "customers/SqliteRowReader.h"

#include <QSqlQuery>

namespace {
struct Column {
    const char* field;
    const char* title;
};
// Both tables have customId: the statement names every column it reads.
constexpr Column kColumns[] = {
    {"CustomName", "客户姓名"},   {"CustomCompany", "公司名称"},  {"mobileNo", "手机号码"},
    {"ContactTel", "联系电话"},   {"recSubject", "记录摘要"},     {"recContent", "备注"},
    {"CustomNo", "客户编号"},     {"CompanyAddress", "单位地址"}, {"CustomProvince", "省份"},
    {"CustomCity", "城市"},       {"NextContent", "文件"},
};
constexpr int kColumnCount = int(std::size(kColumns));
// A row takes 12 cells: the history id at offset 0, then the 11 columns.
constexpr int kStride = kColumnCount + 1;
} // namespace

namespace {
// Joins the filled boxes with "and". A box that is blank after trimming adds nothing, so all blank
// boxes give an empty condition.
CustomerCondition containsAll(const std::initializer_list<std::pair<const char*, const QString*>>& boxes)
{
    CustomerCondition c;
    for (const auto& [column, text] : boxes) {
        const QString t = text->trimmed();
        if (!t.isEmpty())
            c = c && CustomerCondition::containsLiterally(QLatin1String(column), t);
    }
    return c;
}
} // namespace

// Must name customer columns alone, because fewCustomers() runs this condition over S_CustomInfo
// without the memo table. The number box accepts a match in either phone column.
CustomerCondition RemarkFilters::customerCondition() const
{
    CustomerCondition c = containsAll({{"CustomCompany", &company}, {"CustomName", &name}, {"CustomProvince", &province},
                                       {"CompanyAddress", &companyAddress}, {"CustomCity", &city}});
    if (const QString n = number.trimmed(); !n.isEmpty())
        c = c && CustomerCondition::anyOf({CustomerCondition::containsLiterally(QStringLiteral("mobileNo"), n),
                                           CustomerCondition::containsLiterally(QStringLiteral("ContactTel"), n)});
    return c;
}

CustomerCondition RemarkFilters::condition() const
{
    CustomerCondition c = containsAll({{"recContent", &notice}, {"recSubject", &subject}}) && customerCondition();
    if (from.isValid())
        c = c && CustomerCondition::onOrAfter(QStringLiteral("recTime"), QDateTime(from, QTime(0, 0)));
    // Both bounds are inclusive: the same day in from and to covers 00:00:00 to 23:59:59 of that
    // day.
    if (to.isValid())
        c = c && CustomerCondition::onOrBefore(QStringLiteral("recTime"), QDateTime(to, QTime(23, 59, 59)));
    return c;
}

RemarkListModel::RemarkListModel(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& RemarkListModel::fields()
{
    static const QStringList names = [] {
        QStringList out;
        for (const Column& c : kColumns)
            out << QLatin1String(c.field);
        return out;
    }();
    return names;
}

// When the customer's boxes leave few customers, their memos are looked up by customer; else
// every memo is walked and its customer looked up. Counting them is one quick pass over the
// customers, and picks the way that reads fewer rows.
bool RemarkListModel::fewCustomers(const QSqlDatabase& db, const CustomerCondition& customers)
{
    // Without a customer filter every customer would match, so there is nothing to gain from
    // starting with them.
    if (customers.isEmpty())
        return false;
    QSqlQuery q(db);
    // SQLite's total() gives 0.0 over no rows where sum() would give null. The placeholders sit in
    // the condition, so its values are bound in the order it lists them.
    q.prepare(QStringLiteral("select count(*), total(case when ") + customers.sql()
              + QStringLiteral(" then 1 else 0 end) from S_CustomInfo"));
    for (const QVariant& v : customers.values())
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return false;   // the list's own query says what is wrong
    // Cross-multiplied to avoid a division: of 200 customers, 30 matches give 3000 <= 3000 and
    // count as few, 31 do not.
    return q.value(1).toDouble() * 100 <= q.value(0).toDouble() * kFewCustomersPercent;
}

QString RemarkListModel::selectText(const CustomerCondition& condition, bool customersFirst)
{
    // The id comes first and the columns follow in kColumns order; open() and data() rely on these
    // positions.
    QString sql = QStringLiteral("select S_CustomHistory.CHistoryID");
    for (const Column& c : kColumns)
        sql += QStringLiteral(", ") + QLatin1String(c.field);
    // Customers first: the "+" keeps the recNo index out of the look-up of their memos.
    sql += customersFirst ? QStringLiteral(" from S_CustomInfo cross join S_CustomHistory"
                                           " where S_CustomInfo.CustomId = S_CustomHistory.customId and +recNo = 'remark'")
                          : QStringLiteral(" from S_CustomInfo, S_CustomHistory"
                                           " where S_CustomInfo.CustomId = S_CustomHistory.customId and recNo = 'remark'");
    // The parentheses keep an "or" inside the condition from escaping the join and the 'remark'
    // test.
    if (!condition.isEmpty())
        sql += QStringLiteral(" and (") + condition.sql() + QLatin1Char(')');
    // The id breaks ties, so memos with the same time keep a fixed order between searches.
    return sql + QStringLiteral(" order by recTime desc, S_CustomHistory.CHistoryID desc");
}

bool RemarkListModel::open(const QSqlDatabase& db, const RemarkFilters& filters, QString* error)
{
    // No return may come between this and endResetModel(), or attached views would stay in the
    // middle of a reset.
    beginResetModel();
    m_cells.clear();
    m_rows = 0;
    const CustomerCondition condition = filters.condition();
    SqliteRowReader reader;
    const bool customersFirst = fewCustomers(db, filters.customerCondition());
    bool ok = reader.start(db, selectText(condition, customersFirst), condition.values(), error);
    if (ok) {
        // The values are views, so each is copied into a string of its own. Every row adds exactly
        // kStride cells, which keeps m_cells.size() equal to m_rows * kStride.
        const auto sink = [this](const std::string_view* values) {
            for (int i = 0; i < kStride; ++i)
                m_cells.emplace_back(values[i]);
            ++m_rows;
        };
        ok = reader.read(sink, 0, 0, error) == SqliteRowReader::Step::Done;
    }
    // A read can fail after some rows have arrived; those are dropped so that no partial list is
    // shown.
    if (!ok) {
        m_cells.clear();
        m_rows = 0;
    }
    endResetModel();
    return ok;
}

qint64 RemarkListModel::historyId(int row) const
{
    if (row < 0 || row >= m_rows)
        return -1;
    return std::stoll(m_cells[size_t(row) * kStride]);
}

int RemarkListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int RemarkListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant RemarkListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    if (role == HistoryIdRole)
        return historyId(index.row());
    if (role != Qt::DisplayRole)
        return {};
    // Row 2, column 3 is cell 2 * 12 + 1 + 3 = 28; the 1 steps over the id.
    const std::string& cell = m_cells[size_t(index.row()) * kStride + 1 + size_t(index.column())];
    return QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

QVariant RemarkListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    return QString::fromUtf8(kColumns[section].title);
}
