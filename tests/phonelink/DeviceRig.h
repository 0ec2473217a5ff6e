#pragma once
// The device tests' setting: a program folder with its data module, the phone port and the
// caller-id port as scripted modems, the device links over them, recorded message and input
// boxes, and the incoming calls that reach the pop-up's command. Waits run at a twentieth.
#include "common/CommandRegistry.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/DeviceTimings.h"
#include "platform/InputBox.h"
#include "support/ProgramFolder.h"
#include "support/PtyModem.h"
#include "support/UiHelpers.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <memory>

namespace testsupport {

struct PortSettings {
    QString comport;
    int rate = 115200;
    QString telPort;
    QString telRate = QStringLiteral("1200");
    QString equip = QStringLiteral("来电盒");
    QString mobileType = QStringLiteral("常规");
    QString disPreHeader = QStringLiteral("否");
};

class DeviceRig {
public:
    DeviceRig()
    {
        DeviceTimings::setCurrent(DeviceTimings::scaled(0.05));
        InputBox::setRecording(true);
        QVERIFY(folder.openDataModule());
        CommandRegistry::add(QStringLiteral("ShowIncomingCall"), [this](QWidget*, const QVariantMap& a) {
            calls.append(a.value(QStringLiteral("number")).toString() + QLatin1Char('|')
                         + a.value(QStringLiteral("kind")).toString());
        });
    }
    ~DeviceRig()
    {
        links.reset();
        CommandRegistry::remove(QStringLiteral("ShowIncomingCall"));
        InputBox::setRecording(false);
        DeviceTimings::setCurrent(DeviceTimings());
    }

    void set(const PortSettings& s)
    {
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.prepare(QStringLiteral("UPDATE S_ComSetup SET Comport = ?, ComRate = ?, TelPort = ?, TelRate = ?, "
                                 "PortType3 = ?, userDefField2 = ?, userDefField3 = ?"));
        for (const QVariant& v : {QVariant(s.comport), QVariant(s.rate), QVariant(s.telPort), QVariant(s.telRate),
                                  QVariant(s.equip), QVariant(s.mobileType), QVariant(s.disPreHeader)})
            q.addBindValue(v);
        QVERIFY(q.exec());
        DM_ADOConn->SelectComSetup();
    }
    // The phone port on the scripted phone modem, no caller-id modem.
    void phoneOnly(int rate = 115200)
    {
        PortSettings s;
        s.comport = phone.path();
        s.rate = rate;
        set(s);
    }

    DeviceLinks& make()
    {
        links = std::make_unique<DeviceLinks>();
        return *links;
    }
    // Runs the start-up and waits for its report.
    bool start(DeviceLinks& l)
    {
        bool reported = false;
        QObject::connect(&l, &DeviceLinks::initReported, &l, [&] { reported = true; });
        l.DoInitTrd();
        return QTest::qWaitFor([&] { return reported; }, 5000);
    }
    QStringList phoneCommands() const
    {
        QStringList out;
        for (QByteArray c : phone.received()) {
            while (c.endsWith('\r') || c.endsWith('\n'))
                c.chop(1);
            out.append(QString::fromLatin1(c));
        }
        return out;
    }

    ProgramFolder folder;
    MessageRecorder messages;
    PtyModem phone;
    PtyModem cid;
    std::unique_ptr<DeviceLinks> links;
    QStringList calls;
};

// One script per device kind.
inline void gsmModem(PtyModem& m)
{
    m.on(QStringLiteral("AT\\+CGMI"), {"\r\nWAVECOM MODEM\r\n\r\nOK\r\n"});
    m.on(QStringLiteral("AT\\+CLCC"), {"\r\nOK\r\n"});
    m.on(QStringLiteral("AT\\+CSCS=.*"), {"\r\nOK\r\n"});
    m.on(QStringLiteral("at\\+csca\\?"), {"\r\n+CSCA: \"+8613800100500\",145\r\n\r\nOK\r\n"});
    m.on(QStringLiteral("AT\\+CLIP=1"), {"\r\nOK\r\n"});
}

// An older phone on a data cable: no +CGMI and no +CLCC, echo on.
inline void serialPhone(PtyModem& m)
{
    m.setEcho(true);
    m.on(QStringLiteral("AT\\+CGMI"), {"\r\nERROR\r\n"});
    m.on(QStringLiteral("AT\\+GMI"), {"\r\nSony Ericsson\r\n\r\nOK\r\n"});
    m.on(QStringLiteral("AT\\+CLCC"), {"\r\nERROR\r\n"});
    m.on(QStringLiteral("AT\\+CLIP=1"), {"\r\nOK\r\n"});
}

// A CDMA fixed-wireless terminal: SMS as UCS2 hex on the command line, "+CMS:" before the OK.
inline void fixedWireless(PtyModem& m)
{
    m.on(QStringLiteral("AT\\+CGMI"), {"\r\nZTE\r\n\r\nOK\r\n"});
    m.on(QStringLiteral("AT\\+CLCC"), {"\r\nOK\r\n"});
    m.on(QStringLiteral("AT\\+CMGS=\\d+,[0-9A-F]+"), {"\r\n+CMS: 12\r\n", "\r\nOK\r\n"}, -1, 5);
}

// A plain FSK caller-id modem that knows the second of the enable commands.
inline void fskModem(PtyModem& m)
{
    m.on(QStringLiteral("AT"), {"\r\nOK\r\n"});
    m.on(QStringLiteral("AT\\+VCID=1"), {"\r\nERROR\r\n"});
    m.on(QStringLiteral("AT#CID=1"), {"\r\nOK\r\n"});
}

} // namespace testsupport
