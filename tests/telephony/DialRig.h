#pragma once
// The dial tests' setting: the device rig of the phone-link tests (program folder with its data
// module, the phone port and the caller-id port as scripted modems, the device links, recorded
// message boxes, waits at a twentieth), a customer filed in one of two directories, a fixed
// clock, the tone source and silent sink of the recorder tests, and a dialer app the test plays.
#include "AudioRig.h"
#include "CountingShell.h"
#include "phonelink/DeviceRig.h"
#include "platform/Clock.h"
#include "platform/WindowMessage.h"
#include "support/FakeCallerIdBox.h"
#include "support/SqlHelpers.h"
#include "telephony/DialSetupFile.h"
#include "telephony/PhoneAppDial.h"
#include "telephony/TFDialUp.h"
#include "telephony/VoicePlayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

namespace dialrig {

inline const QDateTime kNow(QDate(2024, 5, 6), QTime(10, 0, 0));
constexpr qint64 kCustomer = 7;

// The dialer app on the phones, as the test wants it to answer.
class FakePhoneApp : public PhoneAppDial {
public:
    bool handshake = true;
    QStringList phones{QStringLiteral("华为")};
    bool dialOk = true;
    QString dialError = QStringLiteral("手机拒绝拨号");
    QString version = QStringLiteral("2.10");
    bool bluetooth = false;
    QStringList calls;   // "Wifi:phone:number", "Blue:number", "EndWifi:phone", "EndBlue"

    bool GetMobileHandOk() const override { return handshake; }
    QStringList onlinePhones(QString*) const override { return phones; }
    bool DialWifi(const QString& phone, const QString& number, QString* error) override
    {
        calls << QStringLiteral("Wifi:") + phone + QLatin1Char(':') + number;
        if (!dialOk)
            *error = dialError;
        return dialOk;
    }
    QString EndCallWifi(const QString& phone) override
    {
        calls << QStringLiteral("EndWifi:") + phone;
        return {};
    }
    QString GetWifiApp() const override { return version; }
    bool GetBlueIsConnected() const override { return bluetooth; }
    bool DialBlue(const QString&, const QString& number, QString* error) override
    {
        calls << QStringLiteral("Blue:") + number;
        if (!dialOk)
            *error = dialError;
        return dialOk;
    }
    bool EndCallBlue() override
    {
        calls << QStringLiteral("EndBlue");
        return true;
    }
};

// Whether the status lines include these, in this order.
inline bool linesInOrder(const QStringList& all, const QStringList& lines)
{
    int at = 0;
    for (const QString& line : lines) {
        at = int(all.indexOf(line, at));
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

inline QVariantMap rowOf(const QString& sql, const QVariant& key)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(sql);
    q.addBindValue(key);
    QVariantMap row;
    if (q.exec() && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

class DialRig {
public:
    DialRig()
    {
        Clock::setFixed(kNow);
        audiorig::installTone(audiorig::Tone{});
        audiorig::installNullSink();
        QVERIFY(testsupport::sqlExec("INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (1, '华东', NULL)"));
        QVERIFY(testsupport::sqlExec("INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (2, '杭州', 1)"));
        QVERIFY(testsupport::sqlExec("INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (3, '已成交', NULL)"));
        QVERIFY(testsupport::sqlExec(
            "INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, CustomSex, CustomPosition, CustomCompany, "
            "mobileNo, ContactTel, userDefField3, MyInt2) VALUES (7, 2, '张三', '男', '经理', '杭州墨橙科技', "
            "'13812345678', '0571-88886666', '0571', 99)"));
    }
    ~DialRig()
    {
        dialog.reset();
        PhoneAppDial::install(nullptr);
        VoicePlayer::install({});
        PcmSource::install({});
        PcmOutput::install({});
        Clock::reset();
    }

    void setup(const DialSettings& settings, DialWindow writer = DialWindow::OneCustomer)
    {
        QVERIFY(DialSetupFile::write(devices.folder.file("DialSetup.xml"), settings, writer));
    }
    // The phone port on the scripted modem as a serial phone; the caller-id box library absent.
    DeviceLinks& phonePort(const QString& mobileType = QStringLiteral("常规"))
    {
        testsupport::PortSettings s;
        s.comport = devices.phone.path();
        s.mobileType = mobileType;
        devices.set(s);
        DeviceLinks& links = devices.make();
        [&] { QVERIFY(devices.start(links)); }();
        return links;
    }
    // The phone port on a GSM modem that answers the dial command matching pattern as told.
    DeviceLinks& phoneDials(const QString& pattern, const QList<QByteArray>& reply = {"\r\nOK\r\n"}, int pauseMs = 0)
    {
        testsupport::gsmModem(devices.phone);
        devices.phone.on(pattern, reply, -1, pauseMs);
        return phonePort();
    }
    // The caller-id box of that type through the test's library in the program folder, as the
    // device setting names it ("USB免驱版专用猫" or nothing); the mobile side as the test says.
    std::unique_ptr<testsupport::FakeCallerIdBox> callerIdBox(int type, const QString& mobileType = QStringLiteral("常规"),
                                                              const QString& equip = QStringLiteral("USB免驱版专用猫"))
    {
        const QString file = devices.folder.file(QStringLiteral("MCLINEDLL.so"));
        if (!QFile::copy(QStringLiteral(MOCHEL_FAKE_MCLINE), file))
            qWarning("the caller-id box library could not be copied");
        auto box = std::make_unique<testsupport::FakeCallerIdBox>(file);
        box->setType(type);
        testsupport::PortSettings ports;
        ports.equip = equip;
        ports.mobileType = mobileType;
        devices.set(ports);
        devices.make().create();
        return box;
    }
    FakePhoneApp& phoneApp()
    {
        auto app = std::make_unique<FakePhoneApp>();
        FakePhoneApp* raw = app.get();
        PhoneAppDial::install(std::move(app));
        return *raw;
    }
    // The dialer app as the configured mobile link, with the device links made (nothing on the ports).
    FakePhoneApp& phoneLink(const QString& mobileType)
    {
        FakePhoneApp& app = phoneApp();
        testsupport::PortSettings ports;
        ports.mobileType = mobileType;
        devices.set(ports);
        devices.make();
        return app;
    }

    // The window on the customer, shown.
    TFDialUp* open(const QString& contactTel = QStringLiteral("0571-88886666"),
                   const QString& mobile = QStringLiteral("13812345678"), const QString& areaCode = QStringLiteral("0571"))
    {
        dialog = std::make_unique<TFDialUp>();
        dialog->setTelNo("张三", "经理", "杭州墨橙科技", "男", QString::number(kCustomer), contactTel, mobile, areaCode, 2);
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("dial window not active");
        return dialog.get();
    }
    template <class T>
    T* child(const char* name) const
    {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    bool click(const char* name) { return testsupport::trigger(dialog.get(), QString::fromLatin1(name)); }
    QStringList memo() const { return dialog->memoLines(); }
    // Whether the memo's lines include these, in this order.
    bool memoHas(const QStringList& lines) const { return linesInOrder(memo(), lines); }
    int rows() const { return testsupport::sqlScalar("SELECT count(*) FROM S_TelRecord").toInt(); }
    QVariantMap lastRow() const
    {
        return rowOf("SELECT * FROM S_TelRecord WHERE TelRecordID = (SELECT max(TelRecordID) FROM S_TelRecord WHERE 1 = ?)", 1);
    }
    QVariantMap customer() const { return rowOf("SELECT * FROM S_CustomInfo WHERE CustomId = ?", kCustomer); }
    QObject* registered() { return devices.links ? devices.links->callEvents().dialupHandle() : nullptr; }
    // What the phone app or the phone port posts to the registered window.
    void post(int message, qintptr w = 0, qintptr l = 0)
    {
        QVERIFY(registered());
        WindowMessage::post(registered(), message, w, l);
    }

    testsupport::DeviceRig devices;
    CountingShell shell;
    std::unique_ptr<TFDialUp> dialog;
};

} // namespace dialrig
