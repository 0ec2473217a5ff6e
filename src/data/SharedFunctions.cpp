/*
 * Works out carriers from number prefixes and pinyin initials from GBK bytes, and holds small XML
 * and rounding helpers. GetCarrierOfNumber cuts the prefix with CarrierPrefix and searches its own
 * lists, which are shorter than those of GetNoType. transGB2PY turns the text into GBK and asks
 * GBCharToPYInitial about each two-byte character, which answers from the ranges of kLevel1 or
 * from the level 2 table.
 */
#include "data/SharedFunctions.h"

#include "platform/TextCodec.h"

#include <QStringList>
#include <cmath>

namespace {
#include "data/PinyinLevel2Table.inc"

// Both ends belong to the run. The runs must join without gap or overlap, since the first match
// answers.
struct InitialRange {
    char letter;
    unsigned short first;
    unsigned short last;
};

// GB2312 level 1 is ordered by pinyin: each letter owns one run of codes.
constexpr InitialRange kLevel1[] = {
    {'A', 0xB0A1, 0xB0C4}, {'B', 0xB0C5, 0xB2C0}, {'C', 0xB2C1, 0xB4ED}, {'D', 0xB4EE, 0xB6E9},
    {'E', 0xB6EA, 0xB7A1}, {'F', 0xB7A2, 0xB8C0}, {'G', 0xB8C1, 0xB9FD}, {'H', 0xB9FE, 0xBBF6},
    {'J', 0xBBF7, 0xBFA5}, {'K', 0xBFA6, 0xC0AB}, {'L', 0xC0AC, 0xC2E7}, {'M', 0xC2E8, 0xC4C2},
    {'N', 0xC4C3, 0xC5B5}, {'O', 0xC5B6, 0xC5BD}, {'P', 0xC5BE, 0xC6D9}, {'Q', 0xC6DA, 0xC8BA},
    {'R', 0xC8BB, 0xC8F5}, {'S', 0xC8F6, 0xCBF9}, {'T', 0xCBFA, 0xCDD9}, {'W', 0xCDDA, 0xCEF3},
    {'X', 0xCEF4, 0xD1B8}, {'Y', 0xD1B9, 0xD4D0}, {'Z', 0xD4D1, 0xD7FE},
};

// The prefix is looked for as a part of the list text, so a shorter prefix matches too ("13").
bool inList(const QString& list, const QString& prefix) { return !prefix.isEmpty() && list.contains(prefix); }
} // namespace

QString GetNoType(const QString& preStr)
{
    // The commas keep neighbouring entries apart: without them "134135" would also match "341".
    // The order of the tests decides for short input, as "13" is in all three lists.
    static const QString mobile = QStringLiteral(
        "134,135,136,137,138,139,147,150,151,152,157,158,159,178,182,183,184,187,188,198");
    static const QString unicom = QStringLiteral("130,131,132,145,155,156,175,176,185,186,166,146");
    static const QString telecom = QStringLiteral("133,153,149,173,177,180,181,189,199");
    if (inList(mobile, preStr))
        return QStringLiteral("移动");
    if (inList(unicom, preStr))
        return QStringLiteral("联通");
    if (inList(telecom, preStr))
        return QStringLiteral("电信");
    return {};
}

QString CarrierPrefix(const QString& number)
{
    // A number starting "+86139" gives "139" from position 3, one starting "86139" gives it from
    // position 2.
    QString prefix = number.left(3);
    if (prefix == QLatin1String("+86"))
        prefix = number.mid(3, 3);
    if (prefix == QLatin1String("861"))
        prefix = number.mid(2, 3);
    return prefix;
}

QString GetCarrierOfNumber(const QString& number)
{
    const QString prefix = CarrierPrefix(number);
    // "147" is not in these lists, so it gives "未知" here but "移动" in GetNoType.
    static const QString mobile = QStringLiteral("134 135 136 137 138 139 150 151 152 157 158 159 187 188");
    static const QString unicom = QStringLiteral("130 131 132 155 156 185 186");
    static const QString telecom = QStringLiteral("133 153 180 189");
    if (inList(mobile, prefix))
        return QStringLiteral("移动");
    if (inList(unicom, prefix))
        return QStringLiteral("联通");
    if (inList(telecom, prefix))
        return QStringLiteral("电信");
    return QStringLiteral("未知");
}

char GBCharToPYInitial(unsigned char lead, unsigned char trail)
{
    const unsigned short code = static_cast<unsigned short>(lead * 256 + trail);
    // This code lies inside the run of C (0xB2C1 to 0xB4ED), so it must be answered before the
    // table is searched.
    if (code == 0xB2CE)
        return 'S';
    if (lead >= 0xB0 && lead <= 0xD7) {
        // Rows split between two letters only answer for proper trail bytes; rows that belong
        // wholly to one letter answer for any trail byte.
        if (trail >= 0xA1 && trail <= 0xFE) {
            for (const auto& r : kLevel1)
                if (code >= r.first && code <= r.last)
                    return r.letter;
            return 0;
        }
        // Row 0xB1 lies wholly inside B, so 0xB140 gives 'B'; row 0xB0 is shared by A and B, so
        // 0xB040 gives 0.
        const unsigned short rowFirst = static_cast<unsigned short>(lead * 256 + 0xA1);
        const unsigned short rowLast = static_cast<unsigned short>(lead * 256 + 0xFE);
        for (const auto& r : kLevel1)
            if (rowFirst >= r.first && rowLast <= r.last)
                return r.letter;
        return 0;
    }
    if (lead >= 0xD8 && lead <= 0xF7) {
        // This keeps the column index below within 0 to 93.
        if (trail < 0xA1 || trail > 0xFE)
            return 0;
        const char c = kPinyinLevel2[lead - 0xD8][trail - 0xA1];
        return c == ' ' ? 0 : c;
    }
    return 0;
}

QString transGB2PY(const QString& text)
{
    const QByteArray bytes = TextCodec::toGbk(text);
    QByteArray out;
    out.reserve(bytes.size());
    for (int i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Every GBK lead byte (0x81 to 0xFE) opens a two-byte character, also where the trail
        // byte is a letter: taken apart, the trail would be read as the lead of the next pair.
        if (b >= 0x81 && b <= 0xFE && i + 1 < bytes.size()) {
            const char initial = GBCharToPYInitial(b, static_cast<unsigned char>(bytes[i + 1]));
            if (initial)
                out.append(initial);
            // A character without an initial is skipped whole and leaves nothing in the result.
            i += 2;
        } else {
            out.append(bytes[i]);
            ++i;
        }
    }
    return TextCodec::fromGbk(out).toUpper();
}

QString XmlEscapeText(const QString& text)
{
    QString s = text;
    // The ampersand goes first: replaced later, it would also change the ampersands that the other
    // replacements bring in.
    s.replace(QChar('&'), QStringLiteral("&amp;"));
    s.replace(QChar('<'), QStringLiteral("&lt;"));
    s.replace(QChar('>'), QStringLiteral("&gt;"));
    s.replace(QChar('\''), QStringLiteral("&apos;"));
    s.replace(QChar('"'), QStringLiteral("&quot;"));
    return s;
}

double SSWR(double value)
{
    // 0.125 becomes 12.5, then 13 and 0.13; -0.125 gives -0.13. 1.005 gives 1.0, because its
    // product falls just below 100.5 in binary.
    const double scaled = value * 100.0 + (value < 0 ? -0.5 : 0.5);
    return std::trunc(scaled) / 100.0;
}
