// Carriers, pinyin initials, XML escaping and rounding: the look-ups many forms share.
#include "data/SharedFunctions.h"
#include "platform/TextCodec.h"
#include "support/TestRegistry.h"

#include <QTest>

// Compares the results of free look-up functions with tables of expected values. The slots work in
// pairs: Qt Test calls the _data slot first, then runs its partner once per row, and QFETCH picks
// the values up by column name, so names and types must agree between the two. No state passes
// from one row to the next. The two carrier look-ups have tables of their own because they differ:
// an unknown prefix gives an empty text in one and 未知 in the other.
class TestSharedFunctions : public QObject {
    Q_OBJECT
private slots:
    void noType_data();
    void noType();
    void carrierOfNumber_data();
    void carrierOfNumber();
    void pinyin_data();
    void pinyin();
    void pinyinRows_data();
    void pinyinRows();
    void xmlEscape_data();
    void xmlEscape();
    void sswr_data();
    void sswr();
};

void TestSharedFunctions::noType_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("carrier");
    QTest::newRow("135 mobile") << "135" << "移动";
    QTest::newRow("198 mobile") << "198" << "移动";
    QTest::newRow("130 unicom") << "130" << "联通";
    QTest::newRow("146 unicom") << "146" << "联通";
    QTest::newRow("133 telecom") << "133" << "电信";
    QTest::newRow("189 telecom") << "189" << "电信";
    QTest::newRow("170 none") << "170" << "";
    QTest::newRow("empty none") << "" << "";
    // The text 13 begins prefixes of all three carriers (135, 130 and 133 above), so this row also
    // fixes which one wins for an incomplete prefix: 移动.
    QTest::newRow("two digits inside 134") << "13" << "移动";
}

void TestSharedFunctions::noType()
{
    QFETCH(QString, prefix);
    QFETCH(QString, carrier);
    QCOMPARE(GetNoType(prefix), carrier);
}

void TestSharedFunctions::carrierOfNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("carrier");
    // The country code has to go before the prefix is read, with or without the plus:
    // +8613812345678 is judged by 138.
    QTest::newRow("+86 138") << "+8613812345678" << "移动";
    QTest::newRow("86 189") << "8618912345678" << "电信";
    QTest::newRow("plain 130") << "13012345678" << "联通";
    QTest::newRow("153 telecom") << "15312345678" << "电信";
    QTest::newRow("170 unknown") << "17012345678" << "未知";
    QTest::newRow("empty") << "" << "未知";
    // GetNoType knows 198 as 移动, this function does not. The two lists are separate, and a prefix
    // added to one does not reach the other.
    QTest::newRow("198 not in the short list") << "19812345678" << "未知";
}

void TestSharedFunctions::carrierOfNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, carrier);
    QCOMPARE(GetCarrierOfNumber(number), carrier);
}

void TestSharedFunctions::pinyin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::newRow("name and letters") << "张三abc" << "ZSABC";
    QTest::newRow("level one A") << "阿" << "A";
    // Given as its two GBK bytes with an explicit length, so the row tests exactly this code. It
    // is a single exception to the row rules, expected as S.
    QTest::newRow("B2CE exception") << TextCodec::fromGbk(QByteArray("\xB2\xCE", 2)) << "S";
    QTest::newRow("company") << "墨橙客户管理系统" << "MCKHGLXT";
    // Spans several initials in one text, so the order of the letters is checked along with the
    // letters themselves.
    QTest::newRow("level two") << "亍兀佟龠" << "CWTY";
    QTest::newRow("level two last") << "齄" << "Z";
    QTest::newRow("symbol row dropped") << "张，三" << "ZS";
    QTest::newRow("digits kept") << "李4" << "L4";
    QTest::newRow("empty") << "" << "";
    // GBK characters outside GB2312 (lead bytes 81 to A0) are one unit: dropped, without a letter after them.
    QTest::newRow("GBK character before letters") << "仭ab" << "AB";
    // The second byte of this character is 0x40, an @ in ASCII. The pair must be consumed as a
    // whole, or that byte would be read as a character of its own.
    QTest::newRow("GBK trail byte below 0x80") << "丂x" << "X";
    QTest::newRow("traditional character") << "張三" << "S";
}

void TestSharedFunctions::pinyin()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QCOMPARE(transGB2PY(text), initials);
}

// The row rules straight on the codes: proper trail bytes, and trail bytes outside A1..FE, which
// only rows that belong wholly to one letter answer.
void TestSharedFunctions::pinyinRows_data()
{
    QTest::addColumn<int>("lead");
    QTest::addColumn<int>("trail");
    QTest::addColumn<QString>("initial");
    QTest::newRow("B0A1 first A") << 0xB0 << 0xA1 << "A";
    QTest::newRow("B0C4 last A") << 0xB0 << 0xC4 << "A";
    QTest::newRow("B0C5 first B") << 0xB0 << 0xC5 << "B";
    QTest::newRow("B7A1 last E") << 0xB7 << 0xA1 << "E";
    QTest::newRow("B7A2 first F") << 0xB7 << 0xA2 << "F";
    QTest::newRow("D4D0 last Y") << 0xD4 << 0xD0 << "Y";
    QTest::newRow("D7FE Z") << 0xD7 << 0xFE << "Z";
    // Row B0 is shared by A (up to C4) and B (from C5), so a trail byte outside the range cannot
    // decide between them and no initial is given.
    QTest::newRow("split row, trail 0x40") << 0xB0 << 0x40 << "";
    QTest::newRow("whole row B1, trail 0x40") << 0xB1 << 0x40 << "B";
    QTest::newRow("whole row D7, trail 0xFF") << 0xD7 << 0xFF << "Z";
    QTest::newRow("level two bad trail") << 0xD8 << 0x40 << "";
    QTest::newRow("symbol row A1") << 0xA1 << 0xA1 << "";
    QTest::newRow("above level two") << 0xF8 << 0xA1 << "";
}

void TestSharedFunctions::pinyinRows()
{
    QFETCH(int, lead);
    QFETCH(int, trail);
    QFETCH(QString, initial);
    const char c = GBCharToPYInitial(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
    // A zero char stands for no initial. It becomes a null QString, which compares equal to the
    // empty text in the table.
    QCOMPARE(c ? QString(QChar(c)) : QString(), initial);
}

void TestSharedFunctions::xmlEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("all five") << "a&b<c>'\"" << "a&amp;b&lt;c&gt;&apos;&quot;";
    // Escaping is not idempotent: text that already holds an entity gets its ampersand escaped
    // once more, so callers must escape exactly once.
    QTest::newRow("entity escaped again") << "&amp;" << "&amp;amp;";
    // The ampersand has to be replaced before the other marks. Done last, it would turn the new
    // &lt; into &amp;lt;.
    QTest::newRow("new entities not re-escaped") << "<" << "&lt;";
    QTest::newRow("nothing to do") << "张三" << "张三";
}

void TestSharedFunctions::xmlEscape()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(XmlEscapeText(text), escaped);
}

void TestSharedFunctions::sswr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // 0.125 is exact in binary, so this is a true tie: 12.5 hundredths go up to 13. The next row
    // shows ties moving away from zero.
    QTest::newRow("half up") << 0.125 << 0.13;
    QTest::newRow("negative half away") << -0.125 << -0.13;
    QTest::newRow("below half") << 0.124 << 0.12;
    // The nearest double to 1.005 is slightly smaller, so it is no tie and rounds down. 2.345 in
    // the next row is held slightly above and rounds up.
    QTest::newRow("held just below") << 1.005 << 1.00;
    QTest::newRow("2.345 lies above") << 2.345 << 2.35;
    QTest::newRow("whole") << 7.0 << 7.0;
}

void TestSharedFunctions::sswr()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(SSWR(value), rounded);
}

MOCHEL_TEST(TestSharedFunctions);
#include "TestSharedFunctions.moc"
