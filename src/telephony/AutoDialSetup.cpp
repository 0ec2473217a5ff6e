/*
 * Keeps the batch dial's settings in two small files of the program folder, opened anew by each
 * call, so nothing is cached between calls. nodeText() and nodeIds() are the two directions of the
 * NODE entry: writeTargets() stores the joined ids, and read() hands back the raw text for
 * nodeIds() to split.
 */
#include "telephony/AutoDialSetup.h"

#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QDir>

namespace {
const QString kDial = QStringLiteral("DIAL");
const QString kMore = QStringLiteral("MORE");

QString inFolder(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }
} // namespace

AutoDialSettings AutoDialSetup::read(const QString& programFolder)
{
    const IniFile ini(inFolder(programFolder, fileName()));
    AutoDialSettings s;
    s.node = ini.readString(kDial, QStringLiteral("NODE"));
    s.delay = ini.readInteger(kDial, QStringLiteral("DELAY"), 6);
    // Only a stored 1 switches it on; any other number reads as off.
    s.useMult = ini.readInteger(kMore, QStringLiteral("USEMULT"), 0) == 1;
    s.numEvery = ini.readInteger(kMore, QStringLiteral("NUMEVERY"), 2);
    return s;
}

QList<qint64> AutoDialSetup::nodeIds(const QString& node)
{
    QList<qint64> ids;
    // The leading comma yields an empty first entry, which fails the conversion and drops out.
    // ",12, 15,12,x" gives 12 and 15.
    for (const QString& entry : node.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = entry.trimmed().toLongLong(&ok);
        if (ok && !ids.contains(id))
            ids << id;
    }
    return ids;
}

QString AutoDialSetup::nodeText(const QList<qint64>& ids)
{
    QString text;
    for (const qint64 id : ids)
        text += QLatin1Char(',') + QString::number(id);
    return text;
}

bool AutoDialSetup::writeTargets(const QString& programFolder, const QList<qint64>& ids, int delay)
{
    IniFile ini(inFolder(programFolder, fileName()));
    // NODE goes first, and DELAY is not tried when that fails. A false result can therefore leave
    // the new NODE beside the old DELAY.
    return ini.writeString(kDial, QStringLiteral("NODE"), nodeText(ids)) && ini.writeInteger(kDial, QStringLiteral("DELAY"), delay);
}

bool AutoDialSetup::writeMult(const QString& programFolder, bool useMult, int numEvery)
{
    IniFile ini(inFolder(programFolder, fileName()));
    return ini.writeInteger(kMore, QStringLiteral("USEMULT"), useMult ? 1 : 0)
           && ini.writeInteger(kMore, QStringLiteral("NUMEVERY"), numEvery);
}

int AutoDialSetup::readInterval(const QString& programFolder)
{
    const QStringList lines = TextFile::readLines(inFolder(programFolder, intervalFileName()));
    bool ok = false;
    const int seconds = lines.isEmpty() ? 0 : lines.first().trimmed().toInt(&ok);
    // ok stays false for an empty list as well as for a first line that is no whole number, so
    // both give 6. A stored 0 is a valid number and comes back as 0.
    return ok ? seconds : 6;
}

bool AutoDialSetup::writeInterval(const QString& programFolder, int seconds, QString* error)
{
    return TextFile::writeLines(inFolder(programFolder, intervalFileName()), {QString::number(seconds)},
                                TextFile::Encoding::Local, error);
}
