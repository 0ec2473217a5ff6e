/*
 * Writes a compact copy of the open database into the BackLast folder and returns its path, or an
 * empty string with the reason in *error. The copy is built under a .part name, synced, and only
 * then renamed, so a file with the final name is a finished copy.
 */
#include "data/SafetyCopy.h"

#include "data/DbMessage.h"
#include "platform/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>



QString SafetyCopy::make(QSqlDatabase db, const QString& programFolder, const QString& version, const QDateTime& at,
                         QString* error)
{
    QDir folder(programFolder);
    const QString backLast = folder.filePath(QStringLiteral("BackLast"));
    if (!folder.mkpath(QStringLiteral("BackLast")) || !QFileInfo(backLast).isDir()) {
        *error = QStringLiteral("无法建立文件夹“%1”。").arg(QDir::toNativeSeparators(backLast));
        return {};
    }
    // Two starts within one second must not meet on one name.
    const QString stem = QStringLiteral("DezerAVE_%1_%2").arg(version, at.toString(QStringLiteral("yyyyMMddHHmmss")));
    // If the name is taken, the loop tries the stem with _2, then _3, until one is free.
    QString target = QDir(backLast).filePath(stem + QStringLiteral(".mdb"));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QDir(backLast).filePath(QStringLiteral("%1_%2.mdb").arg(stem).arg(n));
    const QString part = target + QStringLiteral(".part");
    // VACUUM INTO refuses a target that already has content, so a .part left by an interrupted run
    // must go first.
    QFile::remove(part);

    QSqlQuery q(db);
    // SQLite can't run VACUUM inside a transaction, so the connection must have none open.
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(part);
    if (!q.exec()) {
        *error = dbMessage(q.lastError());
        QFile::remove(part);
        return {};
    }
    if (!DurableFile::sync(part)) {
        *error = QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(part));
        QFile::remove(part);
        return {};
    }
    if (!QFile::rename(part, target)) {
        *error = QStringLiteral("无法建立文件“%1”。").arg(QDir::toNativeSeparators(target));
        QFile::remove(part);
        return {};
    }
    DurableFile::sync(backLast);
    return target;
}
