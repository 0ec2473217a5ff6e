#pragma once
// The Wi-Fi link's setting: the device rig (program folder, waits at a twentieth) with the phone
// kind "安卓(Wifi)", fake phone apps on 127.0.0.2, 127.0.0.3, ... (remembered in MobileHis.ini, as
// the hello reaches them there), the PC's local address 127.0.0.1 unless a test gives others, the
// phone links over the device links, and the beeps counted.
#include "DeviceRig.h"
#include "FakePhoneApp.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneAppLinks.h"
#include "phonelink/PhoneHistory.h"
#include "phonelink/PhoneMessageDispatcher.h"
#include "phonelink/PhoneTcpSession.h"
#include "phonelink/WifiPhoneLink.h"

#include <QFile>
#include <memory>
#include <vector>

namespace testsupport {

class WifiRig {
public:
    // count phones at 127.0.0.2 on; local: the PC's addresses the hello is built from.
    explicit WifiRig(int count, QStringList local = {QStringLiteral("127.0.0.1")},
                     const QString& mobileType = QStringLiteral("安卓(Wifi)"))
    {
        for (int i = 0; i < count; ++i)
            add(QStringLiteral("127.0.0.%1").arg(i + 2));
        DeviceLinks::setLocalAddressSource([local] { return local; });
        PortSettings s;
        s.mobileType = mobileType;
        devices.set(s);
        PhoneAppLinks::setBeepSound([this] { ++beeps; });
    }
    ~WifiRig()
    {
        app.reset();
        devices.links.reset();
        phones.clear();
        PhoneAppLinks::setBeepSound({});
        DeviceLinks::setLocalAddressSource({});
        PhoneTcpSession::setPort(30888);
    }

    // A phone on that address, on the port of the others (the first one picks a free port).
    FakePhoneApp& add(const QString& address)
    {
        phones.push_back(std::make_unique<FakePhoneApp>(address, phones.empty() ? 0 : phones.front()->port()));
        PhoneTcpSession::setPort(phones.front()->port());
        return *phones.back();
    }
    FakePhoneApp& operator[](int i) { return *phones[size_t(i)]; }

    // MobileHis.ini with these addresses (by default every phone's), the links made over the
    // device links and started; true once the start-up reported.
    bool start(const QStringList& remembered = {"*"})
    {
        QStringList lines = remembered;
        if (lines == QStringList{"*"}) {
            lines.clear();
            for (const auto& p : phones)
                lines << p->address();
        }
        devices.folder.writeFile(PhoneHistory::fileName(), lines.join("\r\n").toUtf8());
        DeviceLinks& l = devices.make();
        app = std::make_unique<PhoneAppLinks>(l, LinkKeys(LinkKeys::kDefaultMessageKey, LinkKeys::kDefaultSessionKey));
        wifi().LoadPhoneHistory();
        return devices.start(l);
    }
    // start() and wait until every phone is online.
    bool startAndFind()
    {
        return start() && QTest::qWaitFor([this] { return int(wifi().onlinePhones().size()) == int(phones.size()); }, 5000);
    }

    DeviceLinks& links() { return *devices.links; }
    WifiPhoneLink& wifi() { return app->wifi(); }
    PhoneMessageDispatcher& dispatcher() { return app->dispatcher(); }
    QStringList log() const { return devices.links->logLines(); }

    DeviceRig devices;
    std::vector<std::unique_ptr<FakePhoneApp>> phones;
    std::unique_ptr<PhoneAppLinks> app;
    int beeps = 0;
};

} // namespace testsupport
