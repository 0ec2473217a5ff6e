/*
 * Shows the due reminders as rows of a table and lets the user clear, snooze, open or act on them.
 * setRows fills the table, the current row decides the labels and which buttons are enabled, and
 * the button handlers read the hidden id, kind and key columns back out of it. Clearing and
 * snoozing write through FMySch first and touch the rows only when that succeeds. A row with a
 * blank id counts as no reminder, and each handler runs under a Busy, which postpones the window's
 * deletion until the handler is done.
 */
#include "calendar/TFNoticeWin.h"

#include "common/CommandRegistry.h"
#include "common/ReminderHold.h"
#include "calendar/NoticeLookups.h"
#include "calendar/TFMySch.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

// Points to the pop-up in use, or null. Closing, freeing and destroying the window reset it, so it
// does not keep pointing at a window that is waiting for deletion.
TFNoticeWin* FNoticeWin = nullptr;

namespace {
// The order must match the header labels and widths in the constructor and the texts array in
// setRows. ColId, ColKind, ColKey and ColStart are hidden and serve as the row's data.
enum Column { ColId = 0, ColSubject = 1, ColDue = 2, ColKind = 3, ColKey = 4, ColStart = 5, ColBlank = 6 };

struct Span {
    const char* text;
    qint64 seconds;
};
// The combo box is filled from this table in order, so an entry's position is also its combo
// index.
const Span kSnoozeSpans[] = {
    {"5 分钟", 5 * 60},     {"10 分钟", 10 * 60},   {"15 分钟", 15 * 60},   {"30 分钟", 30 * 60},
    {"45 分钟", 45 * 60},   {"1 小时", 3600},       {"2 小时", 2 * 3600},   {"3 小时", 3 * 3600},
    {"4 小时", 4 * 3600},   {"5 小时", 5 * 3600},   {"6 小时", 6 * 3600},   {"7 小时", 7 * 3600},
    {"8 小时", 8 * 3600},   {"1 天", 86400},        {"2 天", 2 * 86400},    {"3 天", 3 * 86400},
    {"4 天", 4 * 86400},    {"5 天", 5 * 86400},    {"6 天", 6 * 86400},    {"1 周", 7 * 86400},
};

const QString kEditorCaption = QStringLiteral("客户信息编辑");
} // namespace

// Every action holds reminders back while it runs, and keeps the window alive until it returns.
class TFNoticeWin::Busy {
public:
    // Counts rather than flags, because a handler may run a nested event loop in which another
    // handler starts.
    explicit Busy(TFNoticeWin* w) : m_window(w) { ++m_window->m_busy; }
    ~Busy()
    {
        // Only the outermost Busy carries out a release asked for meanwhile. A deleteLater issued
        // inside a dialog's nested event loop could be processed there, destroying the window
        // under the handler still on the stack.
        if (--m_window->m_busy == 0 && m_window->m_releasePending)
            m_window->deleteLater();
    }
    // A copy would lower the count a second time without having raised it.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TFNoticeWin* m_window;
    DealingGuard m_hold;
};

TFNoticeWin::TFNoticeWin(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TFNoticeWin"));
    setWindowTitle(QStringLiteral("0个提醒"));
    resize(720, 400);

    ST_subject = new QLabel(this);
    ST_subject->setObjectName(QStringLiteral("ST_subject"));
    QFont bold = ST_subject->font();
    bold.setBold(true);
    ST_subject->setFont(bold);
    ST_beginTime = new QLabel(this);
    ST_beginTime->setObjectName(QStringLiteral("ST_beginTime"));

    AdvSG_notice = new QTableWidget(0, 7, this);
    AdvSG_notice->setObjectName(QStringLiteral("AdvSG_notice"));
    AdvSG_notice->setHorizontalHeaderLabels(
        {QStringLiteral(" "), QStringLiteral("主题"), QStringLiteral("到期时间"), QString(), QString(), QString(), QString()});
    AdvSG_notice->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvSG_notice->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AdvSG_notice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvSG_notice->verticalHeader()->hide();
    AdvSG_notice->horizontalHeader()->setStretchLastSection(true);
    AdvSG_notice->setWordWrap(false);
    const int widths[] = {41, 326, 217, 98, 110, 64, 64};
    for (int c = 0; c < 7; ++c)
        AdvSG_notice->setColumnWidth(c, widths[c]);
    // With this policy the right-click menu is made from the actions added to the table.
    AdvSG_notice->setContextMenuPolicy(Qt::ActionsContextMenu);
    N_SendSms = new QAction(QStringLiteral("发短信(&S)"), this);
    N_SendSms->setObjectName(QStringLiteral("N_SendSms"));
    AdvSG_notice->addAction(N_SendSms);

    BB_clearAll = new QPushButton(QStringLiteral("全部清除(&A)"), this);
    BB_clearAll->setObjectName(QStringLiteral("BB_clearAll"));
    BB_deal = new QPushButton(QStringLiteral("处理事件(&E)"), this);
    BB_deal->setObjectName(QStringLiteral("BB_deal"));
    BB_deal->setEnabled(false);
    BB_OpenItem = new QPushButton(QStringLiteral("打开项目(&O)"), this);
    BB_OpenItem->setObjectName(QStringLiteral("BB_OpenItem"));
    BB_clear = new QPushButton(QStringLiteral("清除提醒(&D)"), this);
    BB_clear->setObjectName(QStringLiteral("BB_clear"));
    BB_pause = new QPushButton(QStringLiteral("暂停(&S)"), this);
    BB_pause->setObjectName(QStringLiteral("BB_pause"));
    SnoozeCombo = new QComboBox(this);
    SnoozeCombo->setObjectName(QStringLiteral("SnoozeCombo"));
    for (const Span& s : kSnoozeSpans)
        SnoozeCombo->addItem(QString::fromUtf8(s.text));
    auto* snoozeLabel = new QLabel(QStringLiteral("单击“暂停”按钮在此时间后再次提醒(&C):"), this);
    // Makes the label's Alt+C shortcut move the focus to the combo box.
    snoozeLabel->setBuddy(SnoozeCombo);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ST_subject);
    layout->addWidget(ST_beginTime);
    layout->addWidget(AdvSG_notice, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BB_clearAll);
    buttons->addWidget(BB_deal);
    buttons->addStretch();
    buttons->addWidget(BB_OpenItem);
    buttons->addWidget(BB_clear);
    layout->addLayout(buttons);
    layout->addWidget(snoozeLabel);
    auto* snooze = new QHBoxLayout;
    snooze->addWidget(SnoozeCombo, 1);
    snooze->addWidget(BB_pause);
    layout->addLayout(snooze);

    connect(BB_clearAll, &QPushButton::clicked, this, &TFNoticeWin::BB_clearAllClick);
    connect(BB_deal, &QPushButton::clicked, this, &TFNoticeWin::BB_dealClick);
    connect(BB_OpenItem, &QPushButton::clicked, this, &TFNoticeWin::BB_OpenItemClick);
    connect(BB_clear, &QPushButton::clicked, this, &TFNoticeWin::BB_clearClick);
    connect(BB_pause, &QPushButton::clicked, this, &TFNoticeWin::BB_pauseClick);
    connect(N_SendSms, &QAction::triggered, this, &TFNoticeWin::N_SendSmsClick);
    // Connected after the items are added, so filling the combo does not reach the handler, while
    // the index set in FormCreate does.
    connect(SnoozeCombo, &QComboBox::currentIndexChanged, this, &TFNoticeWin::SnoozeComboChange);
    connect(AdvSG_notice, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { AdvSG_noticeSelectCell(row); });
    connect(AdvSG_notice, &QTableWidget::cellDoubleClicked, this, [this](int, int) { AdvSG_noticeDblClick(); });
    FormCreate();
}

// Covers destruction without a close event, for instance by the parent widget.
TFNoticeWin::~TFNoticeWin()
{
    if (FNoticeWin == this)
        FNoticeWin = nullptr;
}

void TFNoticeWin::FormCreate()
{
    for (int c : {ColId, ColKind, ColKey, ColStart})
        AdvSG_notice->setColumnHidden(c, true);
    // Must agree with the index chosen next: entry 2 of kSnoozeSpans is 15 minutes, 900 seconds.
    m_snoozeSeconds = 15 * 60;
    SnoozeCombo->setCurrentIndex(2);
}

// A cell that has no item reads as an empty string, so callers treat missing and blank alike.
QString TFNoticeWin::cell(int row, int column) const
{
    const QTableWidgetItem* item = AdvSG_notice->item(row, column);
    return item ? item->text() : QString();
}

// Reuses an existing item; a new one becomes the table's property.
void TFNoticeWin::setCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = AdvSG_notice->item(row, column))
        item->setText(text);
    else
        AdvSG_notice->setItem(row, column, new QTableWidgetItem(text));
}

// Overwrites the table in place: surplus rows are dropped and kept rows get new texts. The
// selection is not set here, so the labels may need a selectAdvGridRow afterwards.
void TFNoticeWin::setRows(const QVector<Row>& rows)
{
    AdvSG_notice->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const QString texts[] = {r.id, r.subject, r.due, r.kind, r.key, r.start, QString()};
        for (int c = 0; c < 7; ++c)
            setCell(i, c, texts[c]);
    }
    fitDueColumn();
    updateCaption();
}

// Works only from the visible columns. With a due width of 400 the window needs 326 + 400 + 64 for
// the blank column, plus frame, scroll bar and margins, which exceeds the initial 720. The cast is
// needed because QTableView makes sizeHintForColumn protected, while the base class has it public;
// the virtual call still reaches the table's version.
void TFNoticeWin::fitDueColumn()
{
    // The due text with its repeat rule is the row's point: it gets the width it needs (never
    // less than its own 217), and the empty last column only what is left over. The window
    // grows to show it, as far as the screen allows.
    const int due = std::max(217, static_cast<const QAbstractItemView*>(AdvSG_notice)->sizeHintForColumn(ColDue));
    if (due == AdvSG_notice->columnWidth(ColDue))
        return;
    AdvSG_notice->setColumnWidth(ColDue, due);
    int needed = 2 * AdvSG_notice->frameWidth() + AdvSG_notice->verticalScrollBar()->sizeHint().width() + 64;
    for (int c = 0; c < ColBlank; ++c)
        if (!AdvSG_notice->isColumnHidden(c))
            needed += AdvSG_notice->columnWidth(c);
    const QMargins margins = layout()->contentsMargins();
    int width = needed + margins.left() + margins.right();
    if (const QScreen* s = screen())
        width = std::min(width, s->availableGeometry().width());
    // Only ever widens: a later, narrower due column leaves the window's size alone.
    if (width > this->width())
        resize(width, height());
}

// Can be less than the table's row count, since removeRows leaves a last row with a blank id.
int TFNoticeWin::dataRowCount() const
{
    int n = 0;
    for (int r = 0; r < AdvSG_notice->rowCount(); ++r)
        if (!cell(r, ColId).isEmpty())
            ++n;
    return n;
}

void TFNoticeWin::updateCaption() { setWindowTitle(QStringLiteral("%1个提醒").arg(dataRowCount())); }

// iRow counts from 1, so 1 means table row 0; a value out of range does nothing.
void TFNoticeWin::selectAdvGridRow(int iRow)
{
    const int row = iRow - 1;
    if (row < 0 || row >= AdvSG_notice->rowCount())
        return;
    AdvSG_notice->setCurrentCell(row, ColSubject);
    AdvSG_notice->selectRow(row);
    // Called directly because currentCellChanged stays silent when the same cell remains current,
    // even if its texts have changed.
    AdvSG_noticeSelectCell(row);
}

// Brings labels and buttons in line with the row. Dealing needs both kind and key; opening is
// barred just for kind 2 with a key. The row is -1 when the table loses its current cell.
void TFNoticeWin::AdvSG_noticeSelectCell(int row)
{
    if (row < 0 || row >= AdvSG_notice->rowCount())
        return;
    ST_subject->setText(cell(row, ColSubject));
    ST_beginTime->setText(QStringLiteral("开始时间: ") + cell(row, ColStart));
    const QString kind = cell(row, ColKind);
    const QString key = cell(row, ColKey);
    BB_deal->setEnabled(!kind.isEmpty() && !key.isEmpty());
    BB_OpenItem->setEnabled(!(kind == QLatin1String("2") && !key.isEmpty()));
}

// Dealing takes precedence; opening the event is the fallback for rows lacking a kind or key.
void TFNoticeWin::AdvSG_noticeDblClick()
{
    if (BB_deal->isEnabled())
        BB_deal->click();
    else if (BB_OpenItem->isEnabled())
        BB_OpenItem->click();
}

void TFNoticeWin::SnoozeComboChange(int index)
{
    if (index >= 0 && index < int(std::size(kSnoozeSpans)))
        m_snoozeSeconds = kSnoozeSpans[index].seconds;
}

// Descending order is what removeRows relies on; the selection model promises no order.
QList<int> TFNoticeWin::selectedRowsDescending() const
{
    QList<int> rows;
    for (const QModelIndex& index : AdvSG_notice->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    return rows;
}

QStringList TFNoticeWin::idsOf(const QList<int>& rows) const
{
    QStringList ids;
    for (int row : rows)
        if (!cell(row, ColId).isEmpty())
            ids << cell(row, ColId);
    return ids;
}

// Rows must come in descending order, since each removal shifts the rows below it: for 3 and 1,
// removing 1 first would turn 3 into 2. The last remaining row is kept and only loses its id, so
// the table still has a row but dataRowCount gives 0.
void TFNoticeWin::removeRows(const QList<int>& rows)
{
    for (int row : rows) {
        if (cell(row, ColId).isEmpty())
            continue;
        if (AdvSG_notice->rowCount() == 1)
            setCell(row, ColId, QString());
        else
            AdvSG_notice->removeRow(row);
    }
}

void TFNoticeWin::clearRows(const QList<int>& rows)
{
    const QStringList ids = idsOf(rows);
    // No ids means nothing to write; past this check the row list cannot be empty, which
    // min_element below needs.
    if (ids.isEmpty() || !FMySch)
        return;
    // One write for all of them: on a failure the user has been told and every row stays.
    if (!FMySch->ToDeleteEvent(ids))
        return;
    // Taken before the removal. Clearing rows 1 and 3 of five leaves three, and row 1 is then the
    // former row 2; clearing 3 and 4 gives min(3, 2), the new last row.
    const int first = *std::min_element(rows.begin(), rows.end());
    removeRows(rows);
    updateCaption();
    if (dataRowCount() == 0) {
        // Runs inside the caller's Busy, so the close hides the window at once but deletion waits
        // for the handler to return.
        close();
        return;
    }
    // The row that followed the first cleared one takes its place, as after a snooze the
    // labels and buttons follow the new selection.
    selectAdvGridRow(std::min(first, AdvSG_notice->rowCount() - 1) + 1);
}

void TFNoticeWin::BB_clearClick()
{
    Busy busy(this);
    clearRows(selectedRowsDescending());
}

void TFNoticeWin::BB_clearAllClick()
{
    Busy busy(this);
    if (dataRowCount() == 0)
        return;
    if (MessageBox::show(this, QStringLiteral("确定要清除所有提醒吗？"), QStringLiteral("提示"), QMessageBox::Question,
                         QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Listed after the question is answered, so the rows match the table as it is then, and from
    // the bottom up as removeRows requires.
    QList<int> rows;
    for (int row = AdvSG_notice->rowCount() - 1; row >= 0; --row)
        rows << row;
    clearRows(rows);
}

void TFNoticeWin::BB_pauseClick()
{
    Busy busy(this);
    if (dataRowCount() == 0)
        return;
    const QList<int> rows = selectedRowsDescending();
    const QStringList ids = idsOf(rows);
    // All selected reminders get one common time: at 10:00 with one hour chosen, 3600 seconds,
    // that is 11:00. With nothing selected no write is made and the first row is simply selected
    // below.
    if (!ids.isEmpty() && (!FMySch || !FMySch->calcSnooze(ids, Clock::now().addSecs(m_snoozeSeconds))))
        return;   // nothing written: the rows stay and the window with them
    removeRows(rows);
    updateCaption();
    // A blank id in row 0 is the leftover of removeRows. The window is then hidden, not closed, so
    // FNoticeWin still points to it.
    if (AdvSG_notice->rowCount() > 0 && !cell(0, ColId).isEmpty())
        selectAdvGridRow(1);
    else
        hide();
}

void TFNoticeWin::BB_OpenItemClick()
{
    Busy busy(this);
    const int row = AdvSG_notice->currentRow();
    // Acts on the current row alone, however many are selected.
    if (row < 0 || cell(row, ColId).isEmpty() || !FMySch)
        return;
    FMySch->openEvent(cell(row, ColId));
}

void TFNoticeWin::BB_dealClick()
{
    Busy busy(this);
    const int row = AdvSG_notice->currentRow();
    if (row < 0)
        return;
    const QString kind = cell(row, ColKind);
    const QString key = cell(row, ColKey);
    if (key.isEmpty())
        return;
    // For kinds 2 and 3 the key is itself the customer id; for 1, 4 and 5 it names a contact
    // record, from which the customer must be looked up.
    if (kind == QLatin1String("2") || kind == QLatin1String("3")) {
        CommandRegistry::run(QStringLiteral("TFEditPerson"), this,
                             {{QStringLiteral("caption"), kEditorCaption},
                              {QStringLiteral("role"), QStringLiteral("edit")},
                              {QStringLiteral("customId"), key}});
        return;
    }
    if (kind != QLatin1String("1") && kind != QLatin1String("4") && kind != QLatin1String("5"))
        return;
    NoticeLookups lookups(DM_ADOConn->ADOConn());
    std::optional<NoticeLookups::Customer> customer;
    // False means the query failed and is reported; true with an empty customer means there is no
    // match, which ends quietly.
    if (!lookups.customerOfHistory(key, customer)) {
        MessageBox::error(this, QStringLiteral("查找客户出错：\n") + lookups.lastError());
        return;
    }
    if (!customer)
        return;   // the contact record or its customer is gone: nothing to open
    if (kind == QLatin1String("1")) {
        CommandRegistry::run(QStringLiteral("TFCommList"), this,
                             {{QStringLiteral("caption"), QStringLiteral("联系记录")},
                              {QStringLiteral("customId"), QString::number(customer->customId)},
                              {QStringLiteral("customName"), customer->customName}});
    } else {
        CommandRegistry::run(QStringLiteral("TFEditPerson"), this,
                             {{QStringLiteral("caption"), kEditorCaption},
                              {QStringLiteral("role"), QStringLiteral("edit")},
                              {QStringLiteral("customId"), QString::number(customer->customId)},
                              {QStringLiteral("pgcOther"), 1}});
    }
}

void TFNoticeWin::N_SendSmsClick()
{
    Busy busy(this);
    QList<int> rows;
    for (const QModelIndex& index : AdvSG_notice->selectionModel()->selectedRows())
        rows << index.row();
    // Puts the recipients in table order.
    std::sort(rows.begin(), rows.end());
    QStringList customers;
    // Only kind 2 rows supply recipients; other selected rows are skipped silently.
    for (int row : rows)
        if (cell(row, ColKind) == QLatin1String("2") && !cell(row, ColKey).isEmpty())
            customers << cell(row, ColKey);
    NoticeLookups lookups(DM_ADOConn->ADOConn());
    // A negative result is the failure signal, so an empty recipient list does not by itself stop
    // the sending window from opening.
    if (lookups.stageSmsRecipients(customers) < 0) {
        MessageBox::error(this, QStringLiteral("准备短信接收人出错：\n") + lookups.lastError());
        return;
    }
    CommandRegistry::run(QStringLiteral("TFGroupSend"), this, {{QStringLiteral("caption"), QStringLiteral("群发短信")}});
}

void TFNoticeWin::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The pointer may already be null or refer to another pop-up, which must not be forgotten
    // here.
    if (FNoticeWin == this)
        FNoticeWin = nullptr;
    release();
}

// Hides at once, then deletes through the event loop, or leaves the deletion to the last Busy when
// a handler is running.
void TFNoticeWin::release()
{
    hide();
    if (m_busy > 0)
        m_releasePending = true;
    else
        deleteLater();
}

void TFNoticeWin::freeNoticeWin()
{
    if (TFNoticeWin* w = FNoticeWin) {
        // Cleared before the release, so code that runs during it no longer finds this window.
        FNoticeWin = nullptr;
        w->release();
    }
}
