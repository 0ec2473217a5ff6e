// What the device reports turn into: the incoming number, the log, and the window messages with
// the windows that get them.
#include "phonelink/CallEvents.h"
#include "platform/WindowMessage.h"
#include "support/MessageCatcher.h"
#include "support/TestRegistry.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {
// Windows of the classes the messages look for.
using MessageWindow = testsupport::MessageCatcher<QWidget>;
using Sink = testsupport::MessageCatcher<QObject>;
// Q_OBJECT gives the class a meta-object of its own, so a search by type can tell it from the
// other windows that share the same recording base; nothing else is added.
class TFDialUp : public MessageWindow {
    Q_OBJECT
};
class TFOnlyDial : public MessageWindow {
    Q_OBJECT
};
class TFEditPerson : public MessageWindow {
    Q_OBJECT
};

// Plays the surroundings that CallEvents reports to. The overrides either hand back a setting that
// the test has chosen (batch, dropFirst) or keep what they were given for later checks (log,
// testLines, stops), so a test sets the former before feeding lines and reads the latter
// afterwards.
class Host : public CallEventHost {
public:
    // Receives what CallEvents posts to messageTarget(). A separate popup or dial Sink in a test
    // shows that a message went there and not here.
    Sink self;
    QStringList log;
    QStringList testLines;
    bool batch = false;
    // A count, not a flag, so that stopping the same batch twice would also fail the row that
    // expects 1.
    int stops = 0;
    bool dropFirst = false;

    QObject* messageTarget() override { return &self; }
    void addLog(const QString& line) override { log.append(line); }
    void ShowTestLine(const QString& line) override { testLines.append(line); }
    bool batchRunning() const override { return batch; }
    void stopBatch() override { ++stops; }
    bool dropFirstDigit() const override { return dropFirst; }
};

// Feeds all the lines first and delivers the posted messages once at the end. When it returns, the
// recorders are complete and can be compared without waiting.
void feedPhone(CallEvents& events, const QByteArrayList& lines)
{
    for (const QByteArray& l : lines)
        events.phoneLine(l);
    // The window messages are posted, not sent. Without this flush they would still be queued and
    // the counts would read 0.
    QCoreApplication::sendPostedEvents();
}

// The parentheses of the call keep the commas of the list inside one macro argument; a bare braced
// list in QCOMPARE would be split at them.
QList<int> ints(std::initializer_list<int> v) { return QList<int>(v); }
} // namespace

// Each test makes a new Host and then a new CallEvents on it, since the ring pairing, the last
// number and the call history are state that would leak from one case to the next. The host is
// declared first so that it outlives the object that calls back into it. Phone port lines go in
// through phoneLine, while the caller-id modem and the box library have cidModemLine and
// cidLibraryLine.
class TestCallEvents : public QObject {
    Q_OBJECT

private slots:
    // Rings count in pairs: the second of two adjacent rings is what gets handled, and the pair is
    // then used up. The batch and idle columns decide whether a completed pair is announced or
    // refused.
    void rings_data()
    {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<int>("ringMessages");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("stops");
        // The two log lines written for one handled pair. A row that handles two pairs expects
        // handled + handled, four lines in all.
        const QStringList handled{"处理来电开始", "处理来电结束"};
        QTest::newRow("a single ring does nothing") << QByteArrayList{"RING"} << false << true << 0 << QStringList() << 0;
        QTest::newRow("the second ring") << QByteArrayList{"RING", "RING"} << false << true << 1 << handled << 0;
        // Rings 1 and 2 make the pair; ring 3 only opens the next one, so the count stays at 1.
        QTest::newRow("a third ring is no new call") << QByteArrayList{"RING", "RING", "RING"} << false << true << 1
                                                     << handled << 0;
        // Rings 1 and 2, then 3 and 4, make two pairs: two messages and four log lines.
        QTest::newRow("four rings, two queries") << QByteArrayList{"RING", "RING", "RING", "RING"} << false << true
                                                 << 2 << handled + handled << 0;
        QTest::newRow("+CRING: VOICE twice") << QByteArrayList{"+CRING: VOICE", "+CRING: VOICE"} << false << true << 1
                                             << handled << 0;
        // Another report between the rings breaks the pair, so the second RING counts as a first
        // one again and even the log stays empty.
        QTest::newRow("rings apart") << QByteArrayList{"RING", "^DSFLOWRPT:1", "RING"} << false << true << 0
                                     << QStringList() << 0;
        // The completed pair is refused with a log line and no message, and the running batch is
        // told to stop exactly once.
        QTest::newRow("a batch runs: it stops") << QByteArrayList{"RING", "RING"} << true << true << 0
                                                << QStringList{"无法处理来电，忙着呢。"} << 1;
        // The refusal text is the same as for a batch, but stops stays 0: with no batch running
        // there is nothing to stop.
        QTest::newRow("a ring still being handled") << QByteArrayList{"RING", "RING"} << false << false << 0
                                                    << QStringList{"无法处理来电，忙着呢。"} << 0;
    }
    // Both conditions are put in place before the first line is fed, because they are consulted
    // while the lines are being taken in.
    void rings()
    {
        QFETCH(QByteArrayList, lines);
        Host host;
        QFETCH(bool, batch);
        QFETCH(bool, idle);
        host.batch = batch;
        CallEvents events(host);
        // False stands for an earlier ring whose handling has not finished; the normal state for a
        // new call is true.
        events.setRingIdle(idle);
        feedPhone(events, lines);
        QTEST(int(host.self.messages.count(WM_PHONE_RING)), "ringMessages");
        QTEST(host.log, "log");
        QTEST(host.stops, "stops");
    }

    // The same two rings as in the "second ring" row, with a command sent to the phone in between.
    // The command resets the pairing just as a foreign report does, so no message at all may be
    // posted.
    void aCommandBreaksTheRingPair()
    {
        Host host;
        CallEvents events(host);
        events.phoneLine("RING");
        events.phoneCommandSent();
        feedPhone(events, {"RING"});
        QVERIFY(host.self.messages.isEmpty());
    }

    // The form of the report decides the kind: +CLIP and +CLCC give 手机来电, while NUM= and +CALLIN
    // give 座机来电 even though they arrive on the phone port.
    void phoneNumbers_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("test");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("posted");
        QTest::addColumn<QStringList>("testLines");
        QTest::newRow("+CLIP") << QByteArray("+CLIP: \"13800138000\",129,\"\",,\"\",0") << false << "13800138000"
                               << "手机来电" << 1 << QStringList();
        // The hex text is kept as the device sent it. 002B is the code of "+" and 0038 that of
        // "8", yet the expected number is still "002B0038" and not "+8".
        QTest::newRow("+CLIP in UCS2 with a plus") << QByteArray("+CLIP: \"002B0038\",145") << false << "002B0038"
                                                   << "手机来电" << 1 << QStringList();
        QTest::newRow("+CLCC report") << QByteArray("+CLCC: 1,1,4,0,0,\"13900139000\",129") << false << "13900139000"
                                      << "手机来电" << 1 << QStringList();
        // Without the type field after the number the report yields no number and posts nothing,
        // but the kind has already been set.
        QTest::newRow("+CLCC of six fields") << QByteArray("+CLCC: 1,1,4,0,0,\"13900139000\"") << false << ""
                                             << "手机来电" << 0 << QStringList();
        QTest::newRow("NUM= on the phone port") << QByteArray("NUM=01012345678") << false << "01012345678"
                                                << "座机来电" << 1 << QStringList();
        QTest::newRow("+CALLIN") << QByteArray("+CALLIN:01012345678") << false << "01012345678" << "座机来电" << 1
                                 << QStringList();
        // In test mode the number is still stored, but it goes to ShowTestLine and no
        // WM_INCOMING_CALL is posted.
        QTest::newRow("test mode shows the number")
            << QByteArray("+CLIP: \"13800138000\",129") << true << "13800138000" << "手机来电" << 0
            << QStringList{"侦测到号码:13800138000"};
    }
    // Test mode is switched on before the line goes in, since it decides at that moment whether
    // the number is posted or only shown.
    void phoneNumbers()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, test);
        Host host;
        CallEvents events(host);
        events.setGBIsTestIncall(test);
        feedPhone(events, {line});
        QTEST(events.IncomingNumber(), "number");
        QTEST(events.IncomingKind(), "kind");
        QTEST(int(host.self.messages.count(WM_INCOMING_CALL)), "posted");
        QTEST(host.testLines, "testLines");
    }

    // A dial window handle means that a call is under way. The caller report then leaves only a
    // log line: nothing is posted, and the history stays at its three zeros, so the refused caller
    // isn't taken for the start of a call.
    void aCallerDuringACallIsNotShown()
    {
        Host host;
        CallEvents events(host);
        Sink dial;
        events.SetDialupHandle(&dial);
        feedPhone(events, {"+CALLIN:01012345678"});
        QVERIFY(host.self.messages.isEmpty());
        QCOMPARE(host.log, QStringList{"正在通话中禁止弹屏。"});
        // The outer parentheses keep the commas of the template arguments and of the braces within
        // one macro argument.
        QCOMPARE(events.FArrHWState(), (std::array<int, 3>{0, 0, 0}));
    }

    // The history holds three values. The first is 1 when rings or a caller number came before the
    // connection and 0 when ^CONN came first; after it follow 2 for the connection and 0 for the
    // end.
    void callStates_data()
    {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<bool>("autoRecord");
        QTest::addColumn<QList<int>>("popup");
        QTest::addColumn<QList<int>>("history");
        QTest::newRow("ring, connected, ended")
            << QByteArrayList{"RING", "RING", "^CONN:1,0", "+CEND:1,0,104,16"} << true
            << ints({WM_DEVICE_CALL_CONNECTED, WM_INCOMING_CALL_ENDED}) << ints({1, 2, 0});
        QTest::newRow("caller number, connected, ended")
            << QByteArrayList{"+CALLIN:01012345678", "^CONN:1,0", "^CEND:1,0,104"} << true
            << ints({WM_DEVICE_CALL_CONNECTED, WM_INCOMING_CALL_ENDED}) << ints({1, 2, 0});
        // Auto-record is on here, yet the pop-up hears nothing, because no incoming call was
        // announced before ^CONN. The history still notes the connection and reads 0, 2, 0.
        QTest::newRow("connected and ended without a ring")
            << QByteArrayList{"^CONN:1,0", "+CEND:1"} << true << QList<int>() << ints({0, 2, 0});
        // The same kind of call as in the first row, without auto-record: the history is unchanged
        // at 1, 2, 0 and only the pop-up's messages disappear.
        QTest::newRow("auto-record off") << QByteArrayList{"RING", "RING", "^CONN:1,0", "+CEND:1"} << false
                                         << QList<int>() << ints({1, 2, 0});
    }
    // The pop-up and the auto-record setting have to be in place before the lines are fed, as the
    // connect and end reports look at them on arrival.
    void callStates()
    {
        QFETCH(QByteArrayList, lines);
        QFETCH(bool, autoRecord);
        Host host;
        CallEvents events(host);
        Sink popup;
        events.setFHWCidHandle(&popup);
        events.setHwRecrd(autoRecord);
        feedPhone(events, lines);
        QTEST(popup.messages, "popup");
        const auto h = events.FArrHWState();
        QTEST(QList<int>({h[0], h[1], h[2]}), "history");
        QVERIFY(!events.FHWCidHandle());   // the end of the call forgets the pop-up
    }

    // Three reports give two messages. The first +CEND also empties the dial window handle, so the
    // repeated one has no window left to tell.
    void theCallWindowGetsConnectAndEndOnce()
    {
        Host host;
        CallEvents events(host);
        Sink dial;
        events.SetDialupHandle(&dial);
        feedPhone(events, {"^CONN:1,0", "+CEND:1,0", "+CEND:1,0"});
        QCOMPARE(dial.messages, ints({WM_DEVICE_CALL_CONNECTED, WM_CALL_ENDED}));
        QVERIFY(!events.dialupHandle());
    }

    // dropFirst cuts one digit off a NUM= number, so 01012345678 becomes 1012345678, but not in
    // test mode and not off a number reported by ATD.
    void callIdModem_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("dropFirst");
        QTest::addColumn<bool>("test");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("posted");
        QTest::addColumn<QStringList>("testLines");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("NUM=") << QByteArray("NUM=01012345678") << false << false << "01012345678" << 1 << QStringList()
                              << QStringList();
        QTest::newRow("NUM= without its first digit") << QByteArray("NUM=01012345678") << true << false << "1012345678"
                                                      << 1 << QStringList() << QStringList();
        QTest::newRow("test mode keeps the first digit")
            << QByteArray("NUM=01012345678") << true << true << "01012345678" << 0
            << QStringList{"侦测到号码:01012345678"} << QStringList();
        // The 19 digits begin with eight for date and time, 03151430; what follows, 01012345678,
        // is the number.
        QTest::newRow("ATF with date and time") << QByteArray("ATF=0315143001012345678") << false << false
                                                << "01012345678" << 1 << QStringList() << QStringList();
        // With exactly eight digits nothing would remain after a date and time, so the digits
        // themselves are taken as the number.
        QTest::newRow("ATF of eight digits") << QByteArray("ATF=03151430") << false << false << "03151430" << 1
                                             << QStringList() << QStringList();
        QTest::newRow("NMBR") << QByteArray("NMBR = 01012345678") << false << false << "01012345678" << 1
                              << QStringList() << QStringList();
        QTest::newRow("ATD") << QByteArray("ATD 01012345678") << true << false << "01012345678" << 1 << QStringList()
                             << QStringList();
        // In test mode a ring is both shown and logged, with different wording in the two places,
        // and it leaves the number empty.
        QTest::newRow("ring") << QByteArray("RING") << false << true << "" << 0 << QStringList{"振铃中......"}
                              << QStringList{"振铃。。。。。。"};
        QTest::newRow("dedicated modem linked") << QByteArray("ATLINKOK") << false << false << "" << 0 << QStringList()
                                                << QStringList{"专用猫连接OK."};
    }
    // The kind is checked only when a number was read; the ring and link rows leave the number
    // empty and say nothing about a kind.
    void callIdModem()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, dropFirst);
        QFETCH(bool, test);
        Host host;
        host.dropFirst = dropFirst;
        CallEvents events(host);
        events.setGBIsTestIncall(test);
        events.cidModemLine(line);
        QCoreApplication::sendPostedEvents();
        QTEST(events.IncomingNumber(), "number");
        QTEST(int(host.self.messages.count(WM_INCOMING_CALL)), "posted");
        QTEST(host.testLines, "testLines");
        QTEST(host.log, "log");
        if (!events.IncomingNumber().isEmpty())
            QCOMPARE(events.IncomingKind(), QString("座机来电"));
    }

    // All three windows exist at first, and deleting the preferred one each time reveals the next:
    // TFDialUp, then TFOnlyDial, then TFEditPerson. They are created in the reverse of that order,
    // so simply taking the oldest window would fail. The middle step comes in through the library
    // entry, which must follow the same preference.
    void handsetMessagesGoToTheDialWindowFirst()
    {
        Host host;
        CallEvents events(host);
        auto* person = new TFEditPerson;
        auto* only = new TFOnlyDial;
        auto* dial = new TFDialUp;
        events.cidModemLine("OFFHOOK");
        QCoreApplication::sendPostedEvents();
        QCOMPARE(dial->messages, ints({WM_LINE_OFFHOOK}));
        delete dial;
        events.cidLibraryLine("ONHOOK");
        // Delivery has to happen before the delete that follows, since Qt discards events still
        // posted to an object when it is destroyed.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(only->messages, ints({WM_LINE_ONHOOK}));
        delete only;
        events.cidModemLine("ONHOOK");
        QCoreApplication::sendPostedEvents();
        QCOMPARE(person->messages, ints({WM_LINE_ONHOOK}));
        delete person;
        events.cidModemLine("ONHOOK");   // no window: nothing to do, nothing breaks
        QCoreApplication::sendPostedEvents();
    }

    // WA_DeleteOnClose turns the closing into something the QPointer can show: it becomes null
    // once the window is gone. The digit is dropped for the library's report too.
    void aCallerIdNumberClosesTheDialWindow()
    {
        Host host;
        host.dropFirst = true;
        CallEvents events(host);
        QPointer<TFDialUp> dial = new TFDialUp;
        dial->setAttribute(Qt::WA_DeleteOnClose);
        dial->show();
        events.cidLibraryLine("NUM=01012345678");
        // The deletion happens from the event loop, so this waits for it. The same loop delivers
        // the message posted to the host, which is why the messages are compared only afterwards.
        QTRY_VERIFY(dial.isNull());
        QCOMPARE(events.IncomingNumber(), QString("1012345678"));
        QCOMPARE(host.self.messages, ints({WM_INCOMING_CALL}));
    }
};

// The Q_OBJECT classes are defined in this source file, so the moc output has to be included after
// them.
MOCHEL_TEST(TestCallEvents);
#include "TestCallEvents.moc"
