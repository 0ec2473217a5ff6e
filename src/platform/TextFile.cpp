/*
 * Turns the bytes of settings files into text and lines and back. Reading goes from read through
 * decode to splitLines; writing joins the lines and goes through encode into a QSaveFile. The
 * encoding found on reading is handed to the caller, who must pass it back on writing for a
 * byte-order mark to survive.
 */
#include "platform/TextFile.h"

#include "platform/FileFinder.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

// Marks are tried first, then UTF-8, and GB18030 takes what is left. The bytes C4 E3 are 你 in GBK:
// C4 opens a two-byte UTF-8 character but E3 cannot continue it, so they go to GB18030. Plain
// ASCII passes as UTF-8. Both unmarked cases report Local.
QString TextFile::decode(const QByteArray& bytes, Encoding* encoding)
{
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
    } else if (TextCodec::isValidUtf8(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        text = TextCodec::fromGb18030(bytes);
    }
    if (encoding)
        *encoding = found;
    return text;
}

QByteArray TextFile::encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Local:
        break;
    case Encoding::Utf8Bom:
        return "\xEF\xBB\xBF" + text.toUtf8();
    // The encoder writes no mark by default, so it is put in front by hand here and for big-endian
    // below.
    case Encoding::Utf16LE: {
        QStringEncoder e(QStringEncoder::Utf16LE);
        return "\xFF\xFE" + QByteArray(e(text));
    }
    case Encoding::Utf16BE: {
        QStringEncoder e(QStringEncoder::Utf16BE);
        return "\xFE\xFF" + QByteArray(e(text));
    }
    }
    return text.toUtf8();
}

bool TextFile::read(const QString& path, QString* text, Encoding* encoding)
{
    // Both results are reset before the file is opened, so a failure leaves Local and an empty
    // text.
    if (encoding)
        *encoding = Encoding::Local;
    text->clear();
    QFile file(FileFinder::resolve(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when the reading broke off, so the error has to be asked
    // for separately.
    if (file.error() != QFileDevice::NoError)
        return false;
    *text = decode(bytes, encoding);
    return true;
}

QStringList TextFile::splitLines(QString text)
{
    // One pass that cuts at CR LF, CR or LF; replacing the breaks first costs seconds on a
    // settings file of megabytes.
    QStringList lines;
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        lines << text.mid(start, i - start);
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line. "a\r\n\r\nb"
        // gives "a", "" and "b".
        if (c == u'\r' && i + 1 < size && data[i + 1].unicode() == u'\n')
            ++i;
        start = i + 1;
    }
    // The break after the last line ends that line; it does not start another one.
    if (start < size)
        lines << text.mid(start);
    return lines;
}

// An empty list also comes from an empty file; read tells the two apart.
QStringList TextFile::readLines(const QString& path, Encoding* encoding)
{
    QString text;
    if (!read(path, &text, encoding))
        return {};
    return splitLines(text);
}

// The last line gets its CR LF too, and splitLines reads the same lines back as long as none holds
// a break itself.
bool TextFile::writeLines(const QString& path, const QStringList& lines, Encoding encoding, QString* error)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return write(path, text, encoding, error);
}

bool TextFile::write(const QString& path, const QString& text, Encoding encoding, QString* error)
{
    const QByteArray bytes = encode(text, encoding);
    QSaveFile file(FileFinder::resolve(path));
    // The bytes go to a temporary file that replaces the target only in commit; after a short
    // write commit is not reached and the old file stays.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
