#pragma once
// saleName.ini: the salesperson names offered for S_CustomInfo.CustomWork, one a line. Written
// UTF-8; read UTF-8, or the Chinese ANSI code page of older files. A file that starts with a
// Unicode signature is read in its encoding and written back in it, signature included.
#include <QString>
#include <QStringList>

class SaleNameFile {
public:
    static QString fileName() { return QStringLiteral("saleName.ini"); }
    static constexpr int maxNameLength = 10;   // characters

    enum class Encoding { Local, Utf8Bom, Utf16LE, Utf16BE };

    // Every line as stored, empty ones included; none when the file is missing or unreadable.
    static QStringList readLines(const QString& path, Encoding* encoding = nullptr);
    // The names: the lines that are not blank, for the salesperson combo box.
    static QStringList names(const QString& path);
    // Replaces the file as a whole; lines end in CR LF.
    static bool write(const QString& path, const QStringList& lines, Encoding encoding, QString* error = nullptr);
    // The first line longer than maxNameLength characters, or -1.
    static int firstTooLong(const QStringList& lines);
};
