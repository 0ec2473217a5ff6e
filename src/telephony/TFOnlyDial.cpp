/*
 * Builds the window for one number and carries that number from lookup to call row to new
 * customer. setNoInfo fills the labels and both dial strings. A dial click then chooses the entry
 * to remember, gives its number fields to the session and dials, and only a dial that went through
 * reaches m_dialled. btnSaveClick works from the last entry of that list, so it needs a dial
 * first. Leaving goes through reject and closeQuery, which can keep the window open while a dial
 * is under way and otherwise wind up call, settings, recording and registration.
 */
#include "telephony/TFOnlyDial.h"

#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "customers/CustomerRecord.h"
#include "customers/TFEditPerson.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "telephony/CityTable.h"
#include "telephony/DialRecordPanel.h"
#include "telephony/DialRules.h"
#include "telephony/DialSession.h"
#include "telephony/DialSettingsGroup.h"
#include "telephony/LandlineHandset.h"
#include "telephony/PhoneAppDial.h"
#include "telephony/WifiPhoneList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {
const QString kWifiAndroid = QStringLiteral("安卓(Wifi)");
// The owner key of the recordings of numbers that belong to no customer.
const QString kNoCustomer = QStringLiteral("-1");

} // namespace

// buildForm has to run before takeHandset, because it creates the btnDialTel that is passed on.
// The session signals are connected only after that, since their handlers use btnOffHook.
TFOnlyDial::TFOnlyDial(QWidget* owner) : DialForm(DialWindow::SingleNumber, owner)
{
    setObjectName(QStringLiteral("FOnlyDial"));
    setWindowTitle(QStringLiteral("单独拨号"));
    buildForm();
    takeHandset(btnDialTel, [this] { btnDialTelClick(); });

    connect(m_session, &DialSession::ended, this, [this] { btnOffHook->setEnabled(false); });
    // Unlike an ended call, an abandoned one also stops a recording that is still running.
    connect(m_session, &DialSession::abandoned, this, [this] {
        btnOffHook->setEnabled(false);
        if (PRecord->isRecording())
            PRecord->btnStopClick();
    });
    // The panel gets a callback instead of a value, so it sees the session's state at the moment
    // it asks.
    PRecord->setKeepsDuration([this] { return m_session->durationStored(); });
    PRecord->setOwnerKey(kNoCustomer);
    m_session->setCustomId(-1);

    // FormCreate
    noteAudioError();
    TDM_ADOConn::MyResizeForm(this);
    m_settings->load();
    // Cleared after load, so that nothing marked while loading counts as a change by the user.
    m_settings->clearChanged();
    // Only this device type fills the phone list here. If its hand is not ready, the mobile button
    // is disabled, which also turns off Enter in the mobile field, because that handler checks the
    // button.
    if (DialSession::configuredMobileType() == kWifiAndroid) {
        if (PhoneAppDial::current().GetMobileHandOk())
            m_phones->fill();
        else
            btnDialMobile->setEnabled(false);
    }
    DialSession::unregisterAny();
}

TFOnlyDial::~TFOnlyDial() = default;

void TFOnlyDial::buildForm()
{
    auto* number = new QGroupBox(QStringLiteral("号码"), this);
    lblType = valueLabel("lblType", number, 90);
    lblNum = valueLabel("lblNum", number, 90);
    lblTelCode = valueLabel("lblTelCode", number, 90);
    lblCity = valueLabel("lblCity", number, 90);
    lblProvince = valueLabel("lblProvince", number, 90);
    lblLastCall = valueLabel("lblLastCall", number, 90);
    auto* ng = new QGridLayout(number);
    const std::pair<const char*, QLabel*> values[] = {{"类型：", lblType},     {"号码：", lblNum},
                                                    {"区号：", lblTelCode},  {"城市：", lblCity},
                                                    {"省份：", lblProvince}, {"最后拨打号码：", lblLastCall}};
    int at = 0;
    // Two caption and value pairs share a grid row. The city has index 3, so it goes to row 1 with
    // its caption in column 2 and its value in column 3.
    for (const auto& [caption, label] : values) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        ng->addWidget(new QLabel(QString::fromUtf8(caption), number), at / 2, (at % 2) * 2);
        ng->addWidget(label, at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    // Columns 1 and 3 hold the values and share the spare width; the captions keep their natural
    // size.
    ng->setColumnStretch(1, 1);
    ng->setColumnStretch(3, 1);

    auto* dial = new QGroupBox(QStringLiteral("拨号"), this);
    auto* dg = new QGridLayout(dial);
    const DialRows rows = addDialRows(dial, dg, 0);
    edtDialTel = rows.edtDialTel;
    edtDialMobile = rows.edtDialMobile;
    btnDialTel = rows.btnDialTel;
    btnDialMobile = rows.btnDialMobile;
    btnOffHook = rows.btnOffHook;
    auto* note = new QLabel(QStringLiteral("注：号码中的逗号表示等待1秒。"), dial);
    note->setObjectName(QStringLiteral("lblCommaNote"));
    dg->addWidget(note, 3, 0, 1, 3);

    btnSave = button("btnSave", QStringLiteral("新增客户(&S)"), this);
    SB_DialHelp = new QToolButton(this);
    SB_DialHelp->setObjectName(QStringLiteral("SB_DialHelp"));
    SB_DialHelp->setText(QStringLiteral("帮助"));
    auto* foot = new QHBoxLayout;
    foot->addWidget(btnSave);
    foot->addStretch();
    foot->addWidget(SB_DialHelp);

    auto* left = new QVBoxLayout;
    left->addWidget(number);
    left->addWidget(dial);
    left->addWidget(Memo1, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addWidget(m_settings, 2, Qt::AlignTop);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(middle, 1);
    outer->addWidget(PRecord);
    outer->addLayout(foot);
    resize(820, 560);

    connect(btnDialTel, &QPushButton::clicked, this, &TFOnlyDial::btnDialTelClick);
    connect(btnDialMobile, &QPushButton::clicked, this, &TFOnlyDial::btnDialMobileClick);
    connect(btnOffHook, &QPushButton::clicked, this, &TFOnlyDial::btnOffHookClick);
    connect(btnSave, &QPushButton::clicked, this, &TFOnlyDial::btnSaveClick);
    connect(SB_DialHelp, &QToolButton::clicked, this, &TFOnlyDial::SB_DialHelpClick);
    // The slot is called directly here, so the check is needed: a disabled button blocks clicks
    // but not this call.
    connect(edtDialMobile, &QLineEdit::returnPressed, this, [this] {
        if (btnDialMobile->isEnabled())
            btnDialMobileClick();
    });
}

void TFOnlyDial::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Only shows made by the program go on to clear the change marks and check for
    // notices.
    if (event->spontaneous())
        return;
    m_settings->clearChanged();
    if (DM_ADOConn)
        DM_ADOConn->checkNotice();
}

// ---------------------------------------------------------------------------------------------
// The number

void TFOnlyDial::setNoInfo(const QString& AType, const QString& ATelCode, const QString& ANo)
{
    const bool mobile = AType == ScreenPickRules::mobileType();
    // The whole entry is replaced, so city and province of an earlier pick do not linger. They
    // stay empty unless a lookup below finds them.
    m_shown = {QString(), QString(), ATelCode.trimmed(), ANo.trimmed(), AType};
    const DialRules rules(m_settings->settings());
    // The strings are built with the area code as passed in; the code found for a mobile number
    // replaces it only afterwards, for the labels and the remembered entry.
    const DialStrings strings = rules.forSingleNumber(mobile, m_shown.telCode, m_shown.telNum);
    if (mobile && strings.location) {
        m_shown.telCode = strings.location->areaCode;
        m_shown.city = strings.location->city;
        // A landline number has no location from the rules; its city comes from the area code, and
        // without a code both place labels stay empty.
        m_shown.province = strings.location->province;
    } else if (!mobile && !m_shown.telCode.isEmpty() && DM_ADOConn) {
        CityTable::inFolder(DM_ADOConn->getApplicationPath()).areaToCity(m_shown.telCode, m_shown.city, m_shown.province);
    }
    lblType->setText(m_shown.telType);
    lblNum->setText(m_shown.telNum);
    lblTelCode->setText(m_shown.telCode);
    lblCity->setText(m_shown.city);
    lblProvince->setText(m_shown.province);
    edtDialTel->setText(strings.landline);
    edtDialMobile->setText(strings.mobile);
    if (!strings.memo.isEmpty())
        addMemo(strings.memo);
    // The first dial of a number just shown remembers that number as the labels show it.
    m_shownDialled = false;
}

// The first dial after setNoInfo remembers the number as shown, whatever prefix the dial field
// holds. With code 010 and number 5551234 shown and 9,0105551234 dialled, the entry keeps 010 and
// 5551234. A later dial has only its own text, so that entry has no code and no type.
PickedNumber TFOnlyDial::entryToRemember(const QString& dialString) const
{
    if (!m_shownDialled && !m_shown.telNum.isEmpty())
        return m_shown;
    return {QString(), QString(), QString(), dialString.trimmed(), QString()};
}

// Both dial handlers call this before dialling, so that the session has the number fields when the
// call starts. An entry without a type, typed by the user, goes into the landline fields with an
// empty area code.
void TFOnlyDial::prepareRow(const PickedNumber& entry)
{
    // The row says whose number it is in the fields by which a customer saved with that number
    // takes it over.
    if (entry.telType == ScreenPickRules::mobileType())
        m_session->setRowNumbers(QString(), QString(), entry.telNum);
    else
        m_session->setRowNumbers(entry.telCode, entry.telNum, QString());
}

// Runs only after a successful dial. Both fields are cleared, so the next dial needs a newly typed
// number or another setNoInfo. The callers pass their own copy of the text, which is why clearing
// the field leaves dialString intact.
void TFOnlyDial::remember(const PickedNumber& entry, const QString& dialString)
{
    m_dialled.push_back(entry);
    m_shownDialled = true;
    addMemo(dialString.trimmed());
    lblLastCall->setText(dialString.trimmed());
    edtDialTel->clear();
    edtDialMobile->clear();
}

// ---------------------------------------------------------------------------------------------
// Dialling

void TFOnlyDial::btnDialTelClick()
{
    // A click while a command is still running is dropped, so that two dials cannot overlap.
    if (m_session->commandRunning())
        return;
    const QString dialString = edtDialTel->text();
    const PickedNumber entry = entryToRemember(dialString);
    prepareRow(entry);
    // The callback refers to this method's local variables, so it is valid only until dial
    // returns.
    m_handset->dial(dialString, [&](DialSession::Outcome outcome) {
        if (!landlineOutcome(outcome))
            return;
        if (m_session->landlineRecords())
            pressRecord();
        remember(entry, dialString);
    });
    // closeQuery turns a close away while closeWaitsForDial holds, so both dial handlers end by
    // asking closeIfAsked.
    closeIfAsked();
}

void TFOnlyDial::btnDialMobileClick()
{
    if (m_session->commandRunning())
        return;
    PRecord->controls.btnRecord->setEnabled(false);
    const QString dialString = edtDialMobile->text();
    const PickedNumber entry = entryToRemember(dialString);
    prepareRow(entry);
    const DialSession::Outcome outcome = m_session->dialMobile(dialString, m_phones->device(DialWindow::SingleNumber));
    // Only remember clears the dial fields, so after any outcome but Dialled the string is still
    // there to be dialled again.
    if (outcome == DialSession::Outcome::Dialled) {
        m_phones->dialled(*m_session);
        PRecord->newCall();
        addMemo(QStringLiteral("手机拨号指令完成。"));
        btnOffHook->setEnabled(true);
        if (ShellWindow* shell = ShellWindow::current())
            shell->statTodayTel();
        // The button is enabled a few lines earlier because Qt gives no focus to a disabled
        // widget.
        btnOffHook->setFocus();
        remember(entry, dialString);
    } else if (outcome == DialSession::Outcome::Failed) {
        addMemo(QStringLiteral("手机拨号指令错误。"));
        btnOffHook->setEnabled(false);
    }
    closeIfAsked();
}

void TFOnlyDial::btnOffHookClick()
{
    // Disabled before the hang-up starts, so a second click cannot send another one.
    btnOffHook->setEnabled(false);
    m_session->hangUp([this] { return m_phones->phone(); });
}

// ---------------------------------------------------------------------------------------------
// New customer, help, closing

void TFOnlyDial::btnSaveClick()
{
    if (m_dialled.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("拨号后才能保存。"));
        return;
    }
    // The customer gets the number dialled last, which need not be the one on the labels.
    const PickedNumber last = m_dialled.last();
    // The form is a child of this window and could be destroyed while exec runs. The QPointer is
    // null in that case, and deleting null does nothing.
    QPointer<TFEditPerson> form = new TFEditPerson(this);
    form->newCustomer(std::nullopt, TFEditPerson::noDirectoryText());
    CustomerRecord* record = form->ADOQry();
    // The change flags make the saved customer take over this number's call rows.
    if (last.telType == ScreenPickRules::mobileType()) {
        record->setValue(QStringLiteral("mobileNo"), last.telNum);
        form->setMobileChanged();
        form->Mobile2City(last.telNum);
    } else {
        record->setValue(QStringLiteral("ContactTel"), last.telNum);
        form->setTelChanged();
        // Only an entry known to be a landline fills the area code. A typed number has no type, so
        // it goes into ContactTel whole.
        if (last.telType == ScreenPickRules::landlineType() && !last.telCode.isEmpty()) {
            record->setValue(QStringLiteral("userDefField3"), last.telCode);
            form->telToArea(last.telCode);
        }
    }
    // Read once, so that both date fields hold the same moment.
    const QString now = sqlDateTime(Clock::now());
    record->setValue(QStringLiteral("LastTraceDate"), now);
    record->setValue(QStringLiteral("AlarmDate"), now);
    form->exec();
    delete form.data();
}

void TFOnlyDial::SB_DialHelpClick()
{
    showHelp(QStringLiteral("dialscreen.htm"));
}

// Returns false to keep the window open; in that case nothing has been saved or stopped yet.
bool TFOnlyDial::closeQuery()
{
    if (closeWaitsForDial())
        return false;
    // A call still up ends here, so that its row keeps its length.
    if (m_session->callUp() && m_session->mobileCall())
        m_session->endHere();
    saveSettings();
    // Comes after endHere, so the panel's duration callback sees the session as the ended call
    // left it.
    if (PRecord->isRecording())
        PRecord->btnStopClick();
    m_session->unregister();
    return true;
}

// QDialog sends Esc and the window's close button through here, and the dialog stays open when
// closeQuery refuses.
void TFOnlyDial::reject()
{
    if (closeQuery())
        QDialog::reject();
}
