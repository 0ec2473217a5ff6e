/*
 * Converts through Qt converters made afresh for each call, so nothing carries over from one text
 * to the next. Where Qt offers no converter of the name, the functions fall back to Latin-1, or to
 * UTF-8 in toGb18030.
 */
#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray TextCodec::toGbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.isValid() ? QByteArray(encoder(text)) : text.toLatin1();
}

QString TextCodec::fromGbk(const QByteArray& bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.isValid() ? QString(decoder(bytes)) : QString::fromLatin1(bytes);
}

QByteArray TextCodec::toGb18030(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder.isValid() ? QByteArray(encoder(text)) : text.toUtf8();
}

QString TextCodec::fromGb18030(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.isValid() ? QString(decoder(bytes)) : QString::fromLatin1(bytes);
}

bool TextCodec::isValidUtf8(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end count as an error instead of waiting for more
    // bytes. The decoding happens in the conversion to QString, so that must come before hasError.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}
