/*
 * Forwards dial requests to the Wi-Fi or Bluetooth link of the current PhoneAppLinks. The link is
 * looked up anew on each call and not stored, because it lives no longer than the outbox window.
 * Without one, queries give false or empty, and the dial calls that report an error fall back to
 * PhoneAppDial.
 */
#include "phonelink/PhoneLinkDial.h"

#include "phonelink/BlueLink.h"
#include "phonelink/PhoneAppLinks.h"
#include "phonelink/WifiPhoneLink.h"

namespace {
WifiPhoneLink* wifi()
{
    PhoneAppLinks* links = PhoneAppLinks::instance();
    return links ? &links->wifi() : nullptr;
}

BlueLink* blue()
{
    PhoneAppLinks* links = PhoneAppLinks::instance();
    return links ? &links->bluetooth() : nullptr;
}
} // namespace

bool PhoneLinkDial::GetMobileHandOk() const { return wifi() && wifi()->GetMobileHandOk(); }

bool PhoneLinkDial::HandToMobile()
{
    // Without a bound service the request is refused. True means only that it was passed to the
    // link; whether a phone has answered is asked with GetMobileHandOk.
    if (!wifi() || !wifi()->serviceBound())
        return false;
    wifi()->HandToMobile();
    return true;
}

QStringList PhoneLinkDial::onlinePhones(QString* error) const
{
    Q_UNUSED(error);
    return wifi() ? wifi()->onlinePhones() : QStringList();
}

bool PhoneLinkDial::DialWifi(const QString& phone, const QString& number, QString* error)
{
    if (!wifi())
        return PhoneAppDial::DialWifi(phone, number, error);
    // The link writes its text through a reference, while error may be null here, so a local
    // string stands between them.
    QString text;
    const bool ok = wifi()->DialWifi(phone, number, text);
    if (error)
        *error = text;
    return ok;
}

bool PhoneLinkDial::DirectDialWifi(const QString& phone, const QString& number)
{
    return wifi() && wifi()->DirectDialWifi(phone, number);
}

QString PhoneLinkDial::EndCallWifi(const QString& phone)
{
    if (!wifi())
        return PhoneAppDial::EndCallWifi(phone);
    QString error;
    // Turns the link's result into this interface's form, where an empty string means success.
    return wifi()->EndCallWifi(phone, error) ? QString() : error;
}

QString PhoneLinkDial::GetWifiApp() const { return wifi() ? wifi()->GetWifiApp() : QString(); }

bool PhoneLinkDial::GetBlueIsConnected() const { return blue() && blue()->GetBlueIsConnected(); }

bool PhoneLinkDial::DialBlue(const QString& phone, const QString& number, QString* error)
{
    if (!blue())
        return PhoneAppDial::DialBlue(phone, number, error);
    QString text;
    const bool ok = blue()->DialBlue(phone, number, text);
    if (error)
        *error = text;
    return ok;
}

bool PhoneLinkDial::EndCallBlue() { return blue() && blue()->EndCallBlue(); }
