/*
 * Shows the log of sent messages with a filter bar, and lets the user delete, clear, reply to,
 * forward and resend its rows. The constructor describes the grid to SmsLogWindow, adds its own
 * buttons and menu entries to those of the base, and opens the log unfiltered. BB_queryClick turns
 * the filter boxes into a condition for openLog; the other handlers mostly pass a field of the log
 * to a helper of the base. Buttons and menu entries share the same slots, so a change to a handler
 * affects both.
 */
#include "sms/TFLogQry.h"

#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "sms/SmsCompose.h"
#include "sms/SmsGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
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

// The order here is the order on screen, and other code counts on it: the constructor's widths and
// m_numberColumn address these columns by position. Inserting or moving a column means adjusting
// both.
QVector<RecipientRows::Column> columns()
{
    return {{QStringLiteral("发送成功"), Store::L_isOk, Show::Text, Qt::AlignHCenter},
            {QStringLiteral("姓名"), Store::L_CustomName},
            {QStringLiteral("所属目录"), Store::L_nodeName},
            {QStringLiteral("手机号码"), Store::L_MobileNo},
            {QStringLiteral("发送时间"), Store::L_CurTime, Show::Date},
            {QStringLiteral("短信内容"), Store::L_SmsInfo},
            {QStringLiteral("所用时间(S)"), Store::L_OperateTime, Show::Number},
            {QStringLiteral("发送短信所用号码"), Store::L_MobileSend},
            {QStringLiteral("号码类型"), Store::L_MobileType}};
}
} // namespace

TFLogQry::TFLogQry(QWidget* parent)
    : SmsLogWindow(SmsLogStore::Log::Sent, QStringLiteral("已发短信"), columns(), parent)
{
    setObjectName(QStringLiteral("TFLogQry"));
    // Counted from zero in columns(): 0 is the outcome, 1 the name, 2 the directory, 3 the mobile
    // number.
    m_numberColumn = 3;
    // Answers just the text colour of failed rows; any other role or row gets an empty QVariant,
    // meaning no special style.
    m_rows->setRowStyle([](const RecipientRows& rows, int row, int role) -> QVariant {
        if (role == Qt::ForegroundRole && rows.text(row, Store::L_isOk) == QStringLiteral("否"))
            return QColor(Qt::red);
        return {};
    });
    // One width for each of the nine entries of columns(), in the same order. The loop runs over
    // this array, so an extra width would address a column that does not exist.
    const int widths[] = {64, 80, 100, 110, 150, 300, 84, 120, 70};
    for (int c = 0; c < int(std::size(widths)); ++c)
        DBGEh_Log->setColumnWidth(c, widths[c]);

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    E_num = edit("E_num");
    E_name = edit("E_name");
    E_nodeName = edit("E_nodeName");
    E_smsInfo = edit("E_smsInfo");
    CB_isOK = new QComboBox(this);
    CB_isOK->setObjectName(QStringLiteral("CB_isOK"));
    CB_isOK->addItems({QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("所有")});
    // Index 2 is the entry for all outcomes, which matches the unfiltered log opened at the end of
    // the constructor. BB_queryClick reads these entries by index, so their order must not change
    // alone.
    CB_isOK->setCurrentIndex(2);

    BB_query = makeButton("BB_query", QStringLiteral("查询(&F)"));
    // Enter in a filter box runs the query.
    BB_query->setDefault(true);
    BB_delete = makeButton("BB_delete", QStringLiteral("删除(&D)"));
    BB_clear = makeButton("BB_clear", QStringLiteral("清除全部(&A)"));
    BB_reply = makeButton("BB_reply", QStringLiteral("回复短信(&S)"));
    BB_forward = makeButton("BB_forward", QStringLiteral("转发短信(&F)"));
    BB_resend = makeButton("BB_resend", QStringLiteral("重发短信(&R)"));
    BB_close = makeButton("BB_close", QStringLiteral("关闭(&X)"));
    connect(BB_query, &QPushButton::clicked, this, &TFLogQry::BB_queryClick);
    connect(BB_delete, &QPushButton::clicked, this, &TFLogQry::BB_deleteClick);
    connect(BB_clear, &QPushButton::clicked, this, &TFLogQry::BB_clearClick);
    connect(BB_reply, &QPushButton::clicked, this, &TFLogQry::BB_replyClick);
    connect(BB_forward, &QPushButton::clicked, this, &TFLogQry::BB_forwardClick);
    connect(BB_resend, &QPushButton::clicked, this, &TFLogQry::BB_resendClick);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGEh_Log, &QTableView::doubleClicked, this, &TFLogQry::DBGEh_LogDblClick);

    N_delete = menuAction("N_delete", QStringLiteral("删除所选(&D)"));
    N_clear = menuAction("N_clear", QStringLiteral("清除全部(&A)"));
    PM_log->addSeparator();
    N_reply = menuAction("N_reply", QStringLiteral("回复短信(&S)"));
    N_forward = menuAction("N_forward", QStringLiteral("转发短信(&F)"));
    PM_log->addSeparator();
    // This action already exists in the base; adding it here merely fixes its place between
    // forwarding and resending.
    PM_log->addAction(N_export);
    N_resend = menuAction("N_resend", QStringLiteral("重发短信(&R)"));
    connect(N_delete, &QAction::triggered, this, &TFLogQry::BB_deleteClick);
    connect(N_clear, &QAction::triggered, this, &TFLogQry::BB_clearClick);
    connect(N_reply, &QAction::triggered, this, &TFLogQry::BB_replyClick);
    connect(N_forward, &QAction::triggered, this, &TFLogQry::BB_forwardClick);
    connect(N_resend, &QAction::triggered, this, &TFLogQry::BB_resendClick);
    connect(PM_log, &QMenu::aboutToShow, this, &TFLogQry::PM_logPopup);

    auto* filters = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    filters->addWidget(label(QStringLiteral("手机号码")), 0, 0, Qt::AlignRight);
    filters->addWidget(E_num, 0, 1);
    filters->addWidget(label(QStringLiteral("是否发送成功")), 0, 2, Qt::AlignRight);
    filters->addWidget(CB_isOK, 0, 3);
    filters->addWidget(label(QStringLiteral("发送日期介于")), 0, 4, Qt::AlignRight);
    filters->addLayout(dateRow(), 0, 5);
    filters->addWidget(label(QStringLiteral("姓名")), 1, 0, Qt::AlignRight);
    filters->addWidget(E_name, 1, 1);
    filters->addWidget(label(QStringLiteral("所属类别")), 1, 2, Qt::AlignRight);
    filters->addWidget(E_nodeName, 1, 3);
    filters->addWidget(label(QStringLiteral("短信内容包含")), 1, 4, Qt::AlignRight);
    filters->addWidget(E_smsInfo, 1, 5);
    filters->addWidget(BB_query, 0, 6, 2, 1);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);
    filters->setColumnStretch(5, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblCount);
    buttons->addStretch();
    for (QPushButton* b : {BB_delete, BB_clear, BB_reply, BB_forward, BB_resend, BB_export, BB_print, BB_close})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(filters);
    outer->addWidget(DBGEh_Log, 1);
    outer->addLayout(buttons);

    applyRights();
    setHideNumbers(false);
    // An empty condition lists the log without a filter. It comes last, when the grid, the buttons
    // and the layout are in place.
    openLog({});
}

// Fills the box and nothing more; the list changes when BB_queryClick runs, so an opener calls
// this first and the query after it.
void TFLogQry::setMobileNo(const QString& mobileNo) { E_num->setText(mobileNo); }

// Collects the boxes into a filter, lets SmsLogStore::condition turn it into a condition and
// reopens the log with that. The texts go over as typed, without trimming here.
void TFLogQry::BB_queryClick()
{
    SentLogFilter f;
    f.mobileNo = E_num->text();
    // Index 0 gives Sent, 1 gives Failed, and whatever remains, including no selection, gives All.
    f.outcome = CB_isOK->currentIndex() == 0   ? SentLogFilter::Outcome::Sent
                : CB_isOK->currentIndex() == 1 ? SentLogFilter::Outcome::Failed
                                               : SentLogFilter::Outcome::All;
    f.from = fromDate();
    f.to = toDate();
    f.customName = E_name->text();
    f.nodeName = E_nodeName->text();
    f.smsInfo = E_smsInfo->text();
    openLog(SmsLogStore::condition(f));
}

void TFLogQry::BB_deleteClick()
{
    if (m_rows->rowCount() == 0 || !DBGEh_Log->currentIndex().isValid())
        return;
    deleteChosen();
}

void TFLogQry::BB_clearClick()
{
    // The row count is tested first, so an empty log raises no question.
    if (m_rows->rowCount() == 0 || !MessageBox::question(this, QStringLiteral("确定要清空所有的日志吗？")))
        return;
    clearShown();
}

void TFLogQry::BB_replyClick() { replyChosen(Store::L_MobileNo); }

void TFLogQry::BB_forwardClick() { forwardCurrent(Store::L_SmsInfo); }

void TFLogQry::DBGEh_LogDblClick() { viewCurrent(Store::L_MobileNo, Store::L_SmsInfo); }

// Moves the chosen log entries back to the outbox. The ids are collected from the grid rows first,
// because reopen() loads the rows anew and row numbers would then no longer point at the same
// messages.
void TFLogQry::BB_resendClick()
{
    if (!DBGEh_Log->currentIndex().isValid()
        || !MessageBox::question(this, QStringLiteral("确定要删除所选发送失败的短信后重新发送吗？")))
        return;
    QVector<qint64> ids;
    for (int row : SmsGrid::selectCurrentIfNone(DBGEh_Log))
        ids << m_rows->number(row, Store::L_SmsLogID);
    WaitCursor cursor;
    // The store reports how many messages it moved. The closing message and the notice to the
    // outbox rest on this number, not on how many rows were chosen: with 5 chosen and 3 moved the
    // user reads 3.
    int moved = 0;
    const QString error = m_store.resend(ids, &moved);
    // On an error the list is left as it was and the outbox is not told.
    if (!error.isEmpty()) {
        cursor.restore();
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + error);
        return;
    }
    reopen();
    cursor.restore();
    MessageBox::information(this, QStringLiteral("操作完成。\r\n共%1条发送失败的短信移动到待发短信列表中。").arg(moved));
    // The outbox is told after the user has closed the message, and not at all when nothing was
    // moved.
    if (moved > 0)
        SmsCompose::tellOutbox();
}

// Runs each time the menu is about to open, so the listed actions follow the current row count,
// for instance after a query without results.
void TFLogQry::PM_logPopup()
{
    const bool rows = m_rows->rowCount() > 0;
    for (QAction* a : {N_delete, N_clear, N_reply, N_export, N_resend})
        a->setEnabled(rows);
}
