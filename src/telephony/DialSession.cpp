/*
 * Runs one call at a time through a small state machine. A dial method picks the device and
 * refuses what it cannot dial, then startAttempt clears the last call's state, the command goes
 * out, and endAttempt either resets to Idle or appends the call row. Call messages enter through
 * event(), which queues them while m_holding is set and otherwise passes them to handle(). Mobile
 * calls finish in closeCall, reached from a device report or from endHere, while a landline call
 * only changes state. Commands and pauses can let other events run, so m_holding and m_state must
 * be set before the first wait.
 */
#include "telephony/DialSession.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/DeviceTimings.h"
#include "platform/Clock.h"
#include "platform/Wait.h"
#include "platform/WindowMessage.h"
#include "telephony/DialRules.h"
#include "telephony/PhoneAppDial.h"

#include <QCoreApplication>
#include <QTime>
#include <QVersionNumber>
#include <utility>

namespace {
const QString kSerial = QStringLiteral("常规");
const QString kWifiAndroid = QStringLiteral("安卓(Wifi)");
const QString kWifiApple = QStringLiteral("苹果(Wifi)");
const QString kBluetooth = QStringLiteral("安卓蓝牙");
// Compared with the data module's getEquip() for landlines, unlike the four names above, which are
// compared with the configured mobile type.
const QString kCallerIdUsbModem = QStringLiteral("USB免驱版专用猫");

// The phone app's talk time comes with this first parameter.
constexpr qintptr kTalkTimeReported = 10;

DeviceLinks* links() { return DeviceLinks::instance(); }

// The short waits of the landline dial, at the table's scale, with the windows alive.
void pauseTimes(int times, int ms)
{
    // The scaled wait is worked out once, then repeated: pauseTimes(4, 10) makes four pauses of
    // callerWait(10) each.
    const int each = DeviceTimings::current().callerWait(ms);
    for (int i = 0; i < times; ++i)
        Wait::pause(each);
}
} // namespace

DialSession::DialSession(QObject* parent) : QObject(parent) {}

// The handle registered with DeviceLinks is this object's pointer, so it must not stay there after
// the session is gone.
DialSession::~DialSession() { leaveRegistration(); }

void DialSession::setRowNumbers(const QString& areaCode, const QString& landline, const QString& mobile)
{
    // Copied into a row only when endAttempt appends it, so set these before dialling; a row
    // already written does not change.
    m_rowAreaCode = areaCode;
    m_rowLandline = landline;
    m_rowMobile = mobile;
}

// Without a data module the result is empty, which dialMobile treats like the serial phone port.
QString DialSession::configuredMobileType() { return DM_ADOConn ? DM_ADOConn->getMobileType().trimmed() : QString(); }

QString DialSession::durationText(qint64 seconds)
{
    // A time of day, as the duration column always held it: hours past a day wrap.
    return QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("hh:mm:ss"));
}

bool DialSession::appCanHangUp(const QString& version)
{
    // Comparing as numbers puts 2.10 above 2.5, which a text comparison would not. normalized()
    // drops trailing zeros, so 2.5.0 equals 2.5 and does not pass. An empty version does not pass
    // either.
    return QVersionNumber::fromString(version.trimmed()).normalized() > QVersionNumber(2, 5);
}

void DialSession::unregisterAny()
{
    if (DeviceLinks* l = links())
        l->SetDialupHandle(nullptr);
}

void DialSession::registerForCalls()
{
    if (DeviceLinks* l = links())
        l->SetDialupHandle(this);
}

void DialSession::leaveRegistration()
{
    // Clears the handle only if it is still this session's; another window may have registered
    // since, and its registration must survive.
    DeviceLinks* l = links();
    if (l && l->callEvents().dialupHandle() == this)
        l->SetDialupHandle(nullptr);
}

std::optional<DialSession::Outcome> DialSession::refusedAtOnce(const QString& dialString, QString* trimmed)
{
    // Busy comes back without a status line and leaves *trimmed untouched, so callers may use the
    // string only when nothing is returned.
    if (commandRunning())
        return Outcome::Busy;
    // What the last dial held back belongs to its call, which comes first.
    replayHeld();
    *trimmed = dialString.trimmed();
    switch (DialRules::checkDialString(*trimmed)) {
    case DialCheck::Ok:
        return std::nullopt;
    case DialCheck::Empty:
        emit memo(QStringLiteral("请选择要拨打的号码。"));
        break;
    case DialCheck::BadCharacter:
        emit memo(QStringLiteral("拨打的号码只能为数字，逗号，*，#"));
        break;
    }
    return Outcome::Refused;
}

// ---------------------------------------------------------------------------------------------
// The attempt: from the first command to the device's answer

void DialSession::startAttempt(bool mobile)
{
    // The call that was up is left as it stands: its recording stops on its own row, its held
    // changes are written, and nothing of it reaches the new call, not even a message posted
    // for it that is still on its way.
    if (callUp())
        emit abandoned();
    // Comes after abandoned(), so that what a directly connected slot still sets on the old row is
    // written as well. endAttempt later replaces m_row, and unwritten changes would be lost with
    // it.
    if (m_row.hasChanges()) {
        const QString error = m_row.write();
        if (!error.isEmpty())
            emit rowError(error);
    }
    leaveRegistration();
    QCoreApplication::removePostedEvents(this, WindowMessageEvent::eventType());
    m_held.clear();
    // Together with the Dialling state this makes commandRunning() true, so a second dial started
    // while the command waits gets Busy.
    m_holding = true;
    m_state = State::Dialling;
    m_mobile = mobile;
    m_landlineRecords = false;
    m_type = NoMobile;
    m_apple = false;
    m_connected = m_enConnectedSXM = m_hwGsmConnected = false;
    m_useMsgCallTime = false;
    m_msgCallTime = 0;
    m_durationStored = false;
}

DialSession::Outcome DialSession::endAttempt(bool ok)
{
    // A failed attempt leaves no row, and messages held for it are dropped. Some callers ignore
    // the returned Failed and return Refused or NeedsHandset instead, having already shown the
    // reason.
    if (!ok) {
        leaveRegistration();
        m_holding = false;
        m_held.clear();
        m_state = State::Idle;
        return Outcome::Failed;
    }
    // A fresh row object keeps the new call from overwriting the previous call's record.
    m_row = CallRecordRow();
    CallRecordRow::Values v;
    v.customId = m_customId;
    v.number = m_dialString;
    v.kind = m_mobile ? CallKind::mobileOutgoing() : CallKind::landlineOutgoing();
    v.areaCode = m_rowAreaCode;
    v.landline = m_rowLandline;
    v.mobile = m_rowMobile;
    v.start = Clock::now();
    const QString error = m_row.append(v);
    if (!error.isEmpty())
        emit rowError(error);
    // A provisional start: onConnected moves it to the moment of connection. A device that never
    // reports one is timed from here.
    m_begin = Clock::now();
    // m_holding stays set although the state is now Up: messages keep queueing until replayHeld
    // runs, yet commandRunning() is already false.
    m_state = State::Up;
    // What arrived during the command, and what arrives before the window has shown the dial's
    // success, follows in order once that is done.
    QMetaObject::invokeMethod(this, &DialSession::replayHeld, Qt::QueuedConnection);
    return Outcome::Dialled;
}

void DialSession::replayHeld()
{
    if (!m_holding)
        return;
    // The flag is cleared and the list moved out before the loop, because a handler may emit
    // signals whose slots dial again, and that changes both members.
    m_holding = false;
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& m : held)
        handle(m);
}

bool DialSession::event(QEvent* e)
{
    // Zero means an ordinary event. It has to reach QObject::event, which also carries out queued
    // calls such as the replayHeld posted by endAttempt.
    const int message = WindowMessage::messageOf(e);
    if (!message)
        return QObject::event(e);
    const auto* we = static_cast<const WindowMessageEvent*>(e);
    const Held m{message, we->wParam(), we->lParam()};
    if (m_holding)
        m_held.append(m);
    else
        handle(m);
    return true;
}

void DialSession::handle(const Held& m)
{
    // Reports for a call that has ended, or that arrive during a landline call, are dropped here.
    // A message replayed after an end report in the same batch is dropped too.
    if (!callUp() || !m_mobile)
        return;
    switch (m.message) {
    case WM_CALL_DIALING:
        emit memo(QStringLiteral("拨号中......"));
        emit appDialling();
        break;
    case WM_CALL_CONNECTED:
        onConnected();
        break;
    case WM_DEVICE_CALL_CONNECTED:
        // The phone port reports "^CONN:" for every call; only a GSM terminal's dial waits for it.
        if (m_enConnectedSXM) {
            // Cleared at the first report, so a repeated one does not restart the clock in
            // onConnected.
            m_enConnectedSXM = false;
            m_hwGsmConnected = true;
            onConnected();
        }
        break;
    case WM_CALL_ENDED:
        onEnded(m.wParam, m.lParam);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Landline

DialSession::Outcome DialSession::dialLandline(const QString& dialString, const std::function<bool()>& handsetLifted)
{
    QString s;
    if (const auto refused = refusedAtOnce(dialString, &s))
        return *refused;
    DeviceLinks* l = links();
    const QString equip = DM_ADOConn ? DM_ADOConn->getEquip().trimmed() : QString();
    enum class Device { Library, CallerIdModem, FskModem } device = Device::Library;
    // No configured equipment is treated like the USB caller-id modem: the library is asked for
    // the box type, and only type 2 goes on to dial. A missing DeviceLinks counts as type 0, no
    // box found.
    if (equip.isEmpty() || equip == kCallerIdUsbModem) {
        switch (l ? l->MyMCLINEGetType() : 0) {
        case 0:
            emit memo(QStringLiteral("没有检测到来电盒。"));
            return Outcome::Refused;
        case 1:
            emit memo(QStringLiteral("该来电盒没有拨号功能。"));
            return Outcome::Refused;
        case 3:
            emit memo(QStringLiteral("该双路来电盒没有拨号功能。"));
            return Outcome::Refused;
        case 2:
            break;
        default:
            return Outcome::Failed;   // a box this program does not know: nothing dialled
        }
    } else if (l && l->GetFskLinked()) {
        // When both modems are linked, this one is taken. Each path that reaches the dial switch
        // below has a non-null l, which is why the switch uses it unchecked.
        device = Device::FskModem;
    } else if (l && l->getCallIdLinked()) {
        device = Device::CallerIdModem;
    } else {
        emit memo(QStringLiteral("请将专用猫和座机并联后连接至电脑。"));
        return Outcome::Refused;
    }

    const QString command = QStringLiteral("ATDT") + s;
    bool ok = false;
    switch (device) {
    case Device::Library: {
        // Asked before startAttempt, so a handset still down leaves the session's previous call as
        // it was.
        if (!handsetLifted()) {
            emit memo(QStringLiteral("请拿起话机或按免提！"));
            return Outcome::NeedsHandset;
        }
        startAttempt(false);
        m_dialString = s;
        pauseTimes(4, 10);
        // Zero means the command was taken. Any other code is shown, and the attempt is undone
        // through endAttempt before Refused is returned.
        const int code = l->MyMCLINESendCmd(command + QLatin1Char('\r'));
        if (code != 0) {
            emit memo(QStringLiteral("拨号指令出错，错误码：") + QString::number(code));
            endAttempt(false);
            return Outcome::Refused;
        }
        ok = true;
        break;
    }
    case Device::CallerIdModem:
        startAttempt(false);
        m_dialString = s;
        // The modem is first asked whether it can dial at all. That command may wait, so the
        // attempt has to be open already, which means a previous call is given up even if this one
        // is refused.
        if (!l->isOKCallId(QStringLiteral("CANDT\r"), 6000)) {
            emit memo(QStringLiteral("该专用猫无拨号功能。"));
            endAttempt(false);
            return Outcome::Refused;
        }
        // Asked only after the modem has answered, since the handset may have been lifted in the
        // meantime.
        if (!handsetLifted()) {
            emit memo(QStringLiteral("请拿起话机或按免提！"));
            endAttempt(false);
            return Outcome::NeedsHandset;
        }
        pauseTimes(4, 10);
        ok = l->isOKCallId(command + QLatin1Char('\r'), 6000);
        break;
    case Device::FskModem:
        emit memo(QStringLiteral("正在通过Modem进行拨号，请先拿起话机或按免提。"));
        startAttempt(false);
        m_dialString = s;
        // The semicolon keeps the modem in command mode after dialling, so that it can take the
        // ATH below. The handset is not checked on this path; the status line only asks for it.
        ok = l->isOKCallId(command + QStringLiteral(";\r"), 15000);
        pauseTimes(10, 20);
        // The modem lets go of the line; the handset carries the call.
        l->isOKCallId(QStringLiteral("ATH\r"), 6000);
        break;
    }
    m_landlineRecords = ok && device != Device::FskModem;
    return endAttempt(ok);
}

void DialSession::landlineEnded()
{
    // Only the state changes: no duration is put on the row and ended() is not emitted, so the
    // window has to do the rest for a landline.
    if (callUp() && !m_mobile)
        m_state = State::Ended;
}

// ---------------------------------------------------------------------------------------------
// Mobile

DialSession::Outcome DialSession::dialMobile(const QString& dialString, const MobileDevice& device)
{
    QString s;
    if (const auto refused = refusedAtOnce(dialString, &s))
        return *refused;
    const QString kind = configuredMobileType();
    DeviceLinks* l = links();
    PhoneAppDial& app = PhoneAppDial::current();
    const bool single = device.window == DialWindow::SingleNumber;
    bool ok = false;
    // Each refusal in this method returns before startAttempt, so a dial that cannot begin leaves
    // the previous call and its registration alone.
    if (kind.isEmpty() || kind == kSerial) {
        if (!l || !l->getMobileLinked()) {
            emit memo(single ? QStringLiteral("您没有连接手机。") : QStringLiteral("您没有连接手机或者无线话机。"));
            return Outcome::Refused;
        }
        if (!single && !device.cdmaTerminal && !device.gsmTerminal)
            emit memo(QStringLiteral("如果是通过usb连接无线固话，请勾选本窗口右下角CDMA无线固话或者GSM无线固话复选框。"));
        QString command;
        MobileType type = SerialPhone;
        // The CDMA choice wins when both terminal flags are set.
        if (device.cdmaTerminal) {
            emit memo(QStringLiteral("您选择的是电信无线座机类型拨号。"));
            command = QStringLiteral("AT+CALLOUT=") + s + QLatin1Char('\r');
            type = CdmaTerminal;
        } else if (device.gsmTerminal) {
            emit memo(QStringLiteral("您选择的是GSM无线座机类型拨号。"));
            command = QStringLiteral("AT^CRMD") + s + QLatin1Char('\r');
            type = GsmTerminal;
        } else {
            command = QStringLiteral("ATDT") + s + QStringLiteral(";\r");
        }
        startAttempt(true);
        m_type = type;
        // Has to follow startAttempt, which clears it. Without it handle() would ignore the
        // terminal's connect report, and finish() would treat the call as never connected.
        m_enConnectedSXM = type == GsmTerminal;
        m_dialString = s;
        // After startAttempt, which drops the registration, and before the command, so that states
        // reported while it waits are held rather than missed.
        registerForCalls();
        ok = l->isOKMobile(command);
    } else if (kind == kBluetooth && !single) {
        if (!app.GetBlueIsConnected()) {
            emit memo(QStringLiteral("您选择了安卓蓝牙连接，但是PC和手机没有连接，请确认蓝牙配对成功，并且手机APP已打开。"));
            return Outcome::Refused;
        }
        startAttempt(true);
        m_type = BluetoothPhone;
        m_dialString = s;
        registerForCalls();
        QString error;
        ok = app.DialBlue(QString(), s, &error);
        if (!ok)
            emit memo(QStringLiteral("拨号错误：") + error);
    } else if (kind == kWifiAndroid || (kind == kWifiApple && !single)) {
        if (!app.GetMobileHandOk()) {
            emit memo(QStringLiteral("没有手机通过wifi连接到PC。"));
            return Outcome::Refused;
        }
        // The picker is asked before the attempt opens; a missing or empty answer ends in Refused
        // with the session unchanged.
        const QString phone = device.wifiPhone ? device.wifiPhone().trimmed() : QString();
        if (phone.isEmpty()) {
            emit memo(QStringLiteral("请选择拨号的手机。"));
            return Outcome::Refused;
        }
        startAttempt(true);
        m_type = WifiPhone;
        m_apple = kind == kWifiApple;
        m_wifiPhone = phone;
        m_dialString = s;
        registerForCalls();
        QString error;
        ok = app.DialWifi(phone, s, &error);
        if (!ok)
            emit memo((device.window == DialWindow::Batch ? QStringLiteral("拨号错误，请确保手机已和PC握手并且没有断开：")
                                                          : QStringLiteral("拨号错误："))
                      + error);
    } else if (single) {
        // The single-number window also gets here with a Bluetooth or iPhone link configured,
        // because the branches above exclude it.
        emit memo(QStringLiteral("手机拨号支持安卓wifi连接，无线固话，以及有modem功能的手机这三种类型，请在通讯设置里正确设置"));
        return Outcome::Refused;
    } else {
        emit memo(QStringLiteral("手机拨号支持安卓wifi连接，苹果wifi连接，安卓蓝牙连接，无线固话这四种类型，请在通讯设置里正确设置"));
        return Outcome::Refused;
    }
    return endAttempt(ok);
}

bool DialSession::hangUp(const std::function<QString()>& wifiPhone)
{
    if (!callUp() || !m_mobile)
        return false;
    DeviceLinks* l = links();
    PhoneAppDial& app = PhoneAppDial::current();
    switch (m_type) {
    case CdmaTerminal:
        if (l)
            l->OnlyAtCmd(QStringLiteral("AT+CALLEND\r"));
        break;
    case WifiPhone: {
        if (!app.GetMobileHandOk()) {
            emit memo(QStringLiteral("没有手机通过wifi连接到PC。"));
            return false;
        }
        // The phone comes from the caller's picker at this moment, not from m_wifiPhone, which
        // keeps the one dialled.
        const QString phone = wifiPhone ? wifiPhone().trimmed() : QString();
        if (phone.isEmpty()) {
            emit memo(QStringLiteral("请选择拨号的手机。"));
            return false;
        }
        const QString version = app.GetWifiApp();
        // An old app version only brings a notice; the hang-up command is still sent.
        if (!appCanHangUp(version))
            emit memo(QStringLiteral("手机端工具2.6及以上版本可以点按钮挂断手机，您安装的版本是：") + version);
        // An error is shown, but the call is still closed below. Only a missing link or an empty
        // phone name returns false and keeps the call up.
        const QString error = app.EndCallWifi(phone);
        if (!error.isEmpty())
            emit memo(error);
        break;
    }
    case BluetoothPhone:
        if (!app.EndCallBlue())
            emit memo(QStringLiteral("挂断出错。"));
        break;
    // Serial phones and GSM terminals share this command.
    default:
        if (l)
            l->OnlyAtCmd(QStringLiteral("ATH0\r"));
        break;
    }
    endHere();
    return true;
}

void DialSession::endHere()
{
    // A second call does nothing, so the duration is not stored twice and ended() is not repeated.
    if (!callUp())
        return;
    emit memo(QStringLiteral("通话结束。"));
    // The device's own end report that follows belongs to a call that is over.
    leaveRegistration();
    closeCall();
}

void DialSession::closeCall()
{
    qint64 seconds = 0;
    bool timed = false;
    // The iPhone app reports the connection; a call it never reported has no length.
    if (!m_apple || m_connected)
        timed = finish(&seconds);
    else
        emit memo(QStringLiteral("未接通。"));
    // Set before ended() goes out, so slots see callUp() as false. The flags are cleared only
    // after finish(), which reads m_hwGsmConnected.
    m_state = State::Ended;
    m_connected = m_enConnectedSXM = m_hwGsmConnected = false;
    emit ended(timed, seconds);
}

void DialSession::onConnected()
{
    // Restarts the clock, so the time spent dialling and ringing does not count as talk time.
    m_begin = Clock::now();
    m_connected = true;
    m_state = State::Connected;
    emit connected();
    emit memo(QStringLiteral("接通。"));
}

void DialSession::onEnded(qintptr wParam, qintptr lParam)
{
    emit memo(QStringLiteral("通话结束。"));
    // lParam is the talk time in seconds: 65 shows as 00:01:05. Zero shows as not connected, but
    // finish() still stores 00:00:00. A negative value is shown as it stands, and finish() then
    // uses the measured time.
    if (wParam == kTalkTimeReported) {
        m_useMsgCallTime = true;
        m_msgCallTime = lParam;
        if (lParam < 0)
            emit memo(QStringLiteral("通话时长：") + QString::number(lParam));
        else if (lParam > 0)
            emit memo(QStringLiteral("通话时长：") + durationText(lParam));
        else
            emit memo(QStringLiteral("未接通。"));
    } else {
        m_useMsgCallTime = false;
    }
    leaveRegistration();
    closeCall();
}

bool DialSession::finish(qint64* seconds)
{
    // A GSM terminal's call without a connect report gets no duration: the row is left alone and
    // *seconds keeps the caller's 0.
    if (m_type == GsmTerminal && !m_hwGsmConnected) {
        emit memo(QStringLiteral("未接通。"));
        return false;
    }
    m_hwGsmConnected = false;
    // If the clock was set back during the call the difference is negative, and 0 is taken
    // instead.
    const qint64 elapsed = qMax<qint64>(0, m_begin.secsTo(Clock::now()));
    QString recordTime = durationText(elapsed);
    *seconds = elapsed;
    // The phone's own figure replaces the measured one: with 70 seconds elapsed and 65 reported,
    // the row gets 00:01:05 and the caller 65.
    if (m_useMsgCallTime && m_msgCallTime >= 0) {
        recordTime = durationText(m_msgCallTime);
        *seconds = m_msgCallTime;
    }
    if (m_type == GsmTerminal || m_apple)
        emit memo(QStringLiteral("通话时长：") + durationText(elapsed));
    m_row.setRecordTime(recordTime);
    if (m_writesRowAtEnd) {
        const QString error = m_row.write();
        if (!error.isEmpty())
            emit rowError(error);
    }
    // Means that the duration was set on m_row; with m_writesRowAtEnd false it is still waiting
    // there for the window to write.
    m_durationStored = true;
    return true;
}
