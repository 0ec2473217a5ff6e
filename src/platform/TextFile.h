#pragma once
// The one way every text settings file of the program folder is read and written: ini files, pick
// lists, saleName.ini. A UTF-8 or UTF-16 byte-order mark says the encoding; without one the bytes
// are UTF-8 when they are valid UTF-8, else the Chinese ANSI code page of older versions (GB18030,
// the superset of GBK). A file that carried a mark is written back in its encoding, mark
// included; every other file is written UTF-8. Files are found with FileFinder and replaced whole.
#include <QByteArray>
#include <QString>
#include <QStringList>

class TextFile {
public:
    // Local: no mark; read UTF-8 or GB18030, written UTF-8.
    enum class Encoding { Local, Utf8Bom, Utf16LE, Utf16BE };

    static QString decode(const QByteArray& bytes, Encoding* encoding = nullptr);
    static QByteArray encode(const QString& text, Encoding encoding);

    // The text of the file; false when it is missing or cannot be read (text stays empty).
    static bool read(const QString& path, QString* text, Encoding* encoding = nullptr);
    // Lines of a text: CR LF, CR and LF all end a line; the break after the last line ends that
    // line and starts no other one. Empty lines are kept.
    static QStringList splitLines(QString text);
    // Every line of the file as stored; none when it is missing or unreadable.
    static QStringList readLines(const QString& path, Encoding* encoding = nullptr);

    // Replaces the file (as found, or path when there is none) as a whole; a failed write leaves
    // the old file. Each line ends in CR LF.
    static bool writeLines(const QString& path, const QStringList& lines, Encoding encoding,
                           QString* error = nullptr);
    static bool write(const QString& path, const QString& text, Encoding encoding, QString* error = nullptr);
};
