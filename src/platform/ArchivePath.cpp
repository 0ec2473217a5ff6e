/*
 * Judges an archive entry name by its text alone, without touching the disk, and rebuilds it from
 * its usable parts.
 */
#include "platform/ArchivePath.h"

#include <QStringList>

ArchivePath::Kind ArchivePath::normalise(const QString& raw, QString* relative)
{
    relative->clear();
    if (raw.trimmed().isEmpty())
        return Kind::Empty;
    QString name = raw;
    name.replace(QChar('\\'), QChar('/'));
    // isLetter also accepts non-ASCII letters, so the code check limits drives to A-Z: "C:x" is
    // unsafe, "é:x" stays relative.
    const bool drive = name.size() >= 2 && name.at(1) == QChar(':') && name.at(0).isLetter() && name.at(0).unicode() < 128;
    if (name.startsWith(QChar('/')) || drive)
        return Kind::Unsafe;
    QStringList parts;
    for (const QString& part : name.split(QChar('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return Kind::Unsafe;
        if (part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty())
        return Kind::Empty;
    *relative = parts.join(QChar('/'));
    return Kind::Relative;
}
