// A call from end to end: the scripted phone modem reports the caller with +CLIP, the caller's
// record pops up with the recording panel docked, and the handset on the caller-id modem starts
// and stops the recording (a generated tone in place of the sound card): an Ogg file in Record
// and its path and duration in the call's row.
#include "DeviceRig.h"
#include "customers/CustomerCommands.h"
#include "customers/TFEditPerson.h"
#include "phonelink/CallEvents.h"
#include "phonelink/IncomingCall.h"
#include "platform/Clock.h"
#include "support/TestRegistry.h"
#include "telephony/AudioRig.h"
#include "telephony/TFRecordCall.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>

using namespace testsupport;

class TestIncomingCallEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void ringPopUpAndRecord()
    {
        DeviceRig rig;
        audiorig::Tone tone;
        tone.seconds = 1.0;
        audiorig::installTone(tone);
        gsmModem(rig.phone);
        PortSettings s;
        s.comport = rig.phone.path();
        s.telPort = rig.cid.path();
        s.equip = "专用猫";
        rig.set(s);
        QSqlQuery q(DM_ADOConn->ADOConn());
        QVERIFY(q.exec("UPDATE S_ComSetup SET userDefField4 = '是'"));
        DM_ADOConn->SelectComSetup();
        QVERIFY(q.exec("INSERT INTO S_ClassType (ClassId, nodeName) VALUES (1, '客户')"));
        QVERIFY(q.exec("INSERT INTO S_CustomInfo (nodeId, CustomName, mobileNo) VALUES (1, '张三', '13800138000')"));
        CustomerCommands::registerAll();
        IncomingCall::registerCommands();   // in place of the rig's note of the calls
        DeviceLinks& links = rig.make();
        QVERIFY(rig.start(links));
        QVERIFY(links.getCallIdLinked());

        rig.phone.send("\r\n+CLIP: \"13800138000\",129,\"\",,\"\",0\r\n");
        QTRY_VERIFY(FEditPerson && FEditPerson->isVisible());
        QPointer<TFEditPerson> popup = FEditPerson;
        QCOMPARE(popup->windowTitle(), QString("来电显示客户信息"));
        QCOMPARE(popup->currentCustomId(), 1);
        QVERIFY(popup->recordPanel()->isVisible());
        TFRecordCall* panel = TFRecordCall::FRecordCall();
        QVERIFY(panel && panel->window() == popup);
        const qint64 call = panel->currentCallId();
        auto* btnRecord = panel->findChild<QPushButton*>("btnRecord");
        auto* btnStop = panel->findChild<QPushButton*>("btnStop");

        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 3)));
        rig.cid.send("\r\nOFFHOOK\r\n\r\nOK\r\n");
        QTRY_VERIFY(panel->isRecording());
        QVERIFY(!btnRecord->isEnabled());
        QVERIFY(btnStop->isEnabled());

        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 8)));
        rig.cid.send("\r\nONHOOK\r\n\r\nOK\r\n");
        QTRY_VERIFY(!panel->isRecording());
        QTRY_VERIFY(btnRecord->isEnabled());

        q.prepare("SELECT CustomId, userDefField1, userDefField2, userDefField5, userDefField10, RecordTime, FileName "
                  "FROM S_TelRecord WHERE TelRecordID = ?");
        q.addBindValue(call);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QString("13800138000"));
        QCOMPARE(q.value(2).toString(), QString("手机来电"));
        QCOMPARE(q.value(3).toString(), QString("13800138000"));
        QCOMPARE(q.value(4).toString(), QString("2025-03-05 09:07:03"));
        QCOMPARE(q.value(5).toString(), QString("0:00:05"));
        const QString file = q.value(6).toString();
        QCOMPARE(QFileInfo(file).absoluteFilePath(),
                 QDir(rig.folder.path() + "Record").absoluteFilePath("13800138000_202535973.ogg"));
        const audiorig::Decoded sound = audiorig::decode(file);
        QVERIFY(sound.ok);
        QCOMPARE(sound.rate, 11025L);
        QVERIFY(sound.frames > 10000);

        // A second ONHOOK with 停止 disabled changes nothing.
        rig.cid.send("\r\nONHOOK\r\n\r\nOK\r\n");
        QTest::qWait(50);
        QVERIFY(!panel->isRecording());
        QCOMPARE(rig.messages.texts(), QStringList());

        delete popup.data();
        CallEvents::setCurrentCustomerForm({});
        PcmSource::install({});
        Clock::reset();
    }
};

MOCHEL_TEST(TestIncomingCallEndToEnd);
#include "TestIncomingCallEndToEnd.moc"
