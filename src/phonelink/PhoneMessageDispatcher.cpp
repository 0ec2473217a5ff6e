/*
 * Decides for each parsed phone message whether its sender may say this now, and only then changes
 * state or calls the host. The sending side first records what went out through helloSent,
 * dialSent or offerSent; answers are matched against those records, and what does not fit is
 * counted by drop. Call states are taken only from the dialed phone or the one that reported an
 * incoming call. Results are kept in members that waiting code polls, or are posted to the call
 * window.
 */
#include "phonelink/PhoneMessageDispatcher.h"

#include "phonelink/DeviceTimings.h"
#include "phonelink/DeviceWait.h"
#include "phonelink/OnlinePhones.h"
#include "phonelink/PhoneHistory.h"
#include "platform/WindowMessage.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QRegularExpression>
#include <algorithm>

namespace {
// The talk time the app reports goes into a window message; a whole number of seconds.
constexpr int kMaxTalkDigits = 9;
// A longer version text from the phone is cut, not refused.
constexpr int kMaxVersion = 20;
// wParam of WM_CALL_ENDED when the app reported the talk time.
constexpr int kTalkTimeReported = 10;
} // namespace

PhoneMessageDispatcher::PhoneMessageDispatcher(PhoneMessageHost& host, OnlinePhones& online, PhoneHistory& history)
    : m_host(host), m_online(online), m_history(history)
{
}

QString PhoneMessageDispatcher::networkOf(const QString& address)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]+\\.[0-9]+\\.[0-9]+\\.)[0-9]+$"));
    const QRegularExpressionMatch m = re.match(address);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool PhoneMessageDispatcher::isPhoneNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\+?[0-9]{1,20}$"));
    return re.match(text).hasMatch();
}

// At most nine digits, so the largest value, 999999999, still fits a 32-bit message parameter.
bool PhoneMessageDispatcher::isWholeNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,%1}$").arg(kMaxTalkDigits));
    return re.match(text).hasMatch();
}

bool PhoneMessageDispatcher::drop()
{
    ++m_dropped;
    return false;
}

// Starts a new round: results of the last hello are cleared and the sets replaced, not extended,
// so networks asked earlier no longer count unless the phone is in the history.
void PhoneMessageDispatcher::helloSent(const QStringList& prefixes, const QStringList& addresses)
{
    m_testCount = 0;
    m_handOk = false;
    m_helloPrefixes = QSet<QString>(prefixes.begin(), prefixes.end());
    m_helloAddresses = QSet<QString>(addresses.begin(), addresses.end());
}

// Must come before the answer can be dispatched and before awaitDialAnswer; a result left over
// from the last call would otherwise end the new wait at once.
void PhoneMessageDispatcher::dialSent(const PhonePeer& to)
{
    m_dialResult = 0;
    m_dialError.clear();
    m_dialPending = true;
    m_dialPeer = to;
    // A new call: the states of an earlier incoming one are over.
    m_hasIncomingPeer = false;
}

// DispatchPhoneMessage sets m_dialResult during the wait, and 0 means no answer yet. On a timeout
// the result is false and errMsg keeps what the caller put there. The dial stays pending in all
// cases, because the later call states are accepted on the strength of it.
bool PhoneMessageDispatcher::awaitDialAnswer(QString& errMsg)
{
    const DeviceTimings t = DeviceTimings::current();
    DeviceWait::until([this] { return m_dialResult != 0; }, t.dialPoll, t.dialTimeout);
    if (m_dialResult == 205)
        errMsg.clear();
    else if (m_dialResult == 405)
        errMsg = m_dialError;
    return m_dialResult == 205;
}

// Records who was asked, for offerAnswer to check. Commands other than 1, 6 and 9 are no offers
// and are ignored. Earlier answers stay set until clearOffer.
void PhoneMessageDispatcher::offerSent(int command, const QStringList& addresses)
{
    const int offer = command == 1 ? SmsOffer : command == 6 ? PhoneBookOffer : command == 9 ? CallsOffer : -1;
    if (offer >= 0)
        m_offers[offer].to = QSet<QString>(addresses.begin(), addresses.end());
}

void PhoneMessageDispatcher::clearOffer(Offer offer)
{
    m_offers[offer].accepted = false;
    m_offers[offer].refused = false;
}

int PhoneMessageDispatcher::offerOf(int code)
{
    // The last two digits name the offer: 301 and 501 both give 1, the text message offer, once
    // accepted and once refused.
    switch (code % 100) {
    case 1: return SmsOffer;
    case 6: return PhoneBookOffer;
    case 9: return CallsOffer;
    default: return -1;
    }
}

// A phone qualifies by sharing a network the last hello went to, by having been addressed
// directly, or by being in the history.
bool PhoneMessageDispatcher::fromHelloNetworks(const PhonePeer& from) const
{
    if (from.kind != PhonePeer::Wifi)
        return false;
    const QString network = networkOf(from.address);
    return (!network.isEmpty() && m_helloPrefixes.contains(network)) || m_helloAddresses.contains(from.address)
           || m_history.contains(from.address);
}

bool PhoneMessageDispatcher::fromCallPeer(const PhonePeer& from) const
{
    return (m_dialPending && from == m_dialPeer) || (m_hasIncomingPeer && from == m_incomingPeer);
}

void PhoneMessageDispatcher::DispatchPhoneMessage(const QString& text, const PhonePeer& from)
{
    PhoneMessage m;
    if (!PhoneUdpMessage::parse(text, m_pairingCode, &m)) {
        drop();
        return;
    }
    const bool wifi = from.kind == PhonePeer::Wifi;
    switch (m.code) {
    case 0:
    case 200:
        if (wifi)
            helloFrom(from, m, m.code == 200);
        else
            drop();
        return;
    case 4:
        if (wifi)
            leaving(from, m);
        else
            drop();
        return;
    case 205:
    case 405:
        // Only the first answer of the dialed phone counts; a second one must not overturn a
        // result that may already have been acted on.
        if (!m_dialPending || from != m_dialPeer || m_dialResult != 0) {
            drop();
            return;
        }
        // The reason is stored before the result, since a non-zero result is what ends the wait.
        if (m.code == 405)
            m_dialError = m.msg;
        m_dialResult = m.code;
        return;
    case 206: {
        // A Bluetooth message needs no look-up, while over Wi-Fi the sender's address must be in
        // the online list. The list is locked for the search only, not while the host is called.
        bool online = !wifi;
        if (wifi) {
            QMutexLocker guard(&m_online.lock());
            for (const OnlinePhone& p : std::as_const(m_online.rows()))
                online = online || p.MOBILEIP == from.address;
        }
        if (!online || !isPhoneNumber(m.msg)) {
            drop();
            return;
        }
        // Remembered before the host is told, so that the states of this call from the same phone
        // are accepted from then on.
        m_hasIncomingPeer = true;
        m_incomingPeer = from;
        m_host.incomingCall(m.msg);
        m_host.addLog(QStringLiteral("收到了mobile的来电：") + m.msg);
        return;
    }
    case 301:
    case 306:
    case 309:
    case 501:
    case 506:
    case 509:
        if (wifi)
            offerAnswer(from, m.code);
        else
            drop();
        return;
    case 2050:
    case 2051:
    case 2060:
    case 2061:
        callState(from, m);
        return;
    case 900:
    case 906:
    case 907:
    case 912:
    case 914:
        if (wifi)
            drop();
        else
            bluetoothCode(m);
        return;
    default:
        drop();
        return;
    }
}

void PhoneMessageDispatcher::helloFrom(const PhonePeer& from, const PhoneMessage& m, bool answer)
{
    // The name must not be empty because the online list is later searched and cleared by it.
    if (m.equip.isEmpty() || !fromHelloNetworks(from)) {
        drop();
        return;
    }
    // Only a question is answered. Answering an answer as well could keep both sides replying to
    // each other.
    if (answer)
        m_testCount = 1;
    else
        m_host.answerHello(from.address);
    m_handOk = true;
    // Added before the status is shown, so that the display includes this phone.
    m_online.add(from.address, m.equip);
    m_host.showOnlineStatus();
    m_host.addLog(m.equip + QStringLiteral("已连接。"));
    // From now on this address passes fromHelloNetworks even when a later hello goes to other
    // networks.
    m_history.remember(from.address);
    m_host.beep();
    m_appVersion = m.msg.left(kMaxVersion);
    // lParam: the answering phone's IPv4 address, so that a window waiting for one phone can
    // tell it from the others.
    if (answer)
        WindowMessage::post(m_host.callWindow(), WM_PHONE_HANDSHAKE, 0,
                            qintptr(QHostAddress(from.address).toIPv4Address()));
}

void PhoneMessageDispatcher::leaving(const PhonePeer& from, const PhoneMessage& m)
{
    // Only the phone itself says that it leaves.
    bool known = false;
    {
        QMutexLocker guard(&m_online.lock());
        for (const OnlinePhone& p : std::as_const(m_online.rows()))
            known = known || (p.MOBILEEQUIP == m.equip && p.MOBILEIP == from.address);
    }
    if (!known) {
        drop();
        return;
    }
    m_online.remove(m.equip);
    m_host.showOnlineStatus();
    m_host.addLog(m.equip + QStringLiteral("已断开。"));
    m_host.beep();
}

void PhoneMessageDispatcher::offerAnswer(const PhonePeer& from, int code)
{
    // The index is valid because the dispatcher passes on only codes ending in 01, 06 or 09.
    OfferState& offer = m_offers[offerOf(code)];
    if (!offer.to.contains(from.address)) {
        drop();
        return;
    }
    // The 3xx codes accept and the 5xx codes refuse. Both flags can be set when several phones
    // were asked and answer differently; m_lastIp keeps the last one that accepted.
    if (code < 500) {
        m_lastIp = from.address;
        offer.accepted = true;
    } else {
        offer.refused = true;
    }
}

void PhoneMessageDispatcher::callState(const PhonePeer& from, const PhoneMessage& m)
{
    if (!fromCallPeer(from)) {
        drop();
        return;
    }
    QObject* window = m_host.callWindow();
    if (m.code == 2050 || m.code == 2051) {
        // The call is over: nothing more of it is believed.
        m_dialPending = false;
        // Done before the window is looked at, so the call ends here even if no window is there to
        // be told.
        m_hasIncomingPeer = false;
    }
    switch (m.code) {
    case 2050:
        if (!window)
            return;
        m_host.addLog(QStringLiteral("挂断。"));
        // A message text of 75 is posted as wParam 10 and lParam 75. Any text that is not a plain
        // number is posted as 0 and 0, so the window can tell a reported time from none.
        if (isWholeNumber(m.msg))
            WindowMessage::post(window, WM_CALL_ENDED, kTalkTimeReported, m.msg.toLongLong());
        else
            WindowMessage::post(window, WM_CALL_ENDED, 0, 0);
        m_host.clearCallWindow();
        return;
    case 2051:
        if (!window)
            return;
        m_host.addLog(QStringLiteral("来电挂断."));
        // The window gets two messages: one for the incoming call and the general one for the end
        // of a call.
        WindowMessage::post(window, WM_INCOMING_CALL_ENDED);
        WindowMessage::post(window, WM_CALL_ENDED, 0, 0);
        m_host.clearCallWindow();
        return;
    // Being connected or dialing ends nothing, so the peer stays accepted and further states can
    // follow.
    case 2060:
        WindowMessage::post(window, WM_CALL_CONNECTED);
        return;
    case 2061:
        WindowMessage::post(window, WM_CALL_DIALING);
        return;
    default:
        return;
    }
}

void PhoneMessageDispatcher::bluetoothCode(const PhoneMessage& m)
{
    // These two are replies and carry no name to decode, so they are handled before the Base64
    // step.
    if (m.code == 912 || m.code == 914) {
        m_host.blueReply(m.code);
        if (m.code == 914)
            m_host.addLog(QStringLiteral("短信发送失败：") + m.msg);
        return;
    }
    // The phone's Bluetooth name comes as Base64 of its bytes.
    const bool ascii = std::all_of(m.equip.cbegin(), m.equip.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // Decoding stops at the first bad character instead of skipping it, so a damaged name is
    // dropped and not shown half decoded.
    const auto decoded = QByteArray::fromBase64Encoding(m.equip.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!ascii || !decoded) {
        drop();
        return;
    }
    // Cut after decoding, so the limit counts characters of the name and not of its Base64 form.
    const QString name = PhoneUdpMessage::textOf(*decoded).left(PhoneUdpMessage::kMaxEquip);
    m_host.bluePhoneName(name);
    // The handshake goes in steps: 907 is answered with 900, 900 with 906, and 906 from the phone
    // confirms the connection.
    switch (m.code) {
    case 907:
        m_host.addLog(name + QStringLiteral("蓝牙发出第一次请求，PC端开始应答。"));
        m_host.blueAnswer(900);
        return;
    case 900:
        m_host.addLog(name + QStringLiteral("蓝牙发出握手请求，PC端开始应答。"));
        m_host.blueAnswer(906);
        return;
    default:   // 906
        m_host.blueConnected(name);
        return;
    }
}
