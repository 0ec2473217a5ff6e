// The Bluetooth link against a scripted phone over local sockets: the set-up with its texts, the
// handshake 907/900/906, whom the PC's server believes, frames split and joined, garbled frames,
// the phone going away, the dial and the hang-up, a phone without the link service; and on this
// machine's own stack, a PC without an adapter.
#include "BlueRig.h"
#include "phonelink/BlueClient.h"
#include "phonelink/DeviceTimings.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace testsupport;

namespace {
// Differs from the paired phone's address. It serves as a connection's peer, as the address inside
// a frame, and as another paired device.
const QString kStranger = QStringLiteral("AA:BB:CC:DD:EE:99");
const QString kRefused = QStringLiteral("来自非设置的手机的数据，请注意有手机设置的连接蓝牙为您的电脑。");
} // namespace

// Each test builds its own BlueRig, so no link state passes from one to the next. The times given
// to qWaitFor are upper limits: a wait ends as soon as its condition holds.
class TestBlueLink : public QObject {
    Q_OBJECT

private slots:
    void theHandshake()
    {
        BlueRig rig;
        rig.setup();
        // The PC speaks first: set-up alone sends one 900, before the phone has connected to the
        // PC's server. Comparing the whole list also proves that nothing else went out.
        QVERIFY(QTest::qWaitFor([&] { return rig.phone->commands() == QList<int>{900}; }, 3000));
        const PcFrame request = rig.phone->frames().first();
        QCOMPARE(request.pcAddress, QString("11:22:33:44:55:66"));
        QCOMPARE(request.phoneAddress, QString(BlueRig::kPhone));
        QCOMPARE(request.rand, QString("123"));
        QCOMPARE(request.msg, QString("办公电脑"));
        for (const char* line : {"本机蓝牙地址：11:22:33:44:55:66", "本机蓝牙名称：办公电脑", "通讯蓝牙：红米手机",
                                 "正在连接手机蓝牙："})
            QVERIFY2(rig.logHas(QString::fromUtf8(line)), line);
        // Having sent a request is not being connected. The flag stays false through the phone's
        // 907 as well and turns true only on the phone's own 900.
        QVERIFY(!rig.blue().GetBlueIsConnected());

        // The link uses two connections: the PC's to the phone carried the 900 above, and this one
        // carries the phone's frames to the PC.
        QVERIFY(rig.phone->connectToPc());
        rig.phone->say(907);
        // Waits for the count, not the value: the answer to 907 is a second 900, which the last
        // command alone could not tell from the first.
        QVERIFY(QTest::qWaitFor([&] { return rig.phone->commands().size() == 2; }, 3000));
        QCOMPARE(rig.phone->commands().last(), 900);
        QVERIFY(rig.logHas("红米手机蓝牙发出第一次请求，PC端开始应答。"));
        QVERIFY(!rig.blue().GetBlueIsConnected());
        rig.phone->say(900);
        QVERIFY(QTest::qWaitFor([&] { return rig.blue().GetBlueIsConnected(); }, 3000));
        QCOMPARE(rig.phone->commands().last(), 906);
        QVERIFY(rig.logHas("红米手机蓝牙发出握手请求，PC端开始应答。"));
        QVERIFY(rig.logHas("手机蓝牙连接OK。"));
        // The phone's 906 closes the handshake. The PC is already connected by then; this step
        // changes the log and the status text.
        rig.phone->say(906);
        QVERIFY(QTest::qWaitFor([&] { return rig.logHas("红米手机蓝牙已连接。"); }, 3000));
        QCOMPARE(rig.devices.links->statusText(), QString("红米手机蓝牙已连接。"));
        QCOMPARE(rig.blue().mobileBlueName(), QString("红米手机"));
        QCOMPARE(rig.phone->pcConnections(), 1);   // one connection carried all of the PC's frames
    }

    // Two addresses are checked, the connection's and the frame's. The connection must come from
    // the paired phone, in either letter case; the frame may leave its address out but may not
    // name another phone. An empty line means the log is not checked.
    void whomTheServerBelieves_data()
    {
        QTest::addColumn<QString>("peer");          // the connection's own address
        QTest::addColumn<QString>("frameAddress");  // the address the frame carries
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("line");
        const QString lower = QString(BlueRig::kPhone).toLower();
        QTest::newRow("the paired address in lower case") << lower << lower << true << "";
        QTest::newRow("a frame without an address") << QString(BlueRig::kPhone) << "" << true << "手机请求。";
        QTest::newRow("a frame naming another phone") << QString(BlueRig::kPhone) << kStranger << false << kRefused;
        QTest::newRow("another device's connection") << kStranger << QString(BlueRig::kPhone) << false << kRefused;
        QTest::newRow("a connection without an address") << "" << QString(BlueRig::kPhone) << false << kRefused;
    }
    void whomTheServerBelieves()
    {
        QFETCH(QString, peer);
        QFETCH(QString, frameAddress);
        QFETCH(bool, accepted);
        QFETCH(QString, line);
        BlueRig rig;
        rig.setup();
        QVERIFY(QTest::qWaitFor([&] { return rig.phone->commands().size() == 1; }, 3000));
        QVERIFY(rig.phone->connectToPcAs(peer));
        rig.phone->write(rig.phone->frame(907, {}, frameAddress));
        if (accepted) {
            // The set-up's 900 plus the answer to 907 make two.
            QVERIFY(QTest::qWaitFor([&] { return rig.phone->commands().size() == 2; }, 3000));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return !rig.phone->connectedToPc(); }, 3000));   // dropped
            // The extra wait gives a wrongly sent answer time to arrive, so a count still at 1
            // means the frame was ignored.
            QTest::qWait(100);
            QCOMPARE(rig.phone->commands().size(), 1);
        }
        if (!line.isEmpty())
            QVERIFY(rig.logHas(line));
    }

    void framesSplitAndJoined()
    {
        DeviceTimings t = DeviceTimings::scaled(0.05);
        // The pieces below come 40 ms apart, well within these 300 ms. At the scaled value a slow
        // machine could have the frame cut off between two pieces.
        t.blueFrameIdle = 300;
        BlueRig rig;
        // Set once the rig exists and before setup(), so that the link starts with these timings.
        DeviceTimings::setCurrent(t);
        rig.setup();
        QVERIFY(QTest::qWaitFor([&] { return rig.phone->commands().size() == 1; }, 3000));
        QVERIFY(rig.phone->connectToPc());
        // Two frames in one piece: both count.
        rig.phone->write(rig.phone->frame(907) + rig.phone->frame(900));
        QVERIFY(QTest::qWaitFor([&] { return rig.phone->commands().size() == 3; }, 3000));
        // The set-up's 900, then 900 for the 907 and 906 for the 900. If the second frame were
        // lost, the list would stop at two.
        QCOMPARE(rig.phone->commands(), (QList<int>{900, 900, 906}));
        // One frame in three pieces, a moment apart: one frame.
        const QByteArray whole = rig.phone->frame(906);
        // Whole division: 100 bytes would give pieces of 33, 33 and 34, as the last piece runs to
        // the end and takes the remainder.
        const qsizetype third = whole.size() / 3;
        rig.phone->write(whole.left(third));
        QTest::qWait(40);
        rig.phone->write(whole.mid(third, third));
        QTest::qWait(40);
        rig.phone->write(whole.mid(2 * third));
        QVERIFY(QTest::qWaitFor([&] { return rig.logHas("红米手机蓝牙已连接。"); }, 3000));
        // A piece judged as a frame by itself would have left this line.
        QVERIFY(!rig.logHas("无效数据。"));
        QVERIFY(rig.phone->connectedToPc());
    }

    // The phone's connection is closed in all three cases; linkStaysUp is about
    // GetBlueIsConnected(). A frame without its separator or with an overlong address leaves that
    // flag alone, while one with an address and separator but no hex text after them clears it.
    void garbledFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("linkStaysUp");
        QTest::newRow("no \"&&&&\"") << QByteArray("####AA:BB:CC:DD:EE:010123456789ABCDEF") << "无效数据。" << true;
        QTest::newRow("no cipher text") << QByteArray("####AA:BB:CC:DD:EE:01&&&&XYZ") << "手机端蓝牙失去了连接。" << false;
        QTest::newRow("an address longer than any") << QByteArray("####" + QByteArray(40, 'A') + "&&&&00")
                                                    << "无效数据。" << true;
    }
    void garbledFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        QFETCH(bool, linkStaysUp);
        BlueRig rig;
        QVERIFY(rig.linkUp());
        rig.phone->write(bytes);
        // The flag is already true from linkUp(), so the drop has to be awaited before the flag is
        // compared; otherwise the check could pass before the bytes were read.
        QVERIFY(QTest::qWaitFor([&] { return !rig.phone->connectedToPc(); }, 3000));
        QVERIFY(QTest::qWaitFor([&] { return rig.logHas(line); }, 1000));
        QCOMPARE(rig.blue().GetBlueIsConnected(), linkStaysUp);
        // The server takes the phone's next connection.
        QVERIFY(rig.phone->connectToPc());
        rig.phone->say(906);
        QVERIFY(QTest::qWaitFor([&] { return rig.logHas("红米手机蓝牙已连接。"); }, 3000));
    }

    void thePhoneGoingAway()
    {
        BlueRig rig;
        QVERIFY(rig.linkUp());
        rig.phone->say(906);   // said just before the phone goes: still counts
        // Destroys the phone with its sockets. From here rig.phone is null, so only the PC's side
        // can be asked.
        rig.phone.reset();
        QVERIFY(QTest::qWaitFor([&] { return rig.logHas("手机端蓝牙失去了连接。"); }, 3000));
        QVERIFY(rig.logHas("红米手机蓝牙已连接。"));
        QVERIFY(!rig.blue().GetBlueIsConnected());
        // The status keeps the latest event, so the loss was handled after the pending 906 and not
        // before it.
        QCOMPARE(rig.devices.links->statusText(), QString("手机端蓝牙失去了连接。"));
    }

    void dialling_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::newRow("205") << int(FakeBluePhone::Answer::Accept) << true << "";
        QTest::newRow("405") << int(FakeBluePhone::Answer::Refuse) << false << "没有拨号权限";
        QTest::newRow("no answer") << int(FakeBluePhone::Answer::Silent) << false
                                   << "超时，请确定手机蓝牙拨号工具是否在前台显示，拨号权限是否允许，手机是否休眠。";
    }
    void dialling()
    {
        QFETCH(int, answer);
        BlueRig rig;
        // The refusal text is set for all three answers but may come back only with Refuse. Accept
        // leaves the error empty, and Silent brings the timeout text.
        rig.phone->setDialAnswer(FakeBluePhone::Answer(answer), "没有拨号权限");
        QVERIFY(rig.linkUp());
        QString got;
        QFETCH(bool, ok);
        // The result and the error text are ready when DialBlue() returns, so no wait is needed
        // here.
        QCOMPARE(rig.blue().DialBlue(QString(), "13800138000", got), ok);
        QFETCH(QString, error);
        QCOMPARE(got, error);
        // Command 5 with the number goes out whatever the phone answers; a refusal or a timeout
        // comes after the sending.
        QCOMPARE(rig.phone->frames().last().command, 5);
        QCOMPARE(rig.phone->frames().last().msg, QString("13800138000"));
        // Compares in both directions: the line must be there for Refuse and must be missing for
        // the other two.
        QCOMPARE(rig.logHas("Error:没有拨号权限"), answer == int(FakeBluePhone::Answer::Refuse));
        // Hanging up does not depend on the dial's success: 50 is sent after a refusal and a
        // timeout too.
        QVERIFY(rig.blue().EndCallBlue());
        QVERIFY(QTest::qWaitFor([&] { return rig.phone->commands().last() == 50; }, 2000));
    }

    void aPhoneWithoutTheLinkService_data()
    {
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<bool>("handshake");
        QTest::addColumn<QString>("line");
        QTest::newRow("the service's UUID in reverse byte order")
            << QStringList{BlueClient::reversedUuid(BlueLink::kServiceUuid)} << true << "";
        QTest::newRow("other services only") << QStringList{"{0000110A-0000-1000-8000-00805F9B34FB}"} << false
                                             << "请确定墨橙软件手机端已运行。";
        QTest::newRow("no services listed") << QStringList{} << false << "请确定手机蓝牙正常，如果休眠，请重新插拔。";
    }
    void aPhoneWithoutTheLinkService()
    {
        QFETCH(QStringList, services);
        QFETCH(bool, handshake);
        QFETCH(QString, line);
        // Pins the reversed form to a literal, since the first data row is built with the same
        // function and would not notice a change in it.
        QCOMPARE(BlueClient::reversedUuid(BlueLink::kServiceUuid), QString("{8F7C3BFE-BF50-E6BE-A54E-06FEF5C192FA}"));
        BlueRig rig;
        // Replaced before setup(), which looks for the link service in this list.
        rig.state->paired = QList<BluetoothDevice>{{"红米手机", BlueRig::kPhone, services}};
        rig.setup();
        if (handshake) {
            QVERIFY(QTest::qWaitFor([&] { return rig.phone->commands() == QList<int>{900}; }, 3000));
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return rig.logHas(line); }, 3000));
        QCOMPARE(rig.devices.links->statusText(), line);
        QCOMPARE(rig.phone->pcConnections(), 0);
        // A dial says so in the log too (its own words), and nothing goes out.
        QString error;
        QVERIFY(!rig.blue().DialBlue(QString(), "13800138000", error));
        // The dial tells the two failures apart as the set-up does: an empty service list points
        // to the PC's Bluetooth, a list without the link service to the phone's program.
        const QString dialLine = services.isEmpty() ? "请确定PC蓝牙正常，如果休眠，请重新插拔。" : "请确定手机端墨橙蓝牙拨号工具已运行。";
        QVERIFY(QTest::qWaitFor([&] { return rig.logHas(dialLine); }, 1000));
        QCOMPARE(rig.phone->pcConnections(), 0);
    }

    // The stored address is cleared only when the paired devices were read and the phone is not
    // among them. With no adapter or an unreadable list its absence is unproven, so the address
    // stays.
    void theSetUpWithoutThePhone_data()
    {
        QTest::addColumn<bool>("adapter");
        QTest::addColumn<bool>("pairedReadable");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("line");
        QTest::newRow("no adapter") << false << true << true << "电脑没有蓝牙适配器！";
        QTest::newRow("the phone no longer paired") << true << true << false << "清空设置完成。";
        QTest::newRow("the paired devices cannot be read") << true << false << true
                                                           << "无法读取配对的蓝牙设备，设置的手机蓝牙地址保留。";
    }
    void theSetUpWithoutThePhone()
    {
        QFETCH(bool, adapter);
        QFETCH(bool, pairedReadable);
        BlueRig rig;
        rig.state->adapter = adapter;
        // A list without the phone and no list at all are different cases: resetting the optional
        // stands for a failed read.
        if (pairedReadable)
            rig.state->paired = QList<BluetoothDevice>{{"别的手机", kStranger, {BlueLink::kServiceUuid}}};
        else
            rig.state->paired.reset();
        rig.setup();
        QFETCH(bool, kept);
        QFETCH(QString, line);
        QVERIFY2(rig.logHas(line), qPrintable(rig.log().join('|')));
        QVERIFY(rig.logHas("您设置了使用安卓蓝牙，请开启电脑蓝牙，并设置配对设备。"));
        // Checked apart from the text below, because toString() gives an empty string for NULL and
        // for an empty value alike.
        QCOMPARE(BlueRig::storedAddress().isNull(), !kept);
        QCOMPARE(BlueRig::storedAddress().toString(), kept ? QString(BlueRig::kPhone) : QString());
        QCOMPARE(DM_ADOConn->GetBlueAddress(), kept ? QString(BlueRig::kPhone) : QString());
        // With an adapter the PC listens even though the phone was not found; without one it does
        // not try.
        QCOMPARE(rig.state->listens, adapter ? 1 : 0);
        QTest::qWait(50);
        QVERIFY(rig.phone->frames().isEmpty());
    }

    void thisMachineHasNoAdapter()
    {
        // The outcome depends on the machine, so the test skips itself where an adapter is
        // present.
        BlueRig rig(false);   // the system's stack
        QString error;
        if (BluetoothStack::current().adapterPresent(&error))
            QSKIP("this machine has a Bluetooth adapter");
        rig.setup();
        QVERIFY(rig.logHas("电脑没有蓝牙适配器！"));
        QCOMPARE(BlueRig::storedAddress().toString(), QString(BlueRig::kPhone));
        // No value, as opposed to an empty list: the paired devices could not be read, which fits
        // the address being kept above.
        QVERIFY(!rig.blue().GetPairedBlues().has_value());
        QVERIFY(!rig.blue().GetBlueIsConnected());
    }

    // The two conditions weigh differently: a shared adapter address only brings a warning and the
    // handshake goes on, while a missing pairing code stops it.
    void theAdapterAddressAndThePairingCode_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<bool>("handshake");
        QTest::newRow("an address sold with many adapters") << "00:1a:7d:da:71:13" << "123" << true << true;
        QTest::newRow("no pairing code set") << "11:22:33:44:55:66" << "" << false << false;
    }
    void theAdapterAddressAndThePairingCode()
    {
        QFETCH(QString, address);
        QFETCH(QString, code);
        BlueRig rig;
        rig.state->adapterAddress = address;
        // Set after the rig is built and before setup(), which decides by the code whether to send
        // the first request.
        LinkKeys::setBluePairingCode(code);
        rig.setup();
        QFETCH(bool, warned);
        QFETCH(bool, handshake);
        QCOMPARE(rig.logHas("您使用的USB蓝牙适配器地址不唯一，请用蓝牙地址修改软件修改！"), warned);
        QCOMPARE(rig.logHas("没有设置蓝牙认证码，请在通讯设置里填写与手机蓝牙拨号工具相同的认证码。"), !handshake);
        // An expected frame may take up to 3000 ms and ends the wait early. An absent one uses up
        // the whole time, hence only 200 ms.
        QCOMPARE(QTest::qWaitFor([&] { return !rig.phone->frames().isEmpty(); }, handshake ? 3000 : 200), handshake);
    }
};

// The class has Q_OBJECT inside a .cpp, so its moc output must be included after the class
// definition.
MOCHEL_TEST(TestBlueLink);
#include "TestBlueLink.moc"
