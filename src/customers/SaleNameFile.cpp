#include "customers/SaleNameFile.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
QStringList splitLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    if (text.isEmpty())
        return {};
    // The break after the last line ends that line; it does not start another one.
    if (text.endsWith(QChar('\n')))
        text.chop(1);
    return text.split(QChar('\n'));
}
} // namespace

QStringList SaleNameFile::readLines(const QString& path, Encoding* encoding)
{
    if (encoding)
        *encoding = Encoding::Local;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    Encoding found = Encoding::Local;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        found = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        found = Encoding::Utf16LE;
        QStringDecoder d(QStringDecoder::Utf16LE);
        text = d(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        found = Encoding::Utf16BE;
        QStringDecoder d(QStringDecoder::Utf16BE);
        text = d(bytes.mid(2));
    } else {
        text = TextCodec::decodeLocalText(bytes);
    }
    if (encoding)
        *encoding = found;
    return splitLines(text);
}

QStringList SaleNameFile::names(const QString& path)
{
    QStringList lines = readLines(path);
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return lines;
}

bool SaleNameFile::write(const QString& path, const QStringList& lines, Encoding encoding, QString* error)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    QByteArray bytes;
    switch (encoding) {
    case Encoding::Local:
        bytes = text.toUtf8();
        break;
    case Encoding::Utf8Bom:
        bytes = "\xEF\xBB\xBF" + text.toUtf8();
        break;
    case Encoding::Utf16LE: {
        QStringEncoder e(QStringEncoder::Utf16LE);
        bytes = "\xFF\xFE" + QByteArray(e(text));
        break;
    }
    case Encoding::Utf16BE: {
        QStringEncoder e(QStringEncoder::Utf16BE);
        bytes = "\xFE\xFF" + QByteArray(e(text));
        break;
    }
    }
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

int SaleNameFile::firstTooLong(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].toUcs4().size() > maxNameLength)
            return i;
    return -1;
}
