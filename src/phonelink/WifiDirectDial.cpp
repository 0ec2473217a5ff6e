/*
 * Gives callers one access point for dialling through a phone, whether or not a Wi-Fi link is
 * installed. current() returns the installed link or a fallback that reads from DeviceLinks. The
 * fallback asks for the instance on each call and keeps no state, so it also works before
 * DeviceLinks exists and then reports no phones.
 */
#include "phonelink/WifiDirectDial.h"

#include "common/CommandRegistry.h"
#include "phonelink/DeviceLinks.h"

#include <QMutexLocker>

namespace {
WifiDirectDial* g_link = nullptr;

// The device links as they stand before the Wi-Fi link: its hooks when set, the phones online,
// and no dial command of its own.
class DeviceLinksDial : public WifiDirectDial {
public:
    bool GetMobileHandOk() override
    {
        DeviceLinks* links = DeviceLinks::instance();
        // An unset hook counts as no answer; calling an empty std::function would throw.
        return links && links->phoneAppHooks().helloAnswers && links->phoneAppHooks().helloAnswers() > 0;
    }
    bool HandToMobile() override
    {
        DeviceLinks* links = DeviceLinks::instance();
        if (!links || !links->phoneAppHooks().HandToMobile)
            return false;
        links->phoneAppHooks().HandToMobile();
        return true;
    }
    QStringList onlinePhones() override
    {
        QStringList names;
        if (DeviceLinks* links = DeviceLinks::instance()) {
            OnlinePhones& online = links->kMT_OnlineMobile();
            // The lock is held while the names are copied out, so the caller gets a list that
            // later changes to the table do not touch.
            QMutexLocker guard(&online.lock());
            for (const OnlinePhone& p : std::as_const(online.rows()))
                names << p.MOBILEEQUIP;
        }
        return names;
    }
    bool DirectDialWifi(const QString& phone, const QString& dialString) override
    {
        CommandRegistry::run(QStringLiteral("DirectDialWifi"), nullptr,
                             {{QStringLiteral("caption"), QStringLiteral("通过手机直接拨号")},
                              {QStringLiteral("phone"), phone},
                              {QStringLiteral("dialString"), dialString}});
        // False whatever the command did, as its result is not looked at here.
        return false;
    }
};
} // namespace

WifiDirectDial* WifiDirectDial::current()
{
    static DeviceLinksDial deviceLinks;
    // The fallback is a static local, created on first use, so the returned pointer is never null.
    return g_link ? g_link : &deviceLinks;
}

// The link is not owned. Its installer must pass null before destroying it, otherwise current()
// would return a dangling pointer.
void WifiDirectDial::install(WifiDirectDial* link) { g_link = link; }
