/*
 * Runs the outbox window: it lists the waiting messages, owns the device links and starts one
 * sender thread at a time over them. A start comes from the button, the end of a pause or the
 * timed start, and all of them go through BB_DealSmsClick, which picks the sender by the kind of
 * phone. The sender works from a copy of the settings and calls back for its next row and its
 * results. m_sender, m_starting and m_control hold the state of the batch, and senderEnded brings
 * the buttons back.
 */
#include "phonelink/TFSmsState.h"

#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "data/DbMessage.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/DeviceWait.h"
#include "phonelink/OutboxModel.h"
#include "phonelink/SmsAdvSetup.h"
#include "phonelink/SmsCountFile.h"
#include "phonelink/SmsSendRules.h"
#include "phonelink/TBlueSMSTrd.h"
#include "phonelink/TFEditSms.h"
#include "phonelink/TFSelectMobile.h"
#include "phonelink/TFSmsSetupAdv.h"
#include "phonelink/TFwtSMSTrd.h"
#include "phonelink/TSMSTrd.h"
#include "phonelink/TWifiSMSTrd.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"
#include "platform/Wait.h"
#include "platform/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlError>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

TFSmsState* FSmsState = nullptr;

namespace {
// These are compared whole with the stored kind of phone in BB_DealSmsClick. A changed character
// here would send that kind down the serial phone branch.
const QString kWifiAndroid = QStringLiteral("安卓(Wifi)");
const QString kWifiApple = QStringLiteral("苹果(Wifi)");
const QString kBluetooth = QStringLiteral("安卓蓝牙");

} // namespace

// The store and the keys are set up in the initialiser list, so DM_ADOConn must already exist when
// this window is made.
TFSmsState::TFSmsState(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_links(std::make_unique<DeviceLinks>()),
      m_store(DM_ADOConn->ADOConn()), m_keys(LinkKeys::fromSettings())
{
    FSmsState = this;
    setObjectName(QStringLiteral("FSmsState"));
    setWindowTitle(QStringLiteral("待发箱"));
    buildWindow();

    // The device links report here from the first moment: whatever they logged or showed before
    // the window was there comes first.
    for (const QString& line : m_links->logLines())
        appendLog(line);
    m_statusPanel->setText(m_links->statusText());
    connect(m_links.get(), &DeviceLinks::logAdded, this, &TFSmsState::appendLog);
    connect(m_links.get(), &DeviceLinks::statusChanged, this, [this](const QString& text) {
        m_statusPanel->setText(text);
        m_statusPanel->setToolTip(m_links->statusHint().isEmpty() ? text : m_links->statusHint());
    });
    connect(m_links.get(), &DeviceLinks::stopBatchRequested, this, &TFSmsState::BB_stopClick);

    DM_ADOConn->MyResizeForm(this);
    // PhoneAppLinks is given a reference to the device links. It is built after them and, in the
    // destructor, released before them.
    m_phoneApp = std::make_unique<PhoneAppLinks>(*m_links, m_keys);
    m_links->createLibrary();
    // Runs before LoadSmsCount, so the estimate it shows is made with an empty interval; stat_rec
    // below puts that right.
    refreshGrid();
    m_links->startDevices();
    LoadSmsCount();
    stat_rec();   // the estimate with the interval just read
    // Filling the pacing fields is not a change by the user. Cleared here, the flag makes the
    // destructor write the file after real edits and not after a mere load.
    gChangedSms = false;
    if (m_links->phoneAppHooks().LoadPhoneHistory)
        m_links->phoneAppHooks().LoadPhoneHistory();
}

TFSmsState::~TFSmsState()
{
    // No worker may outlive what it uses: the sender is told to stop, its waits and its
    // hand-overs end, and it is waited for; the device start-up likewise, with the links.
    m_control.requestStop();
    m_control.beginExit();
    m_links->beginClosing();
    // The finished signal is delivered through this thread's event loop, which does not turn while
    // wait() blocks. senderEnded therefore cannot free the sender here, and it is deleted
    // directly.
    if (m_sender) {
        m_sender->wait();
        delete m_sender;
    }
    const DeviceLinks::PhoneAppHooks hooks = m_links->phoneAppHooks();
    // Read once before the shutdown steps, so that the leave message and the stopping of the
    // service go by the same answer. Leaving comes first, while the service has not been stopped
    // yet.
    const bool wifiOn = m_links->wifiServiceOn();
    if (wifiOn && hooks.SendLeaveToPhones)
        hooks.SendLeaveToPhones();
    if (gChangedSms)
        SaveSmsCount();
    if (wifiOn && hooks.StopUdpService)
        hooks.StopUdpService();
    if (hooks.SavePhoneHistory)
        hooks.SavePhoneHistory();
    if (hooks.stopBluetooth)
        hooks.stopBluetooth();
    // The phone links stand on the device links: they go first. Closes the ports and frees the
    // caller-id library.
    m_phoneApp.reset();
    m_links.reset();
    // Compared first, so that a pointer already set to another window is not wiped.
    if (FSmsState == this)
        FSmsState = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The window

QLineEdit* TFSmsState::pacingEdit(const QString& name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    // Accepts digits of any length and also an empty field, so readers of these fields must cope
    // with an empty text.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    edit->setMaximumWidth(56);
    edit->setAlignment(Qt::AlignRight);
    // setText fires textChanged as well. The visibility test keeps the values loaded in the
    // constructor, before the window is shown, from counting as edits.
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (isVisible())
            gChangedSms = true;
    });
    return edit;
}

void TFSmsState::buildWindow()
{
    auto* title = new QLabel(QStringLiteral("待发送短信列表"), this);
    title->setObjectName(QStringLiteral("Panel1"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    title->setMargin(6);

    ADOQry_wait = new OutboxModel(this);
    ADOQry_wait->setObjectName(QStringLiteral("ADOQry_wait"));
    DBGE_wait = new QTableView(this);
    DBGE_wait->setObjectName(QStringLiteral("DBGE_wait"));
    DBGE_wait->setModel(ADOQry_wait);
    DBGE_wait->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_wait->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGE_wait->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_wait->setAlternatingRowColors(true);
    DBGE_wait->verticalHeader()->setDefaultSectionSize(DBGE_wait->fontMetrics().height() + 6);
    // Needed for customContextMenuRequested to be sent. Its point is in viewport coordinates, so
    // it is mapped from the viewport below; mapped from the view, the menu would be off by the
    // header's height.
    DBGE_wait->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGE_wait, &QTableView::doubleClicked, this, &TFSmsState::N_modiSmsClick);

    PM_wait = new QMenu(this);
    PM_wait->setObjectName(QStringLiteral("PM_wait"));
    // Adds one menu entry, named and wired to a slot without arguments. The entries go in the
    // order of the calls, with the separator falling between them.
    auto action = [this](const QString& name, const QString& text, void (TFSmsState::*slot)()) {
        auto* a = PM_wait->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N_delete = action(QStringLiteral("N_delete"), QStringLiteral("删除所选(&D)"), &TFSmsState::N_deleteClick);
    N_deleteAll = action(QStringLiteral("N_deleteAll"), QStringLiteral("清除全部(&A)"), &TFSmsState::N_deleteAllClick);
    N_deleteRepeat =
        action(QStringLiteral("N_deleteRepeat"), QStringLiteral("删除手机号码重复行(&R)"), &TFSmsState::N_deleteRepeatClick);
    PM_wait->addSeparator();
    N_modiSms = action(QStringLiteral("N_modiSms"), QStringLiteral("修改短信(&M)"), &TFSmsState::N_modiSmsClick);
    N_refresh = action(QStringLiteral("N_refresh"), QStringLiteral("刷新(&L)"), &TFSmsState::refreshGrid);
    connect(PM_wait, &QMenu::aboutToShow, this, &TFSmsState::PM_waitPopup);
    connect(DBGE_wait, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_wait->popup(DBGE_wait->viewport()->mapToGlobal(at)); });

    chkTimeSend = new QCheckBox(QStringLiteral("定时发送"), this);
    chkTimeSend->setObjectName(QStringLiteral("chkTimeSend"));
    TE_TimeSend = new QTimeEdit(QTime(8, 0), this);
    TE_TimeSend->setObjectName(QStringLiteral("TE_TimeSend"));
    TE_TimeSend->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    TE_TimeSend->hide();
    Tm_Send = new QTimer(this);
    Tm_Send->setObjectName(QStringLiteral("Tm_Send"));
    Tm_Send->setInterval(DeviceTimings::current().timedStartTick);
    connect(Tm_Send, &QTimer::timeout, this, &TFSmsState::Tm_SendTimer);
    // Ticking the box shows the time and arms the timer with the tick length current at that
    // moment. Unticking reverses both, also when Tm_SendTimer clears the box itself.
    connect(chkTimeSend, &QCheckBox::toggled, this, [this](bool on) {
        TE_TimeSend->setVisible(on);
        if (on) {
            Tm_Send->setInterval(DeviceTimings::current().timedStartTick);
            Tm_Send->start();
        } else {
            Tm_Send->stop();
        }
    });

    E_Result = new QLabel(this);
    E_Result->setObjectName(QStringLiteral("E_Result"));
    lblRepeat = new QLabel(this);
    lblRepeat->setObjectName(QStringLiteral("lblRepeat"));
    lblRepeat->setToolTip(QStringLiteral("点击重新统计手机号码重复的记录数"));
    lblRepeat->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter catches the mouse release on it.
    lblRepeat->installEventFilter(this);
    setRepeatCount(0);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("待发短信列表(红色标识为重复行)："), left));
    leftLayout->addWidget(DBGE_wait, 1);
    auto* timed = new QHBoxLayout;
    timed->addWidget(chkTimeSend);
    timed->addWidget(TE_TimeSend);
    timed->addStretch();
    leftLayout->addLayout(timed);
    auto* estimate = new QHBoxLayout;
    estimate->addWidget(E_Result, 1);
    estimate->addWidget(lblRepeat);
    leftLayout->addLayout(estimate);

    M_result = new QPlainTextEdit(this);
    M_result->setObjectName(QStringLiteral("M_result"));
    M_result->setReadOnly(true);
    // Past 5000 lines the oldest ones are dropped, which keeps a long-running log from growing
    // without end.
    M_result->setMaximumBlockCount(5000);
    chkFwtSms = new QCheckBox(QStringLiteral("使用电信无线固话发送短信"), this);
    chkFwtSms->setObjectName(QStringLiteral("chkFwtSms"));
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("系统提示："), right));
    rightLayout->addWidget(M_result, 1);
    rightLayout->addWidget(chkFwtSms);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    PB_resut = new QProgressBar(this);
    PB_resut->setObjectName(QStringLiteral("PB_resut"));
    // A range of 0 to 1 shows an empty bar. With 0 to 0 Qt would show the moving busy bar instead.
    PB_resut->setRange(0, 1);
    PB_resut->setValue(0);
    auto* progress = new QHBoxLayout;
    progress->addWidget(new QLabel(QStringLiteral("短信发送进度："), this));
    progress->addWidget(PB_resut, 1);

    edtInterval = pacingEdit(QStringLiteral("edtInterval"));
    edtInterval2 = pacingEdit(QStringLiteral("edtInterval2"));
    edtTotalCount = pacingEdit(QStringLiteral("edtTotalCount"));
    edtWaitMin = pacingEdit(QStringLiteral("edtWaitMin"));
    SB_AdvSetup = new QPushButton(QStringLiteral("高级设置"), this);
    SB_AdvSetup->setObjectName(QStringLiteral("SB_AdvSetup"));
    // The dialog reads and writes the settings file itself, and the Wi-Fi and Bluetooth starts
    // read that file again. A save made during a batch therefore counts from the next one.
    connect(SB_AdvSetup, &QPushButton::clicked, this, [this] {
        TFSmsSetupAdv dialog(this);
        dialog.exec();
    });
    auto* pacing = new QHBoxLayout;
    pacing->addWidget(new QLabel(QStringLiteral("两条短信之间间隔"), this));
    pacing->addWidget(edtInterval);
    pacing->addWidget(new QLabel(QStringLiteral("至"), this));
    pacing->addWidget(edtInterval2);
    pacing->addWidget(new QLabel(QStringLiteral("秒。"), this));
    pacing->addSpacing(12);
    pacing->addWidget(new QLabel(QStringLiteral("群发"), this));
    pacing->addWidget(edtTotalCount);
    pacing->addWidget(new QLabel(QStringLiteral("条后暂停"), this));
    pacing->addWidget(edtWaitMin);
    pacing->addWidget(new QLabel(QStringLiteral("分钟。"), this));
    pacing->addSpacing(12);
    pacing->addWidget(SB_AdvSetup);
    pacing->addStretch();

    RB_all = new QRadioButton(QStringLiteral("全部"), this);
    RB_all->setObjectName(QStringLiteral("RB_all"));
    RB_all->setChecked(true);
    RB_lt = new QRadioButton(QStringLiteral("联通"), this);
    RB_lt->setObjectName(QStringLiteral("RB_lt"));
    RB_yd = new QRadioButton(QStringLiteral("移动"), this);
    RB_yd->setObjectName(QStringLiteral("RB_yd"));
    // A change of choice sends toggled twice, once for the button going off and once for the one
    // going on; acting on the second alone gives one query. RB_all was ticked before this
    // connection, so building the window runs no query.
    for (QRadioButton* rb : {RB_all, RB_lt, RB_yd})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on) {
                reopenGrid();
                stat_rec();
            }
        });
    BB_DealSms = new QPushButton(QStringLiteral("开始发送"), this);
    BB_DealSms->setObjectName(QStringLiteral("BB_DealSms"));
    BB_stop = new QPushButton(QStringLiteral("停止发送"), this);
    BB_stop->setObjectName(QStringLiteral("BB_stop"));
    BB_stop->setEnabled(false);
    connect(BB_DealSms, &QPushButton::clicked, this, &TFSmsState::BB_DealSmsClick);
    connect(BB_stop, &QPushButton::clicked, this, &TFSmsState::BB_stopClick);
    auto* commands = new QHBoxLayout;
    commands->addWidget(new QLabel(QStringLiteral("短信号码类别："), this));
    commands->addWidget(RB_all);
    commands->addWidget(RB_lt);
    commands->addWidget(RB_yd);
    commands->addStretch();
    commands->addWidget(BB_DealSms);
    commands->addWidget(BB_stop);

    auto* notice = new QLabel(QStringLiteral("注意：工信部规定09年6月中旬起所有的手机非节假日每小时不能超过200条，每天总量不能超过1000条，"
                                             "节假日每小时不能超过500条，每天总量不能超过2000条。建议两条短信之间间隔设置35秒以上。"
                                             "由此带来的不便请广大用户谅解。"),
                              this);
    notice->setObjectName(QStringLiteral("lblNotice"));
    notice->setWordWrap(true);
    QPalette red = notice->palette();
    red.setColor(QPalette::WindowText, Qt::darkRed);
    notice->setPalette(red);

    SB_result = new QStatusBar(this);
    SB_result->setObjectName(QStringLiteral("SB_result"));
    SB_result->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(SB_result);
    m_statusPanel->setObjectName(QStringLiteral("SB_result0"));
    m_pausePanel = new QLabel(SB_result);
    m_pausePanel->setObjectName(QStringLiteral("SB_result1"));
    SB_result->addWidget(m_statusPanel, 3);
    SB_result->addWidget(m_pausePanel, 1);

    tmrWaitMin = new QTimer(this);
    tmrWaitMin->setObjectName(QStringLiteral("tmrWaitMin"));
    connect(tmrWaitMin, &QTimer::timeout, this, &TFSmsState::tmrWaitMinTimer);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addWidget(title);
    outer->addWidget(split, 1);
    outer->addLayout(progress);
    outer->addLayout(pacing);
    outer->addLayout(commands);
    outer->addWidget(notice);
    outer->addWidget(SB_result);
    resize(1120, 660);
    // The two widths add up to the 1120 of the resize above, about two thirds for the list and one
    // third for the log.
    split->setSizes({750, 370});
}

void TFSmsState::showOutbox()
{
    // The window is placed at its first showing. Later calls leave it where the user moved it.
    if (!m_centred) {
        m_centred = true;
        QRect area;
        // Centred on the main window if that is visible, otherwise on the primary screen. With
        // neither, area stays invalid and the placing is left to the window system.
        if (ShellWindow* shell = ShellWindow::current(); shell && shell->shellWidget()->isVisible())
            area = shell->shellWidget()->frameGeometry();
        else if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        if (area.isValid()) {
            QPoint at = area.center() - rect().center();
            // A main window smaller than the outbox must not push it off the screen.
            if (QScreen* screen = QGuiApplication::screenAt(area.center()) ? QGuiApplication::screenAt(area.center())
                                                                         : QGuiApplication::primaryScreen()) {
                const QRect free = screen->availableGeometry();
                // qBound needs an upper limit that is not below the lower one, hence the qMax. On
                // a screen from 0 to 1919 a width of 1120 gives x from 0 to 799; a width of 2000
                // would give -81, which is raised to 0 so that the left edge stays visible.
                at.setX(qBound(free.left(), at.x(), qMax(free.left(), free.right() - width())));
                at.setY(qBound(free.top(), at.y(), qMax(free.top(), free.bottom() - height())));
            }
            move(at);
        }
    }
    // Brings the window back from hidden or minimised alike; raise and activateWindow then put it
    // in front with the focus.
    showNormal();
    raise();
    activateWindow();
}

void TFSmsState::closeEvent(QCloseEvent* event)
{
    // The window lives as long as the program: its close box hides it, a batch goes on.
    event->ignore();
    hide();
}

bool TFSmsState::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblRepeat && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        CountRepeats();
        // True ends the handling of this release. Other events, and other buttons, go on to the
        // base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString TFSmsState::programFile(const QString& name) const
{
    return QDir(DM_ADOConn->getApplicationPath()).filePath(name);
}

void TFSmsState::appendLog(const QString& line)
{
    // An ordinary line ends the run of pause lines. The next showPauseLine then adds a new line
    // instead of replacing one.
    m_pauseLine.clear();
    M_result->appendPlainText(line);
}

// Goes through the device links instead of straight to M_result; their logAdded signal is what
// appendLog listens to.
void TFSmsState::addLog(const QString& line) { m_links->addLog(line); }

// The minutes of a pause count up in one line of the log instead of a line a minute.
void TFSmsState::showPauseLine(const QString& line)
{
    m_pausePanel->setText(line);
    QTextBlock last = M_result->document()->lastBlock();
    // The last line is replaced if it is still the pause line written before, so \"已暂停1分钟\" turns
    // into \"已暂停2分钟\". Should anything else stand there, the new line is added below it.
    if (!m_pauseLine.isEmpty() && last.text() == m_pauseLine) {
        QTextCursor c(last);
        // BlockUnderCursor takes the line break before the block along, so no blank line stays
        // behind when the text is removed.
        c.select(QTextCursor::BlockUnderCursor);
        c.removeSelectedText();
    }
    M_result->appendPlainText(line);
    m_pauseLine = line;
}

void TFSmsState::recountMainWindow()
{
    if (ShellWindow* shell = ShellWindow::current()) {
        shell->StatAlreadySms();
        shell->StatTotal();
    }
}

void TFSmsState::showDbError(const QString& error) { MessageBox::error(this, error); }

// ---------------------------------------------------------------------------------------------
// The grid

CarrierFilter TFSmsState::filter() const
{
    if (RB_lt->isChecked())
        return CarrierFilter::Unicom;
    if (RB_yd->isChecked())
        return CarrierFilter::Mobile;
    return CarrierFilter::All;
}

// A negative count is taken as 0, so callers see an empty outbox and BB_DealSmsClick starts
// nothing.
int TFSmsState::waitCount() const { return qMax(0, m_store.count(filter())); }

// Goes by the start button, which is also off while the serial or Wi-Fi start is being prepared.
// That makes it true earlier than m_sender is set.
bool TFSmsState::sendRunning() const { return !BB_DealSms->isEnabled(); }

void TFSmsState::reopenGrid(int keepRow)
{
    QSqlQuery q = m_store.gridQuery(filter());
    // A failed query leaves the rows already in the model on view.
    if (!q.isActive()) {
        showDbError(dbMessage(q.lastError()));
        return;
    }
    ADOQry_wait->reopen(std::move(q));
    // The id is not shown but stays in the model, where deleting and editing read it.
    DBGE_wait->hideColumn(OutboxModel::Id);
    // Done once, so a later reopen does not set back column widths the user has dragged.
    if (!m_columnsSized) {
        m_columnsSized = true;
        QHeaderView* header = DBGE_wait->horizontalHeader();
        const QFontMetrics fm = DBGE_wait->fontMetrics();
        // A column is made as wide as a typical value in the grid's own font, plus 16 pixels for
        // the margins.
        const auto width = [&](const char* sample) { return fm.horizontalAdvance(QString::fromUtf8(sample)) + 16; };
        header->resizeSection(OutboxModel::NodeName, width("华东区客户组"));
        header->resizeSection(OutboxModel::CustomName, width("欧阳小明"));
        header->resizeSection(OutboxModel::MobileType, width("类型"));
        header->resizeSection(OutboxModel::MobileNo, width("13800138000"));
        header->resizeSection(OutboxModel::CurTime, width("2024-05-06 09:30:00"));
        header->resizeSection(OutboxModel::WhoSend, width("发送方"));
        header->setStretchLastSection(false);
        header->setSectionResizeMode(OutboxModel::SmsInfo, QHeaderView::Stretch);
    }
    // The model loads its rows in portions, so more are fetched until the wanted row is there or
    // none are left. A negative keepRow asks for no row to be restored.
    if (keepRow >= 0) {
        while (ADOQry_wait->rowCount() <= keepRow && ADOQry_wait->canFetchMore())
            ADOQry_wait->fetchMore();
        // When the last row has gone, the one above takes its place: keepRow 5 with 5 rows left
        // gives 4. An empty list gives -1 and no current row.
        const int row = qMin(keepRow, ADOQry_wait->rowCount() - 1);
        // The current row comes back without being selected: a selection would hide its red.
        if (row >= 0)
            DBGE_wait->selectionModel()->setCurrentIndex(ADOQry_wait->index(row, OutboxModel::NodeName),
                                                         QItemSelectionModel::NoUpdate);
    }
}

// More than a reload: exact duplicates are deleted from the outbox before the list is read again.
// It serves the constructor, the menu entry and refreshIfChanged.
void TFSmsState::refreshGrid()
{
    QString error;
    const int removed = m_store.deleteExactDuplicates(&error);
    // A negative result means failure. The early return leaves m_addFlag as it was, so a pending
    // refresh is tried again the next time refreshIfChanged is called.
    if (removed < 0) {
        showDbError(error);
        return;
    }
    if (removed > 0)
        addLog(QStringLiteral("手机号码和短信内容完全重复的记录：%1 条，已删除，时间：").arg(removed)
               + LocaleFormats::formatDateTime(Clock::now()));
    CountRepeats();
    reopenGrid();
    m_addFlag = false;
    stat_rec();
}

void TFSmsState::setRepeatCount(int count)
{
    lblRepeat->setText(QStringLiteral("手机号码重复的记录数：%1").arg(count));
    QPalette p = lblRepeat->palette();
    // The normal colour is taken from the window's palette and not from the label's, which may
    // still hold the red of the last count.
    p.setColor(QPalette::WindowText, count > 0 ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    lblRepeat->setPalette(p);
}

void TFSmsState::CountRepeats()
{
    QString error;
    QSet<qint64> ids = m_store.repeatedIds(&error);
    if (!error.isEmpty()) {
        showDbError(error);
        return;
    }
    // The size is read before the set is moved into the model. On a failed query the old count and
    // the old red rows both stay, so the two keep in step.
    setRepeatCount(int(ids.size()));
    ADOQry_wait->setRepeats(std::move(ids));
}

// Both the estimate and the number handed to the main window follow the chosen carrier, since
// waitCount counts through filter().
void TFSmsState::stat_rec()
{
    const int n = waitCount();
    E_Result->setText(SmsSendRules::estimateText(n, SmsSendRules::wholeNumber(edtInterval->text())));
    if (ShellWindow* shell = ShellWindow::current())
        shell->setWaitSmsCount(n);
}

void TFSmsState::PM_waitPopup()
{
    const bool rows = ADOQry_wait->rowCount() > 0;
    for (QAction* a : {N_delete, N_deleteAll, N_deleteRepeat, N_modiSms})
        a->setEnabled(rows);
    N_refresh->setEnabled(true);
}

void TFSmsState::N_deleteClick()
{
    QList<qint64> ids;
    // The ids are gathered before anything is deleted, because row numbers lose their meaning once
    // the grid is reopened.
    for (const QModelIndex& i : DBGE_wait->selectionModel()->selectedRows())
        ids << ADOQry_wait->idAt(i.row());
    // Without a selection the current row is meant. This matters after reopenGrid has put a row
    // back as current without selecting it.
    if (ids.isEmpty() && DBGE_wait->currentIndex().isValid())
        ids << ADOQry_wait->idAt(DBGE_wait->currentIndex().row());
    if (ids.isEmpty())
        return;
    const QString error = m_store.deleteIds(ids);
    if (!error.isEmpty()) {
        showDbError(error);
        return;
    }
    reopenGrid();
    CountRepeats();
    stat_rec();
}

void TFSmsState::N_deleteAllClick()
{
    // On an empty grid the question is not asked at all.
    if (ADOQry_wait->rowCount() == 0 || !MessageBox::question(this, QStringLiteral("确定要删除所有的待发消息吗？")))
        return;
    const QString error = m_store.deleteAll();
    if (!error.isEmpty()) {
        showDbError(error);
        return;
    }
    reopenGrid();
    // An empty outbox has no repeats, so the marks and the count are set directly without another
    // query.
    ADOQry_wait->setRepeats({});
    setRepeatCount(0);
    stat_rec();
}

void TFSmsState::N_deleteRepeatClick()
{
    if (ADOQry_wait->rowCount() == 0)
        return;
    QString error;
    int removed = 0;
    {
        // The inner block ends the wait cursor before a message box opens; otherwise the user
        // would face the box with a busy cursor.
        WaitCursor busy;
        removed = m_store.deleteRepeats(&error);
    }
    // Below 0 is a failure with its text in error, 0 means there was nothing to remove, and a
    // larger number is the count of deleted rows.
    if (removed < 0) {
        showDbError(error);
        return;
    }
    MessageBox::information(this, removed > 0 ? QStringLiteral("手机号码重复的记录：%1 条，已删除。").arg(removed)
                                              : QStringLiteral("没有重复记录。"));
    ADOQry_wait->setRepeats({});
    reopenGrid();
    setRepeatCount(0);
    stat_rec();
}

// Reached by a double click and by the menu. It edits the current row, whatever else is selected.
void TFSmsState::N_modiSmsClick()
{
    const QModelIndex current = DBGE_wait->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    auto value = [&](int column) { return ADOQry_wait->index(row, column).data().toString(); };
    TFEditSms dialog(this);
    dialog.setSMS(value(OutboxModel::Id), value(OutboxModel::CustomName), value(OutboxModel::MobileNo),
                  value(OutboxModel::SmsInfo));
    // The row number was noted before the dialog, as the reopen replaces the model's rows; the
    // edited message is then current again.
    if (dialog.exec() == QDialog::Accepted)
        reopenGrid(row);
}

// ---------------------------------------------------------------------------------------------
// Pacing settings

void TFSmsState::LoadSmsCount()
{
    SmsCountSettings s;
    QString error;
    // A file that is not well-formed is reported; other results pass without a message. The fields
    // are filled from s in either case.
    if (SmsCountFile::read(programFile(SmsCountFile::fileName()), s, &error) == SmsCountFile::ReadResult::NotWellFormed)
        MessageBox::error(this, SmsCountFile::fileName() + QStringLiteral(" 不是有效的 XML 文件：") + error);
    edtTotalCount->setText(s.totalCount);
    edtWaitMin->setText(s.waitMin);
    edtInterval->setText(s.interval);
    edtInterval2->setText(s.interval2);
}

void TFSmsState::SaveSmsCount()
{
    QString error;
    const SmsCountSettings s{edtTotalCount->text(), edtWaitMin->text(), edtInterval->text(), edtInterval2->text()};
    if (!SmsCountFile::write(programFile(SmsCountFile::fileName()), s, &error))
        MessageBox::error(this, SmsCountFile::fileName() + QStringLiteral(" 保存出错：") + error);
}

// ---------------------------------------------------------------------------------------------
// Starting and stopping a batch

void TFSmsState::setRunning(bool running)
{
    // The two buttons and the flag in the device links change together here. Setting one of them
    // alone would let the window and the links disagree about a running batch.
    BB_DealSms->setEnabled(!running);
    BB_stop->setEnabled(running);
    m_links->setBatchRunning(running);
}

// Takes a copy of the fields on the main thread, so the worker need not touch any widget. Edits to
// these fields during a batch count from the next start; the pause length is not among them and is
// read when the pause begins.
SmsSenderThread::Settings TFSmsState::runSettings() const
{
    SmsSenderThread::Settings s;
    s.intervalMin = SmsSendRules::wholeNumber(edtInterval->text());
    s.intervalMax = SmsSendRules::wholeNumber(edtInterval2->text());
    s.batchSize = SmsSendRules::wholeNumber(edtTotalCount->text());
    s.beepOnError = DM_ADOConn->getBIsBeepError();
    return s;
}

void TFSmsState::startSender(SmsSenderThread* sender)
{
    // m_sender is set and finished is connected before the thread starts, so even a batch that
    // ends at once is seen and a second start is already barred.
    m_sender = sender;
    connect(sender, &QThread::finished, this, &TFSmsState::senderEnded);
    setRunning(true);
    sender->start();
}

void TFSmsState::senderEnded()
{
    if (SmsSenderThread* ended = m_sender) {
        // Cleared before the buttons come back, so a start pressed right after this finds no
        // sender. The thread object is left to deleteLater because its own signal is being
        // handled.
        m_sender = nullptr;
        ended->deleteLater();
    }
    setRunning(false);
}

void TFSmsState::BB_DealSmsClick()
{
    // One batch at a time: a timer or another form may press start while one runs or starts.
    if (m_sender || m_starting)
        return;
    // Counts the messages of the chosen carrier. This number is also the length of the progress
    // bar, and with 0 already turned away the bar never gets an empty range here.
    const int rows = waitCount();
    if (rows == 0) {
        addLog(QStringLiteral("没有待发送短信"));
        return;
    }
    const SmsSenderThread::Settings settings = runSettings();
    // A start by hand during a pause takes the place of the start the pause would have made.
    tmrWaitMin->stop();
    PB_resut->setRange(0, rows);
    PB_resut->setValue(0);
    // A stop asked for in the last batch would still be set and would reach the new sender. It has
    // to be cleared before any sender is started.
    m_control.clearStop();

    // This tick comes before the kind of phone: with it set, the stored kind is not looked at, and
    // the serial link must already be up.
    if (chkFwtSms->isChecked()) {
        addLog(QStringLiteral("您选择的是使用电信无线固话发送短信......"));
        if (m_links->getMobileLinked())
            startSender(new TFwtSMSTrd(*m_links, *this, m_control, settings, this));
        else
            MessageBox::warning(this, QStringLiteral("电信无线固话没有正常连接，请检查数据线是否连接，端口是否正确。"));
        return;
    }
    const QString kind = DM_ADOConn->getMobileType();
    if (kind == kWifiAndroid) {
        addLog(QStringLiteral("您选择的是安卓(Wifi)发送短信，请注意设置发送短信权限为允许，如果是双卡手机，将通过主卡发送。"));
        StartWifiBatch(settings);
    } else if (kind == kWifiApple) {
        // Nothing but the log line happens for this kind. No sender starts and the buttons stay as
        // they were.
        addLog(QStringLiteral("您选择的是苹果(Wifi)发送短信，苹果手机没有发送短信的权限。"));
    } else if (kind == kBluetooth) {
        addLog(QStringLiteral("您选择的是安卓蓝牙发送短信......"));
        startBluetooth(settings);
    } else if (kind == QLatin1String("Windows Mobile")) {
        addLog(QStringLiteral("您选择的是Windows Mobile手机发送短信，该版本不再支持。"));
    } else if (kind == QLatin1String("Android")) {
        addLog(QStringLiteral("您选择的是安卓手机通过USB方式发送短信，该版本不再支持。"));
    } else if (kind == QStringLiteral("塞班3")) {
        addLog(QStringLiteral("您选择的是塞班3手机发送短信，该版本不再支持。"));
    } else {
        // The serial phone: the start button stays off while the port is set up.
        m_starting = true;
        // Linking and the pause after it take time. With m_starting set and the button off, a
        // start from a timer meanwhile is turned away.
        BB_DealSms->setEnabled(false);
        const bool linked = m_links->LinkCom();
        if (linked) {
            DeviceWait::pause(DeviceTimings::current().afterLinkComPause);
            // AT+CMGF=0 asks the phone for PDU mode. An OK switches text mode off; any other
            // answer switches it on, so the sender uses the form the phone can take.
            m_links->setTextMode(!m_links->isOKMobile(QStringLiteral("AT+CMGF=0\r")));
        }
        // Cleared right before the sender is started, with no waiting in between. Without a link,
        // setRunning(false) gives the start button back.
        m_starting = false;
        if (linked)
            startSender(new TSMSTrd(*m_links, *this, m_control, settings, this));
        else
            setRunning(false);
    }
}

void TFSmsState::StartWifiBatch(const SmsSenderThread::Settings& settings)
{
    // The start stays off until the sender runs or the start gives up, also while the user
    // picks the phones: a pause or timed start must not begin a second batch meanwhile.
    m_starting = true;
    BB_DealSms->setEnabled(false);
    // Runs on every way out of the method. Once startSender has set m_sender the buttons belong to
    // the running batch; after an early return the guard frees the start again.
    const auto idle = qScopeGuard([this] {
        m_starting = false;
        if (!m_sender)
            setRunning(false);
    });
    KM_MobileSelectTmp.clear();
    const DeviceLinks::PhoneAppHooks hooks = m_links->phoneAppHooks();
    // With the hook present the phones are called and given a fixed first wait. After that it
    // polls until at least one has answered or the further wait is used up, so no answer costs the
    // full time but does not hang.
    if (hooks.HandToMobile) {
        const DeviceTimings t = DeviceTimings::current();
        WaitCursor busy;
        hooks.HandToMobile();
        Wait::pause(t.helloFirstWait);
        Wait::until([&] { return hooks.helloAnswers && hooks.helloAnswers() > 0; }, t.helloPoll, t.helloMoreWait);
    } else {
        CommandRegistry::run(QStringLiteral("HandToMobile"), this,
                             {{QStringLiteral("caption"), QStringLiteral("手机Wi-Fi连接")}});
    }
    {
        // The rows are copied under the lock, and the inner block releases it before the dialog
        // opens. Holding it while the user chooses would block any other thread that needs the
        // list.
        OnlinePhones& online = m_links->kMT_OnlineMobile();
        QMutexLocker guard(&online.lock());
        for (OnlinePhone p : std::as_const(online.rows())) {
            // p is a copy, so the tick is set in the batch's own list and the shared online rows
            // stay unchanged.
            p.ISSELECTED = true;
            KM_MobileSelectTmp.append(p);
        }
    }
    if (KM_MobileSelectTmp.isEmpty()) {
        addLog(QStringLiteral("没有查找到手机。"));
        return;
    }
    QList<OnlinePhone> chosen = KM_MobileSelectTmp;
    // A single phone is used without asking. With two or more the dialog decides, and cancelling
    // it ends the start.
    if (chosen.size() > 1) {
        TFSelectMobile dialog(KM_MobileSelectTmp, this);
        if (dialog.exec() != QDialog::Accepted) {
            addLog(QStringLiteral("没有选择发送短信的手机。"));
            return;
        }
        chosen = dialog.selected();
    }
    const SmsAdvSettings advanced = SmsAdvSetup::read(programFile(SmsAdvSetup::fileName()));
    startSender(new TWifiSMSTrd(chosen, advanced, m_keys.sessionKey(), *this, m_control, settings, this));
}

void TFSmsState::startBluetooth(const SmsSenderThread::Settings& settings)
{
    const DeviceLinks::PhoneAppHooks hooks = m_links->phoneAppHooks();
    // A missing hook counts the same as no connection, so the call is made only when there is
    // something to call.
    if (!hooks.GetBlueIsConnected || !hooks.GetBlueIsConnected()) {
        addLog(QStringLiteral("没有连接手机蓝牙。"));
        return;
    }
    // The two lambdas keep this plain pointer and are used by the sender. It stays valid because
    // the destructor waits for the sender before it releases the links.
    DeviceLinks* links = m_links.get();
    TBlueSMSTrd::Link link{hooks.GetBlueIsConnected, hooks.SendBlueFrame, [links] { return links->lastBlueReply(); },
                           [links](int code) { links->setLastBlueReply(code); }};
    // The phone link's own code is preferred; the stored one is used when the hook is absent.
    const QString pairing = hooks.pairingCode ? hooks.pairingCode() : DM_ADOConn->getRandcode();
    const SmsAdvSettings advanced = SmsAdvSetup::read(programFile(SmsAdvSetup::fileName()));
    startSender(new TBlueSMSTrd(std::move(link), pairing, m_keys.messageKey(), advanced, *this, m_control, settings,
                                this));
}

// Asks the sender to stop and does not wait for it. The stop button goes off at once, while the
// start button comes back in senderEnded when the thread has really ended. Without a sender the
// call does nothing, so a stop request from the device links can come at any time.
void TFSmsState::BB_stopClick()
{
    if (!m_sender)
        return;
    m_control.requestStop();
    BB_stop->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Pause between batches and the timed start

void TFSmsState::StartPause()
{
    const QString text = edtWaitMin->text().trimmed();
    bool number = false;
    const int minutes = text.toInt(&number);
    // Tested ahead of the number test, since an empty text is not a number either and would get
    // the wrong message.
    if (text.isEmpty()) {
        MessageBox::information(this, QStringLiteral("暂停时间为0"));
        return;
    }
    if (!number) {
        MessageBox::information(this, QStringLiteral("暂停时间不是数字，请检查"));
        return;
    }
    // A plain 0 means no pause, and here also no later start: the batch stays ended without a
    // message.
    if (minutes <= 0)
        return;
    addLog(QStringLiteral("暂停%1分钟后开始发送（开始时间").arg(minutes) + LocaleFormats::formatDateTime(Clock::now())
           + QStringLiteral("）"));
    // Set to 0 for each new pause, because a pause cut short by a manual start leaves its count
    // standing.
    gWaitMin = 0;
    tmrWaitMin->start(DeviceTimings::current().pauseTick);
    recountMainWindow();
}

void TFSmsState::tmrWaitMinTimer()
{
    // Read again at each tick, so a length changed during the pause takes effect. A text that is
    // no number by then ends the pause at this tick.
    bool number = false;
    const int minutes = edtWaitMin->text().trimmed().toInt(&number);
    if (number) {
        ++gWaitMin;
        showPauseLine(QStringLiteral("已暂停%1分钟").arg(gWaitMin));
        // With 3 minutes set, the ticks give 1 and 2 and return here; the third gives 3, which is
        // not below 3, and the batch starts.
        if (gWaitMin < minutes)
            return;
    }
    gWaitMin = 0;
    m_pausePanel->clear();
    // Stopped before the start is tried, so that one pause leads to one start even if
    // BB_DealSmsClick turns it down.
    tmrWaitMin->stop();
    BB_DealSmsClick();
}

void TFSmsState::Tm_SendTimer()
{
    const QTime set = TE_TimeSend->time();
    if (!SmsSendRules::timedStartDue(Clock::now().time(), set))
        return;
    Tm_Send->stop();
    // The timed start works once. Clearing the box also hides the time and leaves the user to tick
    // it again for another day.
    chkTimeSend->setChecked(false);
    // A start that falls due during a batch, or while one is being prepared, is dropped and not
    // put off until later.
    if (sendRunning() || m_sender)
        return;
    addLog(QStringLiteral("启动定时发送：") + set.toString(QStringLiteral("HH:mm:ss")));
    BB_DealSmsClick();
}

// ---------------------------------------------------------------------------------------------
// What the senders ask for, on the main thread

void TFSmsState::refreshIfChanged()
{
    if (m_addFlag)
        refreshGrid();
}

// Gives the sender its next message. The carrier choice is read at the call, so changing it during
// a batch affects the rows handed out from then on.
SenderHost::NextRow TFSmsState::firstRow()
{
    NextRow next;
    QString error;
    next.row = m_store.first(filter(), &error);
    // ok tells a failed query from an empty outbox; without it the sender could take an error for
    // the normal end of the list.
    if (!error.isEmpty()) {
        addLog(error);
        next.ok = false;
    }
    return next;
}

void TFSmsState::batchDone()
{
    addLog(QStringLiteral("发送完毕。"));
    recountMainWindow();
}

// The pause begun here ends in tmrWaitMinTimer, which starts a fresh batch over what is left in
// the outbox.
void TFSmsState::failurePause(const QString& line)
{
    addLog(line);
    addLog(QStringLiteral("您设置的暂停时间为：") + edtWaitMin->text() + QStringLiteral("分钟。"));
    StartPause();
}

bool TFSmsState::messageHandled(const OutboxRow& row, bool sent, int seconds, const QString& label)
{
    // The row is logged and taken out of the outbox in one call, whether it was sent or not. If it
    // stayed, firstRow could hand out the same message again.
    const QString error = m_store.logAndRemove(row, sent, seconds, label);
    // On failure the grid and the progress stay as they were, and false tells the sender that the
    // message was not booked.
    if (!error.isEmpty()) {
        addLog(QStringLiteral("insert log error:") + error);
        return false;
    }
    // Noted before the reopen, which replaces the rows this index belongs to. Handing its row on
    // keeps the user's place in the list during a batch.
    const QModelIndex current = DBGE_wait->currentIndex();
    // The repeats are counted again too, so that a sent repeat no longer shows red.
    CountRepeats();
    reopenGrid(current.isValid() ? current.row() : -1);
    // Messages added during a batch can outnumber the count the bar began with. At 3 of 3 a
    // further message gives min(3, 4) = 3, so the bar stays full.
    PB_resut->setValue(qMin(PB_resut->maximum(), PB_resut->value() + 1));
    stat_rec();
    return true;
}

void TFSmsState::beep() { QApplication::beep(); }
