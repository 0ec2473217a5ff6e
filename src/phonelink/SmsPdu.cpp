/*
 * Builds the hex text of an SMS-SUBMIT PDU and holds the packing, UCS2, splitting and field
 * functions around it. A long text is cut by SplitSmsText, and each part then goes through
 * EncodeSubmitPdu on its own. The encoder sees just that part, so the caller has to pass the
 * coding of the whole message in TP_DCS; with "00", a part of plain letters from a UCS2 text would
 * go out 7-bit.
 */
#include "phonelink/SmsPdu.h"

#include "phonelink/GsmAlphabet.h"
#include "phonelink/HexDigit.h"

#include <algorithm>
#include <cstdint>

namespace {

// The user data of one message: 140 octets.
constexpr int kMaxUserDataOctets = 140;
constexpr int kMaxAddressDigits = 20;

QString hexByte(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }


bool isHexByte(const QString& field) { return field.size() == 2 && hexDigit(field[0]) >= 0 && hexDigit(field[1]) >= 0; }

bool isDigits(const QString& text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// Septet i starts at bit 7 * i, lowest bits first. For "hi" (0x68, 0x69) the second septet puts
// its lowest bit on top of the first octet, giving 0xE8, and its other six bits into the next as
// 0x34: "E834".
QString packSeptets(const QByteArray& septets)
{
    QByteArray octets((septets.size() * 7 + 7) / 8, '\0');
    for (qsizetype i = 0; i < septets.size(); ++i) {
        const unsigned value = unsigned(septets[i]) & 0x7FU;
        const qsizetype bit = i * 7;
        const int shift = int(bit % 8);
        octets[bit / 8] = char(octets[bit / 8] | char((value << shift) & 0xFFU));
        // Seven bits fit into the octet at shift 0 or 1; from shift 2 on the upper bits spill
        // over. The rounded-up array size guarantees that this next octet exists.
        if (shift > 1)
            octets[bit / 8 + 1] = char(value >> (8 - shift));
    }
    return QString::fromLatin1(octets.toHex().toUpper());
}

} // namespace

int EncodeSubmitPdu(const TSM_PARAM& param, int reference, int partNumber, int partCount, QString* pdu)
{
    pdu->clear();
    const bool plus = param.TPA.startsWith(QLatin1Char('+'));
    const QString digits = plus ? param.TPA.mid(1) : param.TPA;
    // Anything but digits here would end up in the command text sent to the modem.
    if (!isDigits(digits) || digits.size() > kMaxAddressDigits)
        return 0;
    if (!isHexByte(param.TP_PID) || !isHexByte(param.TP_DCS) || !isHexByte(param.TP_VP))
        return 0;
    if (reference < 0 || reference > 255)
        return 0;

    const bool sevenBit = param.TP_DCS == QLatin1String("00") && !NeedsUcs2(param.TP_UD);
    const bool header = reference != 0 && !sevenBit;
    QString dcs = param.TP_DCS.toUpper();
    if (!sevenBit && dcs == QLatin1String("00"))
        dcs = QStringLiteral("08");   // a text the GSM alphabet cannot carry

    QString userData;
    int userDataLength = 0;
    if (sevenBit) {
        QByteArray septets;
        GsmAlphabet::toSeptets(param.TP_UD, &septets);
        // Counted in septets after the conversion, since an escaped character such as "{" takes
        // two.
        if (septets.size() > kSeptetSingleLimit)
            return 0;
        userData = packSeptets(septets);
        userDataLength = int(septets.size());
    } else {
        if (header) {
            if (partCount < 1 || partCount > 255 || partNumber < 1 || partNumber > partCount)
                return 0;
            // Five header octets follow; element 00 is concatenation with an 8-bit reference, and
            // 03 is the length of its data: reference, count, number.
            userData = QStringLiteral("050003") + hexByte(reference) + hexByte(partCount) + hexByte(partNumber);
        }
        userData += EncodeUcs2Hex(param.TP_UD);
        // The header counts as user data: 6 octets and 67 units of 2 make exactly 140, which is
        // where kUcs2PartLimit comes from.
        userDataLength = int(userData.size() / 2);
        if (userDataLength > kMaxUserDataOctets)
            return 0;
    }

    QString typeOfAddress;
    // The "+" is not among the digits written, so the type "91" alone carries it. A number
    // beginning with 861 gets the same type without a "+".
    if (plus || param.TPA.startsWith(QLatin1String("861")))
        typeOfAddress = QStringLiteral("91");
    else if (param.TPA.startsWith(QLatin1String("13")) || param.TPA.startsWith(QLatin1String("15"))
             || param.TPA.startsWith(QLatin1String("18")))
        typeOfAddress = QStringLiteral("81");
    else
        typeOfAddress = QStringLiteral("A1");

    QString out = QStringLiteral("00");   // no centre: the phone uses the one on its SIM
    // 51 is 11 with the user-data-header bit 0x40 set; without that bit the receiver would take
    // the header for text.
    out += header ? QStringLiteral("51") : QStringLiteral("11");
    out += QStringLiteral("00");
    // The length counts digits without the filler: 11 digits give "0B" followed by 12 swapped
    // characters.
    out += hexByte(int(digits.size())) + typeOfAddress + SwapSemiOctets(digits);
    out += param.TP_PID.toUpper() + dcs + param.TP_VP.toUpper();
    out += hexByte(userDataLength) + userData;
    *pdu = out;
    // Two characters make an octet, and the leading centre octet is left out. An 11-digit number
    // with the text "hi" makes 17 octets and returns 16.
    return int(out.size() / 2 - 1);
}

QString EncodeUcs2Hex(const QString& text)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out(text.size() * 4, Qt::Uninitialized);
    QChar* at = out.data();
    for (QChar c : text)
        for (int shift = 12; shift >= 0; shift -= 4)
            *at++ = QLatin1Char(digits[(c.unicode() >> shift) & 0xF]);
    return out;
}

QString DecodeUcs2Hex(const QString& hex)
{
    const qsizetype whole = hex.size() / 4;
    const qsizetype rest = hex.size() % 4;
    // 6 digits are one and a half groups and round to 2, so the short group is read; 10 digits are
    // two and a half and also round to 2, so the last two digits are dropped.
    qsizetype groups = whole + (rest == 3 || (rest == 2 && whole % 2 == 1) ? 1 : 0);
    groups = std::min<qsizetype>(groups, 70);
    QString out;
    for (qsizetype g = 0; g < groups; ++g) {
        const QString group = hex.mid(g * 4, 4);
        int code = 0;
        for (QChar c : group) {
            const int digit = hexDigit(c);
            if (digit < 0)
                return out;
            code = code * 16 + digit;
        }
        if (code == 0)
            break;
        out += QChar(char16_t(code));
    }
    return out;
}

QString SwapSemiOctets(const QString& number)
{
    QString padded = number;
    // "12345" is padded to "12345F" and comes out as "2143F5".
    if (padded.size() % 2 == 1)
        padded += QLatin1Char('F');
    for (qsizetype at = 0; at + 1 < padded.size(); at += 2)
        std::swap(padded[at], padded[at + 1]);
    return padded;
}

QString Pack7Bit(const QString& text)
{
    QByteArray septets;
    septets.reserve(text.size());
    for (QChar c : text) {
        const QByteArray one = GsmAlphabet::septetsOf(c);
        septets += one.isEmpty() ? QByteArray(1, '?') : one;
    }
    return packSeptets(septets);
}

QString Unpack7Bit(const QString& hex)
{
    QByteArray octets;
    for (qsizetype at = 0; at + 1 < hex.size() && octets.size() < 300; at += 2) {
        const int high = hexDigit(hex[at]);
        const int low = hexDigit(hex[at + 1]);
        if (high < 0 || low < 0)
            break;
        octets.append(char(high * 16 + low));
    }
    // Rounding down keeps every septet inside the octets read, so octets[bit / 8 + 1] below stays
    // in range. Seven octets give eight septets.
    const qsizetype count = octets.size() * 8 / 7;
    QByteArray septets(count, '\0');
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype bit = i * 7;
        const int shift = int(bit % 8);
        unsigned value = unsigned(std::uint8_t(octets[bit / 8])) >> shift;
        if (shift > 1)
            value |= unsigned(std::uint8_t(octets[bit / 8 + 1])) << (8 - shift);
        septets[i] = char(value & 0x7FU);
    }
    return GsmAlphabet::fromSeptets(septets).left(300);
}

bool HasWideChars(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 127)
            return true;
    return false;
}

bool NeedsUcs2(const QString& text) { return HasWideChars(text) || !GsmAlphabet::canEncode(text); }

QString ExtractField(const QString& text, QChar separator, int& position)
{
    // A position below 1 counts as 1. On "a,b" with a comma, position goes from 1 to 3 and then to
    // 4, which is past the end; further calls return an empty text and leave it at 4.
    const qsizetype start = std::max(position, 1) - 1;
    if (start >= text.size()) {
        position = int(text.size()) + 1;
        return {};
    }
    const qsizetype end = text.indexOf(separator, start);
    if (end < 0) {
        position = int(text.size()) + 1;
        return text.mid(start).trimmed();
    }
    position = int(end) + 2;
    return text.mid(start, end - start).trimmed();
}

namespace {
QStringList splitUnits(const QString& text, qsizetype unitsPerPart)
{
    QStringList parts;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype take = std::min<qsizetype>(unitsPerPart, text.size() - at);
        // A high surrogate in the last place moves to the next part together with its other half,
        // making this one a unit shorter. The limits in use, 67 and 70, keep take above 0, so the
        // loop advances.
        if (at + take < text.size() && text[at + take - 1].isHighSurrogate())
            --take;
        parts << text.mid(at, take);
        at += take;
    }
    return parts;
}
} // namespace

SmsCoding MessageCoding(const QString& text) { return NeedsUcs2(text) ? SmsCoding::Ucs2 : SmsCoding::SevenBit; }

QStringList SplitFwtText(const QString& text) { return splitUnits(text, kUcs2SingleLimit); }

QStringList SplitSmsText(const QString& text)
{
    QStringList parts;
    if (text.isEmpty())
        return parts;
    if (NeedsUcs2(text)) {
        if (text.size() <= kUcs2SingleLimit)
            return {text};
        return splitUnits(text, kUcs2PartLimit);
    }
    if (GsmAlphabet::septetCount(text) <= kSeptetSingleLimit)
        return {text};
    QString part;
    int septets = 0;
    for (QChar c : text) {
        const int n = int(GsmAlphabet::septetsOf(c).size());
        // The cut falls before a whole character: at 152 septets a "{" would make 154, so it opens
        // the next part with both of its septets.
        if (septets + n > kSeptetPartLimit) {
            parts << part;
            part.clear();
            septets = 0;
        }
        part += c;
        septets += n;
    }
    // Never empty here, because after each cut the character that caused it is added to the new
    // part.
    parts << part;
    return parts;
}
