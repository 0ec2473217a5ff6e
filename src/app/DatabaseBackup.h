#pragma once
// The manual backup and the restore of the database and the Data folder, and the zip routine
// that the timed backup shares. The database goes into an archive as a consistent copy made by
// SQLite, never as the live file. A restore checks everything before it touches anything: the
// safety copy in BackLast must be made, the archive must unpack whole and hold only plain names,
// the candidate must be this program's database and pass SQLite's integrity check. Only then is
// the main connection closed, the candidate put in place of DezerAVE.mdb in one rename, and each
// Data file after it, each through a temporary name.
#include "app/BackupArchive.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QWidget;

class DatabaseBackup {
public:
    // parent: the window that owns the dialogs and messages (none for the timed backup).
    explicit DatabaseBackup(QWidget* parent = nullptr);

    // Commands.
    void N_backDBClick();
    enum class RestoreResult { Stopped, Restored };
    // Restored: the program must end now (the message has said so).
    RestoreResult N_restoreDBClick();
    // The backup-method dialog hands back the mode (1: to disk) and the initial folder.
    void setBackFlag(int aFlag, const QString& InitDir);

    // The zip routine: the live database as "DezerAVE.mdb" (copied in workFolder first, the copy
    // removed after) and the data entries into archive, written under a ".part" name and renamed.
    // Any error: false.
    bool ZipBackup(const QString& archive, const QVector<BackupArchive::Entry>& data, const QString& workFolder,
                   BackupArchive::Packing packing = BackupArchive::Packing::Small);
    // Every file of the program's Data folder as "Data/..." entries.
    QVector<BackupArchive::Entry> dataEntries() const;
    // The safety copy in BackLast: the database and those files of Data that the archive's entries
    // (dataNames, "Data/...") would replace. False, with the message shown, stops the restore.
    bool BackupBeforeRestore(const QStringList& dataNames);
    // Unpacks the archive into tempUnzip (created, or emptied first). False on any failure.
    bool UnzipBackup(const QString& archive);
    static bool isZipFile(const QString& sFileName) { return BackupArchive::isZipFile(sFileName); }

    QString appFile(const QString& name) const;
    QString tempFolder() const { return appFile(QStringLiteral("TEMP")); }

    // A backup or restore is running; the timers leave their work for the next tick.
    static bool busy();
    // Tests: called with the name of each step of a backup or restore as it is reached.
    static void setStepProbe(std::function<void(const QString& step)> probe);

private:
    bool prepareTempUnzip();
    bool swapInCandidate(const QString& candidate, const QString& candidateData);
    bool copyDataFolder(const QString& from, const QString& to);
    void reopenDatabase();

    QWidget* m_parent;
    QString m_appPath;
    int m_backMode = 0;
    QString GDefaultBackPath;
};
