/*
 * Backs the live database and its Data folder up into one archive, and restores them from an
 * archive or a plain database file. A backup packs a snapshot of the database, never the open
 * file, and gives the archive its final name last. A restore first saves what it is about to
 * overwrite, then unpacks into a work folder, checks the candidate there, and only then closes the
 * main connection and swaps the files. A shared counter marks these operations as running, so that
 * a second click returns at once.
 */
#include "app/DatabaseBackup.h"

#include "app/BackupSettings.h"
#include "platform/DurableFile.h"
#include "app/TFMainFrm.h"
#include "app/TFSelectBack.h"
#include "platform/WaitCursor.h"
#include "common/CommandRegistry.h"
#include "common/ReminderHold.h"
#include "common/ShellWindow.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/FileFinder.h"
#include "platform/MessageBox.h"
#include "platform/Wait.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {
const QString kDatabase = QStringLiteral("DezerAVE.mdb");
// Thirty seconds for a running send to stop before a restore gives up.
constexpr int kSendStopWaitMs = 30000;

// A counter and not a flag, because the operations nest: a restore raises it to 1, the safety copy
// inside it to 2, and the end of that copy must not report the program as idle.
int g_busy = 0;
std::function<void(const QString&)>& stepProbe()
{
    static std::function<void(const QString&)> p;
    return p;
}
// Calls the probe synchronously between two steps; without a probe it does nothing. The probe sees
// the files exactly as they stand at that moment.
void reach(const char* step)
{
    if (stepProbe())
        stepProbe()(QLatin1String(step));
}

// Lowers the counter on every way out of a scope, early returns included.
struct Busy {
    Busy() { ++g_busy; }
    ~Busy() { --g_busy; }
};


// The progress of a long step, shown over the window that started it.
class Progress {
public:
    // Without a parent no dialog is made and the other methods do nothing.
    Progress(QWidget* parent, const QString& label)
    {
        if (!parent)
            return;
        // The null button text leaves out the cancel button, since the work has no way to be
        // cancelled here.
        m_dialog = new QProgressDialog(label, QString(), 0, 100, parent);
        m_dialog->setObjectName(QStringLiteral("BackupProgress"));
        m_dialog->setWindowTitle(QStringLiteral("提示"));
        m_dialog->setWindowModality(Qt::WindowModal);
        // Work expected to end within half a second shows no dialog.
        m_dialog->setMinimumDuration(500);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumWidth(320);
        m_dialog->setValue(0);
    }
    ~Progress() { delete m_dialog; }
    void setLabel(const QString& label)
    {
        if (m_dialog)
            m_dialog->setLabelText(label);
    }
    BackupArchive::Progress callback()
    {
        // The callback holds this object's address, so it must not be used after the Progress is
        // gone.
        return [this](double fraction) {
            // Capped at 99, because reaching the maximum makes QProgressDialog reset itself while
            // the last steps still run: 0.5 shows 50, and 1.0 shows 99.
            if (m_dialog)
                m_dialog->setValue(qBound(0, int(fraction * 100), 99));
        };
    }

private:
    // The parent owns the dialog as well. Updating a modal one processes events, so the parent may
    // go away meanwhile; the pointer then turns null and the deletion does nothing.
    QPointer<QProgressDialog> m_dialog;
};

// Runs work on a connection of its own to file (read-only: nothing of the file changes), closed
// and removed after.
template <class Work>
bool onOwnConnection(const QString& file, const QString& options, Work&& work)
{
    // A unique name, because addDatabase replaces an existing connection of the same name.
    const QString name = QStringLiteral("backup-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The inner block ends the life of the connection handle and the query before
        // removeDatabase, which requires that neither is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY") + (options.isEmpty() ? QString() : QChar(';') + options));
        if (db.open()) {
            QSqlQuery q(db);
            ok = work(q);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A consistent copy of the live database, made by SQLite whatever the main connection is doing.
bool copyDatabase(const QString& live, const QString& copy)
{
    if (!QFileInfo(live).isFile())
        return false;
    // VACUUM INTO fails when the target already exists with content.
    QFile::remove(copy);
    // Waits up to five seconds for a lock held by another connection, instead of failing at once.
    const bool ok = onOwnConnection(live, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"), [&](QSqlQuery& q) {
        if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
            return false;
        // Bound as a value, so a quote in the path cannot break the statement.
        q.addBindValue(copy);
        return q.exec();
    });
    // A failed run can leave a partial file behind.
    if (!ok)
        QFile::remove(copy);
    return ok;
}

// A candidate for a restore: this program's database, and whole.
bool isSoundDatabase(const QString& file)
{
    return onOwnConnection(file, QString(), [](QSqlQuery& q) {
        // The first query fails for a file that is no database or lacks this program's table,
        // which also spares it the slow check. integrity_check answers with the single row "ok"
        // for a whole database and with descriptions of problems otherwise.
        return q.exec(QStringLiteral("SELECT count(*) FROM s_DBInfo")) && q.next()
            && q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()
            && q.value(0).toString() == QLatin1String("ok");
    });
}

bool isUnder(const QString& path, const QString& folder)
{
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The added slash keeps siblings apart: /app/Data2/x does not count as under /app/Data.
    // cleanPath has already removed any "..", so /app/Data/../x compares as /app/x.
    return p == f || p.startsWith(f + QChar('/'));
}
} // namespace

bool DatabaseBackup::busy() { return g_busy > 0; }
void DatabaseBackup::setStepProbe(std::function<void(const QString&)> probe) { stepProbe() = std::move(probe); }

DatabaseBackup::DatabaseBackup(QWidget* parent) : m_parent(parent), m_appPath(DM_ADOConn->getApplicationPath()) {}

QString DatabaseBackup::appFile(const QString& name) const { return FileFinder::resolve(m_appPath, name); }

void DatabaseBackup::setBackFlag(int aFlag, const QString& InitDir)
{
    // Called back by the folder dialog. Mode 1 lets N_backDBClick go on, with InitDir as the
    // folder it proposes.
    m_backMode = aFlag;
    GDefaultBackPath = InitDir;
}

QVector<BackupArchive::Entry> DatabaseBackup::dataEntries() const
{
    return BackupArchive::folderEntries(appFile(QStringLiteral("Data")), QStringLiteral("Data/"));
}

// Takes the snapshot, packs it with data into a partial file, syncs that and renames it to
// archive. Until the rename, an older archive of that name stays as it was. Returns false without
// a message; the callers report.
bool DatabaseBackup::ZipBackup(const QString& archive, const QVector<BackupArchive::Entry>& data,
                               const QString& workFolder, BackupArchive::Packing packing)
{
    Busy busy;
    const QString live = appFile(kDatabase);
    // An archive written over the database itself would replace it.
    if (QFileInfo(archive).absoluteFilePath() == QFileInfo(live).absoluteFilePath())
        return false;
    if (!QDir().mkpath(workFolder))
        return false;
    // Copies left by a run that was killed half-way; one program runs at a time.
    for (const QString& stale : QDir(workFolder).entryList({QStringLiteral(".DezerAVE-*.mdb")}, QDir::Files | QDir::Hidden))
        QFile::remove(QDir(workFolder).filePath(stale));
    Progress progress(m_parent, QStringLiteral("正在备份数据库，请稍候……"));
    // The name must keep matching the pattern of the sweep above, or copies from a killed run
    // would pile up.
    const QString copy = QDir(workFolder).filePath(QStringLiteral(".DezerAVE-%1.mdb")
                                                       .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    if (!copyDatabase(live, copy))
        return false;
    reach("database-copied");
    // Stored under the database's own name, not the copy's temporary one, because a restore looks
    // it up by name.
    QVector<BackupArchive::Entry> entries{{kDatabase, copy}};
    entries += data;
    const QString part = DurableFile::partName(archive);
    QString error;
    const bool written = BackupArchive::write(part, entries, &error, progress.callback(), packing);
    // The snapshot is no longer needed whether or not the packing worked, so it goes before the
    // result is looked at.
    QFile::remove(copy);
    // The data is synced before the rename, so that the final name does not come to stand for
    // content not yet on disk.
    if (!written || !DurableFile::sync(part)) {
        QFile::remove(part);
        return false;
    }
    reach("archive-written");
    if (!DurableFile::replace(part, archive)) {
        QFile::remove(part);
        return false;
    }
    reach("archive-renamed");
    return true;
}

void DatabaseBackup::N_backDBClick()
{
    if (busy())
        return;
    // Reset first, so that a dialog closed without a choice leaves 0 and ends the backup below,
    // instead of repeating the previous choice.
    m_backMode = 0;
    GDefaultBackPath.clear();
    // The program's default folder is made before the dialog looks for it, so that a first backup
    // can go there without setting a folder first.
    const QString defaultFolder = TDM_ADOConn::getBACKDIR();
    if (!QFileInfo(defaultFolder).isDir() && !QDir().mkpath(defaultFolder))
        MessageBox::error(m_parent, QStringLiteral("Cannot create ") + QDir::toNativeSeparators(defaultFolder));
    {
        // exec runs its own event loop, in which the parent can be destroyed together with the
        // dialog; the guarded pointer makes the deletion harmless then.
        QPointer<TFSelectBack> dialog = new TFSelectBack(
            m_parent, [this](int aFlag, const QString& InitDir) { setBackFlag(aFlag, InitDir); });
        dialog->exec();
        delete dialog;
    }
    if (m_backMode != 1)
        return;
    const QString proposed = BackupSettings::manualBackupName(DM_ADOConn->GetLogUserName(), Clock::today());
    const QString name = FileDialog::saveFile(m_parent, QStringLiteral("备份数据库"),
                                              QDir(GDefaultBackPath).filePath(proposed),
                                              QStringLiteral("所有文件 (*)"));
    if (name.isEmpty())
        return;
    if (!ZipBackup(name, dataEntries(), tempFolder())) {
        MessageBox::error(m_parent, QStringLiteral("压缩失败！"));
        return;
    }
    DealingGuard hold;
    MessageBox::information(m_parent, QStringLiteral("备份数据库完成。\r\n\r\n建议保存到安全的地方。"));
    // Reached only after a finished backup, so a cancelled or failed one leaves the mark as it
    // was.
    if (ShellWindow* shell = ShellWindow::current())
        shell->setIsNeedSave(false);
}

// Saves the live database and those live Data files that the archive also holds. For a plain
// database file dataNames is empty and only the database is saved. False ends the restore before
// anything live has changed.
bool DatabaseBackup::BackupBeforeRestore(const QStringList& dataNames)
{
    const QString folder = appFile(QStringLiteral("BackLast"));
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        MessageBox::error(m_parent, QStringLiteral("Cannot create ") + QDir::toNativeSeparators(folder));
        return false;
    }
    // The live files the restore would replace, under the names they have here.
    const QString dataFolder = appFile(QStringLiteral("Data"));
    QVector<BackupArchive::Entry> data;
    for (const QString& name : dataNames) {
        const QString live = FileFinder::resolve(m_appPath + name);
        // Names with no live file have nothing to save. An entry such as Data/../x leads outside
        // the Data folder and is left out, as are links.
        if (QFileInfo(live).isFile() && !QFileInfo(live).isSymLink() && isUnder(live, dataFolder))
            data.append({QStringLiteral("Data/") + QDir(dataFolder).relativeFilePath(live), live});
    }
    const QString archive = QDir(folder).filePath(BackupSettings::safetyCopyName(Clock::now()));
    // Fast packing, since the user is waiting for the restore behind it.
    if (!ZipBackup(archive, data, folder, BackupArchive::Packing::Fast)) {
        MessageBox::error(m_parent, QStringLiteral("code:009"));
        return false;
    }
    reach("safety-copy");
    return true;
}

bool DatabaseBackup::prepareTempUnzip()
{
    const QString folder = appFile(QStringLiteral("tempUnzip"));
    if (QFileInfo(folder).isDir()) {
        bool emptied = true;
        const QDir dir(folder);
        // Hidden and system entries are asked for by name, because a plain listing would skip them
        // and leave them behind.
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // isDir follows links, so a link to a folder is removed as a file; removeRecursively
            // could otherwise empty the folder it points to.
            const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                       : QFile::remove(entry.filePath());
            // The removal has already run by this point, so one stubborn entry does not keep the
            // rest from being deleted.
            emptied = emptied && removed;
        }
        if (!emptied)
            MessageBox::error(m_parent, QStringLiteral("删除失败"));
        return true;
    }
    return QDir().mkpath(folder);
}

bool DatabaseBackup::UnzipBackup(const QString& archive)
{
    Busy busy;
    // Emptied before unpacking, so that files of an earlier archive are not taken for part of this
    // one.
    if (!prepareTempUnzip())
        return false;
    Progress progress(m_parent, QStringLiteral("正在解压备份文件，请稍候……"));
    return BackupArchive::extract(archive, appFile(QStringLiteral("tempUnzip")), progress.callback())
        == BackupArchive::Result::Ok;
}

DatabaseBackup::RestoreResult DatabaseBackup::N_restoreDBClick()
{
    if (busy())
        return RestoreResult::Stopped;
    // No is the default button, so pressing Enter by habit does not start an overwrite.
    if (MessageBox::show(m_parent, QStringLiteral("恢复数据操作将覆盖目前的数据库，确定吗？"), QStringLiteral("警告"),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return RestoreResult::Stopped;
    const QString backDir = TDM_ADOConn::getBACKDIR();
    const QString chosen = FileDialog::openFile(m_parent, QStringLiteral("请选择文件"),
                                                QFileInfo(backDir).isDir() ? backDir : QString(),
                                                QStringLiteral("所有文件 (*)"));
    if (chosen.isEmpty())
        return RestoreResult::Stopped;
    Busy busy;

    // The names of the archive's Data files tell which live files the safety copy must keep.
    const bool zipped = isZipFile(chosen);
    QStringList dataNames;
    if (zipped) {
        QStringList names;
        // A failed listing just leaves dataNames empty; whether the archive is usable is decided
        // when it is unpacked below.
        if (BackupArchive::list(chosen, &names) == BackupArchive::Result::Ok)
            for (const QString& n : std::as_const(names))
                if (n.startsWith(QLatin1String("Data/"), Qt::CaseInsensitive) && !n.endsWith(QChar('/')))
                    dataNames << n;
    }
    // Comes before unpacking and swapping, so no live file is replaced unless a copy of the
    // current state has been written.
    if (!BackupBeforeRestore(dataNames))
        return RestoreResult::Stopped;

    const QString work = appFile(QStringLiteral("tempUnzip"));
    QString candidate;
    QString candidateData;
    if (zipped) {
        if (!UnzipBackup(chosen)) {
            MessageBox::warning(m_parent, QStringLiteral("该压缩文件无效！"), QStringLiteral("警告"));
            return RestoreResult::Stopped;
        }
        candidate = FileFinder::resolve(work, QStringLiteral("DezerAve.mdb"));
        if (!QFileInfo(candidate).isFile()) {
            MessageBox::warning(m_parent, QStringLiteral("该压缩文件不存在DezerAve.mdb文件！"), QStringLiteral("警告"));
            return RestoreResult::Stopped;
        }
        // An archive without a Data folder is accepted: candidateData stays empty and the live
        // Data folder is left alone.
        const QString data = FileFinder::resolve(work, QStringLiteral("Data"));
        if (QFileInfo(data).isDir())
            candidateData = data;
    } else {
        // The chosen file is looked at and put in place as one copy of it, taken now.
        candidate = QDir(work).filePath(kDatabase);
        // An empty candidate carries the failure to the check below, which reports it like an
        // unsound database.
        if (!prepareTempUnzip() || !DurableFile::copy(chosen, candidate))
            candidate.clear();
    }
    reach("unzipped");
    // Checked while the main connection is still open, so a bad file costs the user nothing but a
    // message.
    if (candidate.isEmpty() || !isSoundDatabase(candidate)) {
        MessageBox::warning(m_parent, QStringLiteral("该数据库无效！"), QStringLiteral("警告"));
        return RestoreResult::Stopped;
    }
    reach("candidate-checked");
    return swapInCandidate(candidate, candidateData) ? RestoreResult::Restored : RestoreResult::Stopped;
}

// Once the main connection is closed, every way out must go through reopenDatabase, or the program
// would be left without its database.
bool DatabaseBackup::swapInCandidate(const QString& candidate, const QString& candidateData)
{
    // A send writes its log through the main connection: it stops before the connection closes.
    if (TFMainFrm::sendRunning()) {
        TFMainFrm::stopSend();
        // On timeout the restore stops here, with the connection still open and no live file
        // touched.
        if (Wait::until([] { return !TFMainFrm::sendRunning(); }, 100, kSendStopWaitMs) != Wait::Result::Met) {
            MessageBox::warning(m_parent, QStringLiteral("系统正在发送短信，无法恢复数据库，请稍后再试。"));
            return false;
        }
    }
    const QString live = appFile(kDatabase);
    WaitCursor cursor;
    DM_ADOConn->closeMainConnection();
    reach("connection-closed");
    // A journal left beside the live file belongs to it: renaming another file in under it would
    // have SQLite roll the new file back with the old one's pages.
    bool replaced = false;
    // The candidate is first copied in full under a partial name, so a copy that fails midway
    // leaves the live file whole.
    const QString part = DurableFile::partName(live);
    if (!QFileInfo::exists(live + QStringLiteral("-journal")) && DurableFile::copy(candidate, part)) {
        reach("candidate-copied");
        replaced = DurableFile::replace(part, live);
    }
    if (!replaced) {
        QFile::remove(part);
        // The normal pointer comes back before the message box, which waits for the user.
        cursor.restore();
        MessageBox::warning(m_parent, QStringLiteral("恢复数据库出错！"));
        reopenDatabase();
        return false;
    }
    reach("database-replaced");
    // The database is already replaced here, so a failed Data copy is reported but not rolled
    // back, and the restore still counts as done.
    if (!candidateData.isEmpty() && !copyDataFolder(candidateData, m_appPath + QStringLiteral("Data"))) {
        cursor.restore();
        MessageBox::error(m_parent, QStringLiteral("复制data目录失败！"));
    }
    cursor.restore();
    MessageBox::information(m_parent, QStringLiteral("恢复数据库完成。请重新运行软件。"));
    reopenDatabase();
    return true;
}

// Merges from into to: files of the same name are replaced, new ones added, and others in the
// target stay. A failure does not stop the rest; it only makes the result false.
bool DatabaseBackup::copyDataFolder(const QString& from, const QString& to)
{
    const QString target = FileFinder::resolve(to);
    if (!QDir().mkpath(target))
        return false;
    bool ok = true;
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            // Folders are made during the walk, so empty ones arrive too. mkpath stands before "&&
            // ok" so that it still runs after an earlier failure.
            ok = QDir().mkpath(FileFinder::resolve(QDir(target).filePath(relative))) && ok;
            continue;
        }
        files << relative;
    }
    // QDirIterator promises no order; sorting makes the files go in the same sequence on each run.
    files.sort();
    for (const QString& relative : std::as_const(files)) {
        const QString dest = FileFinder::resolve(QDir(target).filePath(relative));
        // Each file is swapped in by rename, so an interrupted copy does not leave a half-written
        // file under its live name.
        const QString part = DurableFile::partName(dest);
        if (!QDir().mkpath(QFileInfo(dest).absolutePath()) || !DurableFile::copy(source.filePath(relative), part)
            || !DurableFile::replace(part, dest)) {
            QFile::remove(part);
            ok = false;
            continue;
        }
        reach("data-file");
    }
    return ok;
}

void DatabaseBackup::reopenDatabase()
{
    // Without a connection the outbox could not read its rows, so a failure returns before the
    // refresh.
    if (!DM_ADOConn->reopenMainConnection()) {
        MessageBox::warning(m_parent, QStringLiteral("无法打开数据库，请重新启动！"), QStringLiteral("警告"));
        return;
    }
    // The outbox shows rows of the database: it reads them again.
    if (CommandRegistry::has(QStringLiteral("refreshOutbox")))
        CommandRegistry::run(QStringLiteral("refreshOutbox"), m_parent);
}
