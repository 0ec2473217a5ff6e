// The device links against scripted modems on pseudo-terminals: the start-up probe of each device
// kind, the SMS centre, the three ways of sending, reports that arrive in the middle of a command,
// the ring query, and a cable pulled out and plugged back in.
#include "DeviceRig.h"
#include "phonelink/SmsPdu.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTimer>
#include <QSignalSpy>
#include <atomic>
#include <thread>

using namespace testsupport;

namespace {
// Each data row carries one of these values as an int, because the kind column is declared as int.
// Silent has no case of its own in script() and so installs no replies there.
enum Script { Gsm, SerialPhone, Silent, MakerWithoutOk };

// Takes an int, not a Script, so that the fetched column value can be passed straight on. It has
// to run before the links are started, since the probe sends its first command during start-up.
void script(PtyModem& m, int kind)
{
    switch (kind) {
    case Gsm: gsmModem(m); break;
    case SerialPhone: serialPhone(m); break;
    // The optional C lets one rule answer both AT+CGMI and AT+GMI. The reply contains the letters
    // OK inside NOKIA but has no line that is just OK, so a plain substring search would wrongly
    // take it for success.
    case MakerWithoutOk: m.on("AT\\+C?GMI", {"\r\nNOKIA\r\n"}); break;
    default: break;
    }
}

// Gives a null string when the file can't be opened, which compares equal to an empty one. A
// missing file therefore fails a comparison with an expected number instead of stopping the test.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// Qt Test runs the private slots and feeds a slot the rows of its namesake ending in _data. The
// tests build a DeviceRig of their own, script its modems, store the settings, and only then
// create and drive the DeviceLinks. Nothing is kept in members, so no test depends on what another
// left in its rig.
class TestDeviceLinks : public QObject {
    Q_OBJECT

private slots:
    // The commands column pins how far the probe goes. AT+GMI follows only where AT+CGMI brought
    // no valid answer, AT+CLCC only where a phone was found, and AT+CLIP=1 only where the phone
    // lacks +CLCC.
    void probe_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("linked");
        // Kept apart from linked because the two can differ: the silent device at 1200 baud is not
        // linked, yet its port stays open.
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("GSM modem") << int(Gsm) << 115200 << ",检测到手机;" << true << true
                                   << QStringList{"AT+CGMI", "AT+CLCC"};
        QTest::newRow("serial phone without +CGMI and +CLCC")
            << int(SerialPhone) << 115200 << ",检测到手机;" << true << true
            << QStringList{"AT+CGMI", "AT+GMI", "AT+CLCC", "AT+CLIP=1"};
        QTest::newRow("nothing answers") << int(Silent) << 115200 << ",未检测到手机;" << false << false
                                         << QStringList{"AT+CGMI", "AT+GMI"};
        QTest::newRow("nothing answers at 1200 baud: the port stays open")
            << int(Silent) << 1200 << ",未检测到手机;" << false << true << QStringList{"AT+CGMI", "AT+GMI"};
        QTest::newRow("a maker's name holding OK is no answer")
            << int(MakerWithoutOk) << 115200 << ",未检测到手机;" << false << false << QStringList{"AT+CGMI", "AT+GMI"};
    }
    void probe()
    {
        QFETCH(int, kind);
        QFETCH(int, rate);
        DeviceRig rig;
        script(rig.phone, kind);
        rig.phoneOnly(rate);
        DeviceLinks& links = rig.make();
        QVERIFY(rig.start(links));
        QFETCH(QString, found);
        // The text is put together from the port's state and the probe's finding, for instance the
        // path, then ",OK.", then ",检测到手机;". The OK stands for the port having opened and not for
        // an answer, so it is expected in the silent rows too.
        QCOMPARE(links.statusText(), "手机端口:" + rig.phone.path() + ",OK." + found);
        QCOMPARE(links.statusHint(), links.statusText());
        QTEST(links.getMobileLinked(), "linked");
        QTEST(links.phonePortOpen(), "stillOpen");
        // Compares the whole list, so an additional, missing or reordered command fails the row,
        // not just a wrong one.
        QTEST(rig.phoneCommands(), "commands");
        QVERIFY(!links.initRunning());
    }

    // Covers two kinds of caller-id device on one rig, one after the other. The second start-up
    // must replace the result of the first, so the order of the two halves matters.
    void probeOfTheCallerIdModem()
    {
        DeviceRig rig;
        fskModem(rig.cid);
        PortSettings s;
        s.telPort = rig.cid.path();
        s.equip = "普通FSK猫";
        rig.set(s);
        DeviceLinks& links = rig.make();
        QVERIFY(rig.start(links));
        // The test gives no rate, so the 1200 in the text comes from the defaults. The phone part
        // still comes first and says closed, since these settings name no phone port.
        QCOMPARE(links.statusText(), "手机端口:已关闭; 来电猫端口:" + rig.cid.path() + ",波特率:1200,检测到来电猫;");
        QVERIFY(links.logLines().contains("手机端口没有设置。"));
        QVERIFY(links.GetFskLinked());
        QStringList sent;
        for (const QByteArray& c : rig.cid.received())
            sent.append(QString::fromLatin1(c).trimmed());
        // Both AT+VCID=1 and AT#CID=1 are expected, because modems differ in which of the two
        // commands turns caller id on. The trimming above removes the carriage return that ends a
        // command.
        QCOMPARE(sent, (QStringList{"AT", "AT+VCID=1", "AT#CID=1"}));

        s.equip = "专用猫";
        rig.set(s);
        // Without this the three commands of the first start-up would still be in the list, and
        // the check below that the second kind of device is sent nothing would fail.
        rig.cid.clearReceived();
        QVERIFY(rig.start(links));
        QVERIFY(links.getCallIdLinked());
        // The flag set by the first start-up must be gone again, so a start-up has to reset the
        // links and not merely add to them.
        QVERIFY(!links.GetFskLinked());
        QVERIFY(rig.cid.received().isEmpty());
    }

    void portsThatDoNotOpen_data()
    {
        QTest::addColumn<QString>("comport");
        QTest::addColumn<QString>("telRate");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("memo");
        QTest::newRow("no such device") << "/nonexistent/ttyUSB9" << "1200"
                                        << "手机端口/nonexistent/ttyUSB9打开出错。"
                                        << "手机端口/nonexistent/ttyUSB9打开出错！请检查该端口是否存在或者正在被别的程序占用。";
        // On the pseudo-terminal platform such a name counts as no port at all: the expected texts
        // are those of an unset port, not the open error of the row above.
        QTest::newRow("a Windows port name") << "COM1" << "1200" << "手机端口:已关闭; " << "手机端口没有设置。";
        // The rate is checked before the port is used: the device behind telPort exists, yet the
        // status reports incomplete settings.
        QTest::newRow("caller-id rate not a number")
            << "" << "abc" << "手机端口:已关闭; 来电猫参数设置不全。" << "手机端口没有设置。";
    }
    void portsThatDoNotOpen()
    {
        QFETCH(QString, comport);
        QFETCH(QString, telRate);
        DeviceRig rig;
        PortSettings s;
        s.comport = comport;
        s.telRate = telRate;
        // Only the rate row gets a caller-id port. In the other rows it stays unset, so their
        // expected status holds nothing but the phone's part.
        if (telRate == "abc")
            s.telPort = rig.cid.path();
        rig.set(s);
        DeviceLinks& links = rig.make();
        // A port that fails to open does not make the start-up itself fail. The outcome is read
        // from the status, the log and phonePortOpen().
        QVERIFY(rig.start(links));
        QTEST(links.statusText(), "status");
        QFETCH(QString, memo);
        QCOMPARE(links.logLines().last(), memo);
        QVERIFY(!links.phonePortOpen());
    }

    void smsCentre_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("centre");
        QTest::addColumn<QString>("log");
        // The leading plus is not part of the stored centre: +8613800100500 is kept as
        // 8613800100500.
        QTest::newRow("+ and 13 digits") << QByteArray("\r\n+CSCA: \"+8613800100500\",145\r\n\r\nOK\r\n") << true
                                         << "8613800100500" << "";
        // The 44 hex digits are eleven characters, +8613800100, which leaves ten digits once the
        // plus is dropped. That is shorter than a full number and is still accepted.
        QTest::newRow("UCS2 hex, stored without a length check")
            << QByteArray("\r\n+CSCA: \"002B0038003600310033003800300030003100300030\",145\r\n\r\nOK\r\n") << true
            << "8613800100" << "";
        // "+8613800100500" in packed 7-bit septets.
        QTest::newRow("7-bit hex") << QByteArray("\r\n+CSCA: \"2B9C2D36C3C1603118AC068301\",145\r\n\r\nOK\r\n") << true
                                   << "8613800100500" << "";
        // Here the length does count. The five digits are refused, the centre stays empty, and the
        // text that was read goes to the log.
        QTest::newRow("too short") << QByteArray("\r\n+CSCA: \"12345\",129\r\n\r\nOK\r\n") << false << ""
                                   << "Error SC:12345";
        QTest::newRow("ERROR") << QByteArray("\r\nERROR\r\n") << false << "" << "";
    }
    // Opens the ports directly, without the start-up probe, so the rig needs rules just for the
    // character set commands and the centre query.
    void smsCentre()
    {
        QFETCH(QByteArray, answer);
        DeviceRig rig;
        // Rules are regular expressions, hence the escaped plus and question mark. This one
        // accepts a switch to whatever character set the reading tries.
        rig.phone.on("AT\\+CSCS=.*", {"\r\nOK\r\n"});
        rig.phone.on("at\\+csca\\?", {answer});
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        links.OpenDevicePorts();
        QTEST(links.CaIsOk(), "read");
        QTEST(links.smsCentre(), "centre");
        QFETCH(QString, log);
        // An empty log column means that the row makes no claim about the log, not that the log
        // must be empty.
        if (!log.isEmpty())
            QVERIFY(links.logLines().contains(log));
        // Whatever the answer, the phone is left in UCS2.
        QCOMPARE(rig.phoneCommands().last(), QString("at+cscs=\"UCS2\""));
    }

    // The path under test: the first read finds an empty centre, the input box offers the number
    // from defaultcsca.ini, the entry is written to the phone, a further read confirms it, and the
    // file then holds the new number.
    void anEmptyCentreIsAskedFor()
    {
        DeviceRig rig;
        rig.phone.on("AT\\+CSCS=.*", {"\r\nOK\r\n"});
        rig.phone.on("at\\+csca\\?", {"\r\n+CSCA: \"+8613912345678\",145\r\n\r\nOK\r\n"});
        // Given after the lasting rule for the same command and limited to one use, so the first
        // query sees an empty centre and later ones fall back to the number. With the two rules
        // swapped the prompt would not be tested.
        rig.phone.on("at\\+csca\\?", {"\r\n+CSCA: \"\",145\r\n\r\nOK\r\n"}, 1);
        rig.phone.on("AT\\+CSCA=\"\\+8613912345678\",145", {"\r\nOK\r\n"});
        rig.phoneOnly();
        rig.folder.writeFile("defaultcsca.ini", "+8613800100500\r\n");
        // The answer has to be waiting before ComInit runs, because the box comes up inside that
        // call.
        InputBox::setNextAnswer("+8613912345678");
        DeviceLinks& links = rig.make();
        QVERIFY(links.ComInit(rig.phone.path()));
        // A prompt is recorded as title, text and preset value, parted by tabs. The preset
        // +8613800100500 is the content of the file written above without its line ending.
        QCOMPARE(InputBox::takePrompts(), QStringList{"提示\t您的手机无法读取短信中心地址，请手工输入，格式例如：+8613800100500\t+8613800100500"});
        QVERIFY(rig.phoneCommands().contains("AT+CSCA=\"+8613912345678\",145"));
        // The second of the three reads finds the number written.
        QCOMPARE(links.smsCentre(), QString("8613912345678"));
        // The file now holds what was typed instead of the earlier default. Trimming keeps the
        // check independent of the line ending.
        QCOMPARE(readFile(rig.folder.file("defaultcsca.ini")).trimmed(), QString("+8613912345678"));
        QVERIFY(links.logLines().contains("正在读取串口" + rig.phone.path()
                                          + "的sim卡短信中心地址...... +8613912345678 读取完成！"));
    }

    void aWrongManualEntryIsRefused_data()
    {
        QTest::addColumn<QString>("entry");
        // The digits are right but the plus is missing.
        QTest::newRow("13 characters") << "8613800100500";
        // Has the right length, 14 characters with the plus, so it can only be refused for its
        // prefix.
        QTest::newRow("+85") << "+8513800100500";
        // The quote would close the argument of AT+CSCA and the line break would end the command,
        // leaving ATD110 as a command of its own.
        QTest::newRow("a command inside") << "+86\"\r\nATD110";
        // Prefix and length are both right, 14 characters starting with +86, so this row proves
        // that what follows is checked as digits.
        QTest::newRow("letters") << "+86138001005ab";
    }
    void aWrongManualEntryIsRefused()
    {
        DeviceRig rig;
        // Answers whatever is sent, so silence of the modem can't be the reason why a wrong entry
        // has no effect.
        rig.phone.on(".*", {"\r\nOK\r\n"});
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        links.OpenDevicePorts();
        rig.phone.clearReceived();
        // Called for its side effect: the comparison below expects the refusal alone, without
        // messages left from opening the ports.
        rig.messages.texts();
        QFETCH(QString, entry);
        InputBox::setNextAnswer(entry);
        links.AskSmsCentre();
        QCOMPARE(rig.messages.texts(), QStringList{"输入有误，正确的格式类似于：+8613800100500"});
        // A refused entry changes nothing: no command reaches the phone and no default file is
        // created.
        QVERIFY(rig.phone.received().isEmpty());
        QVERIFY(!QFile::exists(rig.folder.file("defaultcsca.ini")));
    }

    void pduSend()
    {
        DeviceRig rig;
        gsmModem(rig.phone);
        // A prompt is given for length 19 alone. The PDU has 20 octets and the leading 00 octet is
        // not counted, so a wrong length gets no prompt and the send fails.
        rig.phone.on("at\\+cmgs=19", {"\r\n> "});
        // The number 13800138000 appears with its digits swapped in pairs and padded with F, as
        // 3108108300F0. The 05 counts the five characters of hello, which follow packed to seven
        // bits.
        rig.phone.on("0011000B813108108300F00000A705E8329BFD06", {"\r\n+CMGS: 5\r\n", "\r\nOK\r\n"}, -1, 5);
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        QVERIFY(links.ComInit(rig.phone.path()));
        rig.phone.clearReceived();
        QVERIFY(links.sendMessage("13800138000", "hello", 0, 1, 1));
        // The command line ends with a carriage return, the PDU with Ctrl-Z (1A). The phone waits
        // for that character, so the message would hang without it.
        QCOMPARE(rig.phone.received(),
                 (QByteArrayList{"at+cmgs=19\r", "0011000B813108108300F00000A705E8329BFD06\x1A"}));
    }

    // commandsSent tells where the send stopped: 0 when the number was refused beforehand, 1 when
    // the PDU was held back, 2 when the PDU went out and the answer to it was not a success.
    void sendFailures_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArrayList>("promptReply");
        QTest::addColumn<QByteArrayList>("pduReply");
        QTest::addColumn<int>("commandsSent");
        QTest::newRow("the prompt never comes: no PDU") << "13800138000" << QByteArrayList() << QByteArrayList() << 1;
        QTest::newRow("ERROR instead of the prompt") << "13800138000" << QByteArrayList{"\r\n+CMS ERROR: 330\r\n"}
                                                     << QByteArrayList() << 1;
        // +CMGS gives the message reference but does not complete the answer; without the closing
        // OK the send counts as failed.
        QTest::newRow("+CMGS without OK") << "13800138000" << QByteArrayList{"\r\n> "}
                                          << QByteArrayList{"\r\n+CMGS: 5\r\n"} << 2;
        QTest::newRow("ERROR after the PDU") << "13800138000" << QByteArrayList{"\r\n> "}
                                             << QByteArrayList{"\r\nERROR\r\n"} << 2;
        // The replies here and in the next row would make a send succeed, so the number alone can
        // cause the failure.
        QTest::newRow("a number of two digits is never sent") << "10" << QByteArrayList{"\r\n> "}
                                                              << QByteArrayList{"\r\n+CMGS: 5\r\n\r\nOK\r\n"} << 0;
        QTest::newRow("a number carrying a command") << "138;+CMGD=1" << QByteArrayList{"\r\n> "}
                                                     << QByteArrayList{"\r\n+CMGS: 5\r\n\r\nOK\r\n"} << 0;
    }
    void sendFailures()
    {
        QFETCH(QString, number);
        QFETCH(QByteArrayList, promptReply);
        QFETCH(QByteArrayList, pduReply);
        DeviceRig rig;
        gsmModem(rig.phone);
        // An empty reply list stands for a phone that takes the command and stays silent.
        rig.phone.on("at\\+cmgs=\\d+", promptReply);
        rig.phone.on("[0-9A-F]+", pduReply);
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        QVERIFY(links.ComInit(rig.phone.path()));
        rig.phone.clearReceived();
        QVERIFY(!links.sendMessage(number, "hello", 0, 1, 1));
        QTEST(int(rig.phone.received().size()), "commandsSent");
    }

    void aSendFromItsThreadKeepsItsAnswerAmongReports()
    {
        DeviceRig rig;
        gsmModem(rig.phone);
        rig.phone.on("at\\+cmgs=\\d+", {"\r\n> "});
        // Rings, a caller number and a ^CONN report surround the two lines that belong to the
        // send. It must pick out +CMGS and OK, and the reports must still reach the call handling.
        rig.phone.on("[0-9A-F]+",
                     {"\r\nRING\r\n", "\r\nRING\r\n\r\n+CLIP: \"13900139000\",129,\"\",,\"\",0\r\n", "\r\n+CMGS: 7\r\n",
                      "\r\n^CONN:1,0\r\n", "\r\nOK\r\n"},
                     -1, 10);
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        QVERIFY(links.ComInit(rig.phone.path()));
        // Set after ComInit so that it replaces the general answer of gsmModem. It names the same
        // caller as the +CLIP report, which is why the two expected calls are alike.
        rig.phone.on("AT\\+CLCC", {"\r\n+CLCC: 1,1,4,0,0,\"13900139000\",129\r\n\r\nOK\r\n"});
        rig.phone.clearReceived();

        // Written by the sending thread and polled by this one, hence atomic. -1 means still
        // running, 0 failed, 1 sent.
        std::atomic<int> result{-1};
        std::thread sender([&] { result = links.sendMessage("13800138000", "你好", 0, 1, 1) ? 1 : 0; });
        // Waits with events being processed, so this thread goes on serving the links while the
        // send runs. Joining at once would block it.
        QTRY_VERIFY_WITH_TIMEOUT(result != -1, 5000);
        sender.join();
        QCOMPARE(result.load(), 1);
        // The caller number reported during the send, then the ring's own query once the port is free.
        QTRY_COMPARE(rig.calls, (QStringList{"13900139000|手机来电", "13900139000|手机来电"}));
        const QStringList sent = rig.phoneCommands();
        // 18 and not 19 as for hello: the 14 octets ahead of the text are the same in number, and
        // 你好 takes four octets in UCS2 against five for the packed letters.
        QCOMPARE(sent.first(), QString("at+cmgs=18"));
        // Index 0 is the length command and index 1 the PDU, so the ring's query must wait until
        // both are out. A query that was not sent gives -1 and fails as well.
        QVERIFY(sent.indexOf("AT+CLCC") > 1);
    }

    void textModeSend()
    {
        DeviceRig rig;
        gsmModem(rig.phone);
        rig.phone.on("AT\\+CMGF=1|AT\\+CSMP=.*", {"\r\nOK\r\n"});
        rig.phone.on("at\\+cmgs=\".*\",129", {"\r\n> "});
        rig.phone.on("4F60597D", {"\r\n+CMGS: 9\r\n\r\nOK\r\n"});
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        QVERIFY(links.ComInit(rig.phone.path()));
        rig.phone.clearReceived();
        // Switched on after ComInit and after the list is cleared, so the list compared below
        // holds the commands of the send and nothing from the set-up.
        links.setTextMode(true);
        QVERIFY(links.sendMessage("13800138000", "你好", 0, 1, 1));
        // The number is coded like the text, four hex digits for a character, so 1 becomes 0031.
        // In +CSMP, 17 and 167 are the hex 11 and A7 of the PDU above, and 8 selects UCS2.
        QCOMPARE(rig.phoneCommands(),
                 (QStringList{"AT+CMGF=1", "AT+CSCS=\"UCS2\"", "AT+CSMP=17,167,0,8",
                              "at+cmgs=\"00310033003800300030003100330038003000300030\",129", "4F60597D\x1A"}));
    }

    void terminalSend_data()
    {
        QTest::addColumn<QByteArrayList>("reply");
        QTest::addColumn<bool>("sent");
        QTest::newRow("+CMS and OK") << QByteArrayList{"\r\n+CMS: 12\r\n", "\r\nOK\r\n"} << true;
        // OK without +CMS is not taken as final at once, since the +CMS line may still follow.
        // When the waiting time is over it counts as sent.
        QTest::newRow("OK alone, once the time is up") << QByteArrayList{"\r\nOK\r\n"} << true;
        QTest::newRow("ERROR") << QByteArrayList{"\r\n+CMS: 12\r\n", "\r\nERROR\r\n"} << false;
        QTest::newRow("silence") << QByteArrayList() << false;
    }
    void terminalSend()
    {
        QFETCH(QByteArrayList, reply);
        DeviceRig rig;
        rig.phone.on("AT\\+CMGS=13800138000,4F60597D", reply, -1, 5);
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        links.OpenDevicePorts();
        QTEST(links.sendFwtMessage("13800138000", "你好"), "sent");
        // Number and text travel in a single command with the text as UCS2 hex, so there is no
        // prompt to wait for and no Ctrl-Z.
        QCOMPARE(rig.phone.received(), QByteArrayList{"AT+CMGS=13800138000,4F60597D\r"});
    }

    void theRingAsksForTheCaller_data()
    {
        QTest::addColumn<QByteArray>("clcc");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("clipAsked");
        QTest::newRow("seven fields") << QByteArray("\r\n+CLCC: 1,1,4,0,0,\"13800138000\",129\r\n\r\nOK\r\n")
                                      << QStringList{"13800138000|手机来电"} << false;
        // The number is there but the seventh field, its type, is missing. The answer is not used,
        // no call is reported, and AT+CLIP=1 asks the phone to send the number itself.
        QTest::newRow("six fields: the phone is to report it")
            << QByteArray("\r\n+CLCC: 1,1,4,0,0,\"13800138000\"\r\n\r\nOK\r\n") << QStringList() << true;
    }
    void theRingAsksForTheCaller()
    {
        QFETCH(QByteArray, clcc);
        DeviceRig rig;
        gsmModem(rig.phone);
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        QVERIFY(rig.start(links));
        // Installed after the start-up, because the probe sends AT+CLCC too and needs the general
        // answer there.
        rig.phone.on("AT\\+CLCC", {clcc});
        rig.phone.clearReceived();
        rig.phone.send("\r\nRING\r\n");
        // Gives a query sent too early the time to arrive; without the pause the next check would
        // pass before the ring had been read.
        QTest::qWait(30);
        QVERIFY(rig.phone.received().isEmpty());   // one ring is not yet a call
        rig.phone.send("\r\nRING\r\n");
        QTRY_VERIFY(!rig.phone.receivedMatching("AT\\+CLCC").isEmpty());
        QFETCH(bool, clipAsked);
        if (clipAsked)
            QVERIFY(rig.phone.waitForCommand("AT\\+CLIP=1", 2000));
        // QTEST compares once and does not retry, so the answer needs time to be handled, and a
        // call reported by mistake needs time to show up.
        QTest::qWait(50);
        QTEST(rig.calls, "calls");
        QCOMPARE(links.logLines().mid(links.logLines().size() - 2), (QStringList{"处理来电开始", "处理来电结束"}));
    }

    void unpluggedInTheMiddleOfACommand()
    {
        DeviceRig rig;
        gsmModem(rig.phone);
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        QVERIFY(rig.start(links));
        QVERIFY(links.phonePortOpen());
        // The timer can fire only if getATResult lets events run while it waits. The long time-out
        // makes sure that the pulled cable, and not the time running out, ends the command.
        QTimer::singleShot(20, [&] { rig.phone.unplug(); });
        QVERIFY(links.getATResult("AT+CSQ\r", 60000).isEmpty());
        QTRY_COMPARE(links.statusText(), QString("USB链接已经断开，请检查并重新初始化！！"));
        QVERIFY(!links.phonePortOpen());
        QVERIFY(!links.getMobileLinked());

        // Plugged back in: the dial window's next command opens the port again.
        rig.phone.replug();
        rig.phone.on("ATH", {"\r\nOK\r\n"});
        // The port is closed at this point, so the command has to open it before sending. Nothing
        // else in the test starts the links again.
        links.OnlyAtCmd("ATH\r");
        QVERIFY(links.phonePortOpen());
        QVERIFY(rig.phone.waitForCommand("ATH", 2000));
        QVERIFY(links.isOKMobile("ATH\r"));
    }

    void aCommandWithForeignCharactersNeverGoesOut()
    {
        DeviceRig rig;
        gsmModem(rig.phone);
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        QVERIFY(rig.start(links));
        rig.phone.clearReceived();
        links.OnlyAtCmd("ATD138;+CMGD=1,4\r");
        // Lets a command sent by mistake reach the modem before the list is checked for being
        // empty.
        QTest::qWait(30);
        QVERIFY(rig.phone.received().isEmpty());
        // The refusal is logged with the command's text but without its closing carriage return.
        QCOMPARE(links.logLines().last(), QString("命令中有不能发给设备的字符，没有发送：ATD138;+CMGD=1,4"));
    }

    void aNewStartUpEndsTheOneStillProbing()
    {
        DeviceRig rig;   // nothing answers: the probe waits out every time-out
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        // The spies are set up before the first start-up, otherwise its initRunningChanged(true)
        // would be missed.
        QSignalSpy reports(&links, &DeviceLinks::initReported);
        QSignalSpy running(&links, &DeviceLinks::initRunningChanged);
        links.DoInitTrd();
        QVERIFY(links.initRunning());
        // Proves that the first probe is waiting for an answer. Only then do the replies change,
        // so its AT+CGMI has already gone unanswered and the success can come only from the second
        // start-up.
        QVERIFY(rig.phone.waitForCommand("AT\\+CGMI", 2000));
        gsmModem(rig.phone);
        links.DoInitTrd();
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 5000);
        // A late report from the start-up that was ended would arrive during this pause and raise
        // the count to 2.
        QTest::qWait(100);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(links.statusText(), "手机端口:" + rig.phone.path() + ",OK.,检测到手机;");
        QVERIFY(links.phonePortOpen());
        QVERIFY(!links.initRunning());
        QCOMPARE(running.first().first().toBool(), true);
        QCOMPARE(running.last().first().toBool(), false);
    }

    void linkCom()
    {
        DeviceRig rig;
        gsmModem(rig.phone);
        rig.phoneOnly();
        DeviceLinks& links = rig.make();
        QVERIFY(rig.start(links));
        QVERIFY(links.LinkCom());
        QCOMPARE(links.statusText(),
                 "手机已连接，端口：" + rig.phone.path() + "，新来电自动添加新记录：否，发送出错响铃：否");
        QCOMPARE(rig.phoneCommands().last(), QString("AT+CLCC"));

        // Settings without a phone port turn the working link into a closed one, so the second
        // half tests a refusal on the same object.
        rig.set(PortSettings());
        rig.messages.texts();
        QVERIFY(!links.LinkCom());
        QCOMPARE(links.statusText(), QString("手机通讯端口已关闭，请正确设置！"));
        QCOMPARE(rig.messages.texts(), QStringList{"手机通讯端口已关闭，请正确设置！"});
    }
};

// The moc include below has to stay: a Q_OBJECT class defined in a .cpp file needs its generated
// code in the same file.
MOCHEL_TEST(TestDeviceLinks);
#include "TestDeviceLinks.moc"
