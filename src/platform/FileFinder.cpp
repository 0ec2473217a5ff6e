/*
 * Looks for a path as spelled first, then compares the names in its folder without regard to case,
 * correcting the folder itself by recursion.
 */
#include "platform/FileFinder.h"

#include <QDir>
#include <QFileInfo>

QString FileFinder::resolve(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QFileInfo asked(path);
    if (asked.exists())
        return path;
    const QString name = asked.fileName();
    QString folder = asked.path();
    // A path without a last name, such as the root, has nothing to match; the recursion stops
    // here.
    if (name.isEmpty() || folder == path)
        return path;
    bool folderRespelled = false;
    if (!QFileInfo(folder).isDir()) {
        // For /app/Data/a.ini with only /app/data/A.INI on disk, this returns /app/data, and the
        // loop below finds A.INI.
        const QString found = resolve(folder);
        if (found == folder || !QFileInfo(found).isDir())
            return path;
        folder = found;
        folderRespelled = true;
    }
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    }
    // Nothing matches: the caller creates the file, in the folder as found.
    return folderRespelled ? QDir(folder).filePath(name) : path;
}

QString FileFinder::resolve(const QString& folder, const QString& name)
{
    // Joining with an empty folder would give /name, a path at the root.
    if (folder.isEmpty())
        return resolve(name);
    return resolve(folder.endsWith(QChar('/')) ? folder + name : folder + QChar('/') + name);
}
