#pragma once
// What the customer form needs of the Wi-Fi phone link to dial through a phone directly: whether
// a phone answered the last hello, a new hello, the phones online now and the dial command. The
// Wi-Fi link installs its own for as long as it runs; until then none is installed and no phone
// is online, so the direct dial says that there is no Wi-Fi connection.
#include <QString>
#include <QStringList>

class WifiDirectDial {
public:
    virtual ~WifiDirectDial() = default;

    // TFSmsState.GetMobileHandOk: a phone answered since the last hello.
    virtual bool GetMobileHandOk() = 0;
    // TFSmsState.HandToMobile: say hello to the phones again.
    virtual void HandToMobile() = 0;
    // The names (MOBILEEQUIP) of kMT_OnlineMobile in table order, read under the table's lock.
    virtual QStringList onlinePhones() = 0;
    // TFSmsState.DirectDialWifi: has the phone of that name dial the dial string.
    virtual bool DirectDialWifi(const QString& phone, const QString& dialString) = 0;

    // The link installed, or null.
    static WifiDirectDial* current();
    static void install(WifiDirectDial* link);   // null: none
};
