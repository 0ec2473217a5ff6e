#pragma once
// What the dial windows ask of the dialer app on a phone linked over Wi-Fi or Bluetooth: whether
// a phone is there, which phones are online, dial, hang up and the app's version. The phone
// links install their implementation at start; until one is installed, no phone is linked, so
// the dial windows say that the phone is not connected and send nothing.
#include <QString>
#include <QStringList>
#include <memory>

class PhoneAppDial {
public:
    virtual ~PhoneAppDial() = default;

    // The installed links, or the one without phones.
    static PhoneAppDial& current();
    // Replaces the installed links (null: back to none); the previous one is freed.
    static void install(std::unique_ptr<PhoneAppDial> links);

    // Wi-Fi (GetMobileHandOk, kMT_OnlineMobile, DialWifi, EndCallWifi, GetWifiApp).
    virtual bool GetMobileHandOk() const { return false; }
    // The names (MOBILEEQUIP) of the phones online, read under the table's lock; error says why
    // the table could not be read.
    virtual QStringList onlinePhones(QString* error = nullptr) const
    {
        Q_UNUSED(error);
        return {};
    }
    // True when the phone accepted the dial; else error says why.
    virtual bool DialWifi(const QString& phone, const QString& number, QString* error);
    // Empty when the phone took the hang-up, else the text for the status lines.
    virtual QString EndCallWifi(const QString& phone);
    virtual QString GetWifiApp() const { return {}; }

    // Bluetooth (GetBlueIsConnected, DialBlue, EndCallBlue).
    virtual bool GetBlueIsConnected() const { return false; }
    virtual bool DialBlue(const QString& phone, const QString& number, QString* error);
    virtual bool EndCallBlue() { return false; }

    // The text of a dial or hang-up that found no link.
    static QString notLinkedText() { return QStringLiteral("手机没有连接。"); }
};
