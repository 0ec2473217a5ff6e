// Backup and restore of a large program folder: 100 000 customers, 300 000 contact records and
// 200 files in Data. The backup (a consistent SQLite copy and a zip archive) is set against what
// a user could do by hand with the sqlite3 shell's .backup and Info-ZIP's zip on the same folder;
// the restore runs whole: safety copy, unpacking, checks and the swap.
#include "app/DatabaseBackup.h"
#include "data/TDM_ADOConn.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {
// Builds one temporary program folder from a fixed random seed, then times backing it up in two
// ways and restoring it. The benchmarks share that folder, which is filled at the first call of
// fixture(). ourBackup and shellBackup measure themselves and return nanoseconds, which the
// benchmarks hand on as manual time, so clearing old files and preparing dialogs stay out of the
// figures. A failed fixture, backup or restore aborts the process instead of yielding a number.
constexpr int kCustomers = 100000;
constexpr int kContacts = 300000;
constexpr int kDataFiles = 200;

// An unset or empty variable selects the bin folder beside the executable's own folder. That path
// needs a living application object, so this must not run before one is made.
QString programDir()
{
    const QString env = qEnvironmentVariable("MOCHEL_PROGRAM_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : env;
}

// Each pool entry is two characters of three UTF-8 bytes, so a count of 8000 gives 16 000
// characters or 48 000 bytes. The small vocabulary repeats and compresses well. A count of zero
// gives an empty string.
QString words(QRandomGenerator& random, int count)
{
    static const char* const pool[] = {"客户", "回访", "报价", "合同", "发货", "付款", "电话", "短信", "明天", "下午",
                                       "联系", "需要", "资料", "样品", "售后", "满意", "再约", "老板", "采购", "价格"};
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::fromUtf8(pool[random.bounded(int(std::size(pool)))]);
    return text;
}

qint64 megabytes(qint64 bytes) { return bytes / (1024 * 1024); }

// Members are destroyed in reverse order, so dm goes before dir deletes the folder beneath it.
// Keep dir declared first.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TDM_ADOConn> dm;

    QString file(const QString& name) const { return dir.filePath(name); }

    bool make()
    {
        const QString from = programDir();
        if (!QFile::copy(from + "/DezerAVE.emp", file("DezerAVE.mdb")) || !QFile::copy(from + "/nowhere.bd", file("nowhere.bd"))) {
            std::fprintf(stderr, "no template database in %s\n", qPrintable(from));
            return false;
        }
        // QFile::copy carries the permissions over as well. Templates from a read-only
        // installation would otherwise give a database that refuses the inserts below.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
        dm = std::make_unique<TDM_ADOConn>(dir.path());
        if (!dm->DataModuleCreate())
            return false;
        dm->setRightByUserID("1");
        dm->SetLogUserName("管理员");
        // The constant seed makes the same rows and files on every run, so sizes and times can be
        // compared between runs.
        QRandomGenerator random(28);
        QSqlDatabase db = dm->ADOConn();
        // One transaction spans both tables. Without it SQLite would commit each of the 400 000
        // inserts on its own, and the set-up would take far longer.
        db.transaction();
        QSqlQuery c(db);
        c.prepare("insert into S_CustomInfo (CustomName, mobileNo, CustomCompany, CompanyAddress, ContactTel, curDate) "
                  "values (?, ?, ?, ?, ?, '2024-01-01 00:00:00')");
        for (int i = 0; i < kCustomers; ++i) {
            c.addBindValue(QStringLiteral("客户%1").arg(i));
            // The sum lies between 100000000 and 999999998, so it has nine digits and the number
            // is always eleven digits long.
            c.addBindValue(QStringLiteral("13%1").arg(100000000 + random.bounded(899999999)));
            c.addBindValue(words(random, 4) + QStringLiteral("有限公司"));
            c.addBindValue(QStringLiteral("某省某市") + words(random, 3) + QStringLiteral("路%1号").arg(random.bounded(999)));
            c.addBindValue(QStringLiteral("0%1-%2").arg(random.bounded(10, 999)).arg(random.bounded(1000000, 9999999)));
            if (!c.exec())
                return false;
        }
        QSqlQuery h(db);
        h.prepare("insert into S_CustomHistory (customId, recTime, recSubject, recContent, howDo, whoDo) "
                  "values (?, '2024-03-01 10:00:00', ?, ?, '电话', '管理员')");
        for (int i = 0; i < kContacts; ++i) {
            // Gives ids from 1 to 100 000, which fits customers numbered from 1 in the order they
            // were inserted. A customer may get several records or none.
            h.addBindValue(1 + random.bounded(kCustomers));
            h.addBindValue(words(random, 3));
            // Between 10 and 69 words, thus 20 to 138 characters a record.
            h.addBindValue(words(random, 10 + random.bounded(60)));
            if (!h.exec())
                return false;
        }
        db.commit();
        // Data: notes and pictures (pictures do not compress).
        for (int i = 0; i < kDataFiles; ++i) {
            // Every fourth file is a picture: 50 pictures of 40 000 bytes and 150 notes of 48 000
            // bytes. mkpath also makes missing parents and succeeds when the folder is already
            // there.
            QDir().mkpath(file(i % 4 == 0 ? "Data/photo" : "Data"));
            QFile f(file(i % 4 == 0 ? QString("Data/photo/p%1.jpg").arg(i) : QString("Data/n%1.txt").arg(i)));
            f.open(QIODevice::WriteOnly);
            if (i % 4 == 0) {
                QByteArray bytes(40000, Qt::Uninitialized);
                // fillRange counts 32-bit values, not bytes: 40 000 / 4 = 10 000. The size must
                // stay a multiple of four, or the last bytes would remain uninitialised.
                random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
                f.write(bytes);
            } else {
                f.write(words(random, 8000).toUtf8());
            }
        }
        std::fprintf(stderr, "database %lld MB, Data %d files\n", megabytes(QFileInfo(file("DezerAVE.mdb")).size()), kDataFiles);
        return true;
    }
};

// Filled once and kept until the program ends, because the set-up costs far more than a single
// measurement. A half-filled folder would give misleading times, hence the abort.
Fixture& fixture()
{
    static std::unique_ptr<Fixture> f;
    if (!f) {
        f = std::make_unique<Fixture>();
        if (!f->make())
            std::abort();
    }
    return *f;
}

// The clock starts before DatabaseBackup is constructed, so gathering the entries and the
// temporary folder counts as part of the backup.
qint64 ourBackup(Fixture& f, const QString& archive)
{
    QElapsedTimer t;
    t.start();
    DatabaseBackup backup;
    if (!backup.ZipBackup(archive, backup.dataEntries(), backup.tempFolder()))
        std::abort();
    return t.nsecsElapsed();
}

// The same by hand: the sqlite3 shell's online backup, then Info-ZIP's zip at its default level.
qint64 shellBackup(Fixture& f, const QString& archive)
{
    const QString copy = f.file("TEMP/DezerAVE.mdb");
    // Leftovers go before the clock starts. The archive matters most: zip updates an existing
    // archive instead of starting afresh, which would change the work being timed.
    QFile::remove(copy);
    QFile::remove(archive);
    QDir().mkpath(f.file("TEMP"));
    QElapsedTimer t;
    t.start();
    if (QProcess::execute("sqlite3", {f.file("DezerAVE.mdb"), ".backup '" + copy + "'"}) != 0)
        std::abort();
    QProcess zip;
    zip.setWorkingDirectory(f.dir.path());
    // The first zip runs inside TEMP so that the database is stored without a folder prefix; the
    // second adds Data to the same archive. The && chain stops at the first failure, and its exit
    // code reaches the check below.
    zip.start("sh", {"-c", "cd TEMP && zip -q '" + archive + "' DezerAVE.mdb && cd .. && zip -q -r '" + archive + "' Data"});
    // The -1 waits without limit; the default of 30 seconds could end the wait during a slow
    // compression.
    if (!zip.waitForFinished(-1) || zip.exitCode() != 0)
        std::abort();
    const qint64 ns = t.nsecsElapsed();
    QFile::remove(copy);
    return ns;
}

void BM_Backup(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString archive = f.file("backup.zip");
    // SetIterationTime takes seconds, so the nanoseconds are divided by 1e9.
    for (auto _ : state)
        state.SetIterationTime(double(ourBackup(f, archive)) / 1e9);
    state.counters["archive_MB"] = double(QFileInfo(archive).size()) / (1024 * 1024);
    state.counters["database_MB"] = double(QFileInfo(f.file("DezerAVE.mdb")).size()) / (1024 * 1024);
}

void BM_ShellBackupAndZip(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString archive = f.file("shell.zip");
    for (auto _ : state)
        state.SetIterationTime(double(shellBackup(f, archive)) / 1e9);
    state.counters["archive_MB"] = double(QFileInfo(archive).size()) / (1024 * 1024);
}

// Both, turn about, so that the ratio compares runs under the same load.
void BM_BackupRatioToShellTools(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString ours = f.file("backup.zip");
    const QString theirs = f.file("shell.zip");
    qint64 oursNs = 0, theirsNs = 0;
    for (auto _ : state) {
        oursNs += ourBackup(f, ours);
        theirsNs += shellBackup(f, theirs);
        // Manual timing wants a value in each iteration, but only the two ratios matter here. The
        // time reported for this benchmark is therefore a constant second and says nothing.
        state.SetIterationTime(1);
    }
    // Below 1 means our backup was faster: 3 s against 4 s gives 0.75. The times are summed over
    // all rounds, while the sizes come from the archives of the last round.
    state.counters["time_ratio"] = double(oursNs) / double(theirsNs);
    state.counters["size_ratio"] = double(QFileInfo(ours).size()) / double(QFileInfo(theirs).size());
}

void BM_Restore(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString archive = f.file("restore-source.zip");
    // Made outside the timing and kept under its own name, so later rounds restore the same
    // archive and the other benchmarks don't overwrite it.
    if (!QFileInfo::exists(archive))
        ourBackup(f, archive);
    for (auto _ : state) {
        // Clears what an earlier restore left, so that each round starts from the same state.
        QDir(f.file("BackLast")).removeRecursively();
        MessageBox::clear();
        // The answer and the archive path are set before the clock starts, since the restore is
        // driven through its double-click handler with nobody there to respond.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        FileDialog::setRecording(true);
        FileDialog::setNextPath(archive);
        QElapsedTimer t;
        t.start();
        if (DatabaseBackup().N_restoreDBClick() != DatabaseBackup::RestoreResult::Restored)
            std::abort();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    FileDialog::setRecording(false);
}
} // namespace

// Iteration counts are fixed because one round is long, and the library would otherwise choose the
// count itself. BM_Restore stays last: it swaps the folder's contents, and benchmarks run in the
// order of registration by default.
BENCHMARK(BM_Backup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShellBackupAndZip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BackupRatioToShellTools)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Restore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
