/*
 * Names recordings, finds a place for them on disk and copies finished ones. fileName passes the
 * key through safeOwnerKey, ensureFolder supplies the folder, and uniquePath turns a folder and a
 * name into a free path; copyToFolder makes the optional second copy. No state is kept, so the
 * answers about files hold only for the moment of the call.
 */
#include "telephony/RecordingFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kMaxKeyLength = 64;
}

QString RecordingFiles::safeOwnerKey(const QString& key)
{
    QString out;
    out.reserve(std::min<qsizetype>(key.size(), kMaxKeyLength));
    for (qsizetype i = 0; i < key.size() && out.size() < kMaxKeyLength; ++i) {
        const QChar c = key.at(i);
        const bool kept = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')
                          || c == QLatin1Char('*') || c == QLatin1Char('#') || (i == 0 && c == QLatin1Char('-'));
        // Replaced one for one: "-1" stays as it is, while "a/b-2" becomes "____2", since a minus
        // counts only in front.
        out.append(kept ? c : QLatin1Char('_'));
    }
    return out;
}

QString RecordingFiles::fileName(const QString& ownerKey, const QDateTime& start)
{
    // Without padding two moments can give the same digits: 11 January and 1 November 2024 both
    // start with 2024111. uniquePath settles such a clash.
    const QDate d = start.date();
    const QTime t = start.time();
    return safeOwnerKey(ownerKey) + QLatin1Char('_') + QString::number(d.year()) + QString::number(d.month())
           + QString::number(d.day()) + QString::number(t.hour()) + QString::number(t.minute())
           + QString::number(t.second()) + QStringLiteral(".ogg");
}

QString RecordingFiles::ensureFolder(const QString& programFolder, QString* error)
{
    const QString folder = QDir(programFolder).filePath(folderName());
    // The result is not needed, because the isDir test decides; it also rejects a plain file that
    // has the folder's name.
    QDir().mkpath(folder);
    if (QFileInfo(folder).isDir())
        return folder;
    if (error)
        *error = QStringLiteral("Cannot create ") + QDir::toNativeSeparators(folder);
    return {};
}

QString RecordingFiles::uniquePath(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    QString path = dir.filePath(name);
    const QFileInfo info(name);
    // Only the last extension is split off, so a taken "a.b.ogg" leads to "a.b_2.ogg".
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // exists follows links and is false for one whose target is gone, so the link itself is tested
    // as well.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(base + QLatin1Char('_') + QString::number(n) + suffix);
    return path;
}

bool RecordingFiles::isInside(const QString& path, const QString& folder)
{
    const QFileInfo info(QDir::cleanPath(path));
    // An entry of a subfolder has another parent and fails; ".." parts were resolved by cleanPath
    // before the comparison.
    return !info.fileName().isEmpty() && info.fileName() != QLatin1String("..")
           && QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

RecordingFiles::Copy RecordingFiles::copyToFolder(const QString& file, const QString& copyFolder)
{
    const QString folder = copyFolder.trimmed();
    if (folder.isEmpty())
        return {file, {}};
    if (!QFileInfo(folder).isDir())
        return {file, QStringLiteral("录音文件夹不存在：") + folder + QStringLiteral("，录音文件将保存至默认文件夹。")};
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    // QFile::copy refuses an existing target and writes through a temporary file, so a failed
    // copy leaves neither a half file nor a lost one.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink() || !QFile::copy(file, target))
        return {file, QStringLiteral("复制录音文件出错，目标文件夹：") + folder
                          + QStringLiteral("可能没有写权限，录音文件将保存至默认文件夹。")};
    return {target, {}};
}
