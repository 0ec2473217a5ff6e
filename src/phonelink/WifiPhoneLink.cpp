/*
 * Talks to the phone apps by UDP through a single socket that both sends and receives. Outgoing
 * commands are turned into text, enciphered and sent in SendUdpMsg(); incoming datagrams are
 * deciphered and passed to the dispatcher, which keeps track of hellos, offers and dial answers.
 * For that reason the dispatcher is told about a hello, an offer or a dial before the datagram
 * leaves. The phones come from the online table in DeviceLinks, read under its lock or as a
 * snapshot.
 */
#include "phonelink/WifiPhoneLink.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/LinkCipher.h"
#include "phonelink/OnlinePhones.h"
#include "phonelink/PhoneHistory.h"
#include "phonelink/PhoneMessageDispatcher.h"
#include "phonelink/PhoneUdpMessage.h"
#include "telephony/DialRules.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

namespace {
WifiPhoneLink* g_instance = nullptr;
const QString kWifiApple = QStringLiteral("苹果(Wifi)");
constexpr int kHelloAttempts = 3;
// These numbers go into the message text, so the phone app has to know the same values.
enum PcCommand { Hello = 0, Leave = 4, Dial = 5, HangUp = 50, HelloAnswer = 200 };
} // namespace

WifiPhoneLink::WifiPhoneLink(DeviceLinks& links, PhoneMessageDispatcher& dispatcher, PhoneHistory& history,
                             QByteArray messageKey, QObject* parent)
    : QObject(parent), m_links(links), m_dispatcher(dispatcher), m_history(history),
      m_messageKey(std::move(messageKey)), tmr_Hand(new QTimer(this))
{
    tmr_Hand->setObjectName(QStringLiteral("tmr_Hand"));
    connect(tmr_Hand, &QTimer::timeout, this, &WifiPhoneLink::tmr_HandTimer);
    g_instance = this;
}

WifiPhoneLink::~WifiPhoneLink()
{
    StopUdpService();
    // If a newer link has registered itself meanwhile, its entry stays.
    if (g_instance == this)
        g_instance = nullptr;
}

WifiPhoneLink* WifiPhoneLink::instance() { return g_instance; }

bool WifiPhoneLink::StartUdpService(quint16 port)
{
    // A second start replaces the socket. If binding then fails, the service is down, as the old
    // socket is already gone.
    StopUdpService();
    auto* socket = new QUdpSocket(this);
    socket->setObjectName(QStringLiteral("IdUDPServer1"));
    // Shared: a phone app running on this PC (an emulator) binds its own address on the port.
    if (!socket->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        delete socket;
        return false;
    }
    IdUDPServer1 = socket;
    // Remembered for sending too: the phones are addressed on the port this PC listens on.
    m_port = port;
    m_helloAttempts = 0;
    connect(IdUDPServer1, &QUdpSocket::readyRead, this, &WifiPhoneLink::readDatagrams);
    // Read once per start, and empty when the data module is missing. A code changed later needs a
    // restart or a direct call to the dispatcher.
    m_dispatcher.setPairingCode(DM_ADOConn ? DM_ADOConn->getRandcode() : QString());
    return true;
}

void WifiPhoneLink::StopUdpService()
{
    // The hello timer goes first, since its hellos need the socket.
    stopHello();
    if (IdUDPServer1) {
        IdUDPServer1->close();
        delete IdUDPServer1;
        IdUDPServer1 = nullptr;
    }
}

bool WifiPhoneLink::serviceBound() const { return IdUDPServer1 != nullptr; }

void WifiPhoneLink::startHello()
{
    // The first hello goes out after one interval, not at once; a caller who wants it immediately
    // calls HandToMobile().
    m_helloAttempts = 0;
    tmr_Hand->start(DeviceTimings::current().helloRepeat);
}

void WifiPhoneLink::stopHello() { tmr_Hand->stop(); }

bool WifiPhoneLink::helloRunning() const { return tmr_Hand->isActive(); }

void WifiPhoneLink::tmr_HandTimer()
{
    // Without an answer the ticks 1, 2 and 3 each say hello, and the third stops the timer. If a
    // phone answers between the first and the second tick, the second sends nothing and stops it.
    if (!m_dispatcher.GetMobileHandOk())
        HandToMobile();
    ++m_helloAttempts;
    if (m_helloAttempts >= kHelloAttempts || m_dispatcher.GetMobileHandOk())
        tmr_Hand->stop();
}

QStringList WifiPhoneLink::helloTargets(const QStringList& localAddresses, const QStringList& remembered)
{
    QStringList targets;
    // A network a.b.c. becomes the broadcast target a.b.c.255, listed once even if the PC has two
    // addresses in it. Local addresses that give no network are left out.
    for (const QString& a : localAddresses) {
        const QString network = PhoneMessageDispatcher::networkOf(a);
        if (!network.isEmpty() && !targets.contains(network + QStringLiteral("255")))
            targets << network + QStringLiteral("255");
    }
    // Remembered phones get a hello of their own, even where a broadcast covers their network.
    for (const QString& a : remembered)
        if (!targets.contains(a))
            targets << a;
    return targets;
}

void WifiPhoneLink::HandToMobile()
{
    if (!m_links.wifiServiceOn() || !serviceBound()) {
        // No hello can go out, so answers to an earlier one must not count as a current contact.
        m_dispatcher.clearHelloAnswers();
        m_links.addLog(QStringLiteral("手机类型没有选择Wifi或者PC没有连接路由器，无法通过Wifi方式握手。"));
        return;
    }
    const QStringList local = m_links.localAddresses();
    const QStringList remembered = m_history.addresses();
    QStringList prefixes;
    for (const QString& a : local)
        prefixes << PhoneMessageDispatcher::networkOf(a);
    // The dispatcher has to know about the hello, and the old online table has to be gone, before
    // the first datagram leaves; an answer that came earlier could be wiped again.
    m_dispatcher.helloSent(prefixes, remembered);
    m_links.kMT_OnlineMobile().clear();

    const QString hello = PhoneUdpMessage::pcText(Hello, m_dispatcher.pairingCode());
    // Just a note in the log; the hello still goes to the targets of all networks.
    if (local.size() > 1)
        m_links.addLog(QStringLiteral("本地连接存在%1个，可能会无法与手机握手。").arg(local.size()));
    for (const QString& target : helloTargets(local, remembered))
        SendUdpMsg(target, hello);
}

void WifiPhoneLink::HelloTo(const QString& address, const QString& pairingCode)
{
    // Unlike HandToMobile() this greets one phone, uses the code it is given, and leaves the
    // online table as it is.
    m_dispatcher.helloSentTo(address);
    SendUdpMsg(address, PhoneUdpMessage::pcText(Hello, pairingCode));
}

void WifiPhoneLink::SendUdpMsg(const QString& AIp, const QString& AUdpMsg)
{
    const QString prefix = QStringLiteral("与手机握手出错:\n\r");
    // Errors end up in the log and the caller learns nothing of them. Methods that return true
    // after sending therefore do not promise that the datagram went out.
    if (!IdUDPServer1) {
        m_links.addLog(prefix + QStringLiteral("手机服务没有启动。"));
        return;
    }
    QByteArray datagram;
    try {
        datagram = PhoneUdpMessage::encode(AUdpMsg, m_messageKey);
    } catch (const LinkCipherError& e) {
        m_links.addLog(prefix + e.text());
        return;
    }
    const QHostAddress to(AIp);
    // A text that is no address gives a null host and is logged itself. Otherwise anything but the
    // full size written is an error, including the -1 that Qt returns on failure.
    if (to.isNull() || IdUDPServer1->writeDatagram(datagram, to, m_port) != datagram.size())
        m_links.addLog(prefix + (to.isNull() ? AIp : IdUDPServer1->errorString()));
}

QString WifiPhoneLink::addressOf(const QString& name) const
{
    OnlinePhones& online = m_links.kMT_OnlineMobile();
    // The lock is held until the address has been copied into the result. The first row with
    // exactly this name wins, and an unknown name gives an empty string.
    QMutexLocker guard(&online.lock());
    for (const OnlinePhone& p : std::as_const(online.rows()))
        if (p.MOBILEEQUIP == name)
            return p.MOBILEIP;
    return {};
}

void WifiPhoneLink::sendToPhones(int command, const QString& msg)
{
    const QString text = PhoneUdpMessage::pcText(command, m_dispatcher.pairingCode(), msg);
    const int gap = DeviceTimings::current().phoneGap;
    bool first = true;
    // Works on a snapshot, so the table stays free for other users during the pauses. With three
    // phones there are two pauses, and the calling thread sleeps through them.
    for (const OnlinePhone& p : m_links.kMT_OnlineMobile().snapshot()) {
        if (!first)
            QThread::msleep(gap);
        first = false;
        SendUdpMsg(p.MOBILEIP, text);
    }
}

void WifiPhoneLink::BroadToMobile(int ACmd, const QString& AMsg)
{
    QStringList addresses;
    for (const OnlinePhone& p : m_links.kMT_OnlineMobile().snapshot())
        addresses << p.MOBILEIP;
    // Registered ahead of sending, so that a quick reply finds its offer.
    m_dispatcher.offerSent(ACmd, addresses);
    sendToPhones(ACmd, AMsg);
}

bool WifiPhoneLink::DialWifi(const QString& AMobileName, const QString& ANum, QString& ErrMsg)
{
    const QString address = addressOf(AMobileName);
    if (address.isEmpty()) {
        ErrMsg = QStringLiteral("没有找到该手机：") + ErrMsg;
        return false;
    }
    if (!DialRules::isDialable(ANum)) {
        ErrMsg = QStringLiteral("号码中有不能拨打的字符。");
        return false;
    }
    const bool apple = DM_ADOConn && DM_ADOConn->getMobileType() == kWifiApple;
    // The timeout text is prepared before the wait because its advice depends on the kind of
    // phone.
    ErrMsg = apple ? QStringLiteral("超时，请确定手机上的墨橙拨号工具界面是否切换在前台。")
                   : QStringLiteral("超时，请确定手机的拨号权限是否允许，手机是否休眠。");
    m_dispatcher.dialSent(PhonePeer::wifi(address));
    SendUdpMsg(address, PhoneUdpMessage::pcText(Dial, m_dispatcher.pairingCode(), ANum.trimmed()));
    // The wait begins even if SendUdpMsg() failed, as that failure is just logged.
    return m_dispatcher.awaitDialAnswer(ErrMsg);
}

bool WifiPhoneLink::DirectDialWifi(const QString& AMobileName, const QString& ANum)
{
    const QString address = addressOf(AMobileName);
    if (address.isEmpty()) {
        m_links.addLog(QStringLiteral("没有找到该手机：") + AMobileName);
        return false;
    }
    // This way of dialling does not wait for the phone's answer, in contrast to DialWifi().
    return DirectDialAddress(address, ANum);
}

bool WifiPhoneLink::DirectDialAddress(const QString& address, const QString& ANum)
{
    if (!DialRules::isDialable(ANum)) {
        m_links.addLog(QStringLiteral("号码中有不能拨打的字符。"));
        return false;
    }
    // Comes before the send, so that the dispatcher already knows which phone was asked when the
    // answer arrives.
    m_dispatcher.dialSent(PhonePeer::wifi(address));
    SendUdpMsg(address, PhoneUdpMessage::pcText(Dial, m_dispatcher.pairingCode(), ANum.trimmed()));
    return true;
}

bool WifiPhoneLink::EndCallWifi(const QString& AMobileName, QString& ErrMsg)
{
    const QString address = addressOf(AMobileName);
    if (address.isEmpty()) {
        ErrMsg = QStringLiteral("没有找到该手机：") + ErrMsg;
        return false;
    }
    SendUdpMsg(address, PhoneUdpMessage::pcText(HangUp, m_dispatcher.pairingCode()));
    // True means that the phone was found in the table, not that it hung up.
    return true;
}

void WifiPhoneLink::SendLeaveToPhones()
{
    // Without a socket the send would log one error per phone and the pauses would be for nothing.
    // Call this before StopUdpService(), which deletes the socket.
    if (!IdUDPServer1)
        return;
    sendToPhones(Leave, {});
    // Holds the caller back for a moment after the last datagram, before it can go on to shut the
    // service down.
    QThread::msleep(DeviceTimings::current().leaveWait);
}

void WifiPhoneLink::ShowOnlineStatus()
{
    QStringList names;
    for (const OnlinePhone& p : m_links.kMT_OnlineMobile().snapshot())
        names << p.MOBILEEQUIP;
    m_links.showPhoneStatus(names.isEmpty() ? QStringLiteral("手机未连接；")
                                            : names.join(QLatin1Char(',')) + QStringLiteral("已连接；"));
}

void WifiPhoneLink::readDatagrams()
{
    // One readyRead can stand for several datagrams, and Qt does not signal again while some are
    // left unread, so the queue is emptied here.
    while (IdUDPServer1 && IdUDPServer1->hasPendingDatagrams()) {
        // A datagram longer than any message of the app is cut here and then refused as a whole.
        const QNetworkDatagram d = IdUDPServer1->receiveDatagram(PhoneUdpMessage::kMaxDatagram + 1);
        if (!d.isValid())
            break;
        IdUDPServer1UDPRead(d.data(), d.senderAddress());
    }
}

void WifiPhoneLink::IdUDPServer1UDPRead(const QByteArray& datagram, const QHostAddress& sender)
{
    // An IPv4 sender as the phones are known by, also when the socket reports it mapped into IPv6.
    bool ok = false;
    const quint32 v4 = sender.toIPv4Address(&ok);
    QString text;
    // Datagrams that are not from IPv4 or cannot be decoded are counted and otherwise ignored,
    // without a log line: anything on the network can send to this port.
    if (!ok || !PhoneUdpMessage::decode(datagram, m_messageKey, &text)) {
        m_dispatcher.countDropped();
        return;
    }
    m_dispatcher.DispatchPhoneMessage(text, PhonePeer::wifi(QHostAddress(v4).toString()));
}

bool WifiPhoneLink::GetMobileHandOk() const { return m_dispatcher.GetMobileHandOk(); }
int WifiPhoneLink::helloAnswers() const { return m_dispatcher.helloAnswers(); }

QStringList WifiPhoneLink::onlinePhones() const
{
    QStringList names;
    for (const OnlinePhone& p : m_links.kMT_OnlineMobile().snapshot())
        names << p.MOBILEEQUIP;
    return names;
}

QString WifiPhoneLink::GetWifiApp() const { return m_dispatcher.GetWifiApp(); }
QString WifiPhoneLink::GetLastIp() const { return m_dispatcher.GetLastIp(); }

// BroadToMobile() tells the dispatcher of an offer; these methods read the reply to it, and the
// set...False methods clear it. Messages, phone book and calls are kept apart by the offer type.
bool WifiPhoneLink::getEnreadSms() const { return m_dispatcher.accepted(PhoneMessageDispatcher::SmsOffer); }
bool WifiPhoneLink::getDisreadSms() const { return m_dispatcher.refused(PhoneMessageDispatcher::SmsOffer); }
void WifiPhoneLink::setReadSmsFalse() { m_dispatcher.clearOffer(PhoneMessageDispatcher::SmsOffer); }
bool WifiPhoneLink::getEnreadPb() const { return m_dispatcher.accepted(PhoneMessageDispatcher::PhoneBookOffer); }
bool WifiPhoneLink::getDisreadPb() const { return m_dispatcher.refused(PhoneMessageDispatcher::PhoneBookOffer); }
void WifiPhoneLink::setReadPbFalse() { m_dispatcher.clearOffer(PhoneMessageDispatcher::PhoneBookOffer); }
bool WifiPhoneLink::getEnreadCalls() const { return m_dispatcher.accepted(PhoneMessageDispatcher::CallsOffer); }
bool WifiPhoneLink::getDisreadCalls() const { return m_dispatcher.refused(PhoneMessageDispatcher::CallsOffer); }
void WifiPhoneLink::setReadCallsFalse() { m_dispatcher.clearOffer(PhoneMessageDispatcher::CallsOffer); }

QString WifiPhoneLink::historyFile() const
{
    // An empty path stands for a missing data module, and loading and saving then do nothing.
    return DM_ADOConn ? DM_ADOConn->getApplicationPath() + QLatin1Char('/') + PhoneHistory::fileName() : QString();
}

void WifiPhoneLink::LoadPhoneHistory()
{
    if (!historyFile().isEmpty())
        m_history.load(historyFile());
}

void WifiPhoneLink::SavePhoneHistory()
{
    QString error;
    // The order matters: an unchanged history or an empty path ends the test before save() is
    // called, so the log line appears just after a failed save.
    if (m_history.changed() && !historyFile().isEmpty() && !m_history.save(historyFile(), &error))
        m_links.addLog(QStringLiteral("异常IN:") + error);
}

void WifiPhoneLink::ClearPhoneHistory()
{
    m_history.clear();
    // Saved right away, so that the cleared addresses do not come back with the next load.
    SavePhoneHistory();
}
