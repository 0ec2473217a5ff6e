/*
 * Ties the two phone links to the rest of the program in both directions. Incoming messages go
 * from a link to the shared dispatcher, which calls Host, and Host passes the effect on to the
 * device links, the Wi-Fi link or the Bluetooth link. Outgoing requests come from DeviceLinks
 * through the hooks set by installHooks. The hooks hold plain pointers to the links, so they must
 * be taken out before the links are destroyed.
 */
#include "phonelink/PhoneAppLinks.h"

#include "phonelink/BlueLink.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneHistory.h"
#include "phonelink/PhoneMessageDispatcher.h"
#include "phonelink/PhoneUdpMessage.h"
#include "phonelink/WifiPhoneLink.h"

#include <QApplication>
#include <QTimer>

namespace {
PhoneAppLinks* g_instance = nullptr;
// The dispatcher reads the same code from a phone as the answer to a hello.
constexpr int kHelloAnswer = 200;

// A function-local static, so a sound can be set before an instance exists and stays set after it
// is gone.
std::function<void()>& beepSound()
{
    static std::function<void()> sound;
    return sound;
}
} // namespace

// What the messages of the phones make happen beyond the dispatcher's own state.
class PhoneAppLinks::Host : public PhoneMessageHost {
public:
    // Keeps only the reference: the owner is still being constructed here and its links do not
    // exist yet, so they are looked up when a message arrives.
    explicit Host(PhoneAppLinks& owner) : m_owner(owner) {}

    void addLog(const QString& line) override { m_owner.m_links.addLog(line); }
    void beep() override { m_owner.beep(); }
    void showOnlineStatus() override { m_owner.m_wifi->ShowOnlineStatus(); }
    void answerHello(const QString& address) override
    {
        m_owner.m_wifi->SendUdpMsg(address, PhoneUdpMessage::pcText(kHelloAnswer, m_owner.m_dispatcher->pairingCode()));
    }
    void incomingCall(const QString& number) override { m_owner.m_links.phoneAppIncoming(number); }
    QObject* callWindow() override { return m_owner.m_links.callEvents().dialupHandle(); }
    void clearCallWindow() override { m_owner.m_links.SetDialupHandle(nullptr); }
    void bluePhoneName(const QString& name) override { m_owner.m_blue->setMobileBlueName(name); }
    void blueAnswer(int command) override { m_owner.m_blue->answerHandshake(command); }
    void blueConnected(const QString& name) override { m_owner.m_blue->phoneConfirmed(name); }
    void blueReply(int code) override { m_owner.m_links.setLastBlueReply(code); }

private:
    PhoneAppLinks& m_owner;
};

// The members are built in the order of their declaration, which matters: the dispatcher takes the
// host and the history, and both links take the dispatcher. Destruction runs the other way round,
// so the links go before what they refer to.
PhoneAppLinks::PhoneAppLinks(DeviceLinks& links, const LinkKeys& keys, QObject* parent)
    : QObject(parent), m_links(links), m_history(std::make_unique<PhoneHistory>()),
      m_host(std::make_unique<Host>(*this)),
      m_dispatcher(std::make_unique<PhoneMessageDispatcher>(*m_host, links.kMT_OnlineMobile(), *m_history)),
      m_wifi(std::make_unique<WifiPhoneLink>(links, *m_dispatcher, *m_history, keys.messageKey())),
      m_blue(std::make_unique<BlueLink>(links, *m_dispatcher, keys.messageKey())), TmtBeep(new QTimer(this))
{
    TmtBeep->setObjectName(QStringLiteral("TmtBeep"));
    TmtBeep->setSingleShot(true);
    // With a zero interval the timer fires once control is back in the event loop, and starting it
    // again before that only restarts it: three beep() calls in a row sound once.
    TmtBeep->setInterval(0);
    connect(TmtBeep, &QTimer::timeout, this, [] {
        if (beepSound())
            beepSound()();
        else
            QApplication::beep();
    });
    installHooks();
    g_instance = this;
}

PhoneAppLinks::~PhoneAppLinks()
{
    // Cleared only if it still points here, so that a newer instance is not forgotten.
    if (g_instance == this)
        g_instance = nullptr;
    // Empty hooks go in first because the old ones point to the links. Bluetooth is then stopped
    // while the dispatcher it hands messages to still exists.
    m_links.setPhoneAppHooks({});
    m_blue->stop();
}

PhoneAppLinks* PhoneAppLinks::instance() { return g_instance; }

void PhoneAppLinks::beep() { TmtBeep->start(); }

void PhoneAppLinks::setBeepSound(std::function<void()> sound) { beepSound() = std::move(sound); }

void PhoneAppLinks::installHooks()
{
    // The lambdas capture the links themselves, not this object; the pointers hold until the
    // destructor replaces the hooks.
    WifiPhoneLink* wifi = m_wifi.get();
    BlueLink* blue = m_blue.get();
    DeviceLinks::PhoneAppHooks h;
    h.StartUdpService = [wifi](quint16 port) { return wifi->StartUdpService(port); };
    h.startHello = [wifi] { wifi->startHello(); };
    h.stopHello = [wifi] { wifi->stopHello(); };
    h.bluetoothSetup = [blue] { blue->SetupBluetooth(); };
    h.HandToMobile = [wifi] { wifi->HandToMobile(); };
    h.helloAnswers = [wifi] { return wifi->helloAnswers(); };
    h.LoadPhoneHistory = [wifi] { wifi->LoadPhoneHistory(); };
    h.SendLeaveToPhones = [wifi] { wifi->SendLeaveToPhones(); };
    h.StopUdpService = [wifi] { wifi->StopUdpService(); };
    h.SavePhoneHistory = [wifi] { wifi->SavePhoneHistory(); };
    h.stopBluetooth = [blue] { blue->stop(); };
    h.GetBlueIsConnected = [blue] { return blue->GetBlueIsConnected(); };
    h.SendBlueFrame = [blue](const QString& hex) { return blue->SendBlueFrame(hex); };
    h.pairingCode = [] { return LinkKeys::bluePairingCode(); };
    m_links.setPhoneAppHooks(std::move(h));
}
