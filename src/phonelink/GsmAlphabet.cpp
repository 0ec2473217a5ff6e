/*
 * Converts between Unicode text and the GSM 7-bit alphabet, one septet per byte and not yet
 * packed. Encoding looks each character up in the basic table, then in the extension table, whose
 * characters cost two septets; one character found in neither makes the whole text unencodable.
 * Decoding walks the same tables the other way and accepts any bytes.
 */
#include "phonelink/GsmAlphabet.h"

#include <array>

namespace {

constexpr char kEscape = 0x1B;

// Each code of the default alphabet as Unicode; 0x1B is the escape to the extension table.
constexpr std::array<char16_t, 128> kBasic = {
    u'@',    u'\u00A3', u'$',     u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',  u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',    u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', u'\u00A0', u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',    u'!',    u'"',     u'#',      u'\u00A4', u'%',     u'&',      u'\'',
    u'(',    u')',    u'*',     u'+',      u',',     u'-',      u'.',      u'/',
    u'0',    u'1',    u'2',     u'3',      u'4',     u'5',      u'6',      u'7',
    u'8',    u'9',    u':',     u';',      u'<',     u'=',      u'>',      u'?',
    u'\u00A1', u'A',  u'B',     u'C',      u'D',     u'E',      u'F',      u'G',
    u'H',    u'I',    u'J',     u'K',      u'L',     u'M',      u'N',      u'O',
    u'P',    u'Q',    u'R',     u'S',      u'T',     u'U',      u'V',      u'W',
    u'X',    u'Y',    u'Z',     u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',  u'b',     u'c',      u'd',     u'e',      u'f',      u'g',
    u'h',    u'i',    u'j',     u'k',      u'l',     u'm',      u'n',      u'o',
    u'p',    u'q',    u'r',     u's',      u't',     u'u',      u'v',      u'w',
    u'x',    u'y',    u'z',     u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0'};

// A character sent as two septets: the escape, then this code.
struct Extension {
    char code;
    char16_t character;
};

constexpr std::array<Extension, 10> kExtension = {{
    {0x0A, u'\f'}, {0x14, u'^'}, {0x28, u'{'}, {0x29, u'}'}, {0x2F, u'\\'},
    {0x3C, u'['},  {0x3D, u'~'}, {0x3E, u']'}, {0x40, u'|'}, {0x65, u'\u20AC'}}};

// The septets of a character by search of both tables: -1 for none, the code for a plain
// character, 0x100 plus the code for an escaped one.
constexpr int lookUp(char16_t u)
{
    // The escape's slot in kBasic holds a no-break space. Skipping it keeps that character from
    // being encoded as a bare escape, which would swallow the septet after it.
    for (int code = 0; code < 128; ++code)
        if (kBasic[code] == u && code != kEscape)
            return code;
    for (const Extension& e : kExtension)
        if (e.character == u)
            return 0x100 | e.code;
    return -1;
}

// Texts sent 7-bit are ASCII, so their look-up is a table.
constexpr std::array<int, 128> kFromAscii = [] {
    std::array<int, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[c] = lookUp(char16_t(c));
    return table;
}();

} // namespace

// Empty means the character can't be encoded. The euro sign is looked up as 0x165: bit 0x100 adds
// the escape and the low seven bits give 0x65, so the result is 1B 65. '@' is code 0, a one-byte
// result holding a zero byte, so callers must go by size.
QByteArray GsmAlphabet::septetsOf(QChar c)
{
    const char16_t u = c.unicode();
    const int found = u < 128 ? kFromAscii[u] : lookUp(u);
    if (found < 0)
        return {};
    QByteArray septets;
    if (found & 0x100)
        septets.append(kEscape);
    septets.append(char(found & 0x7F));
    return septets;
}

// On failure the caller's buffer is left untouched, since it is assigned only after the last
// character.
bool GsmAlphabet::toSeptets(const QString& text, QByteArray* septets)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const QByteArray one = septetsOf(c);
        if (one.isEmpty())
            return false;
        out += one;
    }
    *septets = out;
    return true;
}

bool GsmAlphabet::canEncode(const QString& text) { return septetCount(text) >= 0; }

// Counts septets, not characters: "a" with a euro sign gives 3. Empty text gives 0 and so counts
// as encodable; -1 is kept for text that isn't. A character outside the 16-bit range arrives as
// two surrogates, neither of them in the tables, and gives -1.
int GsmAlphabet::septetCount(const QString& text)
{
    int count = 0;
    for (QChar c : text) {
        const qsizetype n = septetsOf(c).size();
        if (n == 0)
            return -1;
        count += int(n);
    }
    return count;
}

QString GsmAlphabet::fromSeptets(const QByteArray& septets)
{
    QString out;
    out.reserve(septets.size());
    for (qsizetype at = 0; at < septets.size(); ++at) {
        // The mask drops the top bit, so the index stays within the 128 entries.
        const int code = septets[at] & 0x7F;
        if (code != kEscape) {
            out += QChar(kBasic[code]);
            continue;
        }
        // Steps on to the escaped code, so the loop doesn't decode it a second time as a plain
        // character.
        if (++at == septets.size())
            break;   // an escape with nothing after it stands for nothing
        const char next = char(septets[at] & 0x7F);
        char16_t character = kBasic[next];   // an unknown escape shows the plain character
        for (const Extension& e : kExtension)
            if (e.code == next)
                character = e.character;
        out += QChar(character);
    }
    return out;
}
