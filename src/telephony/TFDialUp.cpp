/*
 * Runs calls to one customer, by landline or mobile, and keeps the customer's contact records at
 * hand. setTelNo() supplies the customer and the numbers; choosing a number builds the two dial
 * strings, which the dial commands pass to the handset or to m_session. The session reports back
 * through connected, ended and abandoned, which drive recording, playback and the customer's call
 * stamp. An enabled btnOffHook serves as the sign of a mobile call in progress: the recording
 * timer and closeQuery() both test it. FModalCode gathers whether customer data changed and
 * becomes the dialog's result.
 */
#include "telephony/TFDialUp.h"

#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "data/DbMessage.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessage.h"
#include "telephony/ContactRecordList.h"
#include "telephony/CustomerCallStamp.h"
#include "telephony/DialNumberList.h"
#include "telephony/DialRecordPanel.h"
#include "telephony/DialRules.h"
#include "telephony/DialSession.h"
#include "telephony/DialSettingsGroup.h"
#include "telephony/LandlineHandset.h"
#include "telephony/PhoneAppDial.h"
#include "telephony/TFDialChangeNode.h"
#include "telephony/VoiceFile.h"
#include "telephony/WifiPhoneList.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/TFSmsState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kWifiAndroid = QStringLiteral("安卓(Wifi)");
const QString kWifiApple = QStringLiteral("苹果(Wifi)");
const QString kSerial = QStringLiteral("常规");

// Gives an empty name when there is no connection, the id is null, the query fails or no row
// matches, so the caller shows a blank field rather than an error.
QString directoryName(const QVariant& nodeId)
{
    if (!DM_ADOConn || nodeId.isNull())
        return {};
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(QStringLiteral("SELECT nodeName FROM S_ClassType WHERE ClassId = ?"));
    q.addBindValue(nodeId);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}
} // namespace

// The order matters. buildForm() creates btnDialTel before takeHandset() is given it, and joins
// the check boxes to m_settings before load() reads them. The mobile and autoplay controls are set
// last, because they depend on the configured phone type and on the loaded settings.
TFDialUp::TFDialUp(QWidget* owner) : DialForm(DialWindow::OneCustomer, owner)
{
    setObjectName(QStringLiteral("FDialUp"));
    setWindowTitle(QStringLiteral("自动拨号"));
    buildForm();
    takeHandset(btnDialTel, [this] { btnDialTelClick(); });

    connect(m_session, &DialSession::connected, this, &TFDialUp::onConnected);
    connect(m_session, &DialSession::ended, this, &TFDialUp::onEnded);
    connect(m_session, &DialSession::abandoned, this, &TFDialUp::onAbandoned);
    // The panel asks this each time through the session, so the answer reflects the state at that
    // moment and not the one at construction.
    PRecord->setKeepsDuration([this] { return m_session->durationStored(); });

    // FormCreate
    noteAudioError();
    TDM_ADOConn::MyResizeForm(this);
    m_settings->load();
    // Loading fills the controls, which must not count as a change by the user.
    m_settings->clearChanged();

    const QString mobileType = DialSession::configuredMobileType();
    // A Wifi phone needs a working phone link. Without one the mobile button is disabled and the
    // phone list is not filled; for other phone types neither is touched here.
    if (mobileType == kWifiAndroid || mobileType == kWifiApple) {
        if (PhoneAppDial::current().GetMobileHandOk())
            m_phones->fill();
        else
            btnDialMobile->setEnabled(false);
    }
    // Autoplay is offered for the Wifi iPhone, and for the ordinary type, or no type set, only
    // when the GSM box is ticked. An Android Wifi phone therefore does not show it, even with that
    // box ticked. This is worked out once, so ticking the box later does not show or hide the
    // control from here.
    m_voice->chkAutoplay->setVisible(mobileType == kWifiApple
                                     || ((mobileType.isEmpty() || mobileType == kSerial)
                                         && m_settings->chkIsFwtGSM->isChecked()));
    DialSession::unregisterAny();
    // The result starts as Rejected and turns to Accepted only after a call stamp or a change of
    // directory has been written.
    FModalCode = QDialog::Rejected;
    addMemo(QStringLiteral("墨橙CRM电销版拨号提示："));
    m_voice->load();
    if (mobileType == kWifiAndroid)
        addMemo(QStringLiteral("安卓手机请注意设置拨打电话权限为允许。"));
}

TFDialUp::~TFDialUp() = default;

// Creates this window's own widgets and arranges them with those that the base class already
// holds, such as Memo1, PRecord and m_settings, which therefore have to exist before this runs.
// The signals are connected at the end, when all the widgets they name are there.
void TFDialUp::buildForm()
{
    // The customer
    auto* customer = new QGroupBox(QStringLiteral("客户"), this);
    lblCustomName = valueLabel("lblCustomName", customer);
    QFont bold = lblCustomName->font();
    bold.setBold(true);
    lblCustomName->setFont(bold);
    lblSex = valueLabel("lblSex", customer);
    lblPostion = valueLabel("lblPostion", customer);
    lblCompanyName = valueLabel("lblCompanyName", customer);
    lblCompanyName->setWordWrap(true);
    lblTelCode = valueLabel("lblTelCode", customer);
    lblMobleNo = valueLabel("lblMobleNo", customer);
    lblTelNo = valueLabel("lblTelNo", customer);
    lblTelNo->setWordWrap(true);
    DBE_ClassName = new QLineEdit(customer);
    DBE_ClassName->setObjectName(QStringLiteral("DBE_ClassName"));
    DBE_ClassName->setReadOnly(true);
    btnChangeNode = button("btnChangeNode", QStringLiteral("更改"), customer);
    // Changing the directory is off until the caller allows it through setChangeNodeEnabled().
    btnChangeNode->setEnabled(false);
    btn_showCustom = button("btn_showCustom", QStringLiteral("查看客户"), customer);
    auto* cg = new QGridLayout(customer);
    auto caption = [customer](const QString& text) { return new QLabel(text, customer); };
    cg->addWidget(caption(QStringLiteral("客户名称：")), 0, 0);
    cg->addWidget(lblCustomName, 0, 1);
    cg->addWidget(caption(QStringLiteral("性别：")), 0, 2);
    cg->addWidget(lblSex, 0, 3);
    cg->addWidget(caption(QStringLiteral("职位：")), 0, 4);
    cg->addWidget(lblPostion, 0, 5);
    cg->addWidget(caption(QStringLiteral("单位名称：")), 1, 0);
    cg->addWidget(lblCompanyName, 1, 1, 1, 5);
    cg->addWidget(caption(QStringLiteral("区号：")), 2, 0);
    cg->addWidget(lblTelCode, 2, 1);
    cg->addWidget(caption(QStringLiteral("手机：")), 2, 2);
    cg->addWidget(lblMobleNo, 2, 3);
    cg->addWidget(caption(QStringLiteral("电话：")), 2, 4);
    cg->addWidget(lblTelNo, 2, 5);
    cg->addWidget(caption(QStringLiteral("所在目录：")), 3, 0);
    auto* dir = new QHBoxLayout;
    dir->addWidget(DBE_ClassName, 1);
    dir->addWidget(btnChangeNode);
    dir->addStretch();
    dir->addWidget(btn_showCustom);
    cg->addLayout(dir, 3, 1, 1, 5);
    cg->setColumnStretch(1, 2);
    cg->setColumnStretch(3, 1);
    cg->setColumnStretch(5, 2);

    // The numbers and the dial commands
    auto* dial = new QGroupBox(QStringLiteral("拨号"), this);
    lstTel = new QListWidget(dial);
    lstTel->setObjectName(QStringLiteral("lstTel"));
    lstTel->setMaximumHeight(lstTel->fontMetrics().height() * 5 + 12);
    auto* dg = new QGridLayout(dial);
    dg->addWidget(new QLabel(QStringLiteral("客户号码："), dial), 0, 0, Qt::AlignTop);
    dg->addWidget(lstTel, 0, 1, 1, 2);
    // addDialRows() makes the edits and buttons of both dial rows; the pointers are copied into
    // members so that the handlers can reach them.
    const DialRows rows = addDialRows(dial, dg, 1);
    edtDialTel = rows.edtDialTel;
    edtDialMobile = rows.edtDialMobile;
    btnDialTel = rows.btnDialTel;
    btnDialMobile = rows.btnDialMobile;
    btnOffHook = rows.btnOffHook;

    chkAutoRec = new QCheckBox(QStringLiteral("手机或无线固话自动录音"), m_settings);
    chkAutoRec->setObjectName(QStringLiteral("chkAutoRec"));
    m_settings->addRow(chkAutoRec);

    m_voice = new VoiceFile(QStringLiteral("playfile.ini"), this);
    // The autoplay box belongs to m_voice, so m_voice has to be created first. The constructor
    // loads the settings only after this call, when both boxes are known.
    m_settings->setFlagBoxes(chkAutoRec, m_voice->chkAutoplay);
    QHBoxLayout* voice = m_voice->makeRow();

    // Contact records
    auto* records = new QGroupBox(QStringLiteral("交流记录"), this);
    m_history = new ContactRecordList(this);
    DBGE_slave = new QTableView(records);
    DBGE_slave->setObjectName(QStringLiteral("DBGE_slave"));
    DBGE_slave->setModel(m_history);
    DBGE_slave->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_slave->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_slave->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_slave->verticalHeader()->hide();
    DBGE_slave->horizontalHeader()->setStretchLastSection(true);
    btnAddHis = button("btnAddHis", QStringLiteral("添加交流记录F1"), records);
    btnSms = button("btnSms", QStringLiteral("发短信"), records);
    SB_DialHelp = new QToolButton(records);
    SB_DialHelp->setObjectName(QStringLiteral("SB_DialHelp"));
    SB_DialHelp->setText(QStringLiteral("帮助"));
    auto* rb = new QHBoxLayout;
    rb->addWidget(btnAddHis);
    rb->addWidget(btnSms);
    rb->addStretch();
    rb->addWidget(SB_DialHelp);
    auto* rl = new QVBoxLayout(records);
    rl->addWidget(DBGE_slave, 1);
    rl->addLayout(rb);

    tmrMoibleRecord = new QTimer(this);
    tmrMoibleRecord->setObjectName(QStringLiteral("tmrMoibleRecord"));
    // One shot per call: the timer makes a single attempt to start a recording and is started
    // again by the next mobile dial.
    tmrMoibleRecord->setSingleShot(true);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(dial);
    left->addWidget(Memo1, 1);
    middle->addLayout(left, 3);
    middle->addWidget(m_settings, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(customer);
    outer->addLayout(middle, 1);
    outer->addWidget(PRecord);
    outer->addLayout(voice);
    outer->addWidget(records, 1);
    resize(900, 760);

    // The signal's row number is passed straight on as an index into m_entries, so the list must
    // hold the same entries in the same order.
    connect(lstTel, &QListWidget::currentRowChanged, this, &TFDialUp::buildDialStrings);
    connect(btnDialTel, &QPushButton::clicked, this, &TFDialUp::btnDialTelClick);
    connect(btnDialMobile, &QPushButton::clicked, this, &TFDialUp::btnDialMobileClick);
    connect(btnOffHook, &QPushButton::clicked, this, &TFDialUp::btnOffHookClick);
    connect(btnAddHis, &QPushButton::clicked, this, &TFDialUp::btnAddHisClick);
    connect(btnSms, &QPushButton::clicked, this, &TFDialUp::btnSmsClick);
    connect(btnChangeNode, &QPushButton::clicked, this, &TFDialUp::btnChangeNodeClick);
    connect(btn_showCustom, &QPushButton::clicked, this, &TFDialUp::btn_showCustomClick);
    connect(SB_DialHelp, &QToolButton::clicked, this, &TFDialUp::SB_DialHelpClick);
    connect(DBGE_slave, &QTableView::doubleClicked, this, &TFDialUp::editContactRecord);
    connect(tmrMoibleRecord, &QTimer::timeout, this, &TFDialUp::tmrMoibleRecordTimer);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TFDialUp::btnAddHisClick);
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, this, &TFDialUp::searchCustomer);
}

void TFDialUp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show made by the program resets the marks; restoring a minimized window must not drop
    // the user's unsaved changes. Filling in the customer before the show may have set them.
    if (event->spontaneous())
        return;
    m_settings->clearChanged();
    PRecord->clearSummaryChanged();
    // The user starts with the customer's numbers, not with the directory's name.
    lstTel->setFocus();
    if (DM_ADOConn)
        DM_ADOConn->checkNotice();
}

void TFDialUp::setChangeNodeEnabled(bool on) { btnChangeNode->setEnabled(on); }

// ---------------------------------------------------------------------------------------------
// The customer

void TFDialUp::setTelNo(const QString& scustomName, const QString& sPostion, const QString& sCompany,
                        const QString& sSex, const QString& sCustomId, const QString& sTelNo,
                        const QString& sMobileNo, const QString& sTelCode, const QVariant& ANodeID)
{
    // The id is kept in two forms: the trimmed text goes to the recording panel as its key, the
    // number to the session and the queries. Text that is not a number gives -1, while " 42 "
    // gives 42.
    m_customIdText = sCustomId.trimmed();
    bool ok = false;
    const qint64 id = m_customIdText.toLongLong(&ok);
    m_customId = ok ? id : -1;
    m_customName = scustomName;
    m_nodeId = ANodeID;
    m_session->setCustomId(m_customId);
    PRecord->setOwnerKey(m_customIdText);
    lblCustomName->setText(scustomName);
    lblPostion->setText(sPostion);
    lblCompanyName->setText(sCompany);
    lblSex->setText(sSex);
    lblMobleNo->setText(sMobileNo);
    lblTelNo->setText(sTelNo);

    const CustomerNumbers numbers = DialNumberList::fromCustomer(sMobileNo, sTelNo, sTelCode);
    m_areaCode = numbers.areaCode;
    lblTelCode->setText(m_areaCode);
    // m_entries has to be set before a row is chosen, because buildDialStrings() looks the number
    // up there.
    m_entries = numbers.entries;
    {
        // clear() and setCurrentRow() would each emit currentRowChanged and could build dial
        // strings, and write their memo, more than once. With the signals held back, the explicit
        // call after this block does it a single time.
        const QSignalBlocker quiet(lstTel);
        lstTel->clear();
        lstTel->addItems(m_entries);
        lstTel->setCurrentRow(numbers.selected);
    }
    // A negative selected means that there is no number to choose, and no dial strings are built.
    if (numbers.selected >= 0)
        buildDialStrings(numbers.selected);

    // Uses m_customId, set above; 0 means that there is no record to return to, so the first row
    // is selected.
    loadContactRecords(0);
    DBE_ClassName->setText(directoryName(ANodeID));
}

void TFDialUp::buildDialStrings(int entry)
{
    // Qt reports row -1 when the list loses its current row; this leaves the edits as they are.
    if (entry < 0 || entry >= m_entries.size())
        return;
    // The rules are made from the settings as they stand now. A later change of a setting does not
    // rewrite strings already shown; choosing a number again does.
    const DialRules rules(m_settings->settings());
    const DialStrings strings = rules.forCustomer(m_entries.at(entry), m_areaCode);
    edtDialTel->setText(strings.landline);
    edtDialMobile->setText(strings.mobile);
    if (!strings.memo.isEmpty())
        addMemo(strings.memo);
}

void TFDialUp::stampCustomer(qint64 seconds)
{
    // Called with 0 when a call is dialled, as its length is not known yet, and from onEnded()
    // with the seconds when the session has timed the call. Only a stamp without an error makes
    // the dialog answer Accepted.
    const QString error = CustomerCallStamp::stamp(m_customId, seconds, Clock::now());
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("Error code 004:") + error);
        return;
    }
    FModalCode = QDialog::Accepted;
}

// ---------------------------------------------------------------------------------------------
// Landline

void TFDialUp::btnDialTelClick()
{
    // A second press while a command is still running is ignored, so that two dial commands do not
    // overlap.
    if (m_session->commandRunning())
        return;
    // A previous call's recording stays with that call.
    m_handset->dial(edtDialTel->text(), [this](DialSession::Outcome outcome) {
        // The rest belongs to a call that went through; landlineOutcome() deals with the outcome
        // and says whether to go on.
        if (!landlineOutcome(outcome))
            return;
        stampCustomer(0);
        // The row is there before the recording starts, so that the recording is this call's.
        if (m_session->landlineRecords())
            pressRecord();
    });
    // closeQuery() turns down a close while a dial holds it up, so each dial command ends by
    // carrying out a close that was asked for meanwhile.
    closeIfAsked();
}

// ---------------------------------------------------------------------------------------------
// Mobile

void TFDialUp::btnDialMobileClick()
{
    if (m_session->commandRunning())
        return;
    // Recording by hand is switched off before dialling, whatever the outcome turns out to be.
    PRecord->controls.btnRecord->setEnabled(false);
    const DialSession::Outcome outcome = m_session->dialMobile(edtDialMobile->text(), m_phones->device(DialWindow::OneCustomer));
    // Dialled and Failed are the two outcomes handled here. Any other one writes no memo and no
    // stamp, and leaves btnOffHook as it was.
    if (outcome == DialSession::Outcome::Dialled) {
        m_phones->dialled(*m_session);
        // The panel is moved on to the new call before anything can start recording, so that the
        // recording is not put with the call before.
        PRecord->newCall();
        PRecord->enableSummary(true);
        if (ShellWindow* shell = ShellWindow::current())
            shell->statTodayTel();
        stampCustomer(0);
        // With the iPhone link the hang-up button stays off. As closeQuery() refuses to close
        // while that button is enabled, such a call does not hold the window open, and the
        // recording timer is not started either.
        if (!m_session->appleLink()) {
            addMemo(QStringLiteral("手机拨号指令完成。"));
            // The timer is the fallback for a phone whose connect report has not started a
            // recording by then. A GSM terminal gets no timer, so its automatic recording starts
            // only from onConnected().
            if (m_session->mobileType() != DialSession::GsmTerminal)
                tmrMoibleRecord->start(DeviceTimings::current().callerWait(6000));
            btnOffHook->setEnabled(true);
            btnOffHook->setFocus();
        } else {
            addMemo(QStringLiteral("iPhone拨号指令发送。"));
            btnOffHook->setEnabled(false);
        }
    } else if (outcome == DialSession::Outcome::Failed) {
        addMemo(QStringLiteral("手机拨号指令错误。"));
        btnOffHook->setEnabled(false);
    }
    closeIfAsked();
}

// Starts the automatic recording if the call still seems to be on. The enabled hang-up button
// stands for that: onEnded(), onAbandoned() and btnOffHookClick() all disable it, so a late
// timeout records nothing.
void TFDialUp::tmrMoibleRecordTimer()
{
    tmrMoibleRecord->stop();
    // A recording that the connect report started already goes on: starting again would cut it
    // and leave its first part on no row.
    if (chkAutoRec->isChecked() && btnOffHook->isEnabled() && !PRecord->isRecording())
        pressRecord();
}

void TFDialUp::btnOffHookClick()
{
    // The timer is stopped before hanging up, or it could start a recording for a call that is
    // over. Disabling the button next also prevents a second hang-up and lets closeQuery() pass
    // again.
    tmrMoibleRecord->stop();
    btnOffHook->setEnabled(false);
    // The phone is handed over as a function, so it is looked up only if and when the session
    // calls it.
    m_session->hangUp([this] { return m_phones->phone(); });
}

void TFDialUp::onConnected()
{
    // This may come before or after the timer. Both test isRecording(), so whichever is first
    // starts the recording and the other leaves it running.
    if (chkAutoRec->isChecked() && !PRecord->isRecording())
        pressRecord();
    m_voice->callConnected();
}

void TFDialUp::onEnded(bool timed, qint64 seconds)
{
    // The end can be reported without btnOffHookClick() having run, for instance when the other
    // side hangs up, so the timer and the button are reset here as well.
    tmrMoibleRecord->stop();
    btnOffHook->setEnabled(false);
    // An untimed end writes nothing, and the stamp made with 0 seconds at dialling stays as it is.
    if (timed)
        stampCustomer(seconds);
    m_voice->stopPlaying();
    // Only with automatic recording on does the end of the call stop the recorder. A recording
    // made by hand with that box off goes on until the user stops it or closeQuery() does.
    if (chkAutoRec->isChecked() && PRecord->isRecording())
        PRecord->btnStopClick();
}

void TFDialUp::onAbandoned()
{
    tmrMoibleRecord->stop();
    btnOffHook->setEnabled(false);
    // Unlike onEnded(), this stops the recording whether or not it was automatic, and writes no
    // stamp.
    if (PRecord->isRecording())
        PRecord->btnStopClick();
}

// ---------------------------------------------------------------------------------------------
// Contact records, the customer, SMS, directory, help

void TFDialUp::loadContactRecords(qint64 keep)
{
    QString error;
    // After a failed load the selection is left alone and only the error is shown.
    if (!m_history->load(m_customId, &error)) {
        MessageBox::error(this, error);
        return;
    }
    DBGE_slave->resizeColumnsToContents();
    // The row is found again by record id, because positions shift when records are added. A keep
    // of 0, or an id that is no longer listed, leaves row negative and the first record is
    // selected.
    const int row = keep > 0 ? m_history->rowOf(keep) : -1;
    if (m_history->rowCount() > 0)
        DBGE_slave->selectRow(row >= 0 ? row : 0);
}

void TFDialUp::btnAddHisClick()
{
    const QModelIndex current = DBGE_slave->currentIndex();
    // The record selected before the command is remembered, so that adding a new one does not move
    // the user away from it.
    const qint64 keep = current.isValid() ? m_history->idAt(current.row()) : 0;
    CommandRegistry::run(QStringLiteral("TFEditHis"), this,
                         {{QStringLiteral("caption"), QStringLiteral("添加客户跟踪记录")},
                          {QStringLiteral("role"), QStringLiteral("new")},
                          {QStringLiteral("customId"), m_customId}});
    loadContactRecords(keep);
}

void TFDialUp::editContactRecord()
{
    const QModelIndex current = DBGE_slave->currentIndex();
    if (!current.isValid())
        return;
    // The id is read before the editor runs; the reload afterwards shows the edited values and
    // returns to the same record.
    const qint64 id = m_history->idAt(current.row());
    CommandRegistry::run(QStringLiteral("TFEditHis"), this,
                         {{QStringLiteral("caption"), QStringLiteral("修改客户跟踪记录")},
                          {QStringLiteral("role"), QStringLiteral("edit")},
                          {QStringLiteral("historyId"), id}});
    loadContactRecords(id);
}

void TFDialUp::searchCustomer()
{
    CommandRegistry::run(QStringLiteral("TFSearchPerson"), this,
                         {{QStringLiteral("caption"), QStringLiteral("客户资料查询")}, {QStringLiteral("modal"), true}});
}

void TFDialUp::btn_showCustomClick()
{
    CommandRegistry::run(QStringLiteral("TFEditPerson"), this, {{QStringLiteral("customId"), m_customId}});
}

void TFDialUp::btnSmsClick()
{
    // The outbox sends through the CDMA terminal when this window dials through one.
    if (FSmsState)
        if (auto* fwtSms = FSmsState->findChild<QCheckBox*>(QStringLiteral("chkFwtSms")))
            fwtSms->setChecked(m_settings->chkIsFwt->isChecked());
    // The number is the customer's own from setTelNo(), not the text in edtDialMobile, which the
    // dial rules produced for dialling.
    CommandRegistry::run(QStringLiteral("TFSendOneSms"), this,
                         {{QStringLiteral("caption"), QStringLiteral("发送短信")},
                          {QStringLiteral("mobileNo"), lblMobleNo->text()},
                          {QStringLiteral("text"), m_customName + QStringLiteral("您好，")}});
}

void TFDialUp::btnChangeNodeClick()
{
    TFDialChangeNode picker(this);
    bool isNumber = false;
    // A directory id that is null or not a number leaves isNumber false; the picker then opens
    // without a preselected directory, and any choice counts as a change.
    const qint64 current = m_nodeId.toLongLong(&isNumber);
    if (isNumber)
        picker.setNodeID(current);
    if (picker.exec() != QDialog::Accepted)
        return;
    const auto chosen = picker.nodeId();
    // Choosing the directory the customer is already in, say 12 when current is 12, writes nothing
    // and does not alter the dialog's result.
    if (!chosen || (isNumber && *chosen == current))
        return;
    // The database is changed first. After an error m_nodeId, the shown name and FModalCode all
    // keep their old values, so the window still agrees with what is stored.
    const QString error = CustomerCallStamp::moveToDirectory(m_customId, *chosen);
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    m_nodeId = *chosen;
    DBE_ClassName->setText(picker.nodeText());
    // The caller learns of the move through the dialog's result, the owner at once through the
    // call below. That call goes by name through the meta-object: an owner without
    // SetNodeChanged() is passed over silently, so renaming the method there would end the notice
    // without any build error.
    FModalCode = QDialog::Accepted;
    // The customer search lists by directory: it has to know that one changed.
    if (QWidget* owner = parentWidget(); owner && owner->metaObject()->indexOfMethod("SetNodeChanged()") >= 0)
        QMetaObject::invokeMethod(owner, "SetNodeChanged");
}

void TFDialUp::SB_DialHelpClick()
{
    showHelp(QStringLiteral("dialf1help.htm"));
}

// ---------------------------------------------------------------------------------------------
// Closing

bool TFDialUp::closeQuery()
{
    // The tests that can refuse come first, before anything is saved or stopped, so a refused
    // close leaves the window and the call untouched.
    if (closeWaitsForDial())
        return false;
    if (btnOffHook->isEnabled()) {
        MessageBox::warning(this, QStringLiteral("关闭窗口前请先挂机。"));
        return false;
    }
    // From here on the close goes through: errors while saving are shown, but they do not keep the
    // window open.
    saveSettings();
    // An edited summary goes to two places, the list of remembered summaries and the row of the
    // current call. The row is written only if it has pending changes, and a failure of the first
    // does not prevent the second.
    if (PRecord->summaryChanged()) {
        const QString listError = PRecord->rememberSummary();
        if (!listError.isEmpty())
            MessageBox::error(this, listError);
        PRecord->clearSummaryChanged();
        if (m_session->row().hasChanges()) {
            const QString rowError = m_session->row().write();
            if (!rowError.isEmpty())
                MessageBox::error(this, QStringLiteral("Error:") + rowError);
        }
    }
    // Covers a recording that onEnded() left running because it was started by hand. It is stopped
    // while the session is still registered.
    if (PRecord->isRecording())
        PRecord->btnStopClick();
    m_session->unregister();
    return true;
}

void TFDialUp::reject()
{
    // The base reject() would always answer Rejected. done() with FModalCode lets Escape or the
    // close button still answer Accepted when a call stamp or a new directory was written, so the
    // caller can tell that data changed.
    if (closeQuery())
        QDialog::done(FModalCode);
}
