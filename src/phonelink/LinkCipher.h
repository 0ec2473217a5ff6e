#pragma once
// The text cipher of every link to the dialer app on the phone, and the URL coding of the data
// lines of a phone session. The phone app holds the same cipher: DES in ECB mode with PKCS#5
// padding, the key being the first 8 bytes of a key text (shorter ones filled with zero bytes),
// the cipher text travelling as upper-case hex. Plain functions without state of their own, safe
// to call from any thread.
#include <QByteArray>
#include <QString>
#include <stdexcept>

// Raised with the message the link code shows or logs; the links catch it around each send or
// receive.
class LinkCipherError : public std::runtime_error {
public:
    explicit LinkCipherError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Cipher bytes, a multiple of 8 long. A non-empty plain text ending in byte 0 cannot be told
// from its padding and is refused.
QByteArray EncryptStr(const QByteArray& plain, const QByteArray& keyText);
// Deciphers the whole blocks (a trailing partial block is ignored) and strips every trailing
// byte of value 0 to 8, as the phone app does.
QByteArray DecryptStr(const QByteArray& cipher, const QByteArray& keyText);

QString EncryptStrToHex(const QByteArray& plain, const QByteArray& keyText);
// Reads the text two digits at a time (an odd last digit is ignored).
QByteArray DecryptStrFromHex(const QString& hex, const QByteArray& keyText);
// Upper- or lower-case digits; anything else, or no digit at all, fails.
qint64 HexToInt(const QString& hex);

// The UTF-8 bytes, with letters, digits and ! $ ' ( ) * - . @ _ as they are, a space as "+",
// every other byte as "%" and two upper-case hex digits.
QString UrlEncodeStr(const QString& text);
// "%%" gives "%", "%" and two hex digits a byte, "+" a space; the bytes are read as UTF-8.
// A "%" without two hex digits after it fails the whole decode.
QString UrlDecodeStr(const QString& encoded);
