#pragma once
// What the dial windows and the customer form ask of the dialer app on a phone linked over Wi-Fi
// or Bluetooth: whether a phone is there, a new hello, which phones are online, dial (waiting for
// the phone's answer, or not), hang up and the app's version. The program installs the phone
// links' implementation at start; until one is installed, no phone is linked, so the windows say
// that the phone is not connected and send nothing.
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

    // Wi-Fi (GetMobileHandOk, HandToMobile, kMT_OnlineMobile, DialWifi, DirectDialWifi,
    // EndCallWifi, GetWifiApp).
    virtual bool GetMobileHandOk() const { return false; }
    // Says hello to the phones again; false when there is no link to say it with (nothing is then
    // worth waiting for).
    virtual bool HandToMobile() { return false; }
    // The names (MOBILEEQUIP) of the phones online, read under the table's lock; error says why
    // the table could not be read.
    virtual QStringList onlinePhones(QString* error = nullptr) const
    {
        Q_UNUSED(error);
        return {};
    }
    // True when the phone accepted the dial; else error says why.
    virtual bool DialWifi(const QString& phone, const QString& number, QString* error);
    // Has the phone dial without waiting for its answer; false when it is not online.
    virtual bool DirectDialWifi(const QString& phone, const QString& number)
    {
        Q_UNUSED(phone);
        Q_UNUSED(number);
        return false;
    }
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
