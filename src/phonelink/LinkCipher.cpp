/*
 * Enciphers and deciphers byte strings block by block with DES, and converts texts to and from URL
 * coding. The hex functions wrap EncryptStr and DecryptStr, so both forms share one padding rule
 * and one key layout. Input that is refused raises LinkCipherError instead of giving a partial
 * result. The URL functions use no key and stand apart from the cipher.
 */
#include "phonelink/LinkCipher.h"
#include "phonelink/HexDigit.h"

#include "phonelink/Des.h"

namespace {

const char kNullLastError[] = "Error: the last char is NULL char.";
const char kNotHexError[] = "Error: not a Hex ansistring";
const char kNotUrlError[] = "Error: not a URL-encoded string";

Des makeDes(const QByteArray& keyText)
{
    // The first key byte ends up highest and absent bytes count as zero: "AB" gives
    // 0x4142000000000000. A ninth byte and those after it have no effect.
    std::uint64_t key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | (i < keyText.size() ? std::uint8_t(keyText[i]) : 0U);
    return Des(key);
}

std::uint64_t readBlock(const char* bytes)
{
    // The first byte becomes the highest, the order writeBlock undoes; changing one without the
    // other would scramble the text. The unsigned cast keeps a byte above 0x7F from sign-extending
    // over the bytes already shifted in.
    std::uint64_t block = 0;
    for (int i = 0; i < 8; ++i)
        block = (block << 8) | std::uint8_t(bytes[i]);
    return block;
}

void writeBlock(std::uint64_t block, char* bytes)
{
    for (int i = 7; i >= 0; --i) {
        bytes[i] = char(block & 0xFFU);
        block >>= 8;
    }
}


bool isUrlSafe(unsigned char c)
{
    // "%" and "+" are left out on purpose of the coding: they mark escapes and spaces, so as data
    // they must become "%25" and "%2B" to survive decoding.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || QByteArrayView("!$'()*-.@_").contains(char(c));
}

} // namespace

QByteArray EncryptStr(const QByteArray& plain, const QByteArray& keyText)
{
    if (!plain.isEmpty() && plain.back() == '\0')
        throw LinkCipherError(QString::fromLatin1(kNullLastError));
    const Des des = makeDes(keyText);
    // Always 1 to 8: five bytes get three bytes of value 3, eight bytes get a whole extra block of
    // value 8, and an empty text becomes one block. The loop below therefore meets whole blocks
    // only.
    const int pad = 8 - plain.size() % 8;
    QByteArray data = plain;
    data.append(pad, char(pad));
    for (qsizetype at = 0; at < data.size(); at += 8)
        writeBlock(des.encryptBlock(readBlock(data.constData() + at)), data.data() + at);
    return data;
}

QByteArray DecryptStr(const QByteArray& cipher, const QByteArray& keyText)
{
    const Des des = makeDes(keyText);
    QByteArray data = cipher.left(cipher.size() / 8 * 8);
    for (qsizetype at = 0; at < data.size(); at += 8)
        writeBlock(des.decryptBlock(readBlock(data.constData() + at)), data.data() + at);
    // The padding is not checked against its count, so a wrong key gives garbled bytes here, not
    // an error. Tab (9) and line feed (10) at the end survive; a text made up of padding alone
    // comes back empty.
    qsizetype end = data.size();
    while (end > 0 && std::uint8_t(data[end - 1]) <= 8)
        --end;
    data.truncate(end);
    return data;
}

QString EncryptStrToHex(const QByteArray& plain, const QByteArray& keyText)
{
    return QString::fromLatin1(EncryptStr(plain, keyText).toHex().toUpper());
}

QByteArray DecryptStrFromHex(const QString& hex, const QByteArray& keyText)
{
    QByteArray cipher;
    cipher.reserve(hex.size() / 2);
    // Two digits give at most 255, which fits one byte. A character that is no hex digit throws
    // out of the loop, before anything is deciphered.
    for (qsizetype at = 0; at + 1 < hex.size(); at += 2)
        cipher.append(char(HexToInt(hex.mid(at, 2))));
    return DecryptStr(cipher, keyText);
}

qint64 HexToInt(const QString& hex)
{
    // More digits than a 64-bit value holds cannot be a value either.
    if (hex.isEmpty() || hex.size() > 15)
        throw LinkCipherError(QString::fromLatin1(kNotHexError));
    // Fifteen digits stay below 2 to the power 60, so the sum cannot overflow. "1F" gives 1 * 16 +
    // 15 = 31.
    qint64 value = 0;
    for (QChar c : hex) {
        const int digit = hexDigit(c);
        if (digit < 0)
            throw LinkCipherError(QString::fromLatin1(kNotHexError));
        value = value * 16 + digit;
    }
    return value;
}

QString UrlEncodeStr(const QString& text)
{
    static const char digits[] = "0123456789ABCDEF";
    // Escapes stand for bytes, not characters: "é" is C3 A9 in UTF-8 and becomes "%C3%A9". Three
    // characters a byte is thus the most the output needs.
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUrlSafe(c))
            out += QLatin1Char(char(c));
        else if (c == ' ')
            out += QLatin1Char('+');
        else
        {
            out += QLatin1Char('%');
            out += QLatin1Char(digits[c >> 4]);
            out += QLatin1Char(digits[c & 0x0F]);
        }
    }
    return out;
}

QString UrlDecodeStr(const QString& encoded)
{
    // UTF-8 never uses an ASCII byte inside a multi-byte character, so the markers can be found
    // in the bytes, and every other character passes as its own UTF-8 bytes.
    const QByteArray in = encoded.toUtf8();
    QByteArray bytes;
    bytes.reserve(in.size());
    for (qsizetype at = 0; at < in.size(); ++at) {
        const char c = in[at];
        if (c == '+') {
            bytes.append(' ');
        } else if (c != '%') {
            bytes.append(c);
        } else if (at + 1 < in.size() && in[at + 1] == '%') {
            bytes.append('%');
            ++at;
        } else {
            // The second digit is read only after the first proved valid, which also proves that
            // it lies inside the text. "%4" at the end therefore fails without reading past it.
            const int high = at + 2 < in.size() ? hexDigit(QLatin1Char(in[at + 1])) : -1;
            const int low = high >= 0 ? hexDigit(QLatin1Char(in[at + 2])) : -1;
            if (low < 0)
                throw LinkCipherError(QString::fromLatin1(kNotUrlError));
            bytes.append(char(high * 16 + low));
            at += 2;
        }
    }
    // Decoded once at the end, because the bytes of one character may come from several escapes.
    return QString::fromUtf8(bytes);
}
