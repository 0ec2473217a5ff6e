#pragma once
// What the customer form needs of the Wi-Fi phone link to dial through a phone directly: whether
// a phone answered the last hello, a new hello, the phones online now and the dial command. The
// Wi-Fi link installs its own for as long as it runs. Until then the device links answer what
// they hold (their hello hooks and the table of phones online, which only the Wi-Fi link fills),
// so the direct dial says that there is no Wi-Fi connection.
#include <QString>
#include <QStringList>

class WifiDirectDial {
public:
    virtual ~WifiDirectDial() = default;

    // TFSmsState.GetMobileHandOk: a phone answered since the last hello.
    virtual bool GetMobileHandOk() = 0;
    // TFSmsState.HandToMobile: say hello to the phones again; false when there is no link to say
    // it with (nothing is then worth waiting for).
    virtual bool HandToMobile() = 0;
    // The names (MOBILEEQUIP) of kMT_OnlineMobile in table order, read under the table's lock.
    virtual QStringList onlinePhones() = 0;
    // TFSmsState.DirectDialWifi: has the phone of that name dial the dial string.
    virtual bool DirectDialWifi(const QString& phone, const QString& dialString) = 0;

    // The link installed, else the device links' answers.
    static WifiDirectDial* current();
    static void install(WifiDirectDial* link);   // null: none
};
