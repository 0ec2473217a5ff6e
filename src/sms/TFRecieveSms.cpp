/*
 * Lists received messages and lets the user act on them, leaving the table, the opening of the log
 * and the shared reply, forward, view and delete routines to the base class SmsLogWindow. The
 * constructor gives the base the log kind and the columns, builds filters, buttons and menu, then
 * opens the log with an empty condition. After that the filter boxes reach the list only through
 * BB_queryClick, which turns them into a condition. Handlers read the row they need from m_rows
 * and pass other windows their data as named arguments of CommandRegistry::run. The read flag of a
 * row drives its bold font.
 */
#include "sms/TFRecieveSms.h"

#include "common/CommandRegistry.h"
#include "platform/MessageBox.h"
#include "sms/SmsGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using Store = SmsLogStore;
using Show = RecipientRows::Show;

// The order here is shared with the constructor: m_numberColumn and the widths array address
// columns by position, so moving, adding or removing a column means changing both there.
QVector<RecipientRows::Column> columns()
{
    return {{QStringLiteral("所属目录"), Store::R_nodeName},     {QStringLiteral("姓名"), Store::R_CustomName},
            {QStringLiteral("公司名称"), Store::R_CustomCompany}, {QStringLiteral("短信日期"), Store::R_sms_time, Show::Date},
            {QStringLiteral("手机号码"), Store::R_MobileNo},      {QStringLiteral("短信内容"), Store::R_sms_content},
            {QStringLiteral("号码类型"), Store::R_MobileType}};
}

// An empty flag counts as unread just as "0" does; whatever else the field holds counts as read.
// The bold font and the click handler both ask this function, so they agree on which rows are
// unread.
bool unread(const RecipientRows& rows, int row)
{
    const QString isRead = rows.text(row, Store::R_isRead);
    return isRead.isEmpty() || isRead == QLatin1String("0");
}
} // namespace

TFRecieveSms::TFRecieveSms(QWidget* parent)
    : SmsLogWindow(SmsLogStore::Log::Received, QStringLiteral("已收短信"), columns(), parent)
{
    setObjectName(QStringLiteral("TFRecieveSms"));
    // Zero-based position of 手机号码 in columns(): directory 0, name 1, company 2, date 3, number 4.
    m_numberColumn = 4;
    // The style answers for the font role alone and gives an empty QVariant for other roles and
    // for read rows, which leaves them with the default look.
    m_rows->setRowStyle([](const RecipientRows& rows, int row, int role) -> QVariant {
        if (role == Qt::FontRole && unread(rows, row)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    });
    DBGEh_Log->verticalHeader()->show();
    // One width per entry of columns(), in the same order; the widest, 380, falls on index 5, the
    // message text.
    const int widths[] = {100, 80, 160, 150, 110, 380, 70};
    for (int c = 0; c < int(std::size(widths)); ++c)
        DBGEh_Log->setColumnWidth(c, widths[c]);
    connect(DBGEh_Log, &QTableView::clicked, this, &TFRecieveSms::DBGEh_LogCellClick);
    // Qt sends clicked before doubleClicked, so opening an unread message by double-click goes
    // through DBGEh_LogCellClick first and marks it read.
    connect(DBGEh_Log, &QTableView::doubleClicked, this, &TFRecieveSms::DBGEh_LogDblClick);

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    E_name = edit("E_name");
    E_nodeName = edit("E_nodeName");
    E_num = edit("E_num");
    E_Company = edit("E_Company");
    E_SmsInfo = edit("E_SmsInfo");
    BB_query = makeButton("BB_query", QStringLiteral("查询(&F)"));
    // As the default button it answers Enter pressed in a filter box, so a query needs no mouse.
    BB_query->setDefault(true);
    BB_delete = makeButton("BB_delete", QStringLiteral("删除(&D)"));
    BB_reply = makeButton("BB_reply", QStringLiteral("回复(&R)"));
    BB_forward = makeButton("BB_forward", QStringLiteral("转发(&F)"));
    BB_viewCustom = makeButton("BB_viewCustom", QStringLiteral("查看客户资料(&V)"));
    BB_copyToBook = makeButton("BB_copyToBook", QStringLiteral("复制到通讯录(&C)"));
    BB_close = makeButton("BB_close", QStringLiteral("关闭(&X)"));
    connect(BB_query, &QPushButton::clicked, this, &TFRecieveSms::BB_queryClick);
    connect(BB_delete, &QPushButton::clicked, this, &TFRecieveSms::BB_deleteClick);
    connect(BB_reply, &QPushButton::clicked, this, &TFRecieveSms::BB_replyClick);
    connect(BB_forward, &QPushButton::clicked, this, &TFRecieveSms::BB_forwardClick);
    connect(BB_viewCustom, &QPushButton::clicked, this, &TFRecieveSms::BB_viewCustomClick);
    connect(BB_copyToBook, &QPushButton::clicked, this, &TFRecieveSms::BB_copyToBookClick);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::reject);

    N_delete = menuAction("N_delete", QStringLiteral("删除短信(&D)"));
    PM_log->addSeparator();
    N_reply = menuAction("N_reply", QStringLiteral("回复短信(&R)"));
    N_forward = menuAction("N_forward", QStringLiteral("转发短信(&F)"));
    PM_log->addSeparator();
    // N_export belongs to the base class, so it is only put in its place in the menu here and gets
    // no connection below.
    PM_log->addAction(N_export);
    N_copyToBook = menuAction("N_copyToBook", QStringLiteral("复制到通讯录(&C)"));
    connect(N_delete, &QAction::triggered, this, &TFRecieveSms::BB_deleteClick);
    connect(N_reply, &QAction::triggered, this, &TFRecieveSms::BB_replyClick);
    connect(N_forward, &QAction::triggered, this, &TFRecieveSms::BB_forwardClick);
    connect(N_copyToBook, &QAction::triggered, this, &TFRecieveSms::BB_copyToBookClick);
    connect(PM_log, &QMenu::aboutToShow, this, &TFRecieveSms::PM_logPopup);

    auto* filters = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    filters->addWidget(label(QStringLiteral("短信日期介于")), 0, 0, Qt::AlignRight);
    filters->addLayout(dateRow(), 0, 1);
    filters->addWidget(label(QStringLiteral("姓名")), 0, 2, Qt::AlignRight);
    filters->addWidget(E_name, 0, 3);
    filters->addWidget(label(QStringLiteral("所属目录")), 0, 4, Qt::AlignRight);
    filters->addWidget(E_nodeName, 0, 5);
    filters->addWidget(label(QStringLiteral("手机号码")), 1, 0, Qt::AlignRight);
    filters->addWidget(E_num, 1, 1);
    filters->addWidget(label(QStringLiteral("公司名称")), 1, 2, Qt::AlignRight);
    filters->addWidget(E_Company, 1, 3);
    filters->addWidget(label(QStringLiteral("短信内容包含")), 1, 4, Qt::AlignRight);
    filters->addWidget(E_SmsInfo, 1, 5);
    // Spans both filter rows, beside the last column of boxes.
    filters->addWidget(BB_query, 0, 6, 2, 1);
    filters->setColumnStretch(1, 2);
    filters->setColumnStretch(3, 1);
    filters->setColumnStretch(5, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblCount);
    buttons->addStretch();
    for (QPushButton* b : {BB_delete, BB_reply, BB_forward, BB_viewCustom, BB_copyToBook, BB_export, BB_print, BB_close})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(filters);
    outer->addWidget(DBGEh_Log, 1);
    outer->addLayout(buttons);

    applyRights();
    setHideNumbers(false);
    // The first list is unfiltered: the empty condition is passed directly, and the date boxes
    // count only once a query is run.
    openLog({});
}

// Only fills the filter box. The list stays as it is until BB_queryClick runs, so a caller that
// wants the messages of one number calls this first and then BB_queryClick.
void TFRecieveSms::setMobileNo(const QString& mobileNo) { E_num->setText(mobileNo); }

// Collects every filter box as typed, with no trimming or checking here; how an empty box is
// treated is decided by SmsLogStore::condition.
void TFRecieveSms::BB_queryClick()
{
    ReceivedFilter f;
    f.from = fromDate();
    f.to = toDate();
    f.customName = E_name->text();
    f.nodeName = E_nodeName->text();
    f.mobileNo = E_num->text();
    f.company = E_Company->text();
    f.smsContent = E_SmsInfo->text();
    openLog(SmsLogStore::condition(f));
}

void TFRecieveSms::DBGEh_LogCellClick(const QModelIndex& index)
{
    // Rows already read stop here, so repeated clicks on a message cause no further write to the
    // store.
    if (!index.isValid() || !unread(*m_rows, index.row()))
        return;
    // The store is written first and the row on screen changed only after success. If the write
    // fails, the row keeps its old flag and stays bold, in step with what is stored.
    const QString error = m_store.markRead(m_rows->number(index.row(), Store::R_sms_id));
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    m_rows->setText(index.row(), Store::R_isRead, QStringLiteral("1"));
}

void TFRecieveSms::BB_deleteClick()
{
    // A current row is required even when other rows are selected, because the next step may fall
    // back on it.
    if (m_rows->rowCount() == 0 || !DBGEh_Log->currentIndex().isValid())
        return;
    SmsGrid::selectCurrentIfNone(DBGEh_Log);
    if (!MessageBox::question(this, QStringLiteral("确定要删除所选记录吗？")))
        return;
    deleteChosen();
}

void TFRecieveSms::BB_replyClick() { replyChosen(Store::R_MobileNo); }

void TFRecieveSms::BB_forwardClick() { forwardCurrent(Store::R_sms_content); }

void TFRecieveSms::DBGEh_LogDblClick() { viewCurrent(Store::R_MobileNo, Store::R_sms_content); }

// Finds customers by the current message's number and branches on how many there are: none gives a
// warning, one opens that record for editing, several open the search window on exactly those.
// With ids 12 and 57, for example, the search gets the list {12, 57}; with 12 alone the editor
// gets the string "12".
void TFRecieveSms::BB_viewCustomClick()
{
    const QModelIndex current = DBGEh_Log->currentIndex();
    if (!current.isValid())
        return;
    QVector<qint64> ids;
    QString error;
    // A false result means the lookup itself failed, which is reported apart from a lookup that
    // succeeded and found nobody.
    if (!m_store.customersOf(m_rows->text(current.row(), Store::R_MobileNo), &ids, &error)) {
        MessageBox::error(this, error);
        return;
    }
    if (ids.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("不存在该客户资料。"));
        return;
    }
    if (ids.size() == 1) {
        CommandRegistry::run(QStringLiteral("TFEditPerson"), this,
                             {{QStringLiteral("caption"), QStringLiteral("客户资料")},
                              {QStringLiteral("customId"), QString::number(ids.first())}});
        return;
    }
    // The ids are repacked as a QVariantList because the command arguments carry QVariant values.
    QVariantList list;
    for (qint64 id : ids)
        list << id;
    CommandRegistry::run(QStringLiteral("TFSearchPerson"), this,
                         {{QStringLiteral("kind"), QStringLiteral("customIds")}, {QStringLiteral("customIds"), list}});
}

// Opens the person editor for a new entry, prefilled with the name, number and number type of the
// current message. The row's texts are copied into the arguments before the command starts, so the
// later rereading of the list cannot affect them.
void TFRecieveSms::BB_copyToBookClick()
{
    const QModelIndex current = DBGEh_Log->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    CommandRegistry::run(QStringLiteral("TFEditPerson"), this,
                         {{QStringLiteral("caption"), QStringLiteral("编辑人员信息")},
                          {QStringLiteral("role"), QStringLiteral("new")},
                          {QStringLiteral("customName"), m_rows->text(row, Store::R_CustomName)},
                          {QStringLiteral("mobileNo"), m_rows->text(row, Store::R_MobileNo)},
                          {QStringLiteral("mobileType"), m_rows->text(row, Store::R_MobileType)},
                          {QStringLiteral("lockMobile"), true}});
    // The editor's answer does not come back through the command: the list is read again, so a
    // customer saved from the message shows.
    reopen();
}

// The actions follow the row count alone, not the current row. A list with rows but no current one
// still offers them, which is why handlers such as BB_deleteClick and BB_copyToBookClick test the
// current index themselves.
void TFRecieveSms::PM_logPopup()
{
    const bool rows = m_rows->rowCount() > 0;
    for (QAction* a : {N_delete, N_reply, N_forward, N_export, N_copyToBook})
        a->setEnabled(rows);
}
