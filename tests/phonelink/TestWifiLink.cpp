// The Wi-Fi link against fake phone apps on loopback addresses: the hello and the online table,
// the hello's repeats and destinations, the dial with its answers, the call states reaching the
// registered window, the offers, the phone's own hello and leaving, the leave message, a port in
// use, datagrams that are no messages, and the remembered addresses.
#include "PhoneAppFixtures.h"
#include "WifiRig.h"
#include "phonelink/PhoneHistory.h"
#include "phonelink/PhoneUdpMessage.h"
#include "support/TestRegistry.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

using namespace testsupport;

class TestWifiLink : public QObject {
    Q_OBJECT

private slots:
    void theHelloFindsThePhones()
    {
        WifiRig rig(5);
        rig[0].setVersion("2.9");
        QVERIFY(rig.startAndFind());
        QCOMPARE(rig.wifi().onlinePhones().size(), 5);
        QVERIFY(rig.wifi().GetMobileHandOk());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(rig.log().contains(rig[i].name() + "已连接。"));
            const QList<PcMessage> got = rig[i].received();
            // The exact size also rules out a second message of another kind, not just a second
            // hello.
            QCOMPARE(got.size(), 1);   // a phone answered: the hello is not repeated
            QCOMPARE(got[0].command, 0);
            QCOMPARE(got[0].msg, QString());
        }
        QVERIFY(QTest::qWaitFor([&] { return rig.beeps >= 1; }, 1000));
        // The status: the phone names, then "已连接；", before the caller-id status.
        const QString status = rig.links().statusText();
        QVERIFY2(status.contains("已连接；"), qPrintable(status));
        for (int i = 0; i < 5; ++i)
            QVERIFY(status.contains(rig[i].name()));
        // A second answer of one phone keeps one row.
        rig[2].say(200, "2.6");
        QTest::qWait(100);
        QCOMPARE(rig.wifi().onlinePhones().size(), 5);
        // Together with the 100 ms above this covers four repeat intervals, long enough for a
        // wrongly repeated hello to show up.
        QTest::qWait(300);
        QCOMPARE(rig[0].count(0), 1);
    }

    void withoutAnAnswerTheHelloGoesThreeTimes()
    {
        WifiRig rig(1);
        // Must come before start(), since the first hello could otherwise be answered and the
        // repeats would stop.
        rig[0].answerHello(false);
        QVERIFY(rig.start());
        QVERIFY(QTest::qWaitFor([&] { return rig[0].count(0) == 3; }, 3000));
        QTest::qWait(400);   // four repeat intervals: no fourth hello
        QCOMPARE(rig[0].count(0), 3);
        QVERIFY(!rig.wifi().GetMobileHandOk());
        // Giving up has to end the repeat cycle as well, not merely leave the table empty.
        QVERIFY(!rig.wifi().helloRunning());
        QVERIFY(rig.links().statusText().startsWith("正在等待手机握手;"));
    }

    void theHelloGoesToEveryLocalNetwork()
    {
        // Two local addresses: a broadcast to each /24 network, seen by phones on those addresses.
        WifiRig rig(0, {"127.1.2.3", "127.9.9.9"});
        FakePhoneApp& first = rig.add("127.1.2.255");
        FakePhoneApp& second = rig.add("127.9.9.255");
        first.setName("甲");
        second.setName("乙");
        QVERIFY(rig.start({}));
        QVERIFY(QTest::qWaitFor([&] { return first.count(0) >= 1 && second.count(0) >= 1; }, 3000));
        QVERIFY(rig.log().contains("本地连接存在2个，可能会无法与手机握手。"));
        QVERIFY(QTest::qWaitFor([&] { return rig.wifi().onlinePhones().size() == 2; }, 3000));
        QCOMPARE(WifiPhoneLink::helloTargets({"192.168.1.20", "10.0.0.5", "192.168.1.30"}, {"10.0.0.9", "192.168.1.255"}),
                 (QStringList{"192.168.1.255", "10.0.0.255", "10.0.0.9"}));
    }

    void aHelloAnswerFromOutsideIsIgnored()
    {
        WifiRig rig(1);
        // The known phone must be online first, so that the stranger is judged by a link that is
        // working and has finished its search.
        QVERIFY(rig.startAndFind());
        // Not a network the hello went to, nor a remembered address.
        FakePhoneApp& stranger = rig.add("127.0.5.7");
        // Both ways of getting online are tried: an answer to the PC's hello (200) and a hello of
        // the phone's own (0).
        stranger.say(200, "2.6");
        stranger.say(0, "2.6");
        QTest::qWait(200);
        QCOMPARE(rig.wifi().onlinePhones(), QStringList{rig[0].name()});
        QCOMPARE(stranger.count(200), 0);   // its own hello got no answer either
    }

    void dialling_data()
    {
        QTest::addColumn<QString>("mobileType");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        // The answers are stored as int because the column is declared int; the test casts them
        // back to the enum.
        QTest::newRow("accepted") << "安卓(Wifi)" << int(FakePhoneApp::Answer::Accept) << "手机2" << true << "";
        QTest::newRow("refused with the app's text") << "安卓(Wifi)" << int(FakePhoneApp::Answer::Refuse) << "手机2"
                                                     << false << "没有拨打电话的权限";
        // The same silence gives different advice for Android and iPhone, chosen by the configured
        // phone type.
        QTest::newRow("no answer, Android") << "安卓(Wifi)" << int(FakePhoneApp::Answer::Silent) << "手机2" << false
                                            << "超时，请确定手机的拨号权限是否允许，手机是否休眠。";
        QTest::newRow("no answer, iPhone") << "苹果(Wifi)" << int(FakePhoneApp::Answer::Silent) << "手机2" << false
                                           << "超时，请确定手机上的墨橙拨号工具界面是否切换在前台。";
        // The phone would accept, but the name is missing from the online table, so the dial fails
        // before anything is sent.
        QTest::newRow("a phone not online") << "安卓(Wifi)" << int(FakePhoneApp::Answer::Accept) << "手机9" << false
                                            << "没有找到该手机：";
    }
    void dialling()
    {
        QFETCH(QString, mobileType);
        QFETCH(int, answer);
        QFETCH(QString, phone);
        WifiRig rig(2, {"127.0.0.1"}, mobileType);
        rig[0].setDialAnswer(FakePhoneApp::Answer(answer), "没有拨打电话的权限");
        QVERIFY(rig.startAndFind());
        QString got;
        QFETCH(bool, ok);
        // DialWifi returns only after an answer or its timeout and keeps events running meanwhile.
        // The error text stays empty on success.
        QCOMPARE(rig.wifi().DialWifi(phone, "13800138000", got), ok);
        QFETCH(QString, error);
        QCOMPARE(got, error);
        // Refused and unanswered dials did reach the phone, so the count depends on the name and
        // not on ok.
        const bool reached = phone == "手机2";
        QVERIFY(QTest::qWaitFor([&] { return rig[0].count(5) == (reached ? 1 : 0); }, 1000));
        if (reached)
            QCOMPARE(rig[0].received().last().msg, QString("13800138000"));
        QCOMPARE(rig[1].count(5), 0);
        // The hang-up goes to the named phone alone.
        QString hangUpError;
        // The hang-up needs only an online phone: it succeeds even in the rows where the dial was
        // refused or not answered.
        QCOMPARE(rig.wifi().EndCallWifi(phone, hangUpError), reached);
        QVERIFY(QTest::qWaitFor([&] { return rig[0].count(50) == (reached ? 1 : 0); }, 1000));
        QCOMPARE(rig[1].count(50), 0);
    }

    void aDialStringIsDigitsOnly()
    {
        WifiRig rig(1);
        QVERIFY(rig.startAndFind());
        QString error;
        // A semicolon and letters could add a command to a dial string.
        QVERIFY(!rig.wifi().DialWifi("手机2", "139;ATH", error));
        // This text would close the message field and open a second one, so DirectDialWifi has to
        // check the number as DialWifi does.
        QVERIFY(!rig.wifi().DirectDialWifi("手机2", "1380/><SCMD=4"));
        QTest::qWait(100);
        QCOMPARE(rig[0].count(5), 0);
        // A plain number through the same call shows that the refusals above came from the text
        // and not from a dead link.
        QVERIFY(rig.wifi().DirectDialWifi("手机2", "13800138000"));
        QVERIFY(QTest::qWaitFor([&] { return rig[0].count(5) == 1; }, 1000));
    }

    void theCallReportsReachTheRegisteredWindow()
    {
        WifiRig rig(1);
        // With no real dial answer, the only 205 that arrives is the forged one, so a successful
        // DialWifi would mean it had been believed.
        rig[0].setDialAnswer(FakePhoneApp::Answer::Silent);
        QVERIFY(rig.startAndFind());
        FakePhoneApp& sixth = rig.add("127.0.0.7");
        MessageWindow window;
        // Registered before the dial, so that the states of this call have a window to go to.
        rig.links().SetDialupHandle(&window);
        // A dial result forged by another phone of the network changes nothing.
        QTimer::singleShot(30, [&] { sixth.say(205); });
        QString error;
        QVERIFY(!rig.wifi().DialWifi("手机2", "13800138000", error));
        QCOMPARE(error, QString("超时，请确定手机的拨号权限是否允许，手机是否休眠。"));
        // Sent ahead of the real states: if they were accepted, the window would hold extra
        // entries and the comparison below would fail.
        sixth.say(2060);
        sixth.say(2050, "37");
        rig[0].say(2061);
        rig[0].say(2060);
        rig[0].say(2050, "37");
        QVERIFY(QTest::qWaitFor([&] { return window.got.size() >= 3; }, 2000));
        // Three entries satisfy the wait above, so this leaves time for a fourth, unwanted one to
        // arrive.
        QTest::qWait(50);
        QCOMPARE(window.take(), (QStringList{"DIALING:0:0", "CONNECTED:0:0", "ENDED:10:37"}));
        // The end of a call clears the registration, so a window has to register again for its
        // next call.
        QVERIFY(!rig.links().callEvents().dialupHandle());
        QVERIFY(rig.log().contains("挂断。"));
    }

    void anIncomingNumberOfThePhone()
    {
        WifiRig rig(1);
        QVERIFY(rig.startAndFind());
        rig[0].say(206, "13912345678");
        // Text that is not a number must not be reported as a call. It is sent second, so the
        // short wait after the first call gives it time to arrive.
        rig[0].say(206, "abc");
        QVERIFY(QTest::qWaitFor([&] { return !rig.devices.calls.isEmpty(); }, 2000));
        QTest::qWait(50);
        QCOMPARE(rig.devices.calls, QStringList{"13912345678|手机来电"});
        QCOMPARE(rig.links().IncomingKind(), QString("手机来电"));
        QVERIFY(rig.log().contains("收到了mobile的来电：13912345678"));
    }

    void offers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("refused");
        // The two flags are separate: both stay false while no phone has answered, which is how
        // the third row differs from a refusal.
        QTest::newRow("accepted") << int(FakePhoneApp::Answer::Accept) << true << false;
        QTest::newRow("refused") << int(FakePhoneApp::Answer::Refuse) << false << true;
        QTest::newRow("no answer") << int(FakePhoneApp::Answer::Silent) << false << false;
    }
    void offers()
    {
        QFETCH(int, answer);
        WifiRig rig(2);
        rig[1].setOfferAnswer(FakePhoneApp::Answer(answer));
        // Silent in every row, so the flags and the last address can come only from rig[1].
        rig[0].setOfferAnswer(FakePhoneApp::Answer::Silent);
        QVERIFY(rig.startAndFind());
        FakePhoneApp& stranger = rig.add("127.0.0.9");   // never offered, answers all the same
        // Clears the flags first, so the values checked below belong to this offer.
        rig.wifi().setReadCallsFalse();
        rig.wifi().BroadToMobile(WifiPhoneLink::OfferCalls, "<WHERE=x/>");
        // The 309 comes from a phone that got no offer, so it must neither set the accepted flag
        // in the other rows nor replace rig[1]'s address in the first.
        stranger.say(309);
        QVERIFY(QTest::qWaitFor([&] { return rig[0].count(9) == 1 && rig[1].count(9) == 1; }, 1000));
        QCOMPARE(rig[1].received().last().msg, QString("<WHERE=x/>"));
        QTest::qWait(150);
        QFETCH(bool, accepted);
        QFETCH(bool, refused);
        QCOMPARE(rig.wifi().getEnreadCalls(), accepted);
        QCOMPARE(rig.wifi().getDisreadCalls(), refused);
        QCOMPARE(rig.wifi().GetLastIp(), accepted ? rig[1].address() : QString());
        // An answer to the calls offer must leave the flags for the other two kinds alone.
        QVERIFY(!rig.wifi().getEnreadSms() && !rig.wifi().getEnreadPb());
        QCOMPARE(stranger.count(9), 0);
    }

    void thePhonesOwnHelloAndLeaving()
    {
        WifiRig rig(1);
        // Without an answer to the PC's hello, the phone can get online only through the hello it
        // sends itself.
        rig[0].answerHello(false);
        QVERIFY(rig.start());
        rig[0].setVersion("3.1");
        rig[0].say(0, "3.1");
        QVERIFY(QTest::qWaitFor([&] { return rig[0].count(200) == 1; }, 2000));   // the PC answered
        QCOMPARE(rig.wifi().onlinePhones(), QStringList{"手机2"});
        // The app version is taken from the text of the phone's hello.
        QCOMPARE(rig.wifi().GetWifiApp(), QString("3.1"));
        // Command 4 means leaving in both directions: here the phone sends it, and
        // SendLeaveToPhones sends the same number to the phones.
        rig[0].say(4);
        QVERIFY(QTest::qWaitFor([&] { return rig.wifi().onlinePhones().isEmpty(); }, 2000));
        QVERIFY(rig.log().contains("手机2已断开。"));
        QVERIFY(rig.links().statusText().startsWith("手机未连接；"));
    }

    void thePcTellsThePhonesThatItLeaves()
    {
        WifiRig rig(2);
        QVERIFY(rig.startAndFind());
        rig.wifi().SendLeaveToPhones();
        // Both phones are checked, because the message has to go to the whole online table and not
        // just to one entry.
        QVERIFY(QTest::qWaitFor([&] { return rig[0].count(4) == 1 && rig[1].count(4) == 1; }, 1000));
    }

    void aPortInUseLeavesTheServiceOff()
    {
        WifiRig rig(0);
        QUdpSocket holder;
        // Port 0 lets the system pick a free port, and DontShareAddress keeps others from binding
        // it. The holder must live until the end of the test, since its destructor would release
        // the port.
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
        // Has to be set before start(), which is where the link tries to bind it.
        PhoneTcpSession::setPort(holder.localPort());
        QVERIFY(rig.start({}));
        QVERIFY(!rig.links().wifiServiceOn());
        const QString refused = QString("服务启动失败，原因：端口%1可能被占用。").arg(holder.localPort());
        // Searched for as a part of a line, so text around the message in the log does not matter.
        QVERIFY(std::any_of(rig.log().cbegin(), rig.log().cend(), [&](const QString& l) { return l.contains(refused); }));
        // A manual handshake with the service off sends nothing and explains itself in the log
        // instead.
        rig.wifi().HandToMobile();
        QCOMPARE(rig.log().last(), QString("手机类型没有选择Wifi或者PC没有连接路由器，无法通过Wifi方式握手。"));
    }

    void datagramsThatAreNoMessages()
    {
        WifiRig rig(1);
        QVERIFY(rig.startAndFind());
        // The counter is compared with its earlier value, so drops from the start-up phase would
        // not disturb the result.
        const int before = rig.dispatcher().droppedMessages();
        rig[0].raw("not hex at all!!");
        // Valid hex digits, but 15 of them: an odd count that does not even make whole bytes.
        rig[0].raw("0123456789ABCDE");                                         // not whole blocks
        rig[0].raw(QByteArray(5000, 'A'));                                     // longer than a message
        // A well-formed incoming call encrypted under another key: the hex and the block length
        // are fine, so it can be rejected only after decryption.
        rig[0].raw(opensslCrypt(rig[0].text(206, "13800138000", "手机2").toUtf8(), "otherkey", true, true).toHex());
        // Encrypted correctly, so this one passes decryption and is dropped for its missing field.
        rig[0].raw(rig[0].datagramOf("<CCMD=206/><RAND=/><MSG=13800138000/>"));   // no EQUIP
        // Exactly five more: each bad datagram counts once, and none stops those after it from
        // being handled.
        QVERIFY(QTest::qWaitFor([&] { return rig.dispatcher().droppedMessages() == before + 5; }, 2000));
        QVERIFY(rig.devices.calls.isEmpty());
        QCOMPARE(rig.wifi().onlinePhones(), QStringList{"手机2"});
    }

    void theRememberedAddresses()
    {
        WifiRig rig(1);
        QVERIFY(rig.startAndFind());
        // The phone found through the hello is remembered; the file is written when it changed.
        PhoneHistory& history = rig.app->history();
        // remember() returns true for a new address and false for a known one, which leaves the
        // list as it was.
        QVERIFY(history.remember("127.0.0.42"));
        QVERIFY(!history.remember("127.0.0.42"));
        rig.wifi().SavePhoneHistory();
        const QString file = rig.devices.folder.path() + PhoneHistory::fileName();
        QCOMPARE(TextFile::readLines(file), (QStringList{"127.0.0.2", "127.0.0.42"}));
        rig.wifi().ClearPhoneHistory();
        // Clearing empties the file at once, with no separate save, as well as the list in memory.
        QCOMPARE(TextFile::readLines(file), QStringList{});
        QVERIFY(history.addresses().isEmpty());
    }

    void theListOfAddressesIsBounded()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("MobileHis.ini");
        // Each line tests one rule: duplicates, blanks, plain text, a part above 255, leading
        // zeros and trailing text are dropped, while outer spaces are trimmed and the address
        // kept.
        QStringList lines{"192.168.1.1", "192.168.1.1", "", "not an address", "192.168.1.300", " 10.0.0.1 ",
                          "192.168.001.2", "1.2.3.4/><SCMD=4"};
        QVERIFY(TextFile::writeLines(file, lines, TextFile::Encoding::Local));
        PhoneHistory h;
        h.load(file);
        QCOMPARE(h.addresses(), (QStringList{"192.168.1.1", "10.0.0.1"}));
        // Lines dropped while loading do not count as a change, so loading alone gives no reason
        // to write the file.
        QVERIFY(!h.changed());
        for (int i = 1; i <= 25; ++i)
            h.remember(QString("10.1.1.%1").arg(i));
        const QStringList kept = h.addresses();
        QCOMPARE(kept.size(), PhoneHistory::kMaxAddresses);
        QCOMPARE(kept.first(), QString("10.1.1.6"));   // the oldest made room
        QCOMPARE(kept.last(), QString("10.1.1.25"));
        QVERIFY(h.changed());
        QVERIFY(h.save(file));
        PhoneHistory again;
        again.load(file);
        // Order is compared too, since it decides which address is dropped next.
        QCOMPARE(again.addresses(), kept);
    }
};

MOCHEL_TEST(TestWifiLink);
#include "TestWifiLink.moc"
