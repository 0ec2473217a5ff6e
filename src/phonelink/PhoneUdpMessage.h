#pragma once
// The short messages of the dialer app, over Wi-Fi one UDP datagram each and over Bluetooth the
// payload of a frame. The PC writes "<SCMD=…/><RAND=…/><MSG=…/>", the phone answers
// "<CCMD=…/><RAND=…/><MSG=…/><EQUIP=…/>"; each travels enciphered under the message key as
// upper-case hex. What comes from a phone is bounded here before anything acts on it: a datagram
// that is too long, no hex or no message of the app is simply not a message.
#include <QByteArray>
#include <QString>

struct PhoneMessage {
    int code = 0;     // CCMD
    QString msg;      // MSG, trimmed
    QString equip;    // EQUIP, trimmed: the phone's name (over Bluetooth its Base64)
};

class PhoneUdpMessage {
public:
    // Bounds of what a phone sends: the whole datagram (hex digits), the argument and the name
    // (MOBILEEQUIP holds 200 characters).
    static constexpr int kMaxDatagram = 4096;
    static constexpr int kMaxMsg = 500;
    static constexpr int kMaxEquip = 200;

    // The PC's message text; an empty argument gives "<MSG=/>".
    static QString pcText(int command, const QString& pairingCode, const QString& msg = {});
    // A datagram as it goes out: the text's UTF-8 bytes enciphered, as hex digits.
    static QByteArray encode(const QString& text, const QByteArray& messageKey);
    // The text of a phone's datagram; false when it is longer than kMaxDatagram, is not whole
    // cipher blocks of hex digits, or does not decipher into a text.
    static bool decode(const QByteArray& datagram, const QByteArray& messageKey, QString* text);
    // The deciphered bytes as text: UTF-8 when they are valid UTF-8 (what the app writes), else
    // the Chinese ANSI code page, so that a phone text arrives whole on either link.
    static QString textOf(const QByteArray& bytes);
    // The phone's message when text holds one with exactly this pairing code, a code of at most
    // five digits and fields within their bounds.
    static bool parse(const QString& text, const QString& pairingCode, PhoneMessage* message);
};
