#pragma once
// The Bluetooth link's setting: the device rig with the phone kind "安卓蓝牙", the stand-in stack
// (an adapter, the scripted phone paired and stored in the settings), the pairing code 123 on
// both sides, and the phone links over the device links.
#include "DeviceRig.h"
#include "FakeBluetooth.h"
#include "phonelink/BlueLink.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneAppLinks.h"

#include <QSqlQuery>

namespace testsupport {

class BlueRig {
public:
    static constexpr const char* kPhone = "AA:BB:CC:DD:EE:01";

    explicit BlueRig(bool fakeStack = true)
    {
        if (fakeStack)
            BluetoothStack::install(std::make_unique<FakeBluetoothStack>(state));
        LinkKeys::setBluePairingCode(QStringLiteral("123"));
        PortSettings s;
        s.mobileType = QStringLiteral("安卓蓝牙");
        devices.set(s);
        phone = std::make_unique<FakeBluePhone>(state, QString::fromLatin1(kPhone));
        state->paired = QList<BluetoothDevice>{{QStringLiteral("红米手机"), QString::fromLatin1(kPhone),
                                                {QStringLiteral("{0000110A-0000-1000-8000-00805F9B34FB}"),
                                                 BlueLink::kServiceUuid}}};
        storeAddress(QString::fromLatin1(kPhone));
    }
    ~BlueRig()
    {
        app.reset();
        devices.links.reset();
        phone.reset();
        BluetoothStack::install(nullptr);
        LinkKeys::setBluePairingCode({});
    }

    // COMMEMO, the paired phone of the settings.
    static void storeAddress(const QString& address)
    {
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.prepare(QStringLiteral("UPDATE S_ComSetup SET COMMEMO = ?"));
        q.addBindValue(address.isNull() ? QVariant() : QVariant(address));
        QVERIFY(q.exec());
        DM_ADOConn->SelectComSetup();
    }
    static QVariant storedAddress()
    {
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.exec(QStringLiteral("SELECT COMMEMO FROM S_ComSetup"));
        return q.next() ? q.value(0) : QVariant();
    }

    // The links made and the start-up run: for this phone kind, the Bluetooth set-up.
    void setup()
    {
        DeviceLinks& l = devices.make();
        app = std::make_unique<PhoneAppLinks>(l, LinkKeys(LinkKeys::kDefaultMessageKey, LinkKeys::kDefaultSessionKey));
        l.DoInitTrd();
    }
    // setup(), the PC's handshake request received, the phone connected to the PC and the
    // handshake 900/906 run until the link is up.
    bool linkUp()
    {
        setup();
        if (!QTest::qWaitFor([this] { return phone->commands().contains(900); }, 3000) || !phone->connectToPc())
            return false;
        phone->say(900);
        return QTest::qWaitFor([this] { return blue().GetBlueIsConnected(); }, 3000);
    }

    BlueLink& blue() { return app->bluetooth(); }
    QStringList log() const { return devices.links->logLines(); }
    bool logHas(const QString& line) const { return log().contains(line); }

    DeviceRig devices;
    std::shared_ptr<FakeBluetoothState> state = std::make_shared<FakeBluetoothState>();
    std::unique_ptr<FakeBluePhone> phone;
    std::unique_ptr<PhoneAppLinks> app;
};

} // namespace testsupport
