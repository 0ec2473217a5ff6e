// The phone app's senders: the TCP SMS sessions against fake phone apps on loopback addresses
// (the command line, the wire form of a message, the answers, the quit line, closing after an
// error), the Wi-Fi batch through the outbox window and the Wi-Fi link (the phones found by the
// hello, phones in turn, extra messages, a broken session, a refusal, the phone choice), and the
// Bluetooth sender through the Bluetooth link and a scripted phone (912, 914, nothing, no link).
#include "BlueRig.h"
#include "DesOracle.h"
#include "FakePhoneApp.h"
#include "OutboxRig.h"
#include "phonelink/PhoneTcpSession.h"
#include "phonelink/SmsSessions.h"
#include "phonelink/TBlueSMSTrd.h"
#include "platform/Clock.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace testsupport;

namespace {
using Reply = FakePhoneApp::Reply;

// Phones at 127.0.0.2, 127.0.0.3, ... on one port, as phones in one network are; the PC is
// 127.0.0.1.
struct Phones {
    // The first phone is built without a port and reports the one it got. Every further phone is
    // given that same number, which is possible because each has a loopback address of its own.
    // The sender has one port for all phones, so the number is set there before a session is
    // opened.
    explicit Phones(int count)
    {
        first = std::make_unique<FakePhoneApp>(address(0));
        PhoneTcpSession::setPort(first->port());
        for (int i = 1; i < count; ++i)
            more.push_back(std::make_unique<FakePhoneApp>(address(i), first->port()));
    }
    // The port is shared by the whole process. Putting 30888 back here also undoes a port that a
    // test set itself while its Phones were alive, and it happens as well when a failed check
    // leaves the test early.
    ~Phones() { PhoneTcpSession::setPort(30888); }
    // Index 0 is the separately held first phone and index i from 1 on is more[i - 1], so i has to
    // stay below size().
    FakePhoneApp& operator[](int i) { return i == 0 ? *first : *more[size_t(i - 1)]; }
    int size() const { return int(more.size()) + 1; }
    static QString address(int i) { return QStringLiteral("127.0.0.%1").arg(i + 2); }

    std::unique_ptr<FakePhoneApp> first;
    std::vector<std::unique_ptr<FakePhoneApp>> more;
};

// The sessions made here write their log lines into this object through a captured pointer, so the
// log has to be declared before them and must not be moved while they live.
struct SessionLog {
    QStringList lines;
    // Tests whose phone never answers or breaks off pass a shorter read time-out, 300 ms, so that
    // a failing read ends soon.
    SmsSessions make(int readTimeout = 2000)
    {
        return SmsSessions("qqqKwomba", [this](const QString& l) { lines << l; }, 2000, readTimeout);
    }
};

// The Wi-Fi phone kind; the phones are remembered from an earlier run, so the hello reaches them,
// and those named answer it (the others keep silent).
void wifi(OutboxRig& rig, const QStringList& names, Phones* phones)
{
    // This replaces a setting of the whole process; cleanup() takes it out again after each test.
    DeviceLinks::setLocalAddressSource([] { return QStringList{QStringLiteral("127.0.0.1")}; });
    QStringList addresses;
    for (int i = 0; i < phones->size(); ++i) {
        // Every phone's address goes into the file, the silent ones too. With two phones and the
        // names {"甲"}, both are listed, phone 0 answers as 甲 and phone 1 says nothing; with no
        // names at all none answers.
        addresses << Phones::address(i);
        (*phones)[i].answerHello(i < names.size());
        if (i < names.size())
            (*phones)[i].setName(names[i]);
    }
    // The remembered phones and the chosen phone kind are both in place before the window opens.
    rig.devices.folder.writeFile(QStringLiteral("MobileHis.ini"), addresses.join("\r\n").toUtf8());
    PortSettings s;
    s.mobileType = QStringLiteral("安卓(Wifi)");
    rig.devices.set(s);
    rig.open();
}

// The Bluetooth phone kind with the scripted phone paired (declared before the rig, so that it
// outlives the outbox window), and one message to send.
struct BluePeer {
    // The members below are built before this body runs, so the phone's address can already be
    // read. The stack and the phone hold the same state object, which is how what one side does
    // reaches the other.
    BluePeer()
    {
        BluetoothStack::install(std::make_unique<FakeBluetoothStack>(state));
        LinkKeys::setBluePairingCode(QStringLiteral("123"));
        state->paired = QList<BluetoothDevice>{{QStringLiteral("红米手机"), phone.address(), {BlueLink::kServiceUuid}}};
    }
    // The stack and the pairing code are global, so both are taken back for the next test.
    ~BluePeer()
    {
        BluetoothStack::install(nullptr);
        LinkKeys::setBluePairingCode({});
    }
    // The set-up's request arrived, the phone connected and the handshake brought the link up.
    bool linkUp()
    {
        // To be called after the window was opened, since the phone first waits for command 900
        // from the PC. The order matters: request, connection, then the phone's own 900. Each wait
        // gives up after 3 seconds and the method returns false.
        if (!QTest::qWaitFor([this] { return phone.commands().contains(900); }, 3000) || !phone.connectToPc())
            return false;
        phone.say(900);
        return QTest::qWaitFor([] { return PhoneAppLinks::instance()->bluetooth().GetBlueIsConnected(); }, 3000);
    }

    // Has to stay above the phone, whose initialiser uses it; members are built in the order of
    // their declaration.
    std::shared_ptr<FakeBluetoothState> state = std::make_shared<FakeBluetoothState>();
    FakeBluePhone phone{state, QString::fromLatin1(BlueRig::kPhone)};
};

// Needs a living BluePeer. The stored address is that of the scripted phone, and the single queued
// message is the 1/1 in the log line the test expects.
void bluetooth(OutboxRig& rig)
{
    PortSettings s;
    s.mobileType = QStringLiteral("安卓蓝牙");
    rig.devices.set(s);
    BlueRig::storeAddress(QString::fromLatin1(BlueRig::kPhone));
    OutboxRig::queue("13800138000", "你好");
    rig.open();
}

// Answers the phone choice when it shows (looked for every few milliseconds, since the hello
// waits before it run their own event loops).
void onPhoneChoice(OutboxRig& rig, std::function<void(QDialog*)> act)
{
    // The window owns the timer. Where the choice never shows, as when no phone answers, the timer
    // goes away with the window instead of firing into the next test.
    auto* poll = new QTimer(rig.window.get());
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Any other modal dialog is left alone and the search goes on.
        if (!d || d->objectName() != "FSelectMobile")
            return;
        // Stopped before the dialog is handled, so that a nested event loop in act cannot start it
        // a second time. The timer is in the middle of its own signal here, hence deleteLater and
        // not delete.
        poll->stop();
        poll->deleteLater();
        act(d);
    });
    poll->start(10);
}
} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name with _data
// exists. The first tests drive SmsSessions or PhoneTcpSession directly; the later ones run the
// whole outbox window and judge it by its log, the database and what the fake phones received. The
// port, the clock, the address source and the Bluetooth stack are global, so each change to them
// needs its counterpart before the next test.
class TestPhoneSenders : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test and each row, also after a failed check, which returns from the test at
    // once. Resets at the end of a test body would be skipped in that case.
    void cleanup()
    {
        DeviceLinks::setLocalAddressSource({});
        Clock::reset();
    }

    void aMessageOverTheSession()
    {
        Phones phones(1);
        SessionLog log;
        SmsSessions s = log.make();
        QVERIFY(s.OpenSmsSession(1, Phones::address(0), "小米"));
        // Nothing is waited for here: when the open returns, the command must have reached the
        // phone and the greeting must be in the log.
        QCOMPARE(phones[0].commands(), QStringList{"<TSCMD=8/>"});
        QCOMPARE(log.lines, QStringList{"8"});   // the phone's greeting
        QString text, code;
        QVERIFY(s.SendSmsOverSession(1, "小米", text, code, "13800138000", "你好 世界/ok"));
        // The markup is encoded together with the text: UTF-8 bytes as %XX, a space as a plus sign
        // and the slash as %2F. 你 alone becomes %E4%BD%A0.
        QCOMPARE(phones[0].wire(), QStringList{"%3Cphone%3E13800138000%3C%2Fphone%3E%3Cmsgbody%3E%E4%BD%A0%E5%A5%BD+"
                                               "%E4%B8%96%E7%95%8C%2Fok%3C%2Fmsgbody%3E"});
        QCOMPARE(phones[0].messages(), QStringList{"<phone>13800138000</phone><msgbody>你好 世界/ok</msgbody>"});
        s.CloseSmsSessions();
        QCOMPARE(phones[0].wire().last(), QString("<quit>quit</quit>"));   // plain, not URL-encoded
        QVERIFY(s.KM_SMSMOBILE.isEmpty());
        // The phone notices the closed connection in its own time, so this is polled for up to 2
        // seconds.
        QVERIFY(QTest::qWaitFor([&] { return !phones[0].connected(); }, 2000));
    }

    void answersOfThePhone_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("hangUpAfterGreeting");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("textStart");
        // An answer other than OK gives code 000 and the phone's own text. The three failures of
        // the connection share 404 and one prefix; only the start is compared, as the rest depends
        // on the kind of failure.
        QTest::newRow("other than OK") << int(Reply::Refuse) << false << "000" << "FAIL";
        QTest::newRow("the phone hangs up") << int(Reply::HangUp) << false << "404" << "传输失败:";
        QTest::newRow("no answer within the read time-out") << int(Reply::Silent) << false << "404" << "传输失败:";
        // The phone closes only after its greeting, so the open still succeeds and the failure has
        // to come from the send. The reply OK is never used in this row.
        QTest::newRow("closed after the greeting") << int(Reply::Ok) << true << "404" << "传输失败:";
    }
    void answersOfThePhone()
    {
        QFETCH(int, reply);
        QFETCH(bool, hangUpAfterGreeting);
        Phones phones(1);
        // The reply travels through the table as an int and is cast back here.
        phones[0].setReplies({Reply(reply)});
        phones[0].hangUpAfterGreeting(hangUpAfterGreeting);
        SessionLog log;
        // The row with the silent phone has to wait out this time-out in full.
        SmsSessions s = log.make(300);
        QVERIFY(s.OpenSmsSession(1, Phones::address(0), "小米"));
        QString text, code;
        QVERIFY(!s.SendSmsOverSession(1, "小米", text, code, "13800138000", "你好"));
        QTEST(code, "code");
        QFETCH(QString, textStart);
        QVERIFY2(text.startsWith(textStart), qPrintable(text));
    }

    void refusedBeforeTheWire_data()
    {
        QTest::addColumn<int>("session");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        // Only session 1 is opened below. Number 6 lies beyond the five sessions there are and is
        // refused for the number itself.
        QTest::newRow("a sixth session") << 6 << "13800138000" << "你好" << "001";
        // Put between the body tags unchecked, this text would end the body early and begin a
        // second phone element, so the phone would read another message than the one written.
        QTest::newRow("the app's markup in the text") << 1 << "13800138000" << "a</msgbody><phone>1" << "002";
        QTest::newRow("markup in the number") << 1 << "138</phone>" << "你好" << "002";
    }
    void refusedBeforeTheWire()
    {
        QFETCH(int, session);
        QFETCH(QString, number);
        QFETCH(QString, text);
        Phones phones(1);
        SessionLog log;
        SmsSessions s = log.make();
        QVERIFY(s.OpenSmsSession(1, Phones::address(0), "小米"));
        QString error, code;
        QVERIFY(!s.SendSmsOverSession(session, "小米", error, code, number, text));
        QTEST(code, "code");
        // The opening command is kept in commands() and not in wire(), so an empty wire() after a
        // successful open means that nothing of the message left the PC.
        QVERIFY(phones[0].wire().isEmpty());
    }

    void sessionsThatCannotOpen()
    {
        Phones phones(1);
        SessionLog log;
        SmsSessions s = log.make();
        // The phone could be reached at this moment; it is the session number alone that fails.
        QVERIFY(!s.OpenSmsSession(6, Phones::address(0), "六号"));
        QCOMPARE(log.lines, QStringList{"六号 Socket number Error."});
        // The neighbouring port is one the fake phone does not listen on. For 65535 the one below
        // is taken, since adding 1 would leave the range of ports.
        PhoneTcpSession::setPort(phones[0].port() == 65535 ? 65534 : phones[0].port() + 1);
        QVERIFY(!s.OpenSmsSession(1, Phones::address(0), "小米"));
        QVERIFY(log.lines.last().startsWith("小米 "));
        // The name and the space make three characters, so something must follow them. The reason
        // itself is not compared.
        QVERIFY(log.lines.last().size() > 3);
        QVERIFY(s.KM_SMSMOBILE.isEmpty());
    }

    void aConnectGivesUpAtItsOwnTimeOut()
    {
        // A phone whose queue of connections is full: the kernel drops the next handshake, and a
        // connect would wait for the system's time-out of minutes.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so the kernel picks a free one and getsockname
        // reads it back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        // Even with a backlog of 0 the Linux kernel keeps room for one waiting connection. The
        // filler takes that place, and as nothing here calls accept it stays taken.
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listener, 0) == 0);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size);
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        // The address holds the port in network byte order, setPort takes it in the order of the
        // host.
        PhoneTcpSession::setPort(ntohs(a.sin_port));

        PhoneTcpSession session("qqqKwomba");
        QElapsedTimer clock;
        clock.start();
        QString error;
        QVERIFY(!session.connectTo(QStringLiteral("127.0.0.1"), 300, &error));
        // The lower bound leaves 10 ms for coarse timers and proves that the connect really waited
        // and was not refused at once. The upper bound lies far under the system's own time-out.
        QVERIFY2(clock.elapsed() >= 290 && clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed()) + error));
        QCOMPARE(error, QString("连接超时。"));
        // No Phones object exists in this test, so the port is put back by hand.
        PhoneTcpSession::setPort(30888);
        ::close(filler);
        ::close(listener);
    }

    void closingClosesEverySessionAfterAnError()
    {
        Phones phones(2);
        // Phone 0 breaks off at its first message, which leaves session 1 broken and session 2
        // intact when both are closed.
        phones[0].setReplies({Reply::HangUp});
        SessionLog log;
        SmsSessions s = log.make(300);
        QVERIFY(s.OpenSmsSession(1, Phones::address(0), "甲"));
        QVERIFY(s.OpenSmsSession(2, Phones::address(1), "乙"));
        QString text, code;
        QVERIFY(!s.SendSmsOverSession(1, "甲", text, code, "13800138000", "你好"));
        s.CloseSmsSessions();
        // The broken session reports its trouble while closing, and the second one must still get
        // its quit line after that.
        QVERIFY(log.lines.last().startsWith("707:"));
        QCOMPARE(phones[1].wire(), QStringList{"<quit>quit</quit>"});
        QVERIFY(s.KM_SMSMOBILE.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return !phones[0].connected() && !phones[1].connected(); }, 2000));
    }

    // ---- The Wi-Fi batch through the outbox window

    void twoPhonesTakeTurnsWithExtraMessages()
    {
        Phones phones(2);
        OutboxRig rig;
        // With NUM=2 an extra message comes before messages 3 and 5. Pair 2 is absent and passed
        // over, so CXYE goes first and YE second.
        rig.devices.folder.writeFile("smsadvsetup.ini",
                                     "[SMSADVSETUP]\r\nUSESMS=1\r\nNUM=2\r\nNO1=10086\r\nSMS1=CXYE\r\nNO3=10010\r\nSMS3=YE\r\n");
        // Fixed so that the date written to the customers is known; the time of day is dropped,
        // which the check for 00:00:00 below shows.
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        for (int i = 1; i <= 5; ++i) {
            OutboxRig::queue(QStringLiteral("1380013800%1").arg(i), QStringLiteral("消息%1").arg(i));
            QVERIFY(sqlExec(QStringLiteral("INSERT INTO S_CustomInfo (CustomName, mobileNo) VALUES ('客户', '1380013800%1')").arg(i)));
        }
        // This customer has no queued message, so the date must stay NULL for him.
        QVERIFY(sqlExec("INSERT INTO S_CustomInfo (CustomName, mobileNo) VALUES ('别人', '13800138009')"));
        wifi(rig, {"甲手机", "一个名字长过二十个字的手机名字一个名字长过二十个字"}, &phones);
        onPhoneChoice(rig, [](QDialog* d) { trigger(d, "btnOK"); });
        QVERIFY(rig.run());

        auto bodies = [](const FakePhoneApp& p) {
            QStringList out;
            for (const QString& m : p.messages())
                out << m.section("<msgbody>", 1).section("</msgbody>", 0, 0);
            return out;
        };
        // The phones take turns in the order they answered the hello.
        const int a = bodies(phones[0]).contains("消息1") ? 0 : 1;
        // Which phone answers first is not settled, so a is the one that got message 1 and the
        // expectations are written for a and b.
        const int b = 1 - a;
        // An extra message goes out through the phone whose turn it is. Messages 3 and 5 belong to
        // phone a, so both extras are found there and phone b has its own two only.
        QCOMPARE(bodies(phones[a]), (QStringList{"消息1", "CXYE", "消息3", "YE", "消息5"}));
        QCOMPARE(bodies(phones[b]), (QStringList{"消息2", "消息4"}));
        QCOMPARE(phones[0].wire().last(), QString("<quit>quit</quit>"));
        QCOMPARE(phones[1].wire().last(), QString("<quit>quit</quit>"));
        QStringList labels;
        for (const LoggedSms& l : OutboxRig::logged())
            labels << l.isOk + l.mobileSend;
        // The message log keeps the first 20 characters of a phone's name. The second name has 25,
        // while the run log below shows it in full.
        const QStringList labelOf{"甲手机", QString("一个名字长过二十个字的手机名字一个名字长过二十个字").left(20)};
        QCOMPARE(labels, (QStringList{"是" + labelOf[a], "是" + labelOf[b], "是" + labelOf[a], "是" + labelOf[b],
                                      "是" + labelOf[a]}));
        const QStringList log = rig.runLog();
        QCOMPARE(log.first(), QString("正在发送:13800138001(1/5)..."));
        const QString first = a == 0 ? "甲手机" : "一个名字长过二十个字的手机名字一个名字长过二十个字";
        QVERIFY(log.contains("插入短信完成(" + first + "):10086:CXYE"));
        QVERIFY(log.contains("插入短信完成(" + first + "):10010:YE"));
        QCOMPARE(log.last(), QString("发送完毕。"));
        QCOMPARE(sqlScalar("SELECT count(*) FROM S_CustomInfo WHERE LastSmsDate = '2024-05-06 00:00:00'").toInt(), 5);
        QVERIFY(sqlScalar("SELECT LastSmsDate FROM S_CustomInfo WHERE mobileNo = '13800138009'").isNull());
    }

    void aBrokenSessionDropsOnlyItsPhone()
    {
        Phones phones(2);
        phones[1].setReplies({Reply::HangUp});
        OutboxRig rig;
        for (int i = 1; i <= 4; ++i)
            OutboxRig::queue(QStringLiteral("1380013800%1").arg(i), QStringLiteral("消息%1").arg(i));
        wifi(rig, {"甲", "乙"}, &phones);
        onPhoneChoice(rig, [](QDialog* d) { trigger(d, "btnOK"); });
        QVERIFY(rig.run());
        // This holds whichever phone answers first. If 乙 has the first turn, message 1 fails and 2
        // to 4 go through 甲; otherwise message 2 fails and 甲 sends 1, 3 and 4. The failed message
        // is not tried again on the other phone.
        QCOMPARE(OutboxRig::outcomes().count("否"), 1);   // 乙's first message; the rest through 甲
        QCOMPARE(OutboxRig::outcomes().size(), 4);
        QCOMPARE(phones[0].messages().size(), 3);
        const QStringList log = rig.log();
        QVERIFY(std::any_of(log.begin(), log.end(), [](const QString& l) {
            return l.startsWith("与手机乙通讯出现了问题，已禁止该手机发送。传输失败:");
        }));
    }

    void aRefusingPhoneLogsTheReasons()
    {
        Phones phones(1);
        // One scripted reply only: the first message is refused, and the later one that reaches
        // the phone is accepted.
        phones[0].setReplies({Reply::Refuse});
        OutboxRig rig;
        OutboxRig::queue("13800138001", "消息1");
        OutboxRig::queue("13800138002", "a<phone>1</phone>");
        OutboxRig::queue("13800138003", "消息3");
        wifi(rig, {"甲"}, &phones);
        // With a single phone the run needs no answer to a choice, so none is prepared.
        QVERIFY(rig.run());
        QCOMPARE(OutboxRig::outcomes(), (QStringList{"否", "否", "是"}));
        const QStringList log = rig.runLog();
        QCOMPARE(log.mid(1, 4), (QStringList{"错误.FAIL:000", "手机甲发送短信失败。",
                                             "原因1：手机卡无法发送短信（手工发一条短信可测试手机卡能否正常发送）。",
                                             "原因2：安卓手机发送短信一小时不能超过100条，通常手机上会有提示，重启手机即可。"}));
        QVERIFY(log.contains("错误.短信中含有手机程序的标记（<phone>、</phone>、<msgbody>、</msgbody>），没有发送。:002"));
        QCOMPARE(phones[0].messages().size(), 2);   // the refused text never went out
        QCOMPARE(phones[0].sessions(), 1);          // the session stayed open after "000"
    }

    void phonesThatCannotSend_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("last");
        QTest::newRow("no phone answers") << QStringList{} << false << true << "没有查找到手机。";
        QTest::newRow("the choice cancelled") << QStringList{"甲", "乙"} << true << true << "没有选择发送短信的手机。";
        QTest::newRow("none of two reachable") << QStringList{"甲", "乙"} << false << false << "连接手机失败。";
        // The line of the phone itself must be the last one; the summary of the row above belongs
        // to several phones.
        QTest::newRow("one phone, unreachable: its own line only") << QStringList{"甲"} << false << false << "甲 ";
    }
    void phonesThatCannotSend()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, cancel);
        QFETCH(bool, reachable);
        QFETCH(QString, last);
        Phones phones(2);
        if (!reachable) {
            // The phones still answer the hello and can be chosen; only the session that follows
            // fails.
            phones[0].closeSessions();
            phones[1].closeSessions();
        }
        OutboxRig rig;
        OutboxRig::queue("13800138001", "消息1");
        wifi(rig, names, &phones);
        // Set up for all rows, although not every row brings the choice up.
        onPhoneChoice(rig, [cancel](QDialog* d) { trigger(d, cancel ? "btnCancel" : "btnOK"); });
        QVERIFY(rig.run());
        QVERIFY2(rig.log().last().startsWith(last), qPrintable(rig.log().last()));
        // A run that never got a phone must leave the message in the queue instead of logging it
        // as failed.
        QCOMPARE(OutboxRig::queued(), 1);
    }

    void aSixthPhoneGetsNoSession()
    {
        Phones phones(6);
        OutboxRig rig;
        OutboxRig::queue("13800138001", "消息1");
        wifi(rig, {"一", "二", "三", "四", "五", "六"}, &phones);
        onPhoneChoice(rig, [](QDialog* d) { trigger(d, "btnOK"); });
        QVERIFY(rig.run());
        // The phones are in the order they answered the hello; the last of them has no session.
        const QStringList names{"一", "二", "三", "四", "五", "六"};
        QStringList without;
        // The order of the answers decides who is sixth, so the phone without a session is looked
        // for and its name then expected in the log.
        for (int i = 0; i < 6; ++i)
            if (phones[i].sessions() == 0)
                without << names[i];
        QCOMPARE(without.size(), 1);
        QVERIFY(rig.log().contains(without[0] + " Socket number Error."));
        QCOMPARE(OutboxRig::outcomes(), QStringList{"是"});
    }

    void theChoiceNeedsOnePhone()
    {
        Phones phones(2);
        OutboxRig rig;
        OutboxRig::queue("13800138001", "消息1");
        wifi(rig, {"甲", "乙"}, &phones);
        QStringList shown;
        // The locals are captured by reference, which holds because the dialog is handled inside
        // rig.run().
        onPhoneChoice(rig, [&](QDialog* d) {
            auto* grid = d->findChild<QTableWidget*>("KM_MobileSelectTmp");
            for (int r = 0; r < grid->rowCount(); ++r)
                grid->item(r, 1)->setCheckState(Qt::Unchecked);
            // Pressing OK with nothing ticked must bring the message and keep the dialog open, as
            // the second OK goes to the same dialog.
            trigger(d, "btnOK");
            shown = rig.devices.messages.texts();
            // The row is found by the name, since the order of the rows follows the answers.
            // Column 1 carries the tick.
            grid->item(grid->findItems("乙", Qt::MatchExactly).first()->row(), 1)->setCheckState(Qt::Checked);
            trigger(d, "btnOK");
        });
        QVERIFY(rig.run());
        QVERIFY(shown.contains("请选择手机。"));
        QCOMPARE(phones[0].sessions(), 0);
        QCOMPARE(phones[1].messages().size(), 1);
    }

    // ---- Bluetooth

    void theBluetoothSender_data()
    {
        QTest::addColumn<int>("answer");       // what the phone reports
        QTest::addColumn<bool>("serviceGone");  // the phone's service no longer takes the PC's frames
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("912: sent") << int(FakeBluePhone::Answer::Accept) << false << "是" << "完成()."
                                   << "2024-05-06 00:00:00";
        // An empty stamp stands for a customer whose date was never set; only a sent message sets
        // it.
        QTest::newRow("914: failed") << int(FakeBluePhone::Answer::Refuse) << false << "否" << "错误.:" << "";
        QTest::newRow("no report") << int(FakeBluePhone::Answer::Silent) << false << "否" << "错误.超时:" << "";
        QTest::newRow("the frame cannot go") << int(FakeBluePhone::Answer::Accept) << true << "否"
                                             << "错误.发送传输出错。:404" << "";
    }
    void theBluetoothSender()
    {
        QFETCH(int, answer);
        QFETCH(bool, serviceGone);
        BluePeer peer;
        peer.phone.setSmsAnswer(FakeBluePhone::Answer(answer), "卡已停用");
        OutboxRig rig;
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        QVERIFY(sqlExec("INSERT INTO S_CustomInfo (CustomName, mobileNo) VALUES ('张三', '13800138000')"));
        bluetooth(rig);
        QVERIFY(peer.linkUp());
        // The link is up first and the service goes afterwards, so the run starts as usual and
        // fails only at the frame. The short wait lets the closing be noticed.
        if (serviceGone) {
            peer.phone.closeService();
            QTest::qWait(100);
        }
        QVERIFY(rig.run());
        QFETCH(QString, outcome);
        QFETCH(QString, line);
        QFETCH(QString, stamp);
        QCOMPARE(rig.runLog().first(), QString("正在发送:13800138000(1/1)..."));
        QVERIFY2(rig.runLog().contains(line), qPrintable(rig.runLog().join('|')));
        QCOMPARE(OutboxRig::outcomes(), QStringList{outcome});
        QCOMPARE(OutboxRig::logged().first().mobileSend, QString("默认"));
        // An SQL NULL turns into an empty string here, which is what the rows with an empty stamp
        // compare with.
        QCOMPARE(sqlScalar("SELECT LastSmsDate FROM S_CustomInfo WHERE mobileNo = '13800138000'").toString(), stamp);
        // In this row no message frame reached the phone, so there is none to look at.
        if (serviceGone)
            return;
        const PcFrame sms = peer.phone.frames().last();
        QCOMPARE(sms.command, 910);
        QCOMPARE(sms.rand, QString("123"));
        // The number and the text each travel as Base64 of their UTF-8 bytes; the six bytes of 你好
        // give eight characters. The 123 above is the pairing code set by BluePeer.
        QCOMPARE(sms.msg, QString("ID:\"MTM4MDAxMzgwMDA=\",SMS:\"5L2g5aW9\""));
        if (answer == int(FakeBluePhone::Answer::Refuse))
            QVERIFY(rig.log().contains("短信发送失败：卡已停用"));
    }

    void aLongTextGoesInBase64Lines()
    {
        const QString message = TBlueSMSTrd::smsMessage("123", "13800138000", QString(60, QChar(0x4E2D)));
        // Base64 has no quotation mark, so the next one ends the text.
        const QString sms = message.section("SMS:\"", 1).section('"', 0, 0);
        const QStringList lines = sms.split("\r\n");
        // Lines of 76 characters: three full ones make 228, and the last 12 fill a fourth.
        QCOMPARE(lines.size(), 4);   // 180 bytes: 240 characters of Base64
        QCOMPARE(lines[0].size(), 76);
        QCOMPARE(QByteArray::fromBase64(lines.join("").toLatin1()), QString(60, QChar(0x4E2D)).toUtf8());
    }

    void noBluetoothLink()
    {
        BluePeer peer;
        OutboxRig rig;
        bluetooth(rig);
        // The phone is paired but linkUp() is never called, so the button must end in the message
        // and start no run.
        rig.button("BB_DealSms")->click();
        QVERIFY(!rig.running());
        QCOMPARE(rig.log().mid(rig.log().size() - 2),
                 (QStringList{"您选择的是安卓蓝牙发送短信......", "没有连接手机蓝牙。"}));
    }
};

MOCHEL_TEST(TestPhoneSenders);
#include "TestPhoneSenders.moc"
