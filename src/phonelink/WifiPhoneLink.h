#pragma once
// The dialer app on the phones of the office network, over UDP: the service bound to the phone
// app's port, the hello (a broadcast per local IPv4 network and the remembered addresses,
// repeated every 2 s while no phone answers, three times at most), the dial, the hang-up, the
// download offers and the leave message. What the phones send goes to the dispatcher; the phones
// online are kMT_OnlineMobile of the device links.
//
// Main thread only: the socket's datagrams arrive there, every send goes out from there.
//
// How other parts of the program use it (all on the main thread):
//   WifiPhoneLink* wifi = WifiPhoneLink::instance();   // null while the outbox window is not there
//   Find the phones:   wifi->HandToMobile(); then wait (Wait::until) for wifi->GetMobileHandOk().
//   Phones online:     wifi->onlinePhones(), or DeviceLinks::kMT_OnlineMobile() under its lock.
//   A download offer:  wifi->setReadCallsFalse(); wifi->BroadToMobile(WifiPhoneLink::OfferCalls, msg);
//                      poll wifi->getEnreadCalls() (accepted) and wifi->getDisreadCalls() (refused),
//                      then open a PhoneTcpSession to wifi->GetLastIp(), the phone that accepted.
//                      The same with OfferSms / getEnreadSms … and OfferPhoneBook / getEnreadPb ….
//   The app's version: wifi->GetWifiApp() (hang-up needs "2.6" or later).
//   Forget the remembered phone addresses: wifi->ClearPhoneHistory().
// Tests: PhoneTcpSession::setPort() gives the port of both the UDP service and the TCP sessions,
// DeviceLinks::setLocalAddressSource() the local addresses the hello is built from.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class DeviceLinks;
class PhoneHistory;
class PhoneMessageDispatcher;
class QHostAddress;
class QTimer;
class QUdpSocket;

class WifiPhoneLink : public QObject {
    Q_OBJECT
public:
    // The commands that offer a download (SCMD); the phone answers 300 + n (accepted) or 500 + n.
    enum Offer { OfferSms = 1, OfferPhoneBook = 6, OfferCalls = 9 };

    WifiPhoneLink(DeviceLinks& links, PhoneMessageDispatcher& dispatcher, PhoneHistory& history,
                  QByteArray messageKey, QObject* parent = nullptr);
    ~WifiPhoneLink() override;

    // The link of the outbox window while it lives, else null.
    static WifiPhoneLink* instance();

    // Binds the service to the port on every local address, broadcasts allowed; false when the
    // port cannot be had (the start-up says so).
    bool StartUdpService(quint16 port);
    void StopUdpService();
    bool serviceBound() const;

    // tmr_Hand: the hello repeater.
    void startHello();
    void stopHello();
    bool helloRunning() const;
    void tmr_HandTimer();

    // The hello to every phone; the answers fill kMT_OnlineMobile.
    void HandToMobile();
    // The hello to one phone by its address, with that pairing code (the link settings' test of
    // an iPhone); its answer reaches the registered call window as WM_PHONE_HANDSHAKE with the
    // phone's address in lParam.
    void HelloTo(const QString& address, const QString& pairingCode);
    // A phone answered the hello (or said hello itself) since the last HandToMobile.
    bool GetMobileHandOk() const;
    // FTestCount: 1 once a phone answered the last hello.
    int helloAnswers() const;
    // The names of the phones online (MOBILEEQUIP), in the table's order.
    QStringList onlinePhones() const;
    // The hello's destinations: the /24 broadcast address of each local IPv4 address (the rule
    // "a.b.c.255"), then the remembered addresses.
    static QStringList helloTargets(const QStringList& localAddresses, const QStringList& remembered);

    void SendUdpMsg(const QString& AIp, const QString& AUdpMsg);
    // The PC message with ACmd, the pairing code and AMsg to every phone online, 20 ms apart.
    // An offer (OfferSms, OfferPhoneBook, OfferCalls) is answered only by the phones it went to.
    void BroadToMobile(int ACmd, const QString& AMsg);
    bool DialWifi(const QString& AMobileName, const QString& ANum, QString& ErrMsg);
    bool DirectDialWifi(const QString& AMobileName, const QString& ANum);
    // The same to a phone known by its address (the iPhone test dials the phone it greeted).
    bool DirectDialAddress(const QString& address, const QString& ANum);
    bool EndCallWifi(const QString& AMobileName, QString& ErrMsg);
    // At the end of the program: every phone online is told that the PC leaves.
    void SendLeaveToPhones();
    // "手机未连接；" or the names online and "已连接；", into the status bars and the log.
    void ShowOnlineStatus();

    // The app version the last hello brought.
    QString GetWifiApp() const;
    // The address of the last phone that accepted an offer.
    QString GetLastIp() const;
    // The answers to the offers: accepted (3xx), refused (5xx), and both cleared before an offer.
    bool getEnreadSms() const;
    bool getDisreadSms() const;
    void setReadSmsFalse();
    bool getEnreadPb() const;
    bool getDisreadPb() const;
    void setReadPbFalse();
    bool getEnreadCalls() const;
    bool getDisreadCalls() const;
    void setReadCallsFalse();

    // KM_MobileHis in MobileHis.ini of the program folder: read at the outbox window's creation,
    // written at its end when it changed; cleared (and the file emptied) on the user's word.
    void LoadPhoneHistory();
    void SavePhoneHistory();
    void ClearPhoneHistory();

    // The receive handler: one datagram and its sender.
    void IdUDPServer1UDPRead(const QByteArray& datagram, const QHostAddress& sender);

private:
    void readDatagrams();
    // The address of the phone of that name, under the table's lock; empty when it is not online.
    QString addressOf(const QString& name) const;
    void sendToPhones(int command, const QString& msg);
    QString historyFile() const;

    DeviceLinks& m_links;
    PhoneMessageDispatcher& m_dispatcher;
    PhoneHistory& m_history;
    QByteArray m_messageKey;
    QUdpSocket* IdUDPServer1 = nullptr;
    quint16 m_port = 0;
    QTimer* tmr_Hand;
    int m_helloAttempts = 0;
};
