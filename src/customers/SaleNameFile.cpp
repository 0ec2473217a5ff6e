/*
 * Handles the list of names as plain lines, leaving encoding and file access to TextFile and
 * adding only the blank-line filter and the length check.
 */
#include "customers/SaleNameFile.h"

QStringList SaleNameFile::readLines(const QString& path, Encoding* encoding)
{
    return TextFile::readLines(path, encoding);
}

QStringList SaleNameFile::names(const QString& path)
{
    QStringList lines = readLines(path);
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return lines;
}

bool SaleNameFile::write(const QString& path, const QStringList& lines, Encoding encoding, QString* error)
{
    return TextFile::writeLines(path, lines, encoding, error);
}

int SaleNameFile::firstTooLong(const QStringList& lines)
{
    // Counted in code points, so a character stored as a surrogate pair counts once.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].toUcs4().size() > maxNameLength)
            return i;
    return -1;
}
