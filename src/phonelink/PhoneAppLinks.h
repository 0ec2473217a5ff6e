#pragma once
// The links to the dialer app on the phones, over Wi-Fi and over Bluetooth, as the outbox window
// holds them: the shared dispatcher with its state, the remembered phone addresses, the Wi-Fi
// link, the Bluetooth link and the beep that greets a phone. Created with the outbox window's
// device links, before their start-up, and installed into them as their phone-app hooks.
//
// Main thread; the Bluetooth link's own threads hand over to it.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class BlueLink;
class DeviceLinks;
class LinkKeys;
class PhoneHistory;
class PhoneMessageDispatcher;
class QTimer;
class WifiPhoneLink;

class PhoneAppLinks : public QObject {
    Q_OBJECT
public:
    PhoneAppLinks(DeviceLinks& links, const LinkKeys& keys, QObject* parent = nullptr);
    ~PhoneAppLinks() override;

    // The links of the outbox window while it lives, else null.
    static PhoneAppLinks* instance();

    WifiPhoneLink& wifi() { return *m_wifi; }
    BlueLink& bluetooth() { return *m_blue; }
    PhoneMessageDispatcher& dispatcher() { return *m_dispatcher; }
    PhoneHistory& history() { return *m_history; }

    // TmtBeep: one short beep, sounded from the timer so that a run of answers beeps once.
    void beep();
    // How the beep sounds (tests count it).
    static void setBeepSound(std::function<void()> sound);

private:
    class Host;
    void installHooks();

    DeviceLinks& m_links;
    std::unique_ptr<PhoneHistory> m_history;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<PhoneMessageDispatcher> m_dispatcher;
    std::unique_ptr<WifiPhoneLink> m_wifi;
    std::unique_ptr<BlueLink> m_blue;
    QTimer* TmtBeep;
};
