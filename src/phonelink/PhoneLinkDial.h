#pragma once
// The dial windows' and the customer form's way to the dialer app: the Wi-Fi and Bluetooth links
// of the outbox window while it lives (PhoneAppLinks), else no phone. Installed once at start.
#include "telephony/PhoneAppDial.h"

class PhoneLinkDial : public PhoneAppDial {
public:
    bool GetMobileHandOk() const override;
    bool HandToMobile() override;
    QStringList onlinePhones(QString* error = nullptr) const override;
    bool DialWifi(const QString& phone, const QString& number, QString* error) override;
    bool DirectDialWifi(const QString& phone, const QString& number) override;
    QString EndCallWifi(const QString& phone) override;
    QString GetWifiApp() const override;

    bool GetBlueIsConnected() const override;
    bool DialBlue(const QString& phone, const QString& number, QString* error) override;
    bool EndCallBlue() override;
};
