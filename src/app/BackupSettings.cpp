/*
 * Keeps the backup and idle-lock settings in small files in the program folder and builds the
 * names of backup files. The readers go back to the disk on each call and fall back to defaults
 * when a file or key is missing, so the folder path set at construction is the only state. The
 * naming helpers are static and touch no file; they share one character filter and one time stamp,
 * which keeps their results usable as file names.
 */
#include "app/BackupSettings.h"

#include "data/TDM_ADOConn.h"
#include "platform/FileFinder.h"
#include "platform/IniFile.h"
#include "platform/LocaleFormats.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kAutoBack = QStringLiteral("Autoback.ini");
const QString kBackDir = QStringLiteral("BackDir.ini");
const QString kAutoLock = QStringLiteral("AutoLock.ini");
// Equals what the fallback text 1970-1-1 parses to, so a missing file, a missing key and an
// unreadable date all end in the same value.
const QDateTime kNever(QDate(1970, 1, 1), QTime(0, 0));
} // namespace

BackupSettings::BackupSettings(QString appPath) : m_appPath(std::move(appPath))
{
    if (!m_appPath.endsWith(QChar('/')))
        m_appPath += QChar('/');
}

QString BackupSettings::file(const QString& name) const { return FileFinder::resolve(m_appPath, name); }

BackupSettings::AutoBackup BackupSettings::readAutoBackup() const
{
    AutoBackup a;
    a.lastTime = kNever;
    const QString path = file(kAutoBack);
    if (!QFileInfo(path).isFile())
        return a;
    const IniFile ini(path);
    a.fileExists = true;
    a.isNeedAutoHD = ini.readBool(QStringLiteral("IsAuto"), QStringLiteral("IsNeedAutoHD"), false);
    a.autoDay = ini.readInteger(QStringLiteral("AutoBackup"), QStringLiteral("AutoDay"), 0);
    a.autoTime = ini.readInteger(QStringLiteral("AutoBackup"), QStringLiteral("AutoTime"), 3);
    const QDateTime last = parseDateTime(ini.readString(QStringLiteral("LastBackup"), QStringLiteral("LastTime"),
                                                        QStringLiteral("1970-1-1")));
    a.lastTime = last.isValid() ? last : kNever;
    return a;
}

bool BackupSettings::writeAutoBackup(bool isNeedAutoHD, int autoDay, int autoTime) const
{
    IniFile ini(file(kAutoBack));
    // The chain stops at the first failed write, so after false the earlier keys may already hold
    // new values while the later ones keep the old.
    return ini.writeBool(QStringLiteral("IsAuto"), QStringLiteral("IsNeedAutoHD"), isNeedAutoHD)
        && ini.writeInteger(QStringLiteral("AutoBackup"), QStringLiteral("AutoDay"), autoDay)
        && ini.writeInteger(QStringLiteral("AutoBackup"), QStringLiteral("AutoTime"), autoTime);
}

bool BackupSettings::writeLastTime(const QDateTime& at) const
{
    // Written in the locale's format, which parseDateTime tries first on the way back.
    return IniFile(file(kAutoBack))
        .writeString(QStringLiteral("LastBackup"), QStringLiteral("LastTime"), LocaleFormats::formatDateTime(at));
}

BackupSettings::AutoLock BackupSettings::readAutoLock() const
{
    AutoLock a;
    const QString path = file(kAutoLock);
    if (!QFileInfo(path).isFile())
        return a;
    const IniFile ini(path);
    a.fileExists = true;
    a.isNeedLock = ini.readBool(QStringLiteral("IsLock"), QStringLiteral("IsNeedLock"), false);
    a.autoMin = ini.readInteger(QStringLiteral("AutoLock"), QStringLiteral("AutoMin"), 1);
    return a;
}

bool BackupSettings::writeAutoLock(bool isNeedLock, int autoMin) const
{
    IniFile ini(file(kAutoLock));
    if (!ini.writeBool(QStringLiteral("IsLock"), QStringLiteral("IsNeedLock"), isNeedLock))
        return false;
    // A negative autoMin skips this write and still counts as success.
    return autoMin < 0 || ini.writeInteger(QStringLiteral("AutoLock"), QStringLiteral("AutoMin"), autoMin);
}

QString BackupSettings::backDir() const
{
    QString text;
    if (!TextFile::read(file(kBackDir), &text))
        return {};
    return text.trimmed();
}

bool BackupSettings::setBackDir(const QString& folder) const
{
    // Stored as given, since backDir trims on reading; a blank text brings backupFolder back to
    // the default.
    return TextFile::write(file(kBackDir), folder, TextFile::Encoding::Local);
}

QString BackupSettings::backupFolder() const
{
    const QString dir = backDir();
    return dir.isEmpty() ? TDM_ADOConn::getBACKDIR() : dir;
}

QString BackupSettings::cannotSaveText(const QString& name) const
{
    return QStringLiteral("无法保存。\n\r\n\r保存出错。\r\n\r\n") + QDir::toNativeSeparators(file(name));
}

QString BackupSettings::fileNamePart(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Forbidden characters are dropped, not replaced: a:b/c becomes abc, and a text made only
        // of them becomes empty.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c))
            continue;
        out += c;
    }
    return out;
}

// Fixed width, so stamps sort by time as text: 5 March 2024, 7:08:09 gives 20240305070809.
QString BackupSettings::stamp(const QDateTime& at) { return at.toString(QStringLiteral("yyyyMMddHHmmss")); }

QString BackupSettings::manualBackupName(const QString& user, const QDate& today)
{
    // The whole name is filtered because the locale's date may hold slashes: 2024/3/5 goes in as
    // 202435.
    return fileNamePart(QStringLiteral("客户资料备份(") + user + LocaleFormats::formatDate(today) + QChar(')'));
}

QString BackupSettings::timedArchiveName(const QString& user, const QDateTime& at)
{
    return fileNamePart(user) + QStringLiteral("客户数据压缩备份") + stamp(at) + QStringLiteral(".zip");
}

QString BackupSettings::timedBackupName(const QString& user, const QDateTime& at)
{
    return QStringLiteral("客户资料备份(") + fileNamePart(user) + stamp(at) + QChar(')');
}

QString BackupSettings::safetyCopyName(const QDateTime& at) { return stamp(at); }

QDateTime BackupSettings::parseDateTime(const QString& text)
{
    const QString t = text.trimmed();
    const QString ownDate = LocaleFormats::shortDateFormat();
    const QString ownTime = LocaleFormats::timeFormat();
    // The whole text must fit a format. If the locale's own does not fit, 2024-3-5 7:08 fails the
    // form with seconds and is taken by the next one.
    for (const QString& format : {ownDate + QChar(' ') + ownTime, QStringLiteral("yyyy-M-d H:mm:ss"),
                                  QStringLiteral("yyyy-M-d H:mm")}) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    // Tried last, for texts without a time; they count as midnight of that day.
    for (const QString& format : {ownDate, QStringLiteral("yyyy-M-d")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}
