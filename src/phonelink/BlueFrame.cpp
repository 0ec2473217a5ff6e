#include "phonelink/BlueFrame.h"

#include "phonelink/HexDigit.h"
#include "phonelink/LinkCipher.h"
#include "phonelink/PhoneUdpMessage.h"
#include "platform/TextCodec.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>

namespace {
const QByteArray kStart("####");
// "AA:BB:CC:DD:EE:FF", and a little room for the forms phones write.
constexpr int kMaxAddress = 32;
} // namespace

QByteArray BlueFrame::build(const QString& pcAddress, const QString& phoneAddress, const QString& messageHex)
{
    return (QStringLiteral("####") + pcAddress + QStringLiteral("&&&&") + phoneAddress + QStringLiteral("####")
            + messageHex + QStringLiteral("!!!!"))
        .toUtf8();
}

QString BlueFrame::encipher(const QString& text, const QByteArray& messageKey)
{
    return EncryptStrToHex(TextCodec::toGbk(text), messageKey);
}

bool BlueFrame::parse(const QByteArray& frame, BlueFrameParts* parts)
{
    if (frame.size() > kMaxFrame)
        return false;
    static const QRegularExpression re(QStringLiteral("####(.*?)&&&&(.*)"));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(frame));
    if (!m.hasMatch() || m.captured(1).size() > kMaxAddress)
        return false;
    parts->sender = m.captured(1).trimmed();
    parts->message = m.captured(2).trimmed();
    return true;
}

QString BlueFrame::decipher(const QString& messageHex, const QByteArray& messageKey)
{
    // The whole of it must be cipher text: a stray character is no part of a message.
    if (messageHex.isEmpty() || messageHex.size() % 16 != 0
        || std::any_of(messageHex.cbegin(), messageHex.cend(), [](QChar c) { return hexDigit(c) < 0; }))
        throw LinkCipherError(QStringLiteral("Error: not a Hex ansistring"));
    return PhoneUdpMessage::textOf(DecryptStrFromHex(messageHex, messageKey));
}

QList<QByteArray> BlueFrameReader::append(const QByteArray& bytes)
{
    QList<QByteArray> frames;
    m_buffer += bytes;
    for (;;) {
        // A frame runs up to the next start marker; one that grew too long is cut where it is.
        const qsizetype next = m_buffer.indexOf(kStart, 1);
        if (next > 0) {
            frames << m_buffer.left(next);
            m_buffer.remove(0, next);
            continue;
        }
        if (m_buffer.size() > BlueFrame::kMaxFrame) {
            frames << m_buffer;
            m_buffer.clear();
        }
        return frames;
    }
}

QByteArray BlueFrameReader::flush()
{
    QByteArray frame;
    frame.swap(m_buffer);
    return frame;
}
