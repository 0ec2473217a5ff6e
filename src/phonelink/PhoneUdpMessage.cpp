/*
 * Turns message texts into enciphered hex and back, and picks the fields out of a phone's text.
 * decode checks size and digits before it deciphers anything; parse then checks the pairing code
 * and the field bounds. Both write their out parameter only on success.
 */
#include "phonelink/PhoneUdpMessage.h"

#include "phonelink/HexDigit.h"
#include "phonelink/LinkCipher.h"
#include "platform/TextCodec.h"

#include <QRegularExpression>

QString PhoneUdpMessage::pcText(int command, const QString& pairingCode, const QString& msg)
{
    // The code and the message are filled in by one arg call, so a "%3" inside the pairing code
    // stays plain text.
    return QStringLiteral("<SCMD=%1/><RAND=%2/><MSG=%3/>").arg(command).arg(pairingCode, msg);
}

QByteArray PhoneUdpMessage::encode(const QString& text, const QByteArray& messageKey)
{
    return EncryptStrToHex(text.toUtf8(), messageKey).toLatin1();
}

bool PhoneUdpMessage::decode(const QByteArray& datagram, const QByteArray& messageKey, QString* text)
{
    // Whole cipher blocks only: a block is 16 hex digits.
    if (datagram.isEmpty() || datagram.size() > kMaxDatagram || datagram.size() % 16 != 0)
        return false;
    for (char c : datagram)
        if (hexDigit(QChar::fromLatin1(c)) < 0)
            return false;
    const QByteArray plain = DecryptStr(QByteArray::fromHex(datagram), messageKey);
    if (plain.isEmpty())
        return false;
    *text = textOf(plain);
    return true;
}

QString PhoneUdpMessage::textOf(const QByteArray& bytes)
{
    return TextCodec::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : TextCodec::fromGb18030(bytes);
}

bool PhoneUdpMessage::parse(const QString& text, const QString& pairingCode, PhoneMessage* message)
{
    if (text.size() > kMaxDatagram)
        return false;
    // The pattern changes only with the pairing code; each thread keeps its last one.
    thread_local QString patternCode;
    thread_local QRegularExpression pattern;
    // The test for an empty pattern matters on a thread's first call with an empty pairing code:
    // patternCode is then equal already, yet nothing has been built.
    if (patternCode != pairingCode || !pattern.isValid() || pattern.pattern().isEmpty()) {
        patternCode = pairingCode;
        // The code is escaped so that "1.2" does not match "1x2". The first (.*) is greedy:
        // "<MSG=a/><EQUIP=b/><EQUIP=c/>" gives the message "a/><EQUIP=b" and the name "c".
        pattern = QRegularExpression(QStringLiteral("<CCMD=([0-9]{1,5})/><RAND=%1/><MSG=(.*)/><EQUIP=(.*)/>")
                                         .arg(QRegularExpression::escape(pairingCode)));
    }
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    PhoneMessage out;
    out.code = m.captured(1).toInt();
    out.msg = m.captured(2).trimmed();
    out.equip = m.captured(3).trimmed();
    if (out.msg.size() > kMaxMsg || out.equip.size() > kMaxEquip)
        return false;
    *message = out;
    return true;
}
