// The outbox sent through a scripted GSM modem and a fixed-wireless terminal on pseudo-terminals:
// the parts of long messages as the modem receives them, the batch pause, the failures in a row,
// the empty text, a database that refuses the log, the stop during an interval, the carrier
// filter, text mode, and the start button while the port is set up.
#include "OutboxRig.h"
#include "phonelink/SmsSendRules.h"
#include "platform/Clock.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTimer>

using namespace testsupport;

namespace {
// One SMS-SUBMIT as the modem got it, read field by field (3GPP TS 23.040).
struct Pdu {
    // Bit 0x40 says that a concatenation header starts the user data, bits 0x18 that a validity
    // period is present.
    int firstOctet = 0;
    // 0 for 7-bit text and 8 for UCS2 in these tests; -1 means not parsed.
    int dcs = -1;
    int udl = 0;             // septets (7-bit) or octets (UCS2)
    int reference = -1;      // of the concatenation header, -1 without one
    int total = 0;
    int sequence = 0;
    QString text;            // UCS2 parts only
};

// Walks the hex text with one cursor, so the fields must be read in PDU order, even those whose
// value is dropped. For 0011000B813108108300F00008A7044F60597D it finds no centre, first octet 11,
// 11 digits, coding 08, length 4 and the text 你好. Lengths are not checked: past the end octet()
// gives 0.
Pdu parsePdu(const QString& hex)
{
    Pdu p;
    int at = 0;
    // The cursor counts hex digits, two to an octet, which is why octet counts are doubled below.
    auto octet = [&] {
        const int v = hex.mid(at, 2).toInt(nullptr, 16);
        at += 2;
        return v;
    };
    // The centre's length octet counts the octets after it, so 00 skips nothing. The right side is
    // evaluated first, as C++17 guarantees; the step that octet() makes itself is therefore kept
    // in the sum.
    at += octet() * 2;   // SMS centre
    p.firstOctet = octet();
    octet();              // message reference
    const int digits = octet();
    octet();              // type of number
    // Digits are packed in pairs and an odd one is filled up to a whole octet: 11 digits take 12
    // hex digits, 13 take 14.
    at += (digits + 1) / 2 * 2;
    octet();              // PID
    p.dcs = octet();
    // Reads a single octet, which fits the relative format that first octets 11 and 51 announce.
    if (p.firstOctet & 0x18)
        octet();          // validity period
    p.udl = octet();
    // Remembered before the header is read, because the header's length is counted from here.
    int dataAt = at;
    if (p.firstOctet & 0x40) {
        const int udhl = octet();
        octet();          // IEI 00: concatenation, 8-bit reference
        octet();
        p.reference = octet();
        p.total = octet();
        p.sequence = octet();
        // The header length leaves out its own octet. With 5 the text starts 6 octets, or 12 hex
        // digits, after the data start.
        dataAt += (udhl + 1) * 2;
    }
    // Four hex digits make one UTF-16 unit; an incomplete group at the end is left out. 7-bit text
    // is not unpacked, so text stays empty and the tests compare udl instead.
    if (p.dcs == 8)
        for (int i = dataAt; i + 4 <= hex.size(); i += 4)
            p.text += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return p;
}

// Picks the message bodies out of the command list: upper-case hex ended by Ctrl-Z. AT commands do
// not match. A text-mode body such as 4F60597D does match and would be parsed as nonsense, so use
// this for PDU mode only.
QList<Pdu> pdusOf(const QStringList& commands)
{
    QList<Pdu> out;
    static const QRegularExpression body(QStringLiteral("^([0-9A-F]+)\\x1A$"));
    for (const QString& c : commands)
        if (const auto m = body.match(c); m.hasMatch())
            out << parsePdu(m.captured(1));
    return out;
}

QString chinese(int n) { return QString(n, QChar(0x4E2D)); }
} // namespace

class TestSerialSenders : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test. The source ignores the bound it is given and returns 5, which makes
    // the message reference predictable.
    void init() { SmsSendRules::setRandomSource([](quint32) { return 5u; }); }
    // Runs after every test, failed ones too. The random source and the clock are global, so a
    // fixed value left behind would reach the next test.
    void cleanup()
    {
        SmsSendRules::setRandomSource({});
        Clock::reset();
    }

    void partsOfALongMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dcs");
        // For UCS2 the text is counted without the header, for 7-bit the value is the PDU's own
        // length field.
        QTest::addColumn<QList<int>>("lengths");   // UCS2 characters or septets of each part
        QTest::addColumn<bool>("header");
        QTest::addColumn<QString>("overLine");
        // 70 characters of two octets fill the 140 octets of one message exactly.
        QTest::newRow("70 Chinese characters: one message") << chinese(70) << 8 << QList<int>{70} << false << "";
        // The 6-octet header leaves 134 octets, which is 67 characters; the other 4 go into the
        // second part.
        QTest::newRow("71: 67 and 4, one reference")
            << chinese(71) << 8 << QList<int>{67, 4} << true << "短信内容超过70汉字，需要分2部分发送。";
        // The second part is plain ASCII by itself. The coding has to be chosen for the whole
        // text: a 7-bit part would lose the header that joins it to the first.
        QTest::newRow("an ASCII tail of a Chinese text stays UCS2 with its header")
            << chinese(67) + "abcdefghij" << 8 << QList<int>{67, 10} << true << "短信内容超过70汉字，需要分2部分发送。";
        QTest::newRow("160 ASCII: one message") << QString(160, 'a') << 0 << QList<int>{160} << false << "";
        // The parts are cut at 153 septets, the room that a header would leave, though none is
        // written. The header checks are skipped for this row.
        QTest::newRow("161 ASCII: 153 and 8, 7-bit without header")
            << QString(161, 'a') << 0 << QList<int>{153, 8} << false << "短信内容超过160英文，需要分2部分发送。";
    }
    void partsOfALongMessage()
    {
        QFETCH(QString, text);
        QFETCH(int, dcs);
        QFETCH(QList<int>, lengths);
        QFETCH(bool, header);
        QFETCH(QString, overLine);
        OutboxRig rig;
        // The modem's answers have to be scripted before open(), and the message queued before the
        // run.
        pduModem(rig.devices.phone);
        OutboxRig::queue("13800138000", text);
        rig.open();
        rig.sent();
        QVERIFY(rig.run());

        const QList<Pdu> pdus = pdusOf(rig.sent());
        QCOMPARE(pdus.size(), lengths.size());
        for (int i = 0; i < pdus.size(); ++i) {
            QCOMPARE(pdus[i].dcs, dcs);
            QCOMPARE(bool(pdus[i].firstOctet & 0x40), header);
            // The UCS2 length field would not do here: it counts octets and includes the header,
            // so 67 characters read as 140.
            if (dcs == 8)
                QCOMPARE(pdus[i].text.size(), lengths[i]);
            else
                QCOMPARE(pdus[i].udl, lengths[i]);
            if (header) {
                QCOMPARE(pdus[i].reference, 109);   // 104 and the drawn 5, the same for every part
                QCOMPARE(pdus[i].total, int(lengths.size()));
                // Sequence numbers start at 1, the list index at 0.
                QCOMPARE(pdus[i].sequence, i + 1);
            }
        }
        // Put together again, the parts must give the queued text with nothing lost or doubled at
        // the cut. Only one or two parts occur in the rows.
        if (dcs == 8)
            QCOMPARE(pdus.size() == 1 ? pdus[0].text : pdus[0].text + pdus[1].text, text);
        // A single message logs one closing line. A split one logs the notice first and then a
        // line for each part.
        QStringList expected{"正在发送:13800138000..."};
        if (lengths.size() == 1)
            expected << "完成.";
        else
            expected << overLine << "第1部分发送完成." << "第2部分发送完成.";
        expected << "发送完毕。";
        QCOMPARE(rig.runLog(), expected);
        // One outcome for the message, however many parts it took: "是" for sent, "否" for failed.
        QCOMPARE(OutboxRig::outcomes(), QStringList{"是"});
        QCOMPARE(OutboxRig::queued(), 0);
        // Counts once for the run, not once for each message: batchPause() also finds 1 after
        // three messages.
        QCOMPARE(rig.shell.sentCounts, 1);
    }

    void aFailedPartMakesTheMessageFailOnce()
    {
        OutboxRig rig;
        // The first part has 67 characters and is announced as 14 + 6 + 134 = 154, so this pattern
        // hits the second part alone.
        pduModem(rig.devices.phone);
        // The second part (4 characters with its header: 14 + 6 + 8 octets) is refused.
        rig.devices.phone.on("at\\+cmgs=28", {"\r\nERROR\r\n"});
        OutboxRig::queue("13800138000", chinese(71));
        rig.open();
        QVERIFY(rig.run());
        // Starts at 1 to pass over the "正在发送" line.
        QCOMPARE(rig.runLog().mid(1, 3),
                 (QStringList{"短信内容超过70汉字，需要分2部分发送。", "第1部分发送完成.", "第2部分发送失败."}));
        // The first part did go out, but the message counts as failed, and it is logged once.
        QCOMPARE(OutboxRig::outcomes(), QStringList{"否"});
    }

    void theLogRowAndTheCustomerStamp()
    {
        OutboxRig rig;
        pduModem(rig.devices.phone);
        // A time of day is set on purpose: the stamps expected below end in 00:00:00, so only the
        // date may be stored.
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        // The third number is the first one with a 1 added. A comparison by prefix would stamp
        // that customer too.
        QVERIFY(sqlExec("INSERT INTO S_CustomInfo (CustomName, mobileNo) VALUES ('张三', '13800138000'), "
                        "('李四', '13900139000'), ('王五', '138001380001')"));
        // One Chinese character gives 14 + 2 = 16 octets. The 210 letters go out in longer parts
        // and are not touched by the pattern.
        rig.devices.phone.on("at\\+cmgs=16", {"\r\nERROR\r\n"});   // one Chinese character: refused
        // Longer than one message and longer than the 200 characters that the log row is expected
        // to keep.
        const QString longText = QString(210, 'x');
        OutboxRig::queue("13800138000", longText, "移动", "张三");
        OutboxRig::queue("13900139000", "坏", "联通", "李四");
        rig.open();
        QVERIFY(rig.run());

        const QList<LoggedSms> log = OutboxRig::logged();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].isOk, QString("是"));
        QCOMPARE(log[0].smsInfo, QString(200, 'x'));
        QCOMPARE(log[0].mobileNo, QString("13800138000"));
        QCOMPARE(log[0].customName, QString("张三"));
        QCOMPARE(log[0].mobileSend, QString("默认"));
        QCOMPARE(log[1].isOk, QString("否"));
        // Only the customer whose number is exactly the sent one is stamped.
        QSqlQuery q(DM_ADOConn->ADOConn());
        // Numbers are sorted as text, so 13800138000 comes before the longer 138001380001. Columns
        // without a value read as empty, which gives the "||" endings. 13900139000 keeps them
        // because its message was refused.
        q.exec("SELECT mobileNo, LastSmsDate, AlarmDate FROM S_CustomInfo ORDER BY mobileNo");
        QStringList stamps;
        while (q.next())
            stamps << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        QCOMPARE(stamps, (QStringList{"13800138000|2024-05-06 00:00:00|2024-05-06 00:00:00", "138001380001||",
                                      "13900139000||"}));
    }

    void batchPause()
    {
        OutboxRig rig;
        pduModem(rig.devices.phone);
        for (int i = 0; i < 10; ++i)
            OutboxRig::queue(QStringLiteral("1380013800%1").arg(i), QStringLiteral("消息%1").arg(i));
        rig.open();
        // A batch of 3 out of 10 messages, then a pause of 2 minutes.
        rig.edit("edtTotalCount")->setText("3");
        rig.edit("edtWaitMin")->setText("2");
        QVERIFY(rig.run());
        QCOMPARE(OutboxRig::logged().size(), 3);
        QCOMPARE(OutboxRig::queued(), 7);
        QVERIFY(rig.log().last().startsWith("暂停2分钟后开始发送（开始时间"));
        auto* pauseTimer = rig.find<QTimer>("tmrWaitMin");
        QVERIFY(pauseTimer->isActive());
        QCOMPARE(rig.shell.sentCounts, 1);

        // Each minute of the pause counts up in one log line; at the set minutes the next batch runs.
        rig.window->tmrWaitMinTimer();
        QCOMPARE(rig.log().last(), QString("已暂停1分钟"));
        QCOMPARE(rig.find<QLabel>("SB_result1")->text(), QString("已暂停1分钟"));
        // The second call reaches the 2 minutes set. The counting line and the label text are
        // removed and the next batch starts, hence the wait before the log is counted.
        rig.window->tmrWaitMinTimer();
        QVERIFY(!rig.log().contains("已暂停1分钟"));
        QVERIFY(rig.find<QLabel>("SB_result1")->text().isEmpty());
        QVERIFY(rig.waitIdle());
        QCOMPARE(OutboxRig::logged().size(), 6);

        // Batch size 1: one message a run.
        pauseTimer->stop();
        rig.edit("edtTotalCount")->setText("1");
        QVERIFY(rig.run());
        QCOMPARE(OutboxRig::logged().size(), 7);
    }

    void noPauseWithoutPauseMinutes_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("message");
        QTest::newRow("0") << "0" << "";
        // An empty field sends the same way as 0 but tells the user so; a typed 0 is taken as
        // intended and shows nothing.
        QTest::newRow("empty") << "" << "暂停时间为0";
    }
    void noPauseWithoutPauseMinutes()
    {
        QFETCH(QString, minutes);
        QFETCH(QString, message);
        OutboxRig rig;
        pduModem(rig.devices.phone);
        for (int i = 0; i < 3; ++i)
            OutboxRig::queue(QStringLiteral("1380013800%1").arg(i), QStringLiteral("消息%1").arg(i));
        rig.open();
        rig.edit("edtTotalCount")->setText("1");
        rig.edit("edtWaitMin")->setText(minutes);
        rig.devices.messages.texts();
        QVERIFY(rig.run());
        QCOMPARE(OutboxRig::logged().size(), 1);
        // The batch of 1 is over with two messages left, and no timer will go on with them. The
        // start button must therefore be enabled for the user to continue.
        QVERIFY(!rig.find<QTimer>("tmrWaitMin")->isActive());
        QCOMPARE(rig.devices.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(rig.button("BB_DealSms")->isEnabled());
    }

    void failuresInARow_data()
    {
        QTest::addColumn<QStringList>("texts");      // "坏" is refused by the modem, "好好" sent
        QTest::addColumn<QStringList>("outcomes");
        QTest::newRow("four failures pause before the fifth")
            << QStringList{"坏", "坏", "坏", "坏", "好好"} << QStringList{"否", "否", "否", "否"};
        // Without a new count after the success, the first "坏" behind it would be the fourth
        // failure and the run would pause there.
        QTest::newRow("a success in between starts the count again")
            << QStringList{"坏", "坏", "坏", "好好", "坏", "坏", "坏", "坏", "好好"}
            << QStringList{"否", "否", "否", "是", "否", "否", "否", "否"};
    }
    void failuresInARow()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, outcomes);
        OutboxRig rig;
        pduModem(rig.devices.phone);
        // "坏" is announced as 16 octets and refused; "好好" gives 18 and gets through.
        rig.devices.phone.on("at\\+cmgs=16", {"\r\nERROR\r\n"});
        for (int i = 0; i < texts.size(); ++i)
            OutboxRig::queue(QStringLiteral("1380013800%1").arg(i), texts[i]);
        rig.open();
        rig.edit("edtWaitMin")->setText("5");
        QVERIFY(rig.run());
        QCOMPARE(OutboxRig::outcomes(), outcomes);
        const QStringList log = rig.log();
        // Three failures are still allowed and the fourth pauses the run. indexOf() gives -1 when
        // the line is missing, which the next check catches before the index is used.
        const int at = int(log.indexOf("连续发送错误超过3次，暂停后再发送。"));
        QVERIFY(at > 0);
        QCOMPARE(log[at + 1], QString("您设置的暂停时间为：5分钟。"));
        QVERIFY(log[at + 2].startsWith("暂停5分钟后开始发送"));
        // Failed messages leave the queue like sent ones. Only the last message, which the pause
        // held back, remains: 5 - 4 or 9 - 8.
        QCOMPARE(OutboxRig::queued(), 1);
    }

    // The empty message is logged as failed and leaves the run going. The modem sees a single PDU,
    // that of the second message.
    void anEmptyTextIsNeverSent()
    {
        OutboxRig rig;
        pduModem(rig.devices.phone);
        OutboxRig::queue("13800138000", "");
        OutboxRig::queue("13800138001", "好好");
        rig.open();
        rig.sent();
        QVERIFY(rig.run());
        QCOMPARE(OutboxRig::outcomes(), (QStringList{"否", "是"}));
        QCOMPARE(rig.runLog().mid(0, 2), (QStringList{"正在发送:13800138000...", "短信内容为空，没有发送。"}));
        QCOMPARE(pdusOf(rig.sent()).size(), 1);
    }

    void aDatabaseThatRefusesTheLogKeepsTheMessageQueued()
    {
        OutboxRig rig;
        pduModem(rig.devices.phone);
        OutboxRig::queue("13800138000", "好好");
        OutboxRig::queue("13800138001", "好好");
        // The trigger makes every insert into the log fail, while the modem and the rest of the
        // database keep working.
        QVERIFY(sqlExec("CREATE TRIGGER refuse BEFORE INSERT ON S_SmsLog BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        rig.open();
        rig.sent();
        QVERIFY(rig.run());
        QCOMPARE(pdusOf(rig.sent()).size(), 1);   // the run ended after the first message
        // The first message has gone out but stays queued, because it could not be logged.
        // Stopping at once keeps the second from going the same way.
        QCOMPARE(OutboxRig::queued(), 2);
        QCOMPARE(OutboxRig::logged().size(), 0);
        QVERIFY(rig.log().last().startsWith("insert log error:"));
        QVERIFY(rig.log().last().contains("disk full"));

        QVERIFY(sqlExec("DROP TRIGGER refuse"));
        // The first message is sent again in this run, since it never left the queue, and now both
        // can be logged.
        QVERIFY(rig.run());
        QCOMPARE(OutboxRig::outcomes(), (QStringList{"是", "是"}));
        QCOMPARE(OutboxRig::queued(), 0);
    }

    void stopDuringAnIntervalEndsWithinASecond()
    {
        OutboxRig rig;
        DeviceTimings t = DeviceTimings::scaled(0.05);
        // The other timings stay at a twentieth of their length. The sender's second is a real
        // one, so that the interval is long enough to be interrupted.
        t.senderSecond = 1000;
        DeviceTimings::setCurrent(t);
        pduModem(rig.devices.phone);
        OutboxRig::queue("13800138000", "好好");
        rig.open();
        // Both ends of the interval are the same, so the wait is 35 seconds whatever number is
        // drawn.
        rig.edit("edtInterval")->setText("35");
        rig.edit("edtInterval2")->setText("35");
        rig.sent();
        // The button is clicked instead of calling run(), because the test has to act while the
        // sender is waiting.
        rig.button("BB_DealSms")->click();
        QVERIFY(rig.running());
        QTest::qWait(1200);   // a second of the 35 has gone by
        QElapsedTimer clock;
        clock.start();
        rig.button("BB_stop")->click();
        QVERIFY(!rig.button("BB_stop")->isEnabled());
        // About 34 seconds of the interval are left, so ending within one shows that the wait
        // itself was broken off.
        QVERIFY(rig.waitIdle(1000));
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(rig.log().last(), QString("停止发送。"));
        // The interval is waited before the message goes out, so stopping here sends nothing and
        // the message stays queued.
        QCOMPARE(pdusOf(rig.sent()).size(), 0);
        QCOMPARE(OutboxRig::queued(), 1);
    }

    void theCarrierFilterSendsOnlyItsRows()
    {
        OutboxRig rig;
        pduModem(rig.devices.phone);
        OutboxRig::queue("13000000001", "联通一", "联通");
        OutboxRig::queue("13800000001", "移动一", "移动");
        OutboxRig::queue("13000000002", "联通二", "联通");
        rig.open();
        // Choosing the carrier must also refresh the forecast: two of the three messages are
        // counted.
        rig.find<QRadioButton>("RB_lt")->click();
        QCOMPARE(rig.find<QLabel>("E_Result")->text(), QString("目前待发短信共2条，需用时约0小时0分钟8秒"));
        QVERIFY(rig.run());
        QStringList sent;
        for (const LoggedSms& l : OutboxRig::logged())
            sent << l.smsInfo;
        QCOMPARE(sent, (QStringList{"联通一", "联通二"}));
        // The one row left in the queue is the one the filter passed over.
        QCOMPARE(sqlScalar("SELECT SmsInfo FROM Ready_sms").toString(), QString("移动一"));
    }

    void textModeWhenThePhoneRefusesPduMode()
    {
        OutboxRig rig;
        pduModem(rig.devices.phone);
        // Refusing PDU mode makes the sender fall back to AT+CMGF=1. The command then carries the
        // quoted number instead of an octet count, so the modem needs a prompt rule for that form.
        rig.devices.phone.on("AT\\+CMGF=0", {"\r\nERROR\r\n"});
        rig.devices.phone.on("AT\\+CMGF=1|AT\\+CSMP=.*", {"\r\nOK\r\n"});
        rig.devices.phone.on("at\\+cmgs=\".*\",129", {"\r\n> "});
        OutboxRig::queue("13800138000", "你好");
        rig.open();
        rig.sent();
        QVERIFY(rig.run());
        const QStringList sent = rig.sent();
        QVERIFY(sent.contains("AT+CMGF=1"));
        // Text mode also sends UCS2 as hex, here the codes of 你好, but with no PDU fields in front.
        QVERIFY(sent.contains("4F60597D\x1A"));
        QCOMPARE(OutboxRig::outcomes(), QStringList{"是"});
    }

    void startIsOffWhileThePortIsSetUp()
    {
        OutboxRig rig;
        pduModem(rig.devices.phone);
        OutboxRig::queue("13800138000", "好好");
        rig.open();
        rig.sent();
        // Sampled while the port is being set up: the SMS centre read, PDU mode not yet asked for.
        bool sampled = false;
        bool enabledMeanwhile = false;
        QTimer poll;
        // The port is set up inside click(), which lets events through, so this timer can look at
        // the button before click() returns.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const QStringList commands = rig.devices.phoneCommands();
            if (commands.contains("at+csca?") && !commands.contains("AT+CMGF=0")) {
                sampled = true;
                // One enabled sample is enough to fail; later samples cannot undo it.
                enabledMeanwhile = enabledMeanwhile || rig.button("BB_DealSms")->isEnabled();
            }
        });
        poll.start(2);
        rig.button("BB_DealSms")->click();
        poll.stop();
        // Without this check the test would also pass if the timer never hit the moment it is
        // meant to look at.
        QVERIFY(sampled);
        QVERIFY(!enabledMeanwhile);
        QVERIFY(rig.waitIdle());
        QCOMPARE(OutboxRig::outcomes(), QStringList{"是"});
    }

    void theFixedWirelessTerminal()
    {
        OutboxRig rig;
        fixedWireless(rig.devices.phone);
        // Cut at 70 and 1, not at 67 and 4 as for the PDU modem: the number and the text go in one
        // command, with no header to leave room for.
        OutboxRig::queue("13800138000", chinese(71));
        OutboxRig::queue("13800138001", "好");
        rig.open();
        rig.find<QCheckBox>("chkFwtSms")->setChecked(true);
        rig.sent();
        QVERIFY(rig.run());
        QStringList commands;
        for (const QString& c : rig.sent())
            if (c.startsWith("AT+CMGS="))
                commands << c;
        // Two commands go to the first number and one to the second, the text as four hex digits
        // per character.
        QCOMPARE(commands, (QStringList{"AT+CMGS=13800138000," + QString("4E2D").repeated(70),
                                        "AT+CMGS=13800138000,4E2D", "AT+CMGS=13800138001,597D"}));
        // Interval 0 still waits five seconds: one "." after the third.
        QCOMPARE(rig.runLog(), (QStringList{"正在发送:13800138000...", "短信内容超过70汉字，需要分2部分发送。",
                                            "第1部分发送完成.", "第2部分发送完成.", ".", "正在发送:13800138001...",
                                            "完成.", "发送完毕。"}));
        QCOMPARE(OutboxRig::outcomes(), (QStringList{"是", "是"}));
    }

    void aFixedWirelessTerminalThatDidNotAnswerTheProbe()
    {
        OutboxRig rig;
        // No answers are scripted for the terminal, so the probe gets none. Choosing the terminal
        // anyway must end in the message, with no run started.
        OutboxRig::queue("13800138000", "好");
        rig.open();
        rig.find<QCheckBox>("chkFwtSms")->setChecked(true);
        rig.devices.messages.texts();
        rig.button("BB_DealSms")->click();
        QCOMPARE(rig.devices.messages.texts(),
                 QStringList{"电信无线固话没有正常连接，请检查数据线是否连接，端口是否正确。"});
        QVERIFY(!rig.running());
        QCOMPARE(rig.log().last(), QString("您选择的是使用电信无线固话发送短信......"));
    }
};

MOCHEL_TEST(TestSerialSenders);
#include "TestSerialSenders.moc"
