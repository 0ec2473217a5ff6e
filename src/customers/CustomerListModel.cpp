/*
 * Reads the result of one customer query into flat vectors and serves it to a Qt view as a table.
 * open() reads a first screen, then a timer drives readSlice() until the reader is done and
 * finishLoading() emits loaded(). A shown row passes through storageRow() to a stored row, and
 * stored() then cuts the value out of one shared character buffer, so a sort rearranges an index
 * vector and leaves the texts where they are. A read that fails after opening goes through fail(),
 * which closes the list before it emits loadFailed().
 */
#include "customers/CustomerListModel.h"

#include "customers/BelongList.h"
#include "platform/LocaleFormats.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <numeric>
#include <unordered_map>

namespace {
using Kind = CustomerColumn::Kind;

// Slices of reading after the first screen: long enough to cost little, short enough that the
// window answers the user between them.
constexpr int kSliceMillis = 40;

// Built once, at the first text sort. Case is ignored, so texts that differ only in case share a
// rank in ranks().
const QCollator& collator()
{
    static const QCollator c = [] {
        QCollator x(QLocale(QLocale::Chinese, QLocale::China));
        x.setCaseSensitivity(Qt::CaseInsensitive);
        return x;
    }();
    return c;
}

// ok is true only when the whole text is one number: '12' gives 12 and true, '12a' gives 12 and
// false, an empty text 0 and false. A number too large for 64 bits also gives 0 and false.
qint64 toInteger(std::string_view s, bool* ok = nullptr)
{
    qint64 v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ok)
        *ok = ec == std::errc() && end == s.data() + s.size() && !s.empty();
    return v;
}

// Reads exactly n digits from position at; -1 means that the text ends too early or holds another
// character there. With '2024-05-17', digits(v, 5, 2) is 5 and digits(v, 11, 2) is -1, which tells
// a missing hour from hour 00.
int digits(std::string_view s, size_t at, size_t n)
{
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
} // namespace

CustomerListModel::CustomerListModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Single-shot with interval 0: a slice runs when the event loop comes round, and readSlice()
    // starts the timer again only while rows remain.
    m_slice.setSingleShot(true);
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, &CustomerListModel::readSlice);
    for (const CustomerColumn& c : CustomerColumns::all())
        m_titles << c.title;
    m_dateFormat = LocaleFormats::shortDateFormat();
    m_timeFormat = LocaleFormats::timeFormat();
}

CustomerListModel::~CustomerListModel() = default;

QString CustomerListModel::selectText(const CustomerCondition& condition)
{
    // The order of the fields is the storage layout: the id, then the grid's columns from 1 up,
    // then endDate. readSome() and stored() rely on it, so column c lies in stored field c - 1 and
    // endDate in kEndDate.
    static const QString head = [] {
        QStringList fields{QStringLiteral("S_CustomInfo.CustomId")};
        for (int c = 1; c < CustomerColumns::count; ++c) {
            const QString& f = CustomerColumns::at(c).field;
            fields << (f == QLatin1String("NodeName") ? QStringLiteral("S_ClassType.NodeName")
                                                      : QStringLiteral("S_CustomInfo.") + f);
        }
        fields << QStringLiteral("S_CustomInfo.endDate");
        return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", "))
               + QStringLiteral(" from S_CustomInfo, S_ClassType where S_CustomInfo.NodeId = S_ClassType.ClassId");
    }();
    // The parentheses hold the condition together: without them an 'or' inside it would let
    // through rows that do not meet the join.
    return condition.isEmpty() ? head : head + QStringLiteral(" and (") + condition.sql() + QLatin1Char(')');
}

// The timer and the reader stop before the storage is emptied, so no slice can add rows
// afterwards. The cached ranks go too, since they hold one entry per stored row. Callers put this
// inside a model reset and set m_open and m_condition themselves.
void CustomerListModel::clearRows()
{
    m_slice.stop();
    m_reader.finish();
    m_text.clear();
    m_ends.clear();
    m_ids.clear();
    m_order.clear();
    m_ranks.clear();
    m_sort.clear();
    m_shown = 0;
    m_holdRows = false;
}

bool CustomerListModel::open(const QSqlDatabase& db, const CustomerCondition& condition,
                             const QVector<SortKey>& sort, QString* error)
{
    beginResetModel();
    clearRows();
    m_condition = condition;
    m_pendingSort = sort;
    // While rows are held back m_shown stays 0, so the view does not show the query's order before
    // the sorted one.
    m_holdRows = !sort.isEmpty();
    QString failure;
    m_open = m_reader.start(db, selectText(condition), condition.values(), &failure)
             && readSome(firstScreenRows, 0, &failure);
    if (!m_open)
        clearRows();
    if (!m_holdRows)
        m_shown = int(m_ids.size());
    endResetModel();
    if (!m_open) {
        if (error)
            *error = failure;
        return false;
    }
    // A short result may be complete already. finishLoading() then emits loaded() before open()
    // returns, so receivers have to be connected before the call.
    if (m_reader.active())
        m_slice.start();
    else
        finishLoading();
    return true;
}

void CustomerListModel::close()
{
    beginResetModel();
    clearRows();
    m_open = false;
    m_condition = {};
    endResetModel();
}

// Reading fills the storage without telling the view; this announces what has come in since. With
// 100 rows shown and 350 read it inserts rows 100 to 349. m_shown changes between begin and end
// because rowCount() answers from it. Rows held for a sort are left to the reset in
// finishLoading().
void CustomerListModel::showNewRows()
{
    if (m_holdRows || int(m_ids.size()) <= m_shown)
        return;
    beginInsertRows({}, m_shown, int(m_ids.size()) - 1);
    m_shown = int(m_ids.size());
    endInsertRows();
}

bool CustomerListModel::readSome(int maxRows, int maxMillis, QString* error)
{
    // Each row adds one id and kStored ends. Only ends are kept, as a value starts where the one
    // before it stops: 'Li' and 'Bo' as the first two values add the ends 2 and 4.
    const auto sink = [this](const std::string_view* values) {
        m_ids.push_back(toInteger(values[0]));
        for (int f = 0; f < kStored; ++f) {
            const std::string_view v = values[f + 1];
            m_text.insert(m_text.end(), v.begin(), v.end());
            m_ends.push_back(quint32(m_text.size()));
        }
    };
    return m_reader.read(sink, maxRows, maxMillis, error) != SqliteRowReader::Step::Failed;
}

void CustomerListModel::readSlice()
{
    QString error;
    // fail() has closed the list by the time this returns, so going on would emit loaded() for a
    // list that is gone.
    if (!readSome(0, kSliceMillis, &error)) {
        fail(error);
        return;
    }
    showNewRows();
    if (m_reader.active())
        m_slice.start();
    else
        finishLoading();
}

// With nothing left to read, the answer is simply whether a list is open.
bool CustomerListModel::fetchAll(QString* error)
{
    if (!m_reader.active())
        return m_open;
    // The rest is read here, so a slice still waiting must not fire later and finish the loading a
    // second time.
    m_slice.stop();
    QString failure;
    if (!readSome(0, 0, &failure)) {
        fail(failure);
        if (error)
            *error = failure;
        return false;
    }
    showNewRows();
    finishLoading();
    return true;
}

void CustomerListModel::finishLoading()
{
    // Nothing is appended after this point, so the spare capacity left by growing can be given
    // back.
    m_text.shrink_to_fit();
    m_ends.shrink_to_fit();
    m_ids.shrink_to_fit();
    if (m_holdRows) {
        beginResetModel();
        m_holdRows = false;
        applySort(m_pendingSort);
        m_shown = int(m_ids.size());
        endResetModel();
    }
    m_pendingSort.clear();
    emit loaded(m_shown);
}

void CustomerListModel::fail(const QString& error)
{
    close();
    emit loadFailed(error);
}

// Ranks are cached for the rows present when they are made, so a result still loading is read to
// its end first. If that fails, the list is already closed and there is nothing to sort.
void CustomerListModel::sortBy(const QVector<SortKey>& keys)
{
    if (m_reader.active()) {
        if (!fetchAll())
            return;
    }
    beginResetModel();
    applySort(keys);
    endResetModel();
}

// Turns a column into integers, so that sorting rows compares numbers instead of texts. The
// distinct values are numbered as they appear, those are sorted, and each row's number is replaced
// by its rank: 'b', 'a', 'b' are numbered 0, 1, 0 and ranked 1, 0, 1. The column must be at least
// 1, which applySort() sees to.
const std::vector<int>& CustomerListModel::ranks(int column)
{
    auto cached = m_ranks.find(column);
    if (cached != m_ranks.end())
        return cached->second;
    // Each distinct value once: lists repeat their cities, names and dates many times over.
    const int field = column - 1;
    const int rows = int(m_ids.size());
    // The keys are views into m_text, which must not change while this runs.
    std::unordered_map<std::string_view, int> distinctOf;
    std::vector<std::string_view> distinct;
    std::vector<int> valueOf(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const std::string_view v = stored(r, field);
        const auto [it, added] = distinctOf.try_emplace(v, int(distinct.size()));
        if (added)
            distinct.push_back(v);
        valueOf[size_t(r)] = it->second;
    }
    std::vector<int> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> rankOf(distinct.size());
    // Ranks in sorted order; values that compare equal share one. An empty value sorts first
    // (last going down), as a missing value did.
    auto rank = [&order, &rankOf](const auto& less) {
        std::sort(order.begin(), order.end(), less);
        // A shared rank leaves a gap after it: sorted values a, A, b get 0, 0, 2 when case is
        // ignored.
        for (size_t i = 0; i < order.size(); ++i)
            rankOf[size_t(order[i])] = i > 0 && !less(order[i - 1], order[i]) ? rankOf[size_t(order[i - 1])] : int(i);
    };
    const Kind kind = CustomerColumns::at(column).kind;
    // A collation key is made once per distinct value; comparing two keys is much cheaper than
    // collating two strings at each step of the sort.
    if (kind == Kind::Text) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(distinct.size());
        for (std::string_view v : distinct)
            keys.push_back(collator().sortKey(fromUtf8(v)));
        rank([&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    } else if (kind == Kind::Number) {
        // Pairs compare the bool first, so texts that are not whole numbers come before every
        // number: an empty text is (false, 0) and sorts below '-5', which is (true, -5).
        std::vector<std::pair<bool, qint64>> numbers;   // (is a number, value)
        for (std::string_view v : distinct) {
            bool ok = false;
            const qint64 n = toInteger(v, &ok);
            numbers.push_back({ok, n});
        }
        rank([&numbers](int a, int b) { return numbers[size_t(a)] < numbers[size_t(b)]; });
    } else {
        // Dates as stored sort as their text; so does the raw list of further directories.
        rank([&distinct](int a, int b) { return distinct[size_t(a)] < distinct[size_t(b)]; });
    }
    for (int& v : valueOf)
        v = rankOf[size_t(v)];
    return m_ranks.emplace(column, std::move(valueOf)).first->second;
}

// Changes which stored row a shown row stands for, so it must run inside a model reset.
void CustomerListModel::applySort(const QVector<SortKey>& keys)
{
    QVector<SortKey> usable;
    for (const SortKey& k : keys)
        if (k.column > 0 && k.column < CustomerColumns::count)
            usable << k;
    m_sort = usable;
    m_order.clear();
    if (usable.isEmpty())
        return;
    // The pointers stay valid while ranks() adds further columns, because a std::map does not move
    // its elements on insertion.
    std::vector<const std::vector<int>*> columnRanks;
    std::vector<bool> descending;
    for (const SortKey& k : usable) {
        columnRanks.push_back(&ranks(k.column));
        descending.push_back(k.descending);
    }
    m_order.resize(m_ids.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    // Ties keep the order of the query.
    std::sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        // The first key on which the two rows differ decides; later keys count only for rows equal
        // so far.
        for (size_t i = 0; i < columnRanks.size(); ++i) {
            const int x = (*columnRanks[i])[size_t(a)], y = (*columnRanks[i])[size_t(b)];
            if (x != y)
                return descending[i] ? x > y : x < y;
        }
        // std::sort does not keep equal elements in order by itself. The stored row number as last
        // criterion does that, for descending keys too.
        return a < b;
    });
}

// The view points into m_text and must not be kept beyond the next read or clearRows(). If kStored
// were 3, row 2, field 1 would be value 7, reaching from m_ends[6] to m_ends[7].
std::string_view CustomerListModel::stored(int storageRow, int field) const
{
    const size_t at = size_t(storageRow) * kStored + size_t(field);
    const quint32 begin = at == 0 ? 0 : m_ends[at - 1];
    return {m_text.data() + begin, size_t(m_ends[at] - begin)};
}

// Rows are checked against m_shown, not the number stored, so rows read but not yet announced
// cannot be reached.
qint64 CustomerListModel::customId(int row) const
{
    return row >= 0 && row < m_shown ? m_ids[size_t(storageRow(row))] : -1;
}

QString CustomerListModel::text(int row, int column) const
{
    if (row < 0 || row >= m_shown || column <= 0 || column >= CustomerColumns::count)
        return {};
    return fromUtf8(stored(storageRow(row), column - 1));
}

QString CustomerListModel::shownText(int row, int column) const
{
    // Column 0 is allowed here, unlike in text(), because display() makes the row number without a
    // stored value.
    if (row < 0 || row >= m_shown || column < 0 || column >= CustomerColumns::count)
        return {};
    return display(storageRow(row), column, row);
}

QString CustomerListModel::endDate(int row) const
{
    return row >= 0 && row < m_shown ? fromUtf8(stored(storageRow(row), kEndDate)) : QString();
}

int CustomerListModel::rowOfCustomer(qint64 id) const
{
    for (int r = 0; r < m_shown; ++r)
        if (m_ids[size_t(storageRow(r))] == id)
            return r;
    return -1;
}

bool CustomerListModel::storedDateAndTime(std::string_view v, QDate* date, QTime* time)
{
    const int y = digits(v, 0, 4), mo = digits(v, 5, 2), d = digits(v, 8, 2);
    *date = QDate(y, mo, d);
    if (y < 0 || !date->isValid())
        return false;
    // A missing or unreadable part counts as 0, so '2024-05-17' gives midnight.
    const int h = digits(v, 11, 2), mi = digits(v, 14, 2), s = digits(v, 17, 2);
    *time = QTime(qMax(0, h), qMax(0, mi), qMax(0, s));
    return true;
}

QDateTime CustomerListModel::storedDateTime(std::string_view v)
{
    QDate date;
    QTime time;
    return storedDateAndTime(v, &date, &time) ? QDateTime(date, time) : QDateTime();
}

CustomerRowDates CustomerListModel::rowDates(int row) const
{
    if (row < 0 || row >= m_shown)
        return {};
    static const int alarm = CustomerColumns::ofField(QStringLiteral("AlarmDate")) - 1;
    static const int trace = CustomerColumns::ofField(QStringLiteral("LastTraceDate")) - 1;
    const int r = storageRow(row);
    return {storedDateTime(stored(r, alarm)), storedDateTime(stored(r, kEndDate)), storedDateTime(stored(r, trace))};
}

void CustomerListModel::setTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_titles.size() || m_titles[column] == title)
        return;
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// The rows store directory ids and display() looks up the names, so new names need only a repaint
// of this one column.
void CustomerListModel::setDirectoryNames(QHash<qint64, QString> names)
{
    m_directoryNames = std::move(names);
    const int column = CustomerColumns::ofField(QStringLiteral("MyDbField3"));
    if (m_shown > 0)
        emit dataChanged(index(0, column), index(m_shown - 1, column), {Qt::DisplayRole});
}

QString CustomerListModel::otherDirectoryNames(const QString& further) const
{
    if (further.isEmpty())
        return {};
    QStringList names;
    // An unknown id gives an empty name but keeps its slash: of two ids with only the first known,
    // the text is that name followed by '/'.
    for (qint64 id : BelongList::parse(further))
        names << m_directoryNames.value(id);
    return names.join(QLatin1Char('/'));
}

// storageRow finds the value and row gives the number, which therefore runs 1, 2, 3 down the grid
// whatever the sort.
QString CustomerListModel::display(int storageRow, int column, int row) const
{
    const CustomerColumn& c = CustomerColumns::at(column);
    // Has to come before stored(), which would be asked for field -1 in column 0.
    if (c.kind == Kind::RowNumber)
        return QStringLiteral("  %1").arg(row + 1);
    const std::string_view v = stored(storageRow, column - 1);
    switch (c.kind) {
    case Kind::Date: {
        // 'yyyy-MM-dd HH:mm:ss': a date alone when the time is midnight, as the old lists showed it.
        const int y = digits(v, 0, 4), mo = digits(v, 5, 2), d = digits(v, 8, 2);
        const QDate date(y, mo, d);
        if (y < 0 || !date.isValid())
            return fromUtf8(v);
        const int h = digits(v, 11, 2), mi = digits(v, 14, 2), s = digits(v, 17, 2);
        const QString day = date.toString(m_dateFormat);
        // digits() gives -1 for a missing part, so '2024-05-17' and '2024-05-17 00:00:00' both
        // show the date alone.
        if (h <= 0 && mi <= 0 && s <= 0)
            return day;
        return day + QLatin1Char(' ') + QTime(h, mi, s).toString(m_timeFormat);
    }
    case Kind::OtherDirectories:
        return otherDirectoryNames(fromUtf8(v));
    default:
        return fromUtf8(v);
    }
}

int CustomerListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shown; }

int CustomerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CustomerColumns::count;
}

QVariant CustomerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    const CustomerColumn& c = CustomerColumns::at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return display(storageRow(index.row()), index.column(), index.row());
    case Qt::ToolTipRole:
        return c.tip ? display(storageRow(index.row()), index.column(), index.row()) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (c.centred ? Qt::AlignHCenter : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant CustomerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    // The base class would number the rows here, beside the grid's own row number column.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

qint64 CustomerListModel::memoryUsed() const
{
    // Capacities are counted rather than sizes, as that is what the vectors have allocated. Titles
    // and directory names are left out.
    qint64 keys = 0;
    for (const auto& [column, r] : m_ranks)
        keys += qint64(r.capacity() * sizeof(int));
    return qint64(m_text.capacity()) + qint64(m_ends.capacity() * sizeof(quint32))
           + qint64(m_ids.capacity() * sizeof(qint64)) + qint64(m_order.capacity() * sizeof(int)) + keys;
}
