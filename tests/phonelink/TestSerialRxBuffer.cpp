// Device answers read as lines: what a waiting command gets, and what goes to the receive handler.
#include "phonelink/SerialRxBuffer.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {
// Prefixes that mark a line as a report for the handler instead of an answer. "+CLCC:" is among
// them although it can also answer a command, a clash that the AT+CLCC row settles.
SerialRxBuffer::Rules phone()
{
    return {{"RING", "+CRING:", "+CLIP:", "+CLCC:", "NUM=", "+CALLIN:", "+CEND", "^CEND", "^CONN:"}, false};
}
// The flag is true here, and the OFFHOOK and ONHOOK rows run under this set. "ATD" counts as a
// report prefix, so the echo of a dial command would look like one.
SerialRxBuffer::Rules callId() { return {{"RING", "NUM=", "ATD", "ATF", "NMBR", "ATLINKOK"}, true}; }
} // namespace

// Qt Test runs the private slots and feeds lines() from lines_data() by its suffix. A Q_OBJECT
// class in a .cpp file also needs the .moc include at the end, or it does not link.
class TestSerialRxBuffer : public QObject {
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<bool>("cid");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<QByteArray>("answerLines");
        QTest::addColumn<QByteArray>("reports");

        // NOKIA ends in the letters OK, so the result must be matched as a whole line. The name is
        // kept as an answer line and the command stays unfinished.
        QTest::newRow("a maker named NOKIA is no OK")
            << false << QByteArray("AT+CGMI\r") << QByteArrayList{"\r\nNOKIA\r\n"} << false << false << false
            << QByteArray("NOKIA") << QByteArray();
        QTest::newRow("the echo is no answer")
            << false << QByteArray("AT+CGMI\r") << QByteArrayList{"AT+CGMI\r\r\nHUAWEI\r\n\r\nOK\r\n"} << true
            << false << false << QByteArray("HUAWEI") << QByteArray();
        // The "O" has to be held until "K\r\n" completes the line, or neither chunk would show a
        // result.
        QTest::newRow("OK split over two chunks")
            << false << QByteArray("AT\r") << QByteArrayList{"\r\nO", "K\r\n"} << true << false << false
            << QByteArray() << QByteArray();
        QTest::newRow("+CMS ERROR fails") << false << QByteArray("AT+CMGS=19\r") << QByteArrayList{"\r\n+CMS ERROR: 500\r\n"}
                                          << false << true << false << QByteArray() << QByteArray();
        QTest::newRow("+CME ERROR fails") << false << QByteArray("AT+CSCA?\r") << QByteArrayList{"\r\n+CME ERROR: 10\r\n"}
                                          << false << true << false << QByteArray() << QByteArray();
        QTest::newRow("ERROR inside a line is no error")
            << false << QByteArray("AT+CGMI\r") << QByteArrayList{"\r\nNO ERROR MODEM\r\n"} << false << false << false
            << QByteArray("NO ERROR MODEM") << QByteArray();
        // The modem sends "> " and then waits for the body, with no line end to come. The prompt
        // must be seen in the unfinished rest.
        QTest::newRow("prompt without a line end")
            << false << QByteArray("at+cmgs=19\r") << QByteArrayList{"\r\n> "} << false << false << true
            << QByteArray() << QByteArray();
        QTest::newRow("prompt straight after the echo")
            << false << QByteArray("at+cmgs=19\r") << QByteArrayList{"at+cmgs=19\r> "} << false << false << true
            << QByteArray() << QByteArray();
        // The answer WAVECOM is cut by a chunk border and surrounded by reports. Both reports
        // leave in the order they arrived, and the answer keeps only its own line.
        QTest::newRow("reports inside an answer go to the handler")
            << false << QByteArray("AT+CGMI\r")
            << QByteArrayList{"\r\nRING\r\n\r\nWAVE", "COM\r\n\r\n+CLIP: \"01012345678\",129\r\n\r\nOK\r\n"} << true
            << false << false << QByteArray("WAVECOM") << QByteArray("RING|+CLIP: \"01012345678\",129");
        // The same prefix is a report or an answer depending on the waiting command. Compare the
        // next row: AT+CLIP=1 only switches the report on, so a +CLIP line during it is still a
        // call.
        QTest::newRow("+CLCC answers AT+CLCC")
            << false << QByteArray("AT+CLCC\r") << QByteArrayList{"\r\n+CLCC: 1,1,4,0,0,\"13800138000\",129\r\n\r\nOK\r\n"}
            << true << false << false << QByteArray("+CLCC: 1,1,4,0,0,\"13800138000\",129") << QByteArray();
        QTest::newRow("+CLIP during AT+CLIP=1 stays a report")
            << false << QByteArray("AT+CLIP=1\r") << QByteArrayList{"\r\n+CLIP: \"13800138000\",129\r\n\r\nOK\r\n"}
            << true << false << false << QByteArray() << QByteArray("+CLIP: \"13800138000\",129");
        // With no command waiting, a late OK is dropped: it sets no flag and is not handed on as a
        // report.
        QTest::newRow("no command: only reports count")
            << false << QByteArray() << QByteArrayList{"\r\nOK\r\n\r\nRING\r\n"} << false << false << false
            << QByteArray() << QByteArray("RING");
        // Reporting here would hand on the cut number 0101.
        QTest::newRow("half a caller line is no report")
            << false << QByteArray() << QByteArrayList{"\r\nNUM=0101"} << false << false << false << QByteArray()
            << QByteArray();
        // The "\r" and "\n" of the line end arrive in different chunks and still give one report,
        // not a second empty one.
        QTest::newRow("the caller line once complete")
            << false << QByteArray() << QByteArrayList{"\r\nNUM=0101", "2345678\r", "\n"} << false << false << false
            << QByteArray() << QByteArray("NUM=01012345678");
        // The OK belongs to OFFHOOK. If it counted for AT+VCID=1, the command would seem finished
        // before the device had answered it.
        QTest::newRow("handset report takes its own OK")
            << true << QByteArray("AT+VCID=1\r") << QByteArrayList{"\r\nOFFHOOK\r\n\r\nOK\r\n"} << false << false
            << false << QByteArray() << QByteArray("OFFHOOK");
        // The line after ONHOOK is not OK, so the word is dropped, but the RING that proved this
        // must still be reported.
        QTest::newRow("handset word without OK is no report")
            << true << QByteArray() << QByteArrayList{"\r\nONHOOK\r\n\r\nRING\r\n"} << false << false << false
            << QByteArray() << QByteArray("RING");
        // The echo is recognised before the "ATD" prefix is looked up, so the number dialled is
        // not taken for a caller.
        QTest::newRow("an echoed dial command is no caller")
            << true << QByteArray("ATDT01012345678\r") << QByteArrayList{"ATDT01012345678\r\r\nOK\r\n"} << true
            << false << false << QByteArray() << QByteArray();
    }

    void lines()
    {
        QFETCH(bool, cid);
        QFETCH(QByteArray, command);
        QFETCH(QByteArrayList, chunks);
        SerialRxBuffer buffer(cid ? callId() : phone());
        if (!command.isEmpty())
            QVERIFY(buffer.beginCommand(command));
        QByteArrayList reports;
        // append() returns only the reports completed by that chunk, so they are added up over the
        // chunks.
        for (const QByteArray& c : chunks)
            reports += buffer.append(c);
        const CommandAnswer a = buffer.answer();
        QTEST(a.ok, "ok");
        QTEST(a.error, "error");
        QTEST(a.prompt, "prompt");
        // Joined with "|", one comparison covers the number of lines, their order and their text.
        QTEST(a.lines.join('|'), "answerLines");
        QTEST(reports.join('|'), "reports");
    }

    void oneCommandOwnsTheBuffer()
    {
        SerialRxBuffer buffer(phone());
        QVERIFY(buffer.beginCommand("AT+CGMI\r"));
        // The refused call must leave the first command in place, which can go on to its next
        // step. Only endCommand() lets another one in.
        QVERIFY(!buffer.beginCommand("AT+CSQ\r"));
        buffer.append("\r\nSIEMENS\r\n");
        // The next step of the same owner starts a fresh answer: the PDU after the prompt.
        buffer.nextCommand("0011\x1A");
        QVERIFY(buffer.answer().lines.isEmpty());
        buffer.endCommand();
        QVERIFY(buffer.beginCommand("AT+CSQ\r"));
    }

    void clearKeepsAWaitingCommandsHalfLine()
    {
        SerialRxBuffer buffer(phone());
        QVERIFY(buffer.beginCommand("at+csca?\r"));
        buffer.append("\r\n+CSCA: \"+86138");
        // clear() falls in the middle of the centre number. The second half must still join the
        // first, giving +8613800100500.
        buffer.clear();
        buffer.append("00100500\",145\r\n\r\nOK\r\n");
        QCOMPARE(buffer.answer().lines, QByteArrayList{"+CSCA: \"+8613800100500\",145"});
        QVERIFY(buffer.answer().ok);
    }

    void aDeviceWithoutLineEndsFillsNoMoreThanTheCap()
    {
        SerialRxBuffer buffer(phone());
        QVERIFY(buffer.beginCommand("AT\r"));
        // 204,800 bytes without a line end. They must neither come out as a report nor push the
        // raw text over the cap.
        const QByteArray junk(200 * 1024, 'x');
        QVERIFY(buffer.append(junk).isEmpty());
        QVERIFY(buffer.answer().raw.size() <= SerialRxBuffer::kCapacity);
        // The junk never ended; what follows its line end still reads.
        QCOMPARE(buffer.append("\r\nRING\r\n\r\nOK\r\n"), QByteArrayList{"RING"});
        QVERIFY(buffer.answer().ok);
        // AT is still open, since endCommand() was not called, so these lines collect as its
        // answer. They hold 38 characters each, 114,000 bytes in total, which puts the cap on
        // finished lines to the test as well.
        for (int i = 0; i < 3000; ++i)
            buffer.append("\r\n+CSQ: 20,99 and some more text to fill\r\n");
        qsizetype bytes = 0;
        for (const QByteArray& l : buffer.answer().lines)
            bytes += l.size();
        QVERIFY(bytes <= SerialRxBuffer::kCapacity);
    }
};

MOCHEL_TEST(TestSerialRxBuffer);
#include "TestSerialRxBuffer.moc"
