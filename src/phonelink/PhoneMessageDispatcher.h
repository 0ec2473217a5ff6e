#pragma once
// DispatchPhoneMessage: what the PC does with a message of the dialer app, over Wi-Fi or over
// Bluetooth, and the state those messages set: the phones that answered the hello, the answer to
// a dial, the answers to the download offers, and the call states and incoming numbers handed on
// to the windows.
//
// A message is acted on only when its sender may send it: a hello (the phone's own or its answer)
// from the networks the hello went to, a dial's answer and the call's states from the phone the
// dial went to (or that reported the incoming call), an offer's answer from a phone that was
// offered, an incoming number from a phone online, the Bluetooth codes from the paired phone's
// own connection. A number must be digits; anything else is dropped and counted.
//
// Main thread only.
#include "phonelink/PhoneUdpMessage.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

class OnlinePhones;
class PhoneHistory;
class QObject;

// Where a message came from.
struct PhonePeer {
    enum Kind { Wifi, Bluetooth };
    Kind kind = Wifi;
    QString address;   // Wi-Fi: the sender's IPv4 address

    static PhonePeer wifi(const QString& address) { return {Wifi, address}; }
    static PhonePeer bluetooth() { return {Bluetooth, {}}; }
    bool operator==(const PhonePeer&) const = default;
};

// What the messages make happen outside the dispatcher's own state.
class PhoneMessageHost {
public:
    virtual ~PhoneMessageHost() = default;
    virtual void addLog(const QString& line) = 0;
    virtual void beep() = 0;
    // The online table changed: the status texts are built again.
    virtual void showOnlineStatus() = 0;
    // SCMD 200 to the phone that said hello by itself.
    virtual void answerHello(const QString& address) = 0;
    // IncomingKind "手机来电" and the incoming-call handling of the number.
    virtual void incomingCall(const QString& number) = 0;
    // The registered call window (SetDialupHandle), and its registration cleared.
    virtual QObject* callWindow() = 0;
    virtual void clearCallWindow() = 0;
    // Bluetooth: the phone's name as it reports it, the PC's handshake answer (900, or 906
    // which brings the link up once it is sent), the phone's confirmation, an SMS report.
    virtual void bluePhoneName(const QString& name) = 0;
    virtual void blueAnswer(int command) = 0;
    virtual void blueConnected(const QString& name) = 0;
    virtual void blueReply(int code) = 0;
};

class PhoneMessageDispatcher {
public:
    enum Offer { SmsOffer = 0, PhoneBookOffer = 1, CallsOffer = 2 };

    PhoneMessageDispatcher(PhoneMessageHost& host, OnlinePhones& online, PhoneHistory& history);

    // RAND of every message from now on, both ways: the Wi-Fi code of the settings, or the
    // Bluetooth code once the Bluetooth set-up ran.
    void setPairingCode(const QString& code) { m_pairingCode = code; }
    QString pairingCode() const { return m_pairingCode; }

    void DispatchPhoneMessage(const QString& text, const PhonePeer& from);
    // Messages that did not parse or whose sender or fields were refused; a link counts here
    // what it could not even read (no hex, no cipher text).
    int droppedMessages() const { return m_dropped; }
    void countDropped() { ++m_dropped; }

    // The hello: where it goes (the /24 prefixes "a.b.c." and the remembered addresses); the
    // answer counter and the flag are cleared.
    void helloSent(const QStringList& prefixes, const QStringList& addresses);
    // A hello to one more address (the link settings' iPhone test): its answer is believed too.
    void helloSentTo(const QString& address) { m_helloAddresses.insert(address); }
    void clearHelloAnswers() { m_testCount = 0; }
    bool GetMobileHandOk() const { return m_handOk; }
    int helloAnswers() const { return m_testCount; }
    QString GetWifiApp() const { return m_appVersion; }

    // A dial through that phone: its answer is awaited from it alone.
    void dialSent(const PhonePeer& to);
    int dialResult() const { return m_dialResult; }   // 0, 205 or 405
    QString dialError() const { return m_dialError; }
    // The phone's answer to the dial just sent, polled 60 times 50 ms apart (the windows stay
    // alive): 205 clears errMsg and is true; 405 puts the app's text into errMsg; without an
    // answer errMsg keeps the time-out text the caller put there.
    bool awaitDialAnswer(QString& errMsg);

    // An offer (SCMD 1, 6 or 9) went to these addresses.
    void offerSent(int command, const QStringList& addresses);
    bool accepted(Offer offer) const { return m_offers[offer].accepted; }
    bool refused(Offer offer) const { return m_offers[offer].refused; }
    void clearOffer(Offer offer);
    QString GetLastIp() const { return m_lastIp; }

    // Rules the dispatcher applies, for the links and the tests.
    static QString networkOf(const QString& address);   // "192.168.1." of "192.168.1.20"; empty if none
    static bool isPhoneNumber(const QString& text);
    static bool isWholeNumber(const QString& text);

private:
    struct OfferState {
        QSet<QString> to;
        bool accepted = false;
        bool refused = false;
    };

    bool drop();
    bool fromHelloNetworks(const PhonePeer& from) const;
    bool fromCallPeer(const PhonePeer& from) const;
    void helloFrom(const PhonePeer& from, const PhoneMessage& m, bool answer);
    void leaving(const PhonePeer& from, const PhoneMessage& m);
    void offerAnswer(const PhonePeer& from, int code);
    void callState(const PhonePeer& from, const PhoneMessage& m);
    void bluetoothCode(const PhoneMessage& m);
    static int offerOf(int code);

    PhoneMessageHost& m_host;
    OnlinePhones& m_online;
    PhoneHistory& m_history;
    QString m_pairingCode;
    int m_dropped = 0;

    bool m_handOk = false;
    int m_testCount = 0;
    QSet<QString> m_helloPrefixes;
    QSet<QString> m_helloAddresses;
    QString m_appVersion;

    int m_dialResult = 0;
    QString m_dialError;
    bool m_dialPending = false;
    PhonePeer m_dialPeer;
    bool m_hasIncomingPeer = false;
    PhonePeer m_incomingPeer;

    std::array<OfferState, 3> m_offers;
    QString m_lastIp;
};
