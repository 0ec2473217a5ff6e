// SMS-SUBMIT PDUs as a GSM modem takes them. The expected PDUs were worked out from 3GPP TS 23.040
// and 23.038 by hand and with a separate bit-string computation, not with this code.
#include "phonelink/SmsPdu.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

// Fills a record that encodes as it stands; the tests change single fields of it. The centre
// number is set, yet the expected PDUs begin with 00: the encoder leaves the centre to the modem.
// The validity A7 comes back in each expected PDU.
TSM_PARAM record(const QString& number, const QString& text, const QString& dcs)
{
    TSM_PARAM p;
    p.SCA = QStringLiteral("8613800100500");
    p.TPA = number;
    p.TP_PID = QStringLiteral("00");
    p.TP_DCS = dcs;
    p.TP_UD = text;
    p.TP_VP = QStringLiteral("A7");
    return p;
}

// Seventy Chinese characters and one more: two parts, 67 and 4.
QString longChineseText() { return QStringLiteral("一二三四五六七八九十").repeated(7) + QStringLiteral("完"); }

} // namespace

class TestSmsPdu : public QObject {
    Q_OBJECT

private slots:
    void encode_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dcs");
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("pdu");
        QTest::addColumn<int>("length");
        // Read as 00 centre, 11 first octet, 00 reference, 0B for 11 digits, 81 type, six octets
        // of number, 00 protocol, 00 coding, A7 validity, 05 septets, then the text. The length
        // leaves out the centre octet: 13 + 1 + 5 = 19.
        QTest::newRow("7-bit hello") << "13800138000" << "hello" << "00" << 0 << 1 << 1
                                     << "0011000B813108108300F00000A705E8329BFD06" << 19;
        // 8 times 7 bits are 56, exactly 7 octets with no bit left over.
        QTest::newRow("eight characters in seven octets") << "13800138000" << "hellohel" << "00" << 0 << 1 << 1
                                                          << "0011000B813108108300F00000A708E8329BFD4697D9" << 21;
        // 49 bits also need 7 octets, the same as for eight characters. Only the length field, 07
        // here and 08 above, tells the receiver that the last seven bits are fill.
        QTest::newRow("seven characters, zero fill") << "13800138000" << "1234567" << "00" << 0 << 1 << 1
                                                     << "0011000B813108108300F00000A70731D98C56B3DD00" << 21;
        // These characters have other codes in GSM than in ASCII: 00, 02 and 11 hex. Copying the
        // ASCII values would send different characters.
        QTest::newRow("@ $ _ in the GSM alphabet") << "13800138000" << "@$_" << "00" << 0 << 1 << 1
                                                   << "0011000B813108108300F00000A703004104" << 17;
        // Eight characters become 16 septets, so the length field says 10 hex, and 14 octets
        // follow.
        QTest::newRow("escaped characters take two septets")
            << "13800138000" << "{}[]\\~^|" << "00" << 0 << 1 << 1
            << "0011000B813108108300F00000A7101BD426B5E16D7C9BD7A6B7A16C80" << 28;
        // The record asks for 00, but the PDU carries 08: the encoder changes the coding instead
        // of losing the character.
        QTest::newRow("backtick has no GSM form: UCS2") << "13800138000" << "a`b" << "00" << 0 << 1 << 1
                                                        << "0011000B813108108300F00008A706006100600062" << 20;
        // The first octet stays 11 and no header is written although part 2 of 3 is asked for. Two
        // escapes bring the six characters to 8 septets.
        QTest::newRow("7-bit part with a reference: no header")
            << "13800138000" << "Hi [x]" << "00" << 12 << 2 << 3 << "0011000B813108108300F00000A708C83468C3C36F7C"
            << 21;
        QTest::newRow("UCS2 with +86") << "+8613800138000" << "你好" << "08" << 0 << 1 << 1
                                       << "0011000D91683108108300F00008A7044F60597D" << 19;
        // 86 in front of the number is enough for the international type 91. The PDU is the same
        // as with the plus.
        QTest::newRow("UCS2 with 86, no plus") << "8613800138000" << "你好" << "08" << 0 << 1 << 1
                                               << "0011000D91683108108300F00008A7044F60597D" << 19;
        QTest::newRow("UCS2 without 86") << "13800138000" << "你好" << "08" << 0 << 1 << 1
                                         << "0011000B813108108300F00008A7044F60597D" << 18;
        QTest::newRow("wide text with DCS 00 goes UCS2") << "13800138000" << "你好" << "00" << 0 << 1 << 1
                                                         << "0011000B813108108300F00008A7044F60597D" << 18;
        // A number with a leading 0 gets type A1, where the mobile number without a country code
        // gets 81.
        QTest::newRow("landline: type A1") << "02012345678" << "OK" << "00" << 0 << 1 << 1
                                           << "0011000BA12010325476F80000A702CF25" << 16;
        QTest::newRow("plus and 13 digits") << "+1234567890123" << "A" << "00" << 0 << 1 << 1
                                            << "0011000D91214365870921F30000A70141" << 16;
        QTest::newRow("empty 7-bit text") << "13800138000" << "" << "00" << 0 << 1 << 1
                                          << "0011000B813108108300F00000A700" << 14;
        // 51 is 11 with the header bit 40 added. The header 05 00 03 0C 03 02 holds reference 12,
        // the total 3 and then the part 2. The length 0A counts its 6 octets and the 4 of the
        // text.
        QTest::newRow("UCS2 header: reference 12, part 2 of 3")
            << "13800138000" << "hi" << "08" << 12 << 2 << 3 << "0051000B813108108300F00008A70A0500030C030200680069"
            << 24;
        const QString text = longChineseText();
        // 67 characters take 134 octets, with the header 140, or 8C hex: the fullest part there
        // can be. 13 + 1 + 140 = 154.
        QTest::newRow("long UCS2 text, part 1 of 2")
            << "13800138000" << text.left(67) << "08" << 12 << 1 << 2
            << "0051000B813108108300F00008A78C0500030C02014E004E8C4E0956DB4E94516D4E03516B4E5D53414E004E8C4E0956DB"
               "4E94516D4E03516B4E5D53414E004E8C4E0956DB4E94516D4E03516B4E5D53414E004E8C4E0956DB4E94516D4E03516B4E"
               "5D53414E004E8C4E0956DB4E94516D4E03516B4E5D53414E004E8C4E0956DB4E94516D4E03516B4E5D53414E004E8C4E09"
               "56DB4E94516D4E03"
            << 154;
        QTest::newRow("long UCS2 text, part 2 of 2") << "13800138000" << text.mid(67) << "08" << 12 << 2 << 2
                                                     << "0051000B813108108300F00008A70E0500030C0202516B4E5D53415B8C"
                                                     << 28;
        // The sentence has 56 characters, which pack into 49 whole octets. The hex therefore
        // repeats itself from one sentence to the next, which helps when reading a mismatch.
        QTest::newRow("160-character 7-bit text")
            << "13800138000"
            << QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789. ").repeated(3).left(160) << "00"
            << 0 << 1 << 1
            << "0011000B813108108300F00000A7A054741914AFA7C76B9058FEBEBB41E6371EA4AEB7E173D0DB5E9683E8E832881DD6E7"
               "41E4F719048BC966B49AED86CBB94054741914AFA7C76B9058FEBEBB41E6371EA4AEB7E173D0DB5E9683E8E832881DD6E7"
               "41E4F719048BC966B49AED86CBB94054741914AFA7C76B9058FEBEBB41E6371EA4AEB7E173D0DB5E9683E8E832881DD6E7"
               "41E4F719048BC966"
            << 154;
    }

    void encode()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, dcs);
        QFETCH(int, reference);
        QFETCH(int, part);
        QFETCH(int, parts);
        QFETCH(QString, pdu);
        QFETCH(int, length);
        QString out;
        // The result is the number to announce in the modem's send command, so it must not count
        // the centre octet.
        QCOMPARE(EncodeSubmitPdu(record(number, text, dcs), reference, part, parts, &out), length);
        QCOMPARE(out, pdu);
        QCOMPARE(out.size(), 2 + 2 * length);   // the centre field "00" and the counted octets
    }

    void userDataAtTheStandardsLimits()
    {
        // One message holds 140 octets of user data: 160 septets, or a 6-octet header and 67 units.
        QString pdu;
        const int headerOctets = 13;   // first octet to validity period for an 11-digit number
        const QString ascii = QString(160, QLatin1Char('x'));
        QCOMPARE(EncodeSubmitPdu(record("13800138000", ascii, "00"), 0, 1, 1, &pdu), headerOctets + 1 + 140);
        // Two digits for the centre and 26 for the header octets come first; the length field is
        // at digit 28.
        QCOMPARE(pdu.mid(2 + 2 * headerOctets, 2), QStringLiteral("A0"));   // 160 septets
        QCOMPARE(pdu.mid(2 + 2 * (headerOctets + 1)).size(), 280);

        const QString chinese = QString(67, QChar(0x4E2D));
        // Reference 104 is 68 hex. The header then reads 05 00 03 68 02 01, part 1 of 2, and has
        // to stand directly before the text.
        QCOMPARE(EncodeSubmitPdu(record("13800138000", chinese, "08"), 104, 1, 2, &pdu), headerOctets + 1 + 140);
        QCOMPARE(pdu.mid(2 + 2 * headerOctets, 2), QStringLiteral("8C"));   // 140 octets
        QVERIFY(pdu.endsWith(QStringLiteral("050003680201") + QStringLiteral("4E2D").repeated(67)));
        QCOMPARE(EncodeSubmitPdu(record("13800138000", QString(70, QChar(0x4E2D)), "08"), 0, 1, 1, &pdu),
                 headerOctets + 1 + 140);

        // Escaped characters count two septets against the same limit.
        const QString escaped = QString(158, QLatin1Char('x')) + QLatin1Char('{');
        QCOMPARE(EncodeSubmitPdu(record("13800138000", escaped, "00"), 0, 1, 1, &pdu), headerOctets + 1 + 140);
        QCOMPARE(pdu.mid(2 + 2 * headerOctets, 2), QStringLiteral("A0"));
    }

    // One field is wrong in each row and the others are valid, so the refusal can only come from
    // that field.
    void refused_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pid");
        QTest::addColumn<QString>("dcs");
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("parts");
        const QString ok = QStringLiteral("13800138000");
        QTest::newRow("empty number") << "" << "hi" << "00" << "00" << 0 << 1 << 1;
        // The plus is not a digit, so there is no number left after it.
        QTest::newRow("plus alone") << "+" << "hi" << "00" << "00" << 0 << 1 << 1;
        QTest::newRow("dash in the number") << "138-0013-8000" << "hi" << "00" << "00" << 0 << 1 << 1;
        // The number must not be able to end the message and start a command of its own. The
        // literal is in two pieces because the A of AT is a hex digit and would otherwise belong
        // to the \x escape.
        QTest::newRow("Ctrl-Z and a command in the number") << "138\x1A" "AT+CMGD=1\r" << "hi" << "00" << "00" << 0 << 1 << 1;
        // A GSM address holds at most 20 digits.
        QTest::newRow("21 digits") << QString(21, QLatin1Char('1')) << "hi" << "00" << "00" << 0 << 1 << 1;
        QTest::newRow("one-digit protocol id") << ok << "hi" << "0" << "00" << 0 << 1 << 1;
        QTest::newRow("coding not hex") << ok << "hi" << "00" << "G8" << 0 << 1 << 1;
        QTest::newRow("161 septets") << ok << QString(161, QLatin1Char('x')) << "00" << "00" << 0 << 1 << 1;
        // The tilde takes two septets: 159 + 2 = 161, one too many, though the text has 160
        // characters.
        QTest::newRow("159 and an escape") << ok << QString(159, QLatin1Char('x')) + "~" << "00" << "00" << 0 << 1 << 1;
        QTest::newRow("71 UCS2 units") << ok << QString(71, QChar(0x4E2D)) << "00" << "08" << 0 << 1 << 1;
        // Without a header 68 units would fit. The 6 header octets and 136 of text make 142, over
        // the 140 allowed.
        QTest::newRow("68 units with a header") << ok << QString(68, QChar(0x4E2D)) << "00" << "08" << 7 << 1 << 2;
        // Parts count from 1 up to the total, so 0 and 3 of 2 are both outside.
        QTest::newRow("part 0") << ok << "中" << "00" << "08" << 7 << 0 << 2;
        QTest::newRow("part beyond the count") << ok << "中" << "00" << "08" << 7 << 3 << 2;
        // The reference has one octet in the header, which ends at 255.
        QTest::newRow("reference above 255") << ok << "中" << "00" << "08" << 256 << 1 << 2;
    }

    void refused()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, pid);
        QFETCH(QString, dcs);
        QFETCH(int, reference);
        QFETCH(int, part);
        QFETCH(int, parts);
        TSM_PARAM p = record(number, text, dcs);
        // record() writes a valid protocol id, so the one under test is put in afterwards.
        p.TP_PID = pid;
        // Filled beforehand to show that a refusal empties the output and leaves no old PDU to be
        // sent by mistake.
        QString pdu = QStringLiteral("left over");
        QCOMPARE(EncodeSubmitPdu(p, reference, part, parts, &pdu), 0);
        QVERIFY(pdu.isEmpty());
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        const QString a152(152, QLatin1Char('a'));
        // No parts at all, not one empty part.
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("70 Chinese: one") << QString(70, QChar(0x4E2D)) << QStringList{QString(70, QChar(0x4E2D))};
        QTest::newRow("71 Chinese: 67 and 4")
            << longChineseText() << QStringList{longChineseText().left(67), longChineseText().mid(67)};
        QTest::newRow("160 ASCII: one") << QString(160, QLatin1Char('a')) << QStringList{QString(160, QLatin1Char('a'))};
        QTest::newRow("161 ASCII: 153 and 8")
            << QString(161, QLatin1Char('a')) << QStringList{QString(153, QLatin1Char('a')), QString(8, QLatin1Char('a'))};
        QTest::newRow("158 and an escape: one") << QString(158, QLatin1Char('a')) + "]"
                                                << QStringList{QString(158, QLatin1Char('a')) + "]"};
        // 161 septets in total. The first part takes 153 letters, the second 6 letters and the two
        // septets of the bracket.
        QTest::newRow("159 and an escape: two") << QString(159, QLatin1Char('a')) + "]"
                                                << QStringList{QString(153, QLatin1Char('a')), QString(6, QLatin1Char('a')) + "]"};
        // The text needs 164 septets, so it is split. After 152 letters one septet is free in the
        // first part, too few for the brace, which moves on whole.
        QTest::newRow("an escape is never cut") << a152 + "{" + QString(10, QLatin1Char('b'))
                                                << QStringList{a152, "{" + QString(10, QLatin1Char('b'))};
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // The emoji is two UTF-16 units. After 66 characters only one unit fits into the first
        // part, so the cut comes before the pair and leaves that unit unused.
        const QString withPair = QString(66, QChar(0x4E2D)) + emoji + QString(10, QChar(0x4E2D));
        QTest::newRow("a surrogate pair is never cut")
            << withPair << QStringList{QString(66, QChar(0x4E2D)), emoji + QString(10, QChar(0x4E2D))};
        // 81 characters would fit into one 7-bit message. The backtick forces UCS2 on the whole
        // text, which gives 67 and 14.
        const QString backtick = QString(80, QLatin1Char('a')) + "`";
        QTest::newRow("backtick text splits as UCS2") << backtick << QStringList{backtick.left(67), backtick.mid(67)};
    }

    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        const QStringList got = SplitSmsText(text);
        QCOMPARE(got, parts);
        // Every part encodes, as a UCS2 part with its header or as a plain 7-bit message.
        for (int i = 0; i < got.size(); ++i) {
            QString pdu;
            // Chosen from the part alone, so both backtick parts ask for 00. The encoder itself
            // turns the one with the backtick into UCS2.
            const QString dcs = HasWideChars(got[i]) ? QStringLiteral("08") : QStringLiteral("00");
            QVERIFY2(EncodeSubmitPdu(record("13800138000", got[i], dcs), got.size() > 1 ? 120 : 0, i + 1,
                                     int(got.size()), &pdu) > 0,
                     qPrintable(QStringLiteral("part %1").arg(i + 1)));
        }
    }

    void pack7Bit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("packed");
        QTest::addColumn<QString>("unpacked");
        // Septets fill the octets from the low bit up. The lowest bit of e (65 hex) goes on top of
        // h (68 hex) and gives E8; the rest of e gives 32.
        QTest::newRow("hello") << "hello" << "E8329BFD06" << "hello";
        QTest::newRow("hellohello") << "hellohello" << "E8329BFD4697D9EC37" << "hellohello";
        // Three plain characters and eight escaped ones are 19 septets, or 133 bits, in 17 octets.
        // Unpacking has to join the escapes into single characters again.
        QTest::newRow("GSM characters come back") << "@$_{}[]\\~^|" << "00416483DAA436BC8D6FF3DAF436940D10"
                                                  << "@$_{}[]\\~^|";
        // Without the septet count, seven zero bits in the last octet read as "@".
        QTest::newRow("seven characters") << "1234567" << "31D98C56B3DD00" << "1234567@";
        QTest::newRow("empty") << "" << "" << "";
        // The loss is final, 1F holds a question mark. NeedsUcs2() names such texts, so that they
        // can be sent another way.
        QTest::newRow("no GSM form is sent as ?") << "a`" << "E11F" << "a?";
    }

    void pack7Bit()
    {
        QFETCH(QString, text);
        QFETCH(QString, packed);
        QFETCH(QString, unpacked);
        QCOMPARE(Pack7Bit(text), packed);
        QCOMPARE(Unpack7Bit(packed), unpacked);
        // Modems may answer in lower-case hex, so both cases must read the same.
        QCOMPARE(Unpack7Bit(packed.toLower()), unpacked);
    }

    void unpack7BitBounds()
    {
        // The SMS centre as some modems answer it in GSM mode, packed.
        QCOMPARE(Unpack7Bit(Pack7Bit("+8613800100500")), QStringLiteral("+8613800100500"));
        // At most 300 octets are read and 300 characters returned.
        QCOMPARE(Unpack7Bit(Pack7Bit(QString(400, QLatin1Char('a')))), QString(300, QLatin1Char('a')));
        // Reading stops at a pair that is not hex; an odd last digit is ignored.
        QCOMPARE(Unpack7Bit("E8329BFD06ZZ41"), QStringLiteral("hello"));
        QCOMPARE(Unpack7Bit("E8329BFD06F"), QStringLiteral("hello"));
    }

    void ucs2Hex_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("text");
        QTest::newRow("two characters") << "4F60597D" << "你好";
        QTest::newRow("lower case") << "4f60597d" << "你好";
        // The group counts in this row and the next two fit the length over four, halves rounded
        // to the even number: 2.5 gives 2, 3.5 gives 4 and 1.5 gives 2. A short last group is read
        // as it stands, so 41 is an A.
        QTest::newRow("10 digits read 2 groups") << "0041004200" << "AB";
        QTest::newRow("14 digits read 4 groups") << "00410042004341" << "ABCA";
        QTest::newRow("6 digits read 2 groups") << "004141" << "AA";
        // Code 0 ends the text, so the B and C behind it are not read.
        QTest::newRow("ends before code 0") << "0041000000420043" << "A";
        QTest::newRow("ends at a group that is not hex") << "00410G420043" << "A";
        // 75 groups are given; the reader stops at 70, the length of one UCS2 message.
        QTest::newRow("at most 70 characters") << QStringLiteral("0031").repeated(75) << QString(70, QLatin1Char('1'));
        QTest::newRow("SMS centre in UCS2") << "002B0038003600310033003800300030003100300030003500300030"
                                            << "+8613800100500";
        QTest::newRow("empty") << "" << "";
    }

    void ucs2Hex()
    {
        QFETCH(QString, hex);
        QFETCH(QString, text);
        QCOMPARE(DecodeUcs2Hex(hex), text);
    }

    void encodeUcs2Hex()
    {
        // ASCII characters take four digits too, with leading zeros: the comma is 002C and the
        // space 0020.
        QCOMPARE(EncodeUcs2Hex(QStringLiteral("你好, A")), QStringLiteral("4F60597D002C00200041"));
        QCOMPARE(EncodeUcs2Hex(QString::fromUtf8("\xF0\x9F\x98\x80")), QStringLiteral("D83DDE00"));   // a pair, as UTF-16
        QCOMPARE(EncodeUcs2Hex(QString()), QString());
    }

    void swapSemiOctets_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("swapped");
        // Digits change places in pairs: 12 becomes 21. The odd last 3 gets an F as partner and
        // stands behind it, F3. An even count needs no F.
        QTest::newRow("13 digits") << "1234567890123" << "214365870921F3";
        QTest::newRow("11 digits") << "13800138000" << "3108108300F0";
        QTest::newRow("even") << "86138001005000" << "68310810000500";
        QTest::newRow("empty") << "" << "";
    }

    void swapSemiOctets()
    {
        QFETCH(QString, number);
        QFETCH(QString, swapped);
        QCOMPARE(SwapSemiOctets(number), swapped);
    }

    void coding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("ucs2");
        QTest::newRow("plain ASCII") << "hello, world!" << false << false;
        QTest::newRow("GSM escapes stay 7-bit") << "{[~^|\\]}" << false << false;
        QTest::newRow("line breaks stay 7-bit") << "a\r\nb" << false << false;
        QTest::newRow("Chinese") << "价格100元" << true << true;
        // Everything above 127 counts as wide, even though the GSM alphabet has an é of its own.
        QTest::newRow("e acute is above 127") << "café" << true << true;
        // Here and for the tab the two answers differ: the character is ASCII, so not wide, but
        // has no GSM form and still needs UCS2.
        QTest::newRow("backtick") << "a`b" << false << true;
        QTest::newRow("tab") << "a\tb" << false << true;
        QTest::newRow("empty") << "" << false << false;
    }

    void coding()
    {
        QFETCH(QString, text);
        QFETCH(bool, wide);
        QFETCH(bool, ucs2);
        QCOMPARE(HasWideChars(text), wide);
        QCOMPARE(NeedsUcs2(text), ucs2);
    }

    void extractFieldWalksAClccLine()
    {
        const QString line = QStringLiteral("1,0,0,0,0,\"13800138000\",129");
        const QStringList expected = {"1", "0", "0", "0", "0", "\"13800138000\"", "129"};
        // Positions count from 1. Each call moves the position behind the separator it found, so
        // repeated calls walk the line. Quotes are not removed from a field.
        int position = 1;
        for (const QString& field : expected)
            QCOMPARE(ExtractField(line, QLatin1Char(','), position), field);
        QCOMPARE(position, int(line.size()) + 1);
        // At the end, size + 1, a further call gives an empty field and does not move, so a loop
        // can run past the last field without harm.
        QCOMPARE(ExtractField(line, QLatin1Char(','), position), QString());
        QCOMPARE(position, int(line.size()) + 1);

        position = 1;
        // Blanks around the field are cut off, but the position still counts them: the comma is
        // the fourth character, so the next field starts at 5.
        QCOMPARE(ExtractField(QStringLiteral(" a , b ,"), QLatin1Char(','), position), QStringLiteral("a"));
        QCOMPARE(position, 5);
        QCOMPARE(ExtractField(QStringLiteral(" a , b ,"), QLatin1Char(','), position), QStringLiteral("b"));
        // The comma after b is the last character, so what follows it reads as an empty field.
        QCOMPARE(ExtractField(QStringLiteral(" a , b ,"), QLatin1Char(','), position), QString());
    }
};

MOCHEL_TEST(TestSmsPdu);
#include "TestSmsPdu.moc"
