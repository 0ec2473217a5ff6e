#pragma once
// The settings files of the backup and the idle lock in the program folder, and the names of the
// files a backup writes.
//   Autoback.ini  [IsAuto] IsNeedAutoHD, [AutoBackup] AutoDay (0 every day, 1 Monday .. 7 Sunday)
//                 and AutoTime (the hour), [LastBackup] LastTime
//   BackDir.ini   the default backup folder, the whole text
//   AutoLock.ini  [IsLock] IsNeedLock, [AutoLock] AutoMin
#include <QDateTime>
#include <QString>

class BackupSettings {
public:
    explicit BackupSettings(QString appPath);

    struct AutoBackup {
        bool fileExists = false;
        bool isNeedAutoHD = false;
        int autoDay = 0;
        int autoTime = 3;
        QDateTime lastTime;   // 1970-1-1 when none was written
    };
    AutoBackup readAutoBackup() const;
    bool writeAutoBackup(bool isNeedAutoHD, int autoDay, int autoTime) const;
    bool writeLastTime(const QDateTime& at) const;

    struct AutoLock {
        bool fileExists = false;
        bool isNeedLock = false;
        int autoMin = 1;
    };
    AutoLock readAutoLock() const;
    // autoMin < 0 keeps the minutes written before.
    bool writeAutoLock(bool isNeedLock, int autoMin) const;

    // The trimmed text of BackDir.ini; empty when the file is missing or blank.
    QString backDir() const;
    bool setBackDir(const QString& folder) const;
    // Where backups go: BackDir.ini, else the fixed default folder.
    QString backupFolder() const;
    // The message for a settings file of these that could not be written.
    QString cannotSaveText(const QString& name) const;

    // File names. A user name keeps only what a file name can hold on every desktop the archive
    // may travel to.
    static QString fileNamePart(const QString& text);
    static QString stamp(const QDateTime& at);   // yyyymmddhhnnss
    static QString manualBackupName(const QString& user, const QDate& today);
    static QString timedArchiveName(const QString& user, const QDateTime& at);
    static QString timedBackupName(const QString& user, const QDateTime& at);
    static QString safetyCopyName(const QDateTime& at);
    // LastTime as the program writes dates and times, and the forms older versions wrote.
    static QDateTime parseDateTime(const QString& text);

private:
    QString file(const QString& name) const;
    QString m_appPath;
};
