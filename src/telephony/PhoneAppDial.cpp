/*
 * Keeps the single installed set of phone links behind a static pointer and supplies the answers
 * used without one: dials fail, and EndCallWifi returns a text because an empty one would mean
 * success.
 */
#include "telephony/PhoneAppDial.h"

namespace {
std::unique_ptr<PhoneAppDial>& installed()
{
    static std::unique_ptr<PhoneAppDial> links;
    return links;
}
} // namespace

PhoneAppDial& PhoneAppDial::current()
{
    static PhoneAppDial none;
    return installed() ? *installed() : none;
}

// A reference from current() must not be kept across this call, because the replaced object is
// destroyed here.
void PhoneAppDial::install(std::unique_ptr<PhoneAppDial> links) { installed() = std::move(links); }

bool PhoneAppDial::DialWifi(const QString&, const QString&, QString* error)
{
    if (error)
        *error = notLinkedText();
    return false;
}

QString PhoneAppDial::EndCallWifi(const QString&) { return notLinkedText(); }

bool PhoneAppDial::DialBlue(const QString&, const QString&, QString* error)
{
    if (error)
        *error = notLinkedText();
    return false;
}
