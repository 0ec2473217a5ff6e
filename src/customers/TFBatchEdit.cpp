/*
 * Keeps many customers in an editable grid and holds back all edits and row deletions until one
 * save. The constructor builds columns, captions, widths and layout, and SetAdoSql then loads the
 * rows. deleteRow only takes a row out of the model, which keeps its id in deletedIds.
 * btnBB_SaveClick removes those customers and writes the edited rows within one SqlTransaction.
 * The model is told that its changes are written only after the commit, so a failed save leaves
 * the dialog open with its rows.
 */
#include "customers/TFBatchEdit.h"

#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "common/Rights.h"
#include "common/ShellWindow.h"
#include "customers/CustomerEditGrid.h"
#include "customers/CustomerEditRows.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerRemoval.h"
#include "customers/MyFieldStore.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "platform/GridLayout.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {
using Kind = CustomerEditRows::Kind;

// The field name is the key of a column: the constructor looks up widths, captions, the saved
// layout and the hidden telephone columns by it. A field renamed here must be renamed in those
// lists too.
QVector<CustomerEditRows::Column> batchColumns()
{
    auto text = [](const char* title, const char* field) {
        return CustomerEditRows::Column{QString::fromUtf8(title), QLatin1String(field), Kind::Text, false, {}};
    };
    // For columns that are not plain text. The dates passed with true (curDate, AlarmDate,
    // endDate, CustomBirth) are shown but cannot be typed into.
    auto kind = [](const char* title, const char* field, Kind k, bool readOnly = false) {
        return CustomerEditRows::Column{QString::fromUtf8(title), QLatin1String(field), k, readOnly, {}};
    };
    QVector<CustomerEditRows::Column> columns = {
        text("省份", "CustomProvince"),
        text("城市", "CustomCity"),
        text("区县", "CUSTOMREGION"),
        text("姓名", "CustomName"),
        text("性别", "CustomSex"),
        text("年龄", "CustomAge"),
        text("昵称", "MyField10"),
        text("客户编号", "CustomNo"),
        text("公司名称", "CustomCompany"),
        text("所在部门", "CustomPart"),
        text("职务", "CustomPosition"),
        text("客户类型", "customType"),
        text("手机号码", "mobileNo"),
        text("联系电话", "ContactTel"),
        kind("登记日期", "curDate", Kind::Date, true),
        {QStringLiteral("销售价类型"), QStringLiteral("MyInt1"), Kind::Choice, false,
         {{QStringLiteral("零售价"), 0}, {QStringLiteral("批发价"), 1}}},
        kind("当前积分", "NowPoint", Kind::Money),
        kind("历史总积分", "totalPoint", Kind::Money),
        text("E-mail", "ContactEmail"),
        text("公司地址", "CompanyAddress"),
        text("备注", "CustomMemo"),
        kind("最后交流日期", "AlarmDate", Kind::Date, true),
        kind("入会开始日期", "beginDate", Kind::Date),
        kind("入会结束日期", "endDate", Kind::Date, true),
        kind("费用", "fee", Kind::Money),
        kind("客户生日", "CustomBirth", Kind::Date, true),
        text("身份证号码", "PersonId"),
        text("OICQ", "userDefField1"),
        text("MSN", "userDefField2"),
        text("电话区号", "userDefField3"),
        text("网址", "customweb"),
        text("公司传真", "contactFax"),
        text("归属业务员", "CustomWork"),
        text("邮政编码", "postCode"),
        text("号码类型", "MobileType"),
    };
    // Stops at 9 because MyField10 already stands above as 昵称. With i = 3 the column is MyField3,
    // titled 自定义字段3 until the constructor finds a stored caption for it.
    for (int i = 1; i <= 9; ++i)
        columns.push_back({QStringLiteral("自定义字段%1").arg(i), QStringLiteral("MyField%1").arg(i), Kind::Text, false, {}});
    columns.push_back(text("淘宝旺旺", "StrDef3"));
    return columns;
}
} // namespace

TFBatchEdit::TFBatchEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBatchEdit"));
    setWindowTitle(QStringLiteral("批量修改客户资料"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(1100, 640);

    m_rows = new CustomerEditRows(batchColumns(), this);
    DBGE_list = new CustomerEditGrid(this);
    DBGE_list->setObjectName(QStringLiteral("DBGE_list"));
    DBGE_list->setRows(m_rows);
    // The grid only asks for the deletion; deleteRow decides whether the row may go.
    connect(DBGE_list, &CustomerEditGrid::deleteRowRequested, this, &TFBatchEdit::deleteRow);
    // Keeps the count right after a deletion without deleteRow having to call showCount itself.
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &TFBatchEdit::showCount);

    lblHint = new QLabel(QStringLiteral("提示：拖动标题可以重新排列位置"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    btnBB_Save = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnBB_Save->setObjectName(QStringLiteral("btnBB_Save"));
    btnBB_Close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    btnBB_Close->setObjectName(QStringLiteral("btnBB_Close"));
    // Enter belongs to the grid (on to the next cell): no button takes it.
    for (QPushButton* b : {btnBB_Save, btnBB_Close})
        b->setAutoDefault(false);
    connect(btnBB_Save, &QPushButton::clicked, this, &TFBatchEdit::btnBB_SaveClick);
    connect(btnBB_Close, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblHint);
    bottom->addSpacing(24);
    bottom->addWidget(lblCount);
    bottom->addStretch();
    bottom->addWidget(btnBB_Save);
    bottom->addWidget(btnBB_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGE_list, 1);
    layout->addLayout(bottom);

    // Numbers and long texts get the room they take.
    QHeaderView* header = DBGE_list->horizontalHeader();
    // These widths come before the saved layout is applied, so whatever that layout sets takes
    // precedence over them.
    for (const char* f : {"mobileNo", "ContactTel", "contactFax"})
        header->resizeSection(m_rows->columnOfField(QLatin1String(f)), 110);
    for (const char* f : {"PersonId", "CustomCompany", "CompanyAddress", "CustomMemo", "ContactEmail", "customweb"})
        header->resizeSection(m_rows->columnOfField(QLatin1String(f)), 150);
    // The captions of the user-defined fields.
    for (const MyFieldRecord& r : MyFieldStore(DM_ADOConn->ADOConn()).load())
        if (const int c = m_rows->columnOfField(r.fieldName); c >= 0 && !r.caption.isEmpty())
            m_rows->setTitle(c, r.caption);
    // The customer grid's layout as far as it fits, never saved from here; every column shown.
    QStringList keys;
    // Field names in model column order, so that the saved layout can be matched to the columns of
    // this grid.
    for (const CustomerEditRows::Column& c : m_rows->columns())
        keys << c.field;
    if (const auto layout = GridLayout::load(DM_ADOConn->getApplicationPath() + CustomerGrid::layoutFileName(),
                                             CustomerGrid::layoutSection())) {
        layout->apply(DBGE_list, keys);
        // Must run before the L14 check below, as it would otherwise bring ContactTel and mobileNo
        // back into view.
        for (int c = 0; c < m_rows->columnCount(); ++c)
            DBGE_list->setColumnHidden(c, false);
    }
    // 禁止查看联系电话.
    if (Rights::withheld(QStringLiteral("L14")))
        for (const char* field : {"ContactTel", "mobileNo"})
            DBGE_list->setColumnHidden(m_rows->columnOfField(QLatin1String(field)), true);
    showCount();
}

bool TFBatchEdit::SetAdoSql(const CustomerCondition& sSqlStr)
{
    QString error;
    bool loaded = false;
    {
        // The block ends the wait cursor before a message box can open.
        const WaitCursor wait;
        loaded = m_rows->load(DM_ADOConn->ADOConn(), sSqlStr, &error);
    }
    showCount();
    if (!loaded)
        MessageBox::error(this, error);
    return loaded;
}

void TFBatchEdit::showCount() { lblCount->setText(QStringLiteral("记录数：%1").arg(m_rows->rowCount())); }

void TFBatchEdit::deleteRow(int row)
{
    // The range is tested first, so a request without a valid row ends before the rights are even
    // asked for.
    if (row < 0 || row >= m_rows->rowCount() || !Rights::require(QStringLiteral("L1"), this))
        return;
    if (!MessageBox::question(this, QStringLiteral("删除记录吗？")))
        return;
    // Taken before anything changes in the list: row numbers shift when rows go, the id does not.
    const qint64 id = m_rows->customId(row);
    QString error;
    // There are three outcomes: no value when the question could not be answered, true with sales,
    // false without. Only false lets the row go, so a failed read never counts as "no sales".
    const std::optional<bool> sales = CustomerRemoval(DM_ADOConn->ADOConn(), nullptr).hasSales(id, &error);
    if (!sales) {
        MessageBox::error(this, QStringLiteral("无法删除。\n\r\n\r") + error);
        return;
    }
    if (*sales) {
        MessageBox::warning(this, QStringLiteral("客户：") + m_rows->text(row, QStringLiteral("CustomName"))
                                      + QStringLiteral(" 有销售记录，不能删除！"));
        return;
    }
    // Nothing is deleted in the database yet. The id waits in deletedIds for the save, and closing
    // the dialog without saving leaves the customer where it was.
    m_rows->removeCustomerRow(row);
}

void TFBatchEdit::btnBB_SaveClick()
{
    // An edit still open in a cell counts.
    DBGE_list->commitOpenEdit();
    QSqlDatabase db = DM_ADOConn->ADOConn();
    // Without the calendar form there is no engine; the removal below then gets a null pointer,
    // and neither batch nor reload takes place.
    ReminderEngine* engine = FMySch ? FMySch->engine() : nullptr;
    // A copy, because the list is still needed after changesWritten to decide whether the main
    // window has to be refreshed.
    const QVector<qint64> deleted = m_rows->deletedIds();
    // Spans the whole save when customers are deleted. On success it is ended by hand before the
    // counts are refreshed; on failure it lasts until the method returns, after the reload and the
    // message.
    std::unique_ptr<ReminderEngine::Batch> batch;
    if (engine && !deleted.isEmpty())
        batch = std::make_unique<ReminderEngine::Batch>(engine);
    QString error;
    bool touched = false;
    {
        const WaitCursor wait;
        SqlTransaction tx(db);
        if (!tx.isOpen())
            error = dbMessage(db);
        // Each step runs only while error is empty, so the first failure is the one reported. If
        // writeChanges fails, for example, the commit is skipped and the deletions made just
        // before it are not kept either.
        if (error.isEmpty())
            error = CustomerRemoval(db, engine).removeWithin(deleted, &touched);
        if (error.isEmpty())
            error = m_rows->writeChanges(db);
        if (error.isEmpty() && !tx.commit())
            error = dbMessage(db);
    }
    if (!error.isEmpty()) {
        // The removal may already have reached the engine's reminders while the database did not
        // keep the change; reading them again brings the two back in step.
        if (touched && engine)
            engine->reload();
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + error);
        return;
    }
    // Only after the commit: called earlier, a failed save would leave the model believing that
    // its edits were stored.
    m_rows->changesWritten();
    batch.reset();
    // Edits alone do not change the number of customers, so this refresh is for deletions only.
    // The main window may be absent, hence the test.
    if (!deleted.isEmpty()) {
        DM_ADOConn->SetCustomChange(true);
        if (ShellWindow* shell = ShellWindow::current()) {
            shell->statCustom();
            shell->StatTotal();
        }
    }
    MessageBox::information(this, QStringLiteral("保存完成！"));
    accept();
}
