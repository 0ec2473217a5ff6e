/*
 * Shows the rows of a customer query in a read-only grid and lets the user open one of them for
 * editing. setSql stores the query and reload runs it, turning each row into model items by means
 * of the kColumns table and keeping the customer's id in the first item. A double click reads that
 * id back and opens an editor; after a save the stored query runs again with the same customer
 * selected. setSql therefore has to come before the list is of any use.
 */
#include "customers/TFRepeatList.h"

#include "common/Rights.h"
#include "customers/TFEditPerson.h"
#include "data/DbMessage.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Tells shownText how to turn a database value into the text of a cell.
enum class Shown { Text, Date, Money };
struct Column {
    const char* title;
    const char* field;
    Shown shown;
};
// The position in this table is the column number everywhere: for the header, the hidden columns,
// the widths and the filling of rows. Reordering or adding entries here is enough to change the
// grid.
const Column kColumns[] = {
    {"省份", "CustomProvince", Shown::Text},  {"城市", "CustomCity", Shown::Text},
    {"姓名", "CustomName", Shown::Text},      {"性别", "CustomSex", Shown::Text},
    {"公司名称", "CustomCompany", Shown::Text}, {"手机号码", "mobileNo", Shown::Text},
    {"联系电话", "ContactTel", Shown::Text},  {"年龄", "CustomAge", Shown::Text},
    {"客户编号", "CustomNo", Shown::Text},    {"所在部门", "CustomPart", Shown::Text},
    {"职务", "CustomPosition", Shown::Text},  {"客户类型", "customType", Shown::Text},
    {"登记日期", "curDate", Shown::Date},     {"E-mail", "ContactEmail", Shown::Text},
    {"公司地址", "CompanyAddress", Shown::Text}, {"备注", "CustomMemo", Shown::Text},
    {"最后交流日期", "AlarmDate", Shown::Date}, {"入会开始日期", "beginDate", Shown::Date},
    {"入会结束日期", "endDate", Shown::Date}, {"费用", "fee", Shown::Money},
    {"客户生日", "CustomBirth", Shown::Date}, {"身份证号码", "PersonId", Shown::Text},
    {"OICQ", "userDefField1", Shown::Text},   {"MSN", "userDefField2", Shown::Text},
    {"电话区号", "userDefField3", Shown::Text}, {"网址", "customweb", Shown::Text},
    {"公司传真", "contactFax", Shown::Text},  {"职业", "CustomWork", Shown::Text},
    {"邮政编码", "postCode", Shown::Text},    {"号码类型", "MobileType", Shown::Text},
};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));
// Carried by the item in column 0 whatever field is shown there, so the order of columns does not
// affect customIdAt.
constexpr int IdRole = Qt::UserRole;

// Null gives an empty text first, so a missing fee does not appear as 0.00. A fee of 12.5 becomes
// 12.50. Plain text loses line breaks and repeated spaces, so "A\n  B" shows as "A B" on one line.
QString shownText(const QVariant& value, Shown shown)
{
    if (value.isNull())
        return {};
    switch (shown) {
    case Shown::Date: {
        const QDateTime at = fromSqlDateTime(value.toString());
        // A value that cannot be read as a date is shown as it is stored instead of vanishing.
        if (!at.isValid())
            return value.toString();
        // Midnight counts as no time given: a value at 00:00 shows the date alone, one at 08:30
        // shows date and time.
        return at.time() == QTime(0, 0) ? LocaleFormats::formatDate(at.date()) : LocaleFormats::formatDateTime(at);
    }
    case Shown::Money:
        return QString::number(value.toDouble(), 'f', 2);
    case Shown::Text:
        break;
    }
    return value.toString().simplified();
}
} // namespace

QString TFRepeatList::columnTitle(int column)
{
    return column >= 0 && column < kColumnCount ? QString::fromUtf8(kColumns[column].title) : QString();
}

// Needs DM_ADOConn to exist already. The grid has its headers but no rows until setSql is called.
TFRepeatList::TFRepeatList(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("FRepeatList"));
    setWindowTitle(QStringLiteral("重复客户列表"));
    resize(860, 420);
    m_model = new QStandardItemModel(0, kColumnCount, this);
    for (int c = 0; c < kColumnCount; ++c)
        m_model->setHorizontalHeaderItem(c, new QStandardItem(columnTitle(c)));
    DBGE_list = new QTableView(this);
    DBGE_list->setObjectName(QStringLiteral("DBGE_list"));
    DBGE_list->setModel(m_model);
    DBGE_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_list->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_list->verticalHeader()->hide();
    // Numbers stay out of sight for a user who may not see them, here as in every customer list.
    const bool hideNumbers = Rights::withheld(QStringLiteral("L14"));
    for (int c = 0; c < kColumnCount; ++c) {
        // The columns are hidden rather than left out, so the column numbers keep matching
        // kColumns.
        const QLatin1String field(kColumns[c].field);
        if (hideNumbers && (field == QLatin1String("mobileNo") || field == QLatin1String("ContactTel")))
            DBGE_list->setColumnHidden(c, true);
    }
    connect(DBGE_list, &QTableView::doubleClicked, this, &TFRepeatList::DBGE_listDblClick);

    BB_close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    BB_close->setObjectName(QStringLiteral("BB_close"));
    BB_close->setAutoDefault(false);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_close);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(DBGE_list, 1);
    outer->addLayout(buttons);
}

bool TFRepeatList::setSql(const CustomerQuery& sSql)
{
    m_query = sSql;
    // -1 asks for no particular customer, and reload then selects the first row.
    return reload(-1);
}

// Runs the stored query and rebuilds the rows. The old rows are removed only after the query
// succeeded, so a failure leaves the list as it was.
bool TFRepeatList::reload(qint64 select)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.setForwardOnly(true);
    bool ok = q.prepare(m_query.sql);
    // Values are bound by position, so their order must be that of the placeholders in the SQL.
    for (const QVariant& v : m_query.values)
        q.addBindValue(v);
    if (!ok || !q.exec()) {
        MessageBox::error(this, dbMessage(q.lastError()));
        return false;
    }
    m_model->removeRows(0, m_model->rowCount());
    const QSqlRecord r = q.record();
    int fields[kColumnCount];
    // Positions are looked up once, before the rows. A field the query does not deliver gets -1
    // and its cells stay empty.
    for (int c = 0; c < kColumnCount; ++c)
        fields[c] = r.indexOf(QLatin1String(kColumns[c].field));
    // The query must select CustomId, since opening a row and finding it again both depend on it.
    const int idField = r.indexOf(QStringLiteral("CustomId"));
    int selectRow = 0;
    while (q.next()) {
        QList<QStandardItem*> items;
        for (int c = 0; c < kColumnCount; ++c) {
            auto* item = new QStandardItem(fields[c] < 0 ? QString() : shownText(q.value(fields[c]), kColumns[c].shown));
            item->setToolTip(item->text());
            items << item;
        }
        const qint64 id = q.value(idField).toLongLong();
        items.first()->setData(id, IdRole);
        // Taken before the row is appended, when the row count equals the new row's index: with
        // two rows present, this one becomes row 2.
        if (id == select)
            selectRow = m_model->rowCount();
        m_model->appendRow(items);
    }
    // Columns as wide as what they hold, up to a limit; a longer text shows whole in its tip.
    DBGE_list->resizeColumnsToContents();
    // A column of 30 pixels is widened to 60 and one of 400 is cut to 260.
    for (int c = 0; c < kColumnCount; ++c)
        DBGE_list->setColumnWidth(c, std::clamp(DBGE_list->columnWidth(c), 60, 260));
    if (m_model->rowCount() > 0)
        DBGE_list->selectRow(selectRow);
    return true;
}

qint64 TFRepeatList::customIdAt(int row) const
{
    // item() returns null for a row outside the model, and the answer is then -1.
    const QStandardItem* item = m_model->item(row, 0);
    return item ? item->data(IdRole).toLongLong() : -1;
}

void TFRepeatList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_told) {
        // Set before the modal box, so showing the dialog again does not repeat the message.
        m_told = true;
        MessageBox::warning(this, QStringLiteral("该记录已经存在。"));
    }
}

void TFRepeatList::DBGE_listDblClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const qint64 id = customIdAt(index.row());
    // QPointer turns null if the editor is destroyed during exec(), for example with its parent;
    // deleting it afterwards is then harmless.
    QPointer<TFEditPerson> editor = new TFEditPerson(this);
    editor->setWindowTitle(QStringLiteral("查看客户资料"));
    int result = 0;
    // If EditState returns false the editor is not shown and result stays 0, so the list is left
    // alone.
    if (editor->EditState(QString::number(id)))
        result = editor->exec();
    delete editor.data();
    if (result != 1)
        return;
    // Set before the reload and not reset later, so the save counts even when the reload fails or
    // another editor is cancelled.
    m_saved = true;
    // If the saved customer no longer matches the query, the first row is selected instead.
    reload(id);
}
