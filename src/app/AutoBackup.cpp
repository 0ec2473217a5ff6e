/*
 * Makes the timed backup from a repeating timer. readBackIni loads the settings and starts or
 * stops the timer; each tick asks AutoBackupRule what to do, and a due backup is zipped by
 * DoAutoBackup and moved by MoveAutoBackup. The state kept between ticks is the time of the last
 * success and the path and date of an archive that could not be moved. readBackIni must be called
 * once before anything happens, since the constructor leaves the timer stopped.
 */
#include "app/AutoBackup.h"

#include "app/AutoBackupRule.h"
#include "app/BackupSettings.h"
#include "app/DatabaseBackup.h"
#include "platform/DurableFile.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int kCheckIntervalMs = 600000;
}

AutoBackup::AutoBackup(QWidget* window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("AutoBackup"));
    tmrAutoBackup = new QTimer(this);
    tmrAutoBackup->setObjectName(QStringLiteral("tmrAutoBackup"));
    tmrAutoBackup->setInterval(kCheckIntervalMs);
    connect(tmrAutoBackup, &QTimer::timeout, this, &AutoBackup::tmrAutoBackupTimer);
    m_lastTime = QDateTime(QDate(1970, 1, 1), QTime(0, 0));
}

void AutoBackup::readBackIni()
{
    // With day -1 the rule answers StopTimer, so a check without usable settings makes no backup.
    m_day = -1;
    m_hour = -1;
    m_lastTime = QDateTime(QDate(1970, 1, 1), QTime(0, 0));
    const BackupSettings::AutoBackup s = BackupSettings(DM_ADOConn->getApplicationPath()).readAutoBackup();
    if (!s.fileExists) {
        tmrAutoBackup->stop();
        return;
    }
    FIsNeedBackHD = s.isNeedAutoHD;
    if (FIsNeedBackHD) {
        m_day = s.autoDay;
        m_hour = s.autoTime;
        m_lastTime = s.lastTime;
        tmrAutoBackup->start();
    } else {
        tmrAutoBackup->stop();
    }
}

void AutoBackup::tmrAutoBackupTimer() { CheckAutoBackup(); }

void AutoBackup::CheckAutoBackup()
{
    // A backup or restore of the user's runs now: this check comes again at the next tick.
    if (DatabaseBackup::busy())
        return;
    const QDateTime now = Clock::now();
    // With day 0, hour 14 and a last backup yesterday, a tick at 13:55 waits and one at 14:05
    // backs up. A backup made today at 9 does not count for hour 14, so it is made again.
    switch (AutoBackupRule::check(m_day, m_hour, m_lastTime, now)) {
    case AutoBackupRule::Action::StopTimer:
        tmrAutoBackup->stop();
        return;
    case AutoBackupRule::Action::Wait:
        return;
    case AutoBackupRule::Action::Backup:
        break;
    }
    // Stopped first, so that no tick can start a second backup while this one works or shows a
    // message. A failure starts it again with a full interval.
    tmrAutoBackup->stop();
    if (DoAutoBackup()) {
        // The time taken before the backup is stored, so one that begins at 23:59 and ends after
        // midnight counts for the day it began.
        m_lastTime = now;
        BackupSettings(DM_ADOConn->getApplicationPath()).writeLastTime(now);
    } else {
        tmrAutoBackup->start();
    }
}

bool AutoBackup::DoAutoBackup()
{
    // Today's archive of a failed move goes first: a new one would only pile up beside it. One
    // of an earlier day is replaced by a new one.
    if (!m_waiting.isEmpty() && !QFileInfo(m_waiting).isFile())
        m_waiting.clear();
    if (!m_waiting.isEmpty() && m_waitingDate == Clock::today())
        return MoveAutoBackup(m_waiting);
    DatabaseBackup backup;
    const QString temp = backup.tempFolder();
    if (!QFileInfo(temp).isDir() && !QDir().mkpath(temp)) {
        MessageBox::error(m_window, QStringLiteral("Cannot create ") + QDir::toNativeSeparators(temp));
        return false;
    }
    const QString archive =
        QDir(temp).filePath(BackupSettings::timedArchiveName(DM_ADOConn->GetLogUserName(), Clock::now()));
    if (!backup.ZipBackup(archive, backup.dataEntries(), temp)) {
        MessageBox::error(m_window, QStringLiteral("压缩失败！"));
        return false;
    }
    // The older archive goes only after the new one is complete. The comparison keeps a new
    // archive of the same name from being deleted.
    if (!m_waiting.isEmpty() && m_waiting != archive)
        QFile::remove(m_waiting);
    m_waiting.clear();
    // Switched off, the archive stays in the temporary folder and this counts as success.
    if (!FIsNeedBackHD)
        return true;
    if (MoveAutoBackup(archive))
        return true;
    m_waiting = archive;
    m_waitingDate = Clock::today();
    return false;
}

bool AutoBackup::MoveAutoBackup(const QString& archive)
{
    const BackupSettings settings(DM_ADOConn->getApplicationPath());
    const QString folder = settings.backupFolder();
    // The program's own default folder is made when missing, as the manual backup does; a folder
    // the user chose and that is gone is not made again.
    if (settings.backDir().isEmpty() && !QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    // Fails without a message, and the caller keeps the archive for the next tick.
    if (!QFileInfo(folder).isDir())
        return false;
    // The name carries the time of the move, which for a waiting archive is later than the time it
    // was made.
    const QString target =
        QDir(folder).filePath(BackupSettings::timedBackupName(DM_ADOConn->GetLogUserName(), Clock::now()));
    if (!DurableFile::move(archive, target))
        return false;
    if (archive == m_waiting)
        m_waiting.clear();
    return true;
}
