/*
 * Dials a queue of customers one by one from a dialog. A tick of TmrAuto takes the head of the
 * waiting queue through DialRules and dialEntry() and puts it on the dialled list; the session's
 * signals then lead to onConnected() and finishCall(), which stores the call, moves the customer
 * and starts TmrAuto for the next number. Two states are kept apart: m_tag says that the batch
 * runs, and an enabled btnOffHook says that a call is up that can be hung up from here. Stopping
 * the batch therefore leaves the call alone.
 */
#include "telephony/TFAutoDial.h"

#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceTimings.h"
#include "platform/Clock.h"
#include "platform/GridLayout.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessage.h"
#include "telephony/AutoDialQueue.h"
#include "telephony/AutoDialSetup.h"
#include "telephony/AutoDialStore.h"
#include "telephony/DialRecordPanel.h"
#include "telephony/DialRules.h"
#include "telephony/DialSession.h"
#include "telephony/DialSettingsGroup.h"
#include "telephony/PhoneAppDial.h"
#include "telephony/TFDialNodeSetup.h"
#include "telephony/TFSelectMoveNode.h"
#include "telephony/VoiceFile.h"
#include "telephony/WifiPhoneList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {
const QString kWifiAndroid = QStringLiteral("安卓(Wifi)");
const QString kWifiApple = QStringLiteral("苹果(Wifi)");
const QString kSerial = QStringLiteral("常规");
const QString kStartCaption = QStringLiteral("开始自动连续拨打");
const QString kStopCaption = QStringLiteral("停止自动连续拨打");
// Wait before the first number of a batch; the later ones wait intervalMs().
constexpr int kFirstDialMs = 3000;

QTableView* queueGrid(const char* name, AutoDialQueue* model, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Widths by hand: measuring ten thousand rows would hold the window up.
    const int widths[] = {50, 90, 50, 80, 110, 110, 200, 240};
    for (int c = 0; c < int(sizeof(widths) / sizeof(widths[0])); ++c)
        grid->setColumnWidth(c, widths[c]);
    return grid;
}
} // namespace

// buildForm() comes first because the rest fills widgets it creates. The stored settings are
// loaded before the autoplay box is shown or hidden, since that choice reads one of them.
TFAutoDial::TFAutoDial(QWidget* owner)
    : DialForm(DialWindow::Batch, owner), kmt_waitcustom(new AutoDialQueue(this)), kmt_alreadydial(new AutoDialQueue(this))
{
    setObjectName(QStringLiteral("FAutoDial"));
    setWindowTitle(QStringLiteral("批量连续自动拨号"));
    buildForm();

    // The row of a call is written with the customer's move, in one transaction, when it ends.
    m_session->setWritesRowAtEnd(false);
    PRecord->setWritesRow(false);
    // Passed as a function, so the recorder gets the session's answer at the moment it asks, not
    // the one that held at construction.
    PRecord->setKeepsDuration([this] { return m_session->talkTimeReported(); });
    connect(m_session, &DialSession::connected, this, &TFAutoDial::onConnected);
    connect(m_session, &DialSession::ended, this, &TFAutoDial::finishCall);

    // FormCreate
    FRetCode = QDialog::Rejected;
    FCurrDialedNum = 0;
    noteAudioError();
    m_settings->load();
    m_settings->clearChanged();
    const QString mobileType = DialSession::configuredMobileType();
    if ((mobileType == kWifiAndroid || mobileType == kWifiApple) && PhoneAppDial::current().GetMobileHandOk())
        m_phones->fill();
    // An empty mobile type is treated like kSerial: the box then shows only with chkIsFwtGSM
    // ticked. For kWifiApple it shows regardless, for kWifiAndroid it stays hidden.
    m_voice->chkAutoplay->setVisible(mobileType == kWifiApple
                                     || ((mobileType.isEmpty() || mobileType == kSerial)
                                         && m_settings->chkIsFwtGSM->isChecked()));
    DialSession::unregisterAny();
    {
        // The spin box writes each change back to the setup, so loading must not signal. The
        // bounds match the box: a stored 0 becomes 1, and 5000 becomes 999.
        const QSignalBlocker quiet(cxSpinEdit1);
        cxSpinEdit1->setValue(qBound(1, AutoDialSetup::readInterval(folder()), 999));
    }
    restoreLayouts();
    addMemo(QStringLiteral("墨橙CRM电销版自动拨号提示："));
    m_voice->load();
    if (mobileType == kWifiAndroid)
        addMemo(QStringLiteral("安卓手机请注意设置拨打电话权限为允许。"));
    FDealySelec = 6;
    readSetup();
}

TFAutoDial::~TFAutoDial() = default;

void TFAutoDial::buildForm()
{
    lblStat = new QLabel(QStringLiteral("未拨打的记录0，已拨打的记录0"), this);
    lblStat->setObjectName(QStringLiteral("lblStat"));
    QFont bold = lblStat->font();
    bold.setBold(true);
    lblStat->setFont(bold);
    DBGridEh1 = queueGrid("DBGridEh1", kmt_waitcustom, this);
    DBGridEh2 = queueGrid("DBGridEh2", kmt_alreadydial, this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("待拨打的号码："), this));
    left->addWidget(DBGridEh1, 3);
    left->addWidget(new QLabel(QStringLiteral("已拨打的号码（双击打开客户资料）："), this));
    left->addWidget(DBGridEh2, 2);
    left->addWidget(lblStat);

    // Running the batch
    auto* control = new QGroupBox(QStringLiteral("自动拨号"), this);
    btnStartStop = button("btnStartStop", kStartCaption, control);
    btnStartStop->setMinimumHeight(btnStartStop->sizeHint().height() * 3 / 2);
    btnOffHook = button("btnOffHook", QStringLiteral("挂断(&Z)"), control);
    btnOffHook->setMinimumHeight(btnStartStop->minimumHeight());
    // More than a button state: the enabled flag is read as "a call is up that can be hung up
    // here" when starting, recording and closing. dialEntry() sets it, btnOffHookClick() and
    // finishCall() clear it.
    btnOffHook->setEnabled(false);
    cxSpinEdit1 = new QSpinBox(control);
    cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
    cxSpinEdit1->setRange(1, 999);
    cxSpinEdit1->setValue(6);
    edtMoveName = new QLineEdit(control);
    edtMoveName->setObjectName(QStringLiteral("edtMoveName"));
    edtMoveName->setReadOnly(true);
    btnsetup = button("btnsetup", QStringLiteral("设置"), control);
    chkUseMult = new QCheckBox(QStringLiteral("使用多部手机每拨打"), control);
    chkUseMult->setObjectName(QStringLiteral("chkUseMult"));
    se_multnum = new QSpinBox(control);
    se_multnum->setObjectName(QStringLiteral("se_multnum"));
    se_multnum->setRange(1, 999);
    se_multnum->setValue(2);
    chkShowCustom = new QCheckBox(QStringLiteral("拨号后自动打开客户信息窗口"), control);
    chkShowCustom->setObjectName(QStringLiteral("chkShowCustom"));
    auto* cg = new QGridLayout(control);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStartStop, 2);
    buttons->addWidget(btnOffHook, 1);
    cg->addLayout(buttons, 0, 0, 1, 3);
    cg->addWidget(new QLabel(QStringLiteral("每次拨号间隔："), control), 1, 0);
    auto* interval = new QHBoxLayout;
    interval->addWidget(cxSpinEdit1);
    interval->addWidget(new QLabel(QStringLiteral("秒"), control));
    interval->addStretch();
    cg->addLayout(interval, 1, 1, 1, 2);
    cg->addWidget(new QLabel(QStringLiteral("拨号后转入目录："), control), 2, 0);
    cg->addWidget(edtMoveName, 2, 1);
    cg->addWidget(btnsetup, 2, 2);
    cg->addWidget(lblDefaultDial, 3, 0);
    cg->addWidget(cbbWifiList, 3, 1, 1, 2);
    auto* mult = new QHBoxLayout;
    mult->addWidget(chkUseMult);
    mult->addWidget(se_multnum);
    mult->addWidget(new QLabel(QStringLiteral("个号码自动切换下一部手机"), control));
    mult->addStretch();
    cg->addLayout(mult, 4, 0, 1, 3);
    cg->addWidget(chkShowCustom, 5, 0, 1, 3);
    cg->setColumnStretch(1, 1);

    chkAutoRec = new QCheckBox(QStringLiteral("自动录音"), m_settings);
    chkAutoRec->setObjectName(QStringLiteral("chkAutoRec"));
    m_settings->addRow(chkAutoRec);

    // The batch records a call and its length, nothing else of the recorder.
    for (QWidget* w : std::initializer_list<QWidget*>{PRecord->controls.SB_Subject, PRecord->controls.cbbSubject,
                                                      PRecord->controls.btnPlay, PRecord->btnDelete})
        w->hide();

    m_voice = new VoiceFile(QStringLiteral("autoplay.ini"), this);
    // Both boxes belong to this window's own parts, so they are handed to the settings group,
    // which has to exist together with m_voice by now.
    m_settings->setFlagBoxes(chkAutoRec, m_voice->chkAutoplay);
    QHBoxLayout* voice = m_voice->makeRow();

    SB_DialHelp = new QToolButton(this);
    SB_DialHelp->setObjectName(QStringLiteral("SB_DialHelp"));
    SB_DialHelp->setText(QStringLiteral("帮助"));

    auto* right = new QVBoxLayout;
    right->addWidget(control);
    right->addWidget(m_settings);
    right->addLayout(voice);
    right->addWidget(PRecord);
    right->addWidget(Memo1, 1);
    auto* help = new QHBoxLayout;
    help->addStretch();
    help->addWidget(SB_DialHelp);
    right->addLayout(help);

    auto* outer = new QHBoxLayout(this);
    outer->addLayout(left, 3);
    outer->addLayout(right, 2);
    resize(1180, 760);

    // Left repeating on purpose of TmrAutoTimer(): a tick that returns early for an open customer
    // is simply followed by another one an interval later.
    TmrAuto = new QTimer(this);
    TmrAuto->setObjectName(QStringLiteral("TmrAuto"));
    tmrMoibleRecord = new QTimer(this);
    tmrMoibleRecord->setObjectName(QStringLiteral("tmrMoibleRecord"));
    tmrMoibleRecord->setSingleShot(true);

    connect(btnStartStop, &QPushButton::clicked, this, &TFAutoDial::btnStartStopClick);
    connect(btnOffHook, &QPushButton::clicked, this, &TFAutoDial::btnOffHookClick);
    connect(btnsetup, &QPushButton::clicked, this, &TFAutoDial::btnsetupClick);
    connect(SB_DialHelp, &QToolButton::clicked, this, &TFAutoDial::SB_DialHelpClick);
    connect(TmrAuto, &QTimer::timeout, this, &TFAutoDial::TmrAutoTimer);
    connect(tmrMoibleRecord, &QTimer::timeout, this, &TFAutoDial::tmrMoibleRecordTimer);
    connect(DBGridEh2, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            showCustomer(kmt_alreadydial->at(index.row()).customId);
    });
    // The settings of several phones and the interval are kept at once.
    auto keepMult = [this] {
        // Only changes made in the shown window are written; values set while the form is being
        // built stay out of the file.
        if (isVisible() && !AutoDialSetup::writeMult(folder(), chkUseMult->isChecked(), se_multnum->value()))
            addMemo(QStringLiteral("设置没有保存，无法写入文件：") + AutoDialSetup::fileName());
    };
    connect(chkUseMult, &QCheckBox::toggled, this, keepMult);
    connect(se_multnum, &QSpinBox::valueChanged, this, keepMult);
    connect(cxSpinEdit1, &QSpinBox::valueChanged, this, [this](int seconds) {
        QString error;
        if (!AutoDialSetup::writeInterval(folder(), seconds, &error))
            addMemo(QStringLiteral("拨号间隔没有保存：") + error);
    });
    auto layoutChanged = [this](QTableView* grid, bool* flag) {
        // Both header signals have the same signature, so one loop connects them. The visibility
        // test keeps the widths applied by restoreLayouts() in the constructor from counting as a
        // change by the user.
        for (auto signal : {&QHeaderView::sectionMoved, &QHeaderView::sectionResized})
            connect(grid->horizontalHeader(), signal, this, [this, flag] {
                if (isVisible())
                    *flag = true;
            });
    };
    layoutChanged(DBGridEh1, &FLayOutChanged1);
    layoutChanged(DBGridEh2, &FLayOutChanged2);
}

QString TFAutoDial::folder() const { return DM_ADOConn ? DM_ADOConn->getApplicationPath() : QString(); }

// Rows are added behind those already waiting; a second call does not replace the first list.
void TFAutoDial::setQueue(const QVariantList& rows)
{
    kmt_waitcustom->append(AutoDialQueue::fromVariant(rows));
}

void TFAutoDial::setStatText(const QString& text) { lblStat->setText(text); }

void TFAutoDial::showStat()
{
    lblStat->setText(QStringLiteral("提示：未拨打的记录%1，已拨打的记录%2。")
                         .arg(kmt_waitcustom->rowCount())
                         .arg(kmt_alreadydial->rowCount()));
}

// Runs at construction and after the setup dialog is accepted. An empty node setting, no
// connection or a failed lookup leaves kmt_node as it was, and the edit box shows whatever targets
// are then in force.
void TFAutoDial::readSetup()
{
    const AutoDialSettings s = AutoDialSetup::read(folder());
    FDealySelec = s.delay;
    {
        // Without the blockers, setting the first box would write the setup back while the second
        // still shows its old number.
        const QSignalBlocker quiet1(chkUseMult);
        const QSignalBlocker quiet2(se_multnum);
        chkUseMult->setChecked(s.useMult);
        se_multnum->setValue(qBound(1, s.numEvery, 999));
    }
    if (!s.node.isEmpty() && DM_ADOConn) {
        QVector<AutoDialTarget> targets;
        QString error;
        if (AutoDialTargets::resolve(DM_ADOConn->ADOConn(), AutoDialSetup::nodeIds(s.node), &targets, &error))
            kmt_node = targets;
        else
            MessageBox::error(this, error);
    }
    edtMoveName->setText(AutoDialTargets::names(kmt_node));
}

void TFAutoDial::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They must not wipe the change flags the user has raised since the window opened.
    if (event->spontaneous())
        return;
    m_settings->clearChanged();
    FLayOutChanged1 = FLayOutChanged2 = false;
    if (kmt_waitcustom->rowCount() == 1)
        addMemo(QStringLiteral("您只选择了一条记录，如果要自动拨打一批电话，可以在客户资料查询窗口中，按住鼠标左键往下拖动，批量选中。"));
    btnStartStop->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Phones

QString TFAutoDial::nextWifiPhone()
{
    // Several phones take turns, each for its number of calls.
    if (chkUseMult->isChecked() && cbbWifiList->count() >= 2) {
        // Counts the requests for a phone, not the finished calls, and is not reset when a batch
        // stops, so a phone's turn goes on in the next batch.
        ++FCurrDialedNum;
        // With 2 calls each and three phones, the first two requests stay on index 0. The third
        // makes the count 3, which is over 2: the index goes to (0 + 1) % 3 = 1, the memo reports
        // 3 - 1 = 2 calls, and the count restarts at 1 for the call now being made. After index 2
        // the turn returns to 0.
        if (FCurrDialedNum > se_multnum->value()) {
            cbbWifiList->setCurrentIndex((cbbWifiList->currentIndex() + 1) % cbbWifiList->count());
            addMemo(QStringLiteral("已拨打") + QString::number(FCurrDialedNum - 1) + QStringLiteral("通电话，连接下一部手机：")
                    + cbbWifiList->currentText());
            FCurrDialedNum = 1;
        }
    }
    return m_phones->phone();
}

// ---------------------------------------------------------------------------------------------
// The batch

void TFAutoDial::setRunning(bool on)
{
    m_tag = on ? 1 : 0;
    btnStartStop->setProperty("tag", m_tag);
    btnStartStop->setText(on ? kStopCaption : kStartCaption);
    if (!on)
        TmrAuto->stop();
}

// One second is added to the box's value: 6 gives (6 + 1) * 1000 = 7000 ms. The time runs from the
// end of a call, not from its dialling.
int TFAutoDial::intervalMs() const { return (cxSpinEdit1->value() + 1) * 1000; }

// True for 1 to 3 seconds with chkIsFwt ticked, false from 4 on. It leads to warnings only; the
// batch runs all the same.
bool TFAutoDial::fwtIntervalTooShort() const { return m_settings->chkIsFwt->isChecked() && cxSpinEdit1->value() < 4; }

// Starts or stops, depending on running(). The order of the tests matters: while btnOffHook is
// enabled the click is refused for stopping too, so the call has to be hung up first.
void TFAutoDial::btnStartStopClick()
{
    if (kmt_node.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请先设置拨号后自动转入的目录。"));
        // Opens the setup but does not go on to dial afterwards; the user presses start again once
        // a directory is set.
        btnsetupClick();
        return;
    }
    if (btnOffHook->isEnabled()) {
        MessageBox::warning(this, QStringLiteral("请先挂断！"), QStringLiteral("重要提示"));
        return;
    }
    if (running()) {
        setRunning(false);
        addMemo(QStringLiteral("停止自动连续拨打。"));
        return;
    }
    if (kmt_waitcustom->isEmpty()) {
        addMemo(QStringLiteral("没有待拨打的号码。"));
        return;
    }
    // No return here: after the warning the batch starts with the short interval, the cursor being
    // placed in the box to change it.
    if (fwtIntervalTooShort()) {
        MessageBox::warning(this, QStringLiteral("自动拨号的间隔时间低于4秒可能会出现连续拨号不能正常进行！"), QStringLiteral("重要提示"));
        cxSpinEdit1->setFocus();
    }
    setRunning(true);
    TmrAuto->setInterval(kFirstDialMs);
    TmrAuto->start();
    addMemo(QStringLiteral("开始自动连续拨打......"));
    if (chkUseMult->isChecked()) {
        if (cbbWifiList->count() >= 2)
            addMemo(QStringLiteral("使用%1部手机交替拨号。").arg(cbbWifiList->count()));
        else if (cbbWifiList->count() == 1)
            addMemo(QStringLiteral("您勾选了使用多部手机交替拨号，但是只连接了一部手机。"));
    }
}

// Handles one number per tick. While a customer is open it returns before stopping the timer, so
// the same number is tried again at the following tick and nothing is lost from the queue.
void TFAutoDial::TmrAutoTimer()
{
    // A customer opened from here is being read: the next number waits for it.
    if (FShowCustoming)
        return;
    // The timer rests while a number is dialled and its call is up. A bad number restarts it
    // below, a real call in finishCall().
    TmrAuto->stop();
    // finishCall() starts the timer even if the batch was stopped during the call, by the user or
    // by an incoming call. This test is what ends the chain then.
    if (!running())
        return;
    if (fwtIntervalTooShort())
        addMemo(QStringLiteral("间隔时间低于4秒可能无法连续拨号！"));
    if (kmt_waitcustom->isEmpty()) {
        addMemo(QStringLiteral("结束。"));
        setRunning(false);
        return;
    }
    // A copy, with the entry still in the queue: if dialling is aborted, the number stays at the
    // head and comes first when the batch is started again.
    const AutoDialEntry next = kmt_waitcustom->at(0);
    const DialRules rules(m_settings->settings());
    const DialStrings strings = rules.forBatch(next.mobileNo);
    if (!strings.memo.isEmpty())
        addMemo(strings.memo);
    const DialResult result = dialEntry(next, strings.mobile);
    closeIfAsked();
    if (result == DialResult::Aborted) {
        addMemo(QStringLiteral("异常停止。"));
        setRunning(false);
        return;
    }
    // finishCall() gets no customer from the signal; it stores, moves and marks the one remembered
    // here.
    FCurrentCustomID = next.customId;
    AutoDialEntry dialled = kmt_waitcustom->takeFirst();
    // A dialled entry stays "running" until finishCall() changes it; a bad number has its final
    // state at once, as no call will follow.
    dialled.dialState = result == DialResult::Dialled ? AutoDialQueue::running() : AutoDialQueue::badNumber();
    // Newest first, which is why row 0 is selected next.
    kmt_alreadydial->prepend(dialled);
    DBGridEh2->selectRow(0);
    showStat();
    if (result == DialResult::Dialled) {
        // For these phones recording also starts after a wait, not only on the session's connected
        // signal. With the iPhone link or a GSM terminal, onConnected() alone starts it.
        if (!m_session->appleLink() && m_session->mobileType() != DialSession::GsmTerminal)
            tmrMoibleRecord->start(DeviceTimings::current().callerWait(6000));
        else
            tmrMoibleRecord->stop();
    } else {
        // No call to wait for: the next number follows after the interval.
        TmrAuto->setInterval(intervalMs());
        // If that was the last number, the next tick finds the queue empty and ends the batch.
        TmrAuto->start();
    }
    // Posted, so this tick is over before event() opens the customer. Bad numbers open their
    // customer too, which lets the user correct them.
    if (chkShowCustom->isChecked())
        WindowMessage::post(this, WM_AUTODIAL_SHOW_CUSTOMER, qintptr(next.customId));
}

// Tests the string before the session or the recorder is touched, so a bad number leaves both as
// the last call left them. Aborted means that the session did not dial, and the caller stops the
// whole batch.
TFAutoDial::DialResult TFAutoDial::dialEntry(const AutoDialEntry& entry, const QString& dialString)
{
    addMemo(QStringLiteral("正在拨打第") + QString::number(entry.theNo) + QStringLiteral("个号码：") + dialString);
    FCurrentMobileNo = dialString;
    if (!DialRules::isDialable(dialString)) {
        addMemo(QStringLiteral("拨打的号码只能为数字，逗号，*，#"));
        return DialResult::BadNumber;
    }
    // Session and recorder must know the customer before dialling, because signals for the new
    // call can follow as soon as it is made.
    m_session->setCustomId(entry.customId);
    PRecord->setOwnerKey(QString::number(entry.customId));
    PRecord->newCall();
    DialSession::MobileDevice device = m_phones->device(DialWindow::Batch);
    // Handed over as a function: the count of the phones' turns moves only when the session asks
    // for a phone.
    device.wifiPhone = [this] { return nextWifiPhone(); };
    if (m_session->dialMobile(dialString, device) != DialSession::Outcome::Dialled)
        return DialResult::Aborted;
    m_phones->dialled(*m_session);
    // A call over the iPhone link cannot be hung up from here, so the button stays disabled
    // although a call is up. closeQuery() has to ask callUp() for that case.
    btnOffHook->setEnabled(!m_session->appleLink());
    if (btnOffHook->isEnabled())
        btnOffHook->setFocus();
    TmrAuto->stop();
    return DialResult::Dialled;
}

void TFAutoDial::tmrMoibleRecordTimer()
{
    tmrMoibleRecord->stop();
    // By now the call may be over or already recorded by onConnected(); the button and
    // isRecording() rule out both.
    if (chkAutoRec->isChecked() && btnOffHook->isEnabled() && !PRecord->isRecording())
        pressRecord();
}

void TFAutoDial::onConnected()
{
    if (chkAutoRec->isChecked() && !PRecord->isRecording())
        pressRecord();
    m_voice->callConnected();
}

// The button goes off first, so a second click cannot hang up twice. The phone comes from m_phones
// directly and not from nextWifiPhone(), which would count a turn and might switch to another
// phone than the one in the call.
void TFAutoDial::btnOffHookClick()
{
    tmrMoibleRecord->stop();
    btnOffHook->setEnabled(false);
    // A phone that cannot be told still leaves the call over here, with its row and its move.
    if (!m_session->hangUp([this] { return m_phones->phone(); }))
        m_session->endHere();
}

// Gives nothing without targets and the single one without asking. With several, a dialog given
// FDealySelec as its delay asks the user.
std::optional<AutoDialTarget> TFAutoDial::chooseTarget()
{
    if (kmt_node.isEmpty())
        return std::nullopt;
    if (kmt_node.size() == 1)
        return kmt_node.first();
    QStringList names;
    for (const AutoDialTarget& t : kmt_node)
        names << t.nodeName;
    TFSelectMoveNode choice(this);
    choice.setItems(names);
    choice.SetDelay(FDealySelec);
    // The item chosen, even where two directories share a name.
    if (choice.exec() == QDialog::Accepted && choice.itemIndex() >= 0 && choice.itemIndex() < kmt_node.size())
        return kmt_node.at(choice.itemIndex());
    // A dialog not accepted, or without a valid item, falls back to the first directory, so the
    // customer is moved in any case.
    return kmt_node.first();
}

// Closes a call whichever way it ended; timed is false if it never connected. The recorder is
// stopped before the row is stored, so that the length it gives is stored too.
void TFAutoDial::finishCall(bool timed, qint64 seconds)
{
    tmrMoibleRecord->stop();
    btnOffHook->setEnabled(false);
    kmt_alreadydial->changeState(FCurrentCustomID, AutoDialQueue::running(), AutoDialQueue::finished());
    CallRecordRow& row = m_session->row();
    const QDateTime now = Clock::now();
    if (!timed) {
        // Never connected: no length, and an iPhone call counts from now.
        row.setRecordTime(QStringLiteral("0"));
        row.setStart(m_session->appleLink() ? now : m_session->beginTime());
    } else {
        row.setStart(m_session->beginTime());
    }
    // A recording gives the call its length, unless the phone told the talk time.
    if (PRecord->isRecording())
        PRecord->btnStopClick();
    if (ShellWindow* shell = ShellWindow::current())
        shell->DoIncOutCall();
    // Set before storing, so the window's result is Accepted even if the store reports an error.
    FRetCode = QDialog::Accepted;

    const std::optional<AutoDialTarget> target = chooseTarget();
    // The clock is read again instead of using now, since chooseTarget() may have kept a dialog
    // open in between. A call that never connected is stored with 0 seconds.
    const QString error = AutoDialStore::finishCall(row, FCurrentCustomID,
                                                    target ? std::optional<qint64>(target->nodeId) : std::nullopt,
                                                    timed ? seconds : 0, Clock::now());
    if (!error.isEmpty()) {
        // Neither the row's end nor the move stays; the batch goes on with the next number.
        row.clearChanges();
        MessageBox::error(this, QStringLiteral("出错，请联系软件开发商！") + error);
    } else {
        addMemo(QStringLiteral("完成，并将该客户移动到目录：%1").arg(target ? target->nodeName : QString()));
        addMemo(QString());
    }
    // After the last number the batch ends at once, without waiting for one more interval.
    if (kmt_waitcustom->isEmpty()) {
        addMemo(QStringLiteral("自动连续拨打全部结束。"));
        setRunning(false);
    } else if (!TmrAuto->isActive()) {
        TmrAuto->setInterval(intervalMs());
        TmrAuto->start();
    }
    m_voice->stopPlaying();
}

// ---------------------------------------------------------------------------------------------
// Messages, other commands

bool TFAutoDial::event(QEvent* e)
{
    const int message = WindowMessage::messageOf(e);
    if (message == WM_CALL_DURING_AUTODIAL) {
        // The call that is up ends as usual later; only the batch stops.
        setRunning(false);
        addMemo(QStringLiteral("有来电，停止自动连续拨打。"));
        return true;
    }
    if (message == WM_AUTODIAL_SHOW_CUSTOMER) {
        const qint64 id = static_cast<const WindowMessageEvent*>(e)->wParam();
        // A zero id is dropped here, a negative one in showCustomer(); the message counts as
        // handled either way.
        if (id != 0)
            showCustomer(id);
        return true;
    }
    return DialForm::event(e);
}

void TFAutoDial::showCustomer(qint64 customId)
{
    // A request that comes while a customer is open is dropped, not kept for later.
    if (customId < 0 || FShowCustoming)
        return;
    // Held for as long as the command runs; TmrAutoTimer() reads it and dials nothing meanwhile.
    FShowCustoming = true;
    CommandRegistry::run(QStringLiteral("TFEditPerson"), this, {{QStringLiteral("customId"), customId}});
    FShowCustoming = false;
}

void TFAutoDial::btnsetupClick()
{
    TFDialNodeSetup setup(this);
    if (setup.exec() == QDialog::Accepted)
        readSetup();
}

void TFAutoDial::SB_DialHelpClick()
{
    showHelp(QStringLiteral("dialhelp.htm"));
}

// ---------------------------------------------------------------------------------------------
// Layouts and closing

void TFAutoDial::restoreLayouts()
{
    // The field keys tie a stored layout to the columns. Where no layout loads, the widths set by
    // queueGrid() stay.
    const QStringList keys = AutoDialQueue::fieldKeys();
    const QDir dir(folder());
    if (const auto layout = GridLayout::load(dir.filePath(GridLayout::fileName(QStringLiteral("AUTODIAL1"))), layoutSection()))
        layout->apply(DBGridEh1, keys);
    if (const auto layout = GridLayout::load(dir.filePath(GridLayout::fileName(QStringLiteral("AUTODIAL2"))), layoutSection()))
        layout->apply(DBGridEh2, keys);
}

void TFAutoDial::saveLayouts()
{
    if (!FLayOutChanged1 && !FLayOutChanged2)
        return;
    // Declining leaves the files and the flags as they are, and the closing goes on.
    if (!MessageBox::question(this, QStringLiteral("列表布局已经改变，保存当前布局吗？")))
        return;
    const QStringList keys = AutoDialQueue::fieldKeys();
    const QDir dir(folder());
    // The names must match those in restoreLayouts(), or a saved layout would not be found again.
    // Grids and flags are paired by position, and only a grid that was changed is written.
    const std::pair<QTableView*, const char*> grids[] = {{DBGridEh1, "AUTODIAL1"}, {DBGridEh2, "AUTODIAL2"}};
    const bool changed[] = {FLayOutChanged1, FLayOutChanged2};
    for (int i = 0; i < 2; ++i) {
        const QString file = dir.filePath(GridLayout::fileName(QLatin1String(grids[i].second)));
        if (changed[i] && !GridLayout::capture(grids[i].first, keys).save(file, layoutSection()))
            MessageBox::error(this, QStringLiteral("列表布局没有保存：") + file);
    }
    FLayOutChanged1 = FLayOutChanged2 = false;
}

// Returns false to keep the window open. The refusals come first, so nothing is stopped, ended or
// saved until the closing is certain.
bool TFAutoDial::closeQuery()
{
    if (closeWaitsForDial())
        return false;
    if (btnOffHook->isEnabled()) {
        MessageBox::warning(this, QStringLiteral("关闭窗口前请先挂机。"));
        return false;
    }
    // Must come before endHere(): ending the call runs finishCall(), which may start the timer
    // again, and the tick then has to find the batch stopped.
    setRunning(false);
    // A call that cannot be hung up from here (the iPhone's) ends now, with its row and its move.
    if (m_session->callUp())
        m_session->endHere();
    saveSettings();
    saveLayouts();
    m_session->unregister();
    if (PRecord->isRecording())
        PRecord->btnStopClick();
    return true;
}

void TFAutoDial::reject()
{
    // FRetCode is read after closeQuery(), because a call ended in there turns it from Rejected to
    // Accepted. Calling done() directly lets Escape or the close button return that result too.
    if (closeQuery())
        QDialog::done(FRetCode);
}
