#pragma once
// saleName.ini: the salesperson names offered for S_CustomInfo.CustomWork, one a line, read and
// written as every text settings file is (TextFile): a file that starts with a Unicode signature
// is written back in its encoding, signature included.
#include "platform/TextFile.h"

#include <QString>
#include <QStringList>

class SaleNameFile {
public:
    static QString fileName() { return QStringLiteral("saleName.ini"); }
    static constexpr int maxNameLength = 10;   // characters

    using Encoding = TextFile::Encoding;

    // Every line as stored, empty ones included; none when the file is missing or unreadable.
    static QStringList readLines(const QString& path, Encoding* encoding = nullptr);
    // The names: the lines that are not blank, for the salesperson combo box.
    static QStringList names(const QString& path);
    // Replaces the file as a whole; lines end in CR LF.
    static bool write(const QString& path, const QStringList& lines, Encoding encoding, QString* error = nullptr);
    // The first line longer than maxNameLength characters, or -1.
    static int firstTooLong(const QStringList& lines);
};
