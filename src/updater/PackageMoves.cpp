/*
 * Installs staged files by renames that a JSON marker makes reversible. install() checks the whole
 * plan, commits the marker, creates the folders and moves the files one by one; on a failure it
 * calls restore(). restore() relies on nothing but the marker and what lies on disk, so it works
 * the same in the process that failed and in a later one. The marker must exist before the first
 * change and be gone before the backups are deleted.
 */
#include "updater/PackageMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <cstdio>
#include <sys/stat.h>

namespace {
PackageMoves::MoveHook& moveHook()
{
    static PackageMoves::MoveHook hook;
    return hook;
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Present as a name, whatever it is (a dangling link counts).
bool present(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

// lstat() does not follow links, so a link to a folder is no real directory: install() may replace
// it with a file, and restore() will not remove it as a folder.
bool isRealDirectory(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString withSlash(QString path)
{
    if (!path.endsWith(QChar('/')))
        path += QChar('/');
    return path;
}

// Outermost first: "a/b/c.txt" gives "a" and "a/b", and a bare "c.txt" gives an empty list.
QStringList parentChain(const QString& relative)
{
    QStringList chain;
    const QStringList parts = relative.split(QChar('/'));
    for (int i = 1; i < parts.size(); ++i)
        chain << parts.mid(0, i).join(QChar('/'));
    return chain;
}
} // namespace

PackageMoves::PackageMoves(QString destination)
    : m_destination(withSlash(std::move(destination))), m_update(m_destination + QStringLiteral("update/"))
{
}

void PackageMoves::setMoveHook(MoveHook hook) { moveHook() = std::move(hook); }

bool PackageMoves::fail(const QString& problem)
{
    m_problem = problem;
    return false;
}

bool PackageMoves::pending() const { return QFileInfo::exists(markerFile()); }

bool PackageMoves::move(const QString& from, const QString& to)
{
    // Counts attempts, also those the hook refuses. A new file followed by a replaced one makes
    // moves 0, 1 and 2, as replacing takes two.
    const int number = m_moves++;
    if (moveHook() && !moveHook()(number))
        return false;
    // rename() replaces the target in one step; the old inode lives on for whoever has it open.
    return std::rename(native(from).constData(), native(to).constData()) == 0;
}

void PackageMoves::clearWorkFolders()
{
    QDir(backupDir()).removeRecursively();
    QDir(stagingDir()).removeRecursively();
}

bool PackageMoves::install(const QStringList& dirs, const QStringList& files)
{
    m_problem.clear();
    m_moves = 0;
    if (pending() && !restore())
        return false;
    // restore() takes a file found here for the original of the current install, so a stale one
    // would be renamed over a newer file.
    QDir(backupDir()).removeRecursively();   // left by a finished install

    // The plan, checked before anything moves: every folder on the way must be a folder, every
    // file to replace a file.
    QStringList created;
    QSet<QString> seen;
    // Lists each missing folder once, parents before children. A folder seen before can pass at
    // once, because a failed check ends the install.
    auto need = [&](const QString& dir) {
        if (seen.contains(dir))
            return true;
        seen.insert(dir);
        const QString path = m_destination + dir;
        if (!present(path)) {
            created << dir;
            return true;
        }
        // Follows links, so a link to a folder is accepted as a parent.
        return QFileInfo(path).isDir();
    };
    for (const QString& dir : dirs) {
        for (const QString& parent : parentChain(dir) << dir)
            if (!need(parent))
                return fail(QStringLiteral("“%1”已是一个文件，不能作为文件夹。").arg(parent));
    }
    QJsonArray planned;
    QStringList unique;
    QSet<QString> seenFiles;
    for (const QString& file : files) {
        // A second round for the same file would find its staged copy already moved away.
        if (seenFiles.contains(file))
            continue;
        seenFiles.insert(file);
        for (const QString& parent : parentChain(file))
            if (!need(parent))
                return fail(QStringLiteral("“%1”已是一个文件，不能作为文件夹。").arg(parent));
        if (isRealDirectory(m_destination + file))
            return fail(QStringLiteral("“%1”已是一个文件夹，不能用文件替换。").arg(file));
        if (!present(stagingDir() + file))
            return fail(QStringLiteral("临时文件夹中缺少“%1”。").arg(file));
        unique << file;
        // planned and unique grow in step, so the move loop reads both with one index. Whether a
        // file is replaced is settled now, before any move changes the answer.
        planned.append(QJsonObject{{QStringLiteral("path"), file},
                                   {QStringLiteral("replaced"), present(m_destination + file)}});
    }

    // QSaveFile writes to a temporary file and renames it on commit, so a crash leaves a complete
    // marker or none.
    QSaveFile marker(markerFile());
    const QByteArray plan = QJsonDocument(QJsonObject{{QStringLiteral("created"), QJsonArray::fromStringList(created)},
                                                      {QStringLiteral("files"), planned}})
                                .toJson();
    if (!marker.open(QIODevice::WriteOnly) || marker.write(plan) != plan.size() || !marker.commit())
        return fail(QStringLiteral("无法写入 ") + markerFile());

    bool ok = true;
    // mkdir() makes a single level, which works because created lists parents first.
    for (const QString& dir : std::as_const(created))
        if (!QDir().mkdir(m_destination + dir)) {
            ok = fail(QStringLiteral("无法建立文件夹 ") + dir);
            break;
        }
    for (int i = 0; ok && i < unique.size(); ++i) {
        const QString& file = unique.at(i);
        const QString target = m_destination + file;
        // Between the two renames the target's name is missing from the folder; after a stop
        // there, restore() finds the backup and renames it back.
        if (planned.at(i).toObject().value(QStringLiteral("replaced")).toBool()) {
            const QString backup = backupDir() + file;
            if (!QDir().mkpath(QFileInfo(backup).path()) || !move(target, backup)) {
                ok = fail(QStringLiteral("无法备份 ") + file);
                break;
            }
        }
        if (!move(stagingDir() + file, target))
            ok = fail(QStringLiteral("无法替换 ") + file);
    }
    if (!ok) {
        const QString why = m_problem;
        // If the undo fails too, its own reason stays in m_problem and the marker remains for
        // another try. Otherwise the first failure is the one reported.
        if (!restore())
            return false;
        return fail(why);
    }
    // With the marker still there a later start would undo the install, so this counts as a
    // failure and the backups are kept.
    if (!QFile::remove(markerFile()))
        return fail(QStringLiteral("无法删除 ") + markerFile());
    clearWorkFolders();
    return true;
}

bool PackageMoves::restore()
{
    QFile file(markerFile());
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取 ") + markerFile());
    QJsonParseError error;
    const QJsonObject plan = QJsonDocument::fromJson(file.readAll(), &error).object();
    file.close();
    // Nothing has been touched yet, and the marker stays, so pending() goes on reporting the
    // install.
    if (error.error != QJsonParseError::NoError)
        return fail(QStringLiteral("上次升级的记录已损坏：") + markerFile());

    const QJsonArray files = plan.value(QStringLiteral("files")).toArray();
    // Each step looks at the disk first, so a restore that was cut short can run again: files
    // already put back have no backup left and are passed over.
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        const QJsonObject entry = files.at(i).toObject();
        const QString relative = entry.value(QStringLiteral("path")).toString();
        if (relative.isEmpty())
            continue;
        const QString target = m_destination + relative;
        if (entry.value(QStringLiteral("replaced")).toBool()) {
            // Renamed directly and not through move(), so a hook that refuses moves cannot block
            // the undo.
            const QString backup = backupDir() + relative;
            // No backup: the original never left its place.
            if (present(backup) && std::rename(native(backup).constData(), native(target).constData()) != 0)
                return fail(QStringLiteral("无法恢复 ") + relative);
        } else if (present(target) && !QFile::remove(target)) {
            return fail(QStringLiteral("无法删除 ") + relative);
        }
    }
    const QJsonArray created = plan.value(QStringLiteral("created")).toArray();
    // Backwards, so that "a/b" goes before "a"; the files added to them are already gone.
    for (qsizetype i = created.size() - 1; i >= 0; --i) {
        const QString dir = created.at(i).toString();
        if (!dir.isEmpty() && isRealDirectory(m_destination + dir))
            QDir().rmdir(m_destination + dir);   // only when empty: nothing of the user's goes
    }
    if (!QFile::remove(markerFile()))
        return fail(QStringLiteral("无法删除 ") + markerFile());
    // Only after the marker is gone: restoring again without the backups would leave new files in
    // place as if they were originals.
    clearWorkFolders();
    return true;
}
