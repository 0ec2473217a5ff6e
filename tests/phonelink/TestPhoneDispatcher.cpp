// What the PC does with each message of the dialer app, and whom it believes: a hello answer only
// from the networks the hello went to, a dial result and the call states only from the phone the
// dial went to, an offer's answer only from a phone offered, an incoming number only as digits
// from a phone online, the Bluetooth codes only over Bluetooth; every field bounded.
#include "PhoneAppFixtures.h"
#include "phonelink/OnlinePhones.h"
#include "phonelink/PhoneHistory.h"
#include "phonelink/PhoneMessageDispatcher.h"
#include "support/TestRegistry.h"

#include <QHostAddress>
#include <QTest>

using namespace testsupport;

namespace {
// Goes into the RAND field of each message built by send(); rows that need another RAND call
// appText themselves.
const QString kCode = QStringLiteral("8888");
// Both addresses lie in the network the hello went to, so either phone can come online; the dial,
// call-state and offer rows then differ only in which of the two was dialled or offered.
const QString kPhoneA = QStringLiteral("192.168.1.7");
const QString kPhoneB = QStringLiteral("192.168.1.8");

// One dispatcher with its recording surroundings, built anew inside each test function, so no row
// sees the phones, dial or offers of another.
struct Dispatch {
    Dispatch()
    {
        d.setPairingCode(kCode);
        // The hello went to 192.168.1.255 and to the remembered 10.9.9.9.
        d.helloSent({QStringLiteral("192.168.1.")}, {QStringLiteral("10.9.9.9")});
    }
    void send(int code, const QString& msg, const QString& equip, const PhonePeer& from)
    {
        d.DispatchPhoneMessage(appText(code, kCode, msg, equip), from);
    }
    // Flattens the table to "name@address" strings, so one comparison covers names, addresses,
    // number of entries and their order.
    QStringList online()
    {
        QStringList out;
        for (const OnlinePhone& p : phones.snapshot())
            out << p.MOBILEEQUIP + QLatin1Char('@') + p.MOBILEIP;
        return out;
    }

    RecordingHost host;
    OnlinePhones phones;
    PhoneHistory history;
    // Must stay below the three members it is built from: members are initialised in order of
    // declaration and destroyed in reverse, so they exist before the dispatcher does and outlive
    // it.
    PhoneMessageDispatcher d{host, phones, history};
};
} // namespace

// Qt Test runs each slot once per row of the _data slot with the same name plus "_data". The
// column names and types given there must match the QFETCH calls here, or the fetch fails at run
// time.
class TestPhoneDispatcher : public QObject {
    Q_OBJECT

private slots:
    void helloAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");   // empty: the message of the row's code
        QTest::addColumn<QString>("from");   // "bt": over Bluetooth
        QTest::addColumn<bool>("accepted");
        // Shared by the first four rows, so the sender alone decides whether they pass.
        const QString ok = appText(200, kCode, "2.7", "甲");
        QTest::newRow("answer from the hello's network") << 200 << ok << kPhoneA << true;
        QTest::newRow("answer from a remembered address") << 200 << ok << "10.9.9.9" << true;
        QTest::newRow("answer from another network") << 200 << ok << "172.16.0.9" << false;
        QTest::newRow("answer over Bluetooth") << 200 << ok << "bt" << false;
        QTest::newRow("RAND one character off") << 200 << appText(200, "8889", "2.7", "甲") << kPhoneA << false;
        // "88888" begins with the right code, so a comparison by prefix or by substring would let
        // it through; the whole field has to match.
        QTest::newRow("RAND with more around it") << 200 << appText(200, "88888", "2.7", "甲") << kPhoneA << false;
        QTest::newRow("no name") << 200 << appText(200, kCode, "2.7", "") << kPhoneA << false;
        QTest::newRow("a name beyond 200 characters") << 200 << appText(200, kCode, "2.7", QString(201, 'x')) << kPhoneA
                                                      << false;
        // Spelled out by hand because appText takes the values, not their order. Each value is a
        // good one, which leaves RAND standing before CCMD as the reason to refuse.
        QTest::newRow("the tags out of order") << 200 << QString("<RAND=8888/><CCMD=200/><MSG=2.7/><EQUIP=甲/>")
                                               << kPhoneA << false;
        QTest::newRow("the phone's own hello") << 0 << appText(0, kCode, "2.7", "甲") << kPhoneA << true;
        QTest::newRow("the phone's own hello from elsewhere") << 0 << appText(0, kCode, "2.7", "甲") << "172.16.0.9"
                                                              << false;
    }
    void helloAnswers()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(bool, accepted);
        Dispatch x;
        MessageWindow window;
        // Registered before the dispatch, since the handshake message is collected during that
        // call.
        x.host.window = &window;
        x.d.DispatchPhoneMessage(text, from == "bt" ? PhonePeer::bluetooth() : PhonePeer::wifi(from));
        QCOMPARE(x.d.GetMobileHandOk(), accepted);
        QCOMPARE(x.d.droppedMessages(), accepted ? 0 : 1);
        // A refused message must leave no trace: nothing listed, logged, answered, beeped or
        // remembered. Only the drop counter checked above moves.
        if (!accepted) {
            QVERIFY(x.online().isEmpty());
            QVERIFY(x.host.log.isEmpty() && x.host.helloAnswers.isEmpty() && x.host.beeps == 0);
            QVERIFY(x.history.addresses().isEmpty());
            return;
        }
        // The text carries no address, so the one listed here can only come from the peer handed
        // to the dispatcher.
        QCOMPARE(x.online(), QStringList{"甲@" + from});
        QCOMPARE(x.host.log, QStringList{"甲已连接。"});
        QCOMPARE(x.host.beeps, 1);
        QCOMPARE(x.history.addresses(), QStringList{from});
        // The MSG field of a 200 or a 0 is kept as the app's version.
        QCOMPARE(x.d.GetWifiApp(), QString("2.7"));
        // An answer counts and tells the call window, with the phone's IPv4 address; the phone's
        // own hello is answered instead.
        QCOMPARE(x.d.helloAnswers(), code == 200 ? 1 : 0);
        const QString handshake = QStringLiteral("HANDSHAKE:0:%1").arg(QHostAddress(from).toIPv4Address());
        QCOMPARE(window.take(), code == 200 ? QStringList{handshake} : QStringList{});
        // Two things share a name: the host's helloAnswers lists the addresses that were sent an
        // answer, the dispatcher's helloAnswers() counts answers received. Code 0 fills the first,
        // code 200 raises the second.
        QCOMPARE(x.host.helloAnswers, code == 0 ? QStringList{from} : QStringList{});
    }

    void aPhoneAnsweringTwiceIsListedOnce()
    {
        Dispatch x;
        x.send(200, "2.6", "甲", PhonePeer::wifi(kPhoneA));
        x.send(200, "2.6", "乙", PhonePeer::wifi(kPhoneB));
        x.send(200, "2.6", "甲", PhonePeer::wifi("192.168.1.9"));
        // The extra parentheses are needed: braces do not shield commas from the preprocessor, and
        // QCOMPARE would see too many arguments.
        QCOMPARE(x.online(), (QStringList{"甲@192.168.1.9", "乙@" + kPhoneB}));
        // A hello empties the table; the flag waits for the next answer.
        x.d.helloSent({"192.168.1."}, {});
        QVERIFY(!x.d.GetMobileHandOk());
        // The count belongs to one hello, so the answers received before this one do not carry
        // over.
        QCOMPARE(x.d.helloAnswers(), 0);
    }

    void leaving_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("online");
        QTest::newRow("the phone itself") << kPhoneA << "甲" << QStringList{"乙@" + kPhoneB};
        // Knowing a name is not enough to sign its owner off: the address listed for 甲 is kPhoneA,
        // the message comes from kPhoneB, and both entries stay.
        QTest::newRow("another phone in its name") << kPhoneB << "甲" << QStringList{"甲@" + kPhoneA, "乙@" + kPhoneB};
    }
    void leaving()
    {
        QFETCH(QString, from);
        QFETCH(QString, name);
        Dispatch x;
        x.send(200, "2.6", "甲", PhonePeer::wifi(kPhoneA));
        x.send(200, "2.6", "乙", PhonePeer::wifi(kPhoneB));
        // Drops the two lines logged when the phones connected, so that only the effect of code 4
        // is compared.
        x.host.log.clear();
        x.send(4, "", name, PhonePeer::wifi(from));
        QFETCH(QStringList, online);
        QCOMPARE(x.online(), online);
        QCOMPARE(x.host.log, online.size() == 1 ? QStringList{"甲已断开。"} : QStringList{});
    }

    void dialAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("from");
        // 0 means that no answer has been taken yet.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("error");
        QTest::newRow("205 from the phone dialled") << 205 << "" << kPhoneA << 205 << "";
        QTest::newRow("405 brings the app's text") << 405 << "没有拨号权限" << kPhoneA << 405 << "没有拨号权限";
        QTest::newRow("205 forged by another phone") << 205 << "" << kPhoneB << 0 << "";
        QTest::newRow("205 over Bluetooth") << 205 << "" << "bt" << 0 << "";
        // Text that is too long voids the whole message: the 405 does not count either, rather
        // than counting with a shortened text.
        QTest::newRow("an error text beyond 500 characters") << 405 << QString(501, 'e') << kPhoneA << 0 << "";
    }
    void dialAnswers()
    {
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(QString, from);
        Dispatch x;
        x.d.dialSent(PhonePeer::wifi(kPhoneA));
        x.send(code, msg, "甲", from == "bt" ? PhonePeer::bluetooth() : PhonePeer::wifi(from));
        QFETCH(int, result);
        QFETCH(QString, error);
        QCOMPARE(x.d.dialResult(), result);
        QCOMPARE(x.d.dialError(), error);
        // The first answer holds: a later one changes nothing.
        x.send(405, "后来的", "甲", PhonePeer::wifi(kPhoneA));
        // Also shows that a refused answer does not use up the dial. After the forged 205 the
        // result is still 0, so the phone's own 405 is taken; after a genuine 205 it stays 205.
        QCOMPARE(x.d.dialResult(), result ? result : 405);
    }

    void callStates_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("stillRegistered");
        // With a readable talk time of 37 the message is ENDED:10:37. Without one both numbers are
        // 0, but the call still ends.
        QTest::newRow("2050 with the talk time") << 2050 << "37" << kPhoneA << QStringList{"ENDED:10:37"} << "挂断。" << false;
        QTest::newRow("2050 without it") << 2050 << "" << kPhoneA << QStringList{"ENDED:0:0"} << "挂断。" << false;
        QTest::newRow("2050 with a text") << 2050 << "abc" << kPhoneA << QStringList{"ENDED:0:0"} << "挂断。" << false;
        // 1234567890 would fit a 32-bit int; it is its ten digits that rule it out. The bad time
        // costs only the time, not the end of the call.
        QTest::newRow("2050 with a time beyond nine digits") << 2050 << "1234567890" << kPhoneA
                                                             << QStringList{"ENDED:0:0"} << "挂断。" << false;
        // Two messages in a fixed order: the end of the incoming call first, then the general end.
        QTest::newRow("2051") << 2051 << "" << kPhoneA << QStringList{"INCOMING_ENDED:0:0", "ENDED:0:0"} << "来电挂断."
                              << false;
        QTest::newRow("2060") << 2060 << "" << kPhoneA << QStringList{"CONNECTED:0:0"} << "" << true;
        QTest::newRow("2061") << 2061 << "" << kPhoneA << QStringList{"DIALING:0:0"} << "" << true;
        QTest::newRow("2050 from another phone") << 2050 << "37" << kPhoneB << QStringList{} << "" << true;
        QTest::newRow("2060 over Bluetooth") << 2060 << "" << "bt" << QStringList{} << "" << true;
    }
    void callStates()
    {
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(QString, from);
        Dispatch x;
        MessageWindow window;
        x.host.window = &window;
        // Makes kPhoneA the phone whose states count; without a dial or an incoming call there
        // would be no such phone.
        x.d.dialSent(PhonePeer::wifi(kPhoneA));
        x.send(code, msg, "甲", from == "bt" ? PhonePeer::bluetooth() : PhonePeer::wifi(from));
        QFETCH(QStringList, messages);
        QFETCH(QString, log);
        QFETCH(bool, stillRegistered);
        QCOMPARE(window.take(), messages);
        QCOMPARE(x.host.log, log.isEmpty() ? QStringList{} : QStringList{log});
        // An ended call also takes the window off the host, so a window that wants the states of
        // the next call has to be registered again. 2060 and 2061 leave it in place.
        QCOMPARE(x.host.window != nullptr, stillRegistered);
    }

    void incomingNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a mobile number") << "13800138000" << kPhoneA << true;
        QTest::newRow("with the country code") << "+8613800138000" << kPhoneA << true;
        QTest::newRow("over Bluetooth") << "13800138000" << "bt" << true;
        QTest::newRow("letters") << "abc" << kPhoneA << false;
        // The digits at the front do not help: the whole string must be a number, with at most a
        // leading plus.
        QTest::newRow("a command behind the number") << "1380;ATH" << kPhoneA << false;
        QTest::newRow("empty") << "" << kPhoneA << false;
        QTest::newRow("beyond 20 digits") << QString(21, '1') << kPhoneA << false;
        QTest::newRow("from a phone not online") << "13800138000" << kPhoneB << false;
    }
    void incomingNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QString, from);
        QFETCH(bool, shown);
        Dispatch x;
        // Only kPhoneA comes online, which is what makes the kPhoneB row a refusal.
        x.send(200, "2.6", "甲", PhonePeer::wifi(kPhoneA));
        x.host.log.clear();
        x.send(206, number, "甲", from == "bt" ? PhonePeer::bluetooth() : PhonePeer::wifi(from));
        QCOMPARE(x.host.incoming, shown ? QStringList{number} : QStringList{});
        QCOMPARE(x.host.log, shown ? QStringList{"收到了mobile的来电：" + number} : QStringList{});
        if (!shown)
            return;
        // The call that came in may report its states.
        MessageWindow window;
        // Registered only now, so the handshake from the 200 above is not in the list compared
        // below. No dialSent was made either: the 206 alone lets this peer report states.
        x.host.window = &window;
        x.send(2060, "", "甲", from == "bt" ? PhonePeer::bluetooth() : PhonePeer::wifi(from));
        QCOMPARE(window.take(), QStringList{"CONNECTED:0:0"});
    }

    // The answer code is the offered SCMD plus 300 for yes or 500 for no: offer 9 is answered by
    // 309 or 509, offer 1 by 301, offer 6 by 506.
    void offerAnswers_data()
    {
        QTest::addColumn<int>("offer");   // SCMD offered
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("refused");
        QTest::newRow("309 from the phone offered") << 9 << 309 << kPhoneA << true << false;
        QTest::newRow("509 from the phone offered") << 9 << 509 << kPhoneA << false << true;
        QTest::newRow("309 from a phone not offered") << 9 << 309 << kPhoneB << false << false;
        // Right phone, wrong offer: 306 belongs to offer 6, and only 9 was made, so neither flag
        // is set.
        QTest::newRow("306 to an offer of the call log") << 9 << 306 << kPhoneA << false << false;
        QTest::newRow("301 to an SMS offer") << 1 << 301 << kPhoneA << true << false;
        QTest::newRow("506 to a phone-book offer") << 6 << 506 << kPhoneA << false << true;
    }
    void offerAnswers()
    {
        QFETCH(int, offer);
        QFETCH(int, code);
        QFETCH(QString, from);
        Dispatch x;
        x.d.offerSent(offer, {kPhoneA});
        x.send(code, "", "甲", PhonePeer::wifi(from));
        // Maps the SCMD to the enumerator's position: 1 to 0, 6 to 1, and 9 to 2. Reordering the
        // Offer enum would make this cast pick the wrong offer.
        const auto which = PhoneMessageDispatcher::Offer(offer == 1 ? 0 : offer == 6 ? 1 : 2);
        QFETCH(bool, accepted);
        QFETCH(bool, refused);
        QCOMPARE(x.d.accepted(which), accepted);
        QCOMPARE(x.d.refused(which), refused);
        // Only an acceptance records the address; after a refusal it is still empty.
        QCOMPARE(x.d.GetLastIp(), accepted ? kPhoneA : QString());
        x.d.clearOffer(which);
        QVERIFY(!x.d.accepted(which) && !x.d.refused(which));
    }

    void bluetoothCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("equip");
        QTest::addColumn<bool>("overBluetooth");
        QTest::addColumn<QStringList>("blue");
        QTest::addColumn<QString>("log");
        // The name travels as Base64 of its UTF-8 bytes: 红米 is E7 BA A2 E7 B1 B3, sent as
        // "57qi57Gz".
        const QString name = QString::fromLatin1(QString("红米").toUtf8().toBase64());
        // The handshake climbs through the codes: 907 is answered with 900, 900 with 906, and 906
        // gets no answer but reports the phone as connected.
        QTest::newRow("907") << 907 << "" << name << true << QStringList{"name:红米", "answer:900"}
                             << "红米蓝牙发出第一次请求，PC端开始应答。";
        QTest::newRow("900") << 900 << "" << name << true << QStringList{"name:红米", "answer:906"}
                             << "红米蓝牙发出握手请求，PC端开始应答。";
        QTest::newRow("906") << 906 << "" << name << true << QStringList{"name:红米", "connected:红米"} << "";
        QTest::newRow("912") << 912 << "" << "" << true << QStringList{"reply:912"} << "";
        // 912 and 914 need no name and are handed on as replies; 914 also puts its MSG into the
        // log as the reason the SMS failed.
        QTest::newRow("914") << 914 << "卡已停用" << "" << true << QStringList{"reply:914"} << "短信发送失败：卡已停用";
        QTest::newRow("907 over Wi-Fi") << 907 << "" << name << false << QStringList{} << "";
        QTest::newRow("912 over Wi-Fi") << 912 << "" << "" << false << QStringList{} << "";
        // An undecodable name stops the handshake before anything reaches the host, so not even
        // the 906 goes out.
        QTest::newRow("a name that is no Base64") << 900 << "" << "红米" << true << QStringList{} << "";
    }
    void bluetoothCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(QString, equip);
        QFETCH(bool, overBluetooth);
        Dispatch x;
        x.send(code, msg, equip, overBluetooth ? PhonePeer::bluetooth() : PhonePeer::wifi(kPhoneA));
        QFETCH(QStringList, blue);
        QFETCH(QString, log);
        QCOMPARE(x.host.blue, blue);
        QCOMPARE(x.host.log, log.isEmpty() ? QStringList{} : QStringList{log});
        // A row that expects nothing at the host must count as exactly one dropped message, so
        // silence cannot pass for acceptance.
        QCOMPARE(x.d.droppedMessages(), blue.isEmpty() ? 1 : 0);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file,
// not in a header.
MOCHEL_TEST(TestPhoneDispatcher);
#include "TestPhoneDispatcher.moc"
