// Caller numbers read from device reports, and what may reach a device as a command.
#include "phonelink/CallerNumbers.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QTest>

// Checks text rules only: no device, window or database is involved, and each row is one string
// with its expected answer. The parsers hand back an empty string when a report doesn't fit, so
// callers have a single case to test for. The two checks on outgoing text work the other way round
// and accept only a known form. A rule that is loosened should therefore turn at least one false
// row red.
class TestCallerNumbers : public QObject {
    Q_OBJECT

private slots:
    // The text counts as UCS2 only in whole groups of four hex digits, and the groups must look
    // like number characters. 00310032 is "1" and "2"; seven digits leave a group incomplete, and
    // 0131 is no number character.
    void ucs2Hex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ucs2");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("seven hex digits") << "0031003" << false;
        QTest::newRow("second group begins with 01") << "00310131" << false;
        QTest::newRow("two groups") << "00310032" << true;
        QTest::newRow("plain mobile number") << "13800138000" << false;
        QTest::newRow("plus in UCS2") << "002B0038" << true;
    }
    void ucs2Hex()
    {
        QFETCH(QString, text);
        QTEST(CallerNumbers::IsUcs2Hex(text), "ucs2");
    }

    // The number is the sixth field and is taken only if a type field follows it. Further fields,
    // such as a name, don't disturb it.
    void clcc_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("number");
        QTest::newRow("seven fields") << "+CLCC: 1,1,4,0,0,\"13800138000\",129" << "13800138000";
        QTest::newRow("six fields") << "+CLCC: 1,1,4,0,0,\"13800138000\"" << "";
        QTest::newRow("name after the type") << "+CLCC: 1,1,4,0,0,\"13800138000\",129,\"张三\",0" << "13800138000";
        QTest::newRow("leading plus") << "+CLCC: 1,1,4,0,0,\"+8613800138000\",145" << "+8613800138000";
        QTest::newRow("plus in UCS2") << "+CLCC: 1,1,4,0,0,\"002B0031\",145" << "002B0031";
        // The field count is right here; the content is what gets refused, so text that isn't a
        // number never passes as a caller.
        QTest::newRow("not a number") << "+CLCC: 1,1,4,0,0,\"ATD1;\",129" << "";
        QTest::newRow("empty number") << "+CLCC: 1,1,4,0,0,\"\",128" << "";
    }
    void clcc()
    {
        QFETCH(QString, line);
        QTEST(CallerNumbers::ParseClccNumber(line), "number");
    }

    // Quotes around the number are optional, but the type after the comma is not. One letter among
    // the digits voids the whole number instead of shortening it.
    void clip_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("number");
        QTest::newRow("quoted") << "+CLIP: \"13800138000\",129,\"\",,\"\",0" << "13800138000";
        QTest::newRow("unquoted") << "+CLIP: 01012345678,129" << "01012345678";
        QTest::newRow("plus") << "+CLIP: \"+8613800138000\",145" << "+8613800138000";
        QTest::newRow("no type") << "+CLIP: \"13800138000\"" << "";
        QTest::newRow("letters") << "+CLIP: \"1380013800a\",129" << "";
    }
    void clip()
    {
        QFETCH(QString, line);
        QTEST(CallerNumbers::clipNumber(line), "number");
    }

    // The pattern has to match the whole report including its line ends, and only the digits are
    // handed back. A report cut off before its last line break gives nothing yet, and a pattern
    // that doesn't compile gives a message and an empty result.
    void extractNumber()
    {
        QCOMPARE(CallerNumbers::ExtractNumber("\r\nNUM=01012345678\r\n", "\\r\\nNUM=\\d+\\r\\n"), QString("01012345678"));
        QCOMPARE(CallerNumbers::ExtractNumber("\r\nNUM=0101", "\\r\\nNUM=\\d+\\r\\n"), QString());
        // Created before the broken pattern is used, so that the error message lands here.
        testsupport::MessageRecorder messages;
        QCOMPARE(CallerNumbers::ExtractNumber("NUM=1", "(\\d+"), QString());
        QCOMPARE(messages.texts(), QStringList{"处理号码错误"});
    }

    // Three to twenty digits are accepted, with an optional plus in front; the rows at 2, 3, 20
    // and 21 pin both limits.
    void smsNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("mobile") << "13800138000" << true;
        QTest::newRow("with +86") << "+8613800138000" << true;
        QTest::newRow("two digits") << "12" << false;
        QTest::newRow("three digits") << "123" << true;
        QTest::newRow("twenty digits") << QString(20, '9') << true;
        QTest::newRow("twenty-one digits") << QString(21, '9') << false;
        // A line break would end the number's command and start another on the device; the quote
        // in the next row would close the quoted number early.
        QTest::newRow("a second command") << "138\r\nATD110;" << false;
        QTest::newRow("quote") << "138\",129\r" << false;
        QTest::newRow("plus alone") << "+" << false;
    }
    void smsNumber()
    {
        QFETCH(QString, number);
        QTEST(CallerNumbers::isSmsNumber(number), "accepted");
    }

    // A dial command may hold digits, star, hash and a pause comma, with one semicolon at the end
    // for a voice call and one carriage return. Text after either of those makes it a second
    // command.
    void safeCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("safe");
        QTest::newRow("hang up") << "ATH\r" << true;
        QTest::newRow("voice dial") << "ATD13800138000;\r" << true;
        QTest::newRow("tone dial with pause") << "ATDT0,01012345678\r" << true;
        QTest::newRow("star and hash") << "ATD*99#\r" << true;
        QTest::newRow("chained after the dial") << "ATD138;+CMGD=1,4\r" << false;
        QTest::newRow("second line") << "ATD1380\rAT+CMGD=1,4\r" << false;
        QTest::newRow("letter in the number") << "ATD13a\r" << false;
        QTest::newRow("no number") << "ATD\r" << false;
        QTest::newRow("chained command") << "AT+CHUP;+CMGD=1\r" << false;
        // These are full-width digits. They count as digits in Unicode, so a check by character
        // class would let them through; only 0 to 9 may pass.
        QTest::newRow("wide digits") << QString::fromUtf8("ATD１２\r") << false;
        // 0x1A is Ctrl+Z, which ends the text entry of a message on a GSM modem.
        QTest::newRow("control character") << "AT\x1A\r" << false;
    }
    void safeCommand()
    {
        QFETCH(QString, command);
        QTEST(CallerNumbers::isSafeCommand(command), "safe");
    }
};

MOCHEL_TEST(TestCallerNumbers);
#include "TestCallerNumbers.moc"
