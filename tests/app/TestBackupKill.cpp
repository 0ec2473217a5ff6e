// Backup and restore killed with SIGKILL half-way, on a program folder of about 100 MB: at each
// named step and after random delays. Whenever it dies, DezerAVE.mdb opens, passes SQLite's
// integrity check and is the old or the restored database, whole; every Data file is the old or
// the restored one; and no archive under its final name is partial.
#include "BackupFixture.h"

#include "data/TDM_ADOConn.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace backuptest;
using testsupport::ProgramFolder;

namespace {
// The helper is a program of its own, so the SIGKILL ends that process and leaves the test to look
// at the files afterwards.
const QString kHelper = QStringLiteral(MOCHEL_BACKUP_KILL_HELPER);
constexpr int kHistoryRows = 62000;    // about 1 KB each: a database of some 70 MB
constexpr int kDataFiles = 30;         // of 1 MB each
// The newer database gets these rows on top, so a whole old one has 62000 rows and a whole
// restored one 62007. With the marker this makes two pairs of values, and a mixture matches
// neither.
constexpr int kRestoredExtraRows = 7;

// Text that compresses about as well as real notes do.
QByteArray notes(QRandomGenerator& random, int size)
{
    static const char* const words[] = {"客户", "回访", "报价", "合同", "发货", "付款", "电话", "短信", "明天",
                                        "下午", "联系", "需要", "资料", "order", "price", "12345", "ok"};
    QByteArray text;
    while (text.size() < size) {
        // The words are UTF-8 bytes and are appended whole, so the text can run past the wanted
        // size before the loop ends.
        text += words[random.bounded(int(std::size(words)))];
        text += random.bounded(7) == 0 ? '\n' : ' ';
    }
    // This cuts at a byte count and may split a Chinese character. That does no harm: Data files
    // are compared as bytes, and the history text is not compared at all.
    text.truncate(size);
    return text;
}

// The content depends on nothing but the number and the version, so killed() can build the
// expected bytes again instead of keeping them. For file 3 the seed is 93 for "old" and 100 for
// "new"; the version also stands in front of the text, which makes each file 4 bytes longer than 1
// MB.
QByteArray dataFile(int i, const char* version)
{
    QRandomGenerator random(quint32(i * 31 + (version[0] == 'n' ? 7 : 0)));
    return version + QByteArray(" ") + notes(random, 1 << 20);
}

// Every third file lies one folder deeper: 0 gives Data/sub/f0.dat, 1 gives Data/f1.dat. Backup
// and restore thus have to keep subfolders too.
QString dataName(int i) { return i % 3 == 0 ? QStringLiteral("Data/sub/f%1.dat").arg(i) : QStringLiteral("Data/f%1.dat").arg(i); }

bool copyTree(const QString& from, const QString& to)
{
    // The "/." makes cp copy the contents, hidden entries included, into a folder that exists
    // already; the callers create it first. A cp that cannot start or crashes gives a negative
    // result, which counts as failure like any other value but 0.
    return QProcess::execute("cp", {"-a", from + "/.", to}) == 0;
}

// The defaults stand for "not read": an empty marker and -1 rows equal neither expected state, so
// a failed query cannot pass for a good database.
struct Database {
    QString marker;
    int rows = -1;
};

Database readDatabase(const QString& file)
{
    Database d;
    readDatabaseFile(file, [&](QSqlQuery& q) {
        if (q.exec("select CustomName from S_CustomInfo where CustomId = 1") && q.next())
            d.marker = q.value(0).toString();
        if (q.exec("select count(*) from S_CustomHistory") && q.next())
            d.rows = q.value(0).toInt();
    });
    return d;
}
} // namespace

class TestBackupKill : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killed_data();
    void killed();

private:
    // Runs the helper; returns its output once it stopped at the step or ran delay ms (-1: to the end).
    QString run(const QString& mode, const QString& folder, const QString& archive, const QString& step, int delayMs,
                const QString& home);
    void checkArchivesWhole(const QString& folder, int entries);

    // The pattern each row of killed() copies; it stays unchanged once initTestCase() has filled
    // it.
    std::unique_ptr<ProgramFolder> m_old;
    QTemporaryDir m_work;
    QString m_archive;   // a backup of the folder as the restore brings it back
    // Both times are upper limits for the random delays in killed_data(). They are measured around
    // run(), so they include the start of the helper process.
    qint64 m_backupMs = 0;
    qint64 m_restoreMs = 0;
};

// Qt Test runs this once, before killed_data(), which needs the two measured times. If a check
// fails here, the rows are not run.
void TestBackupKill::initTestCase()
{
    // The folder as it is: marker "old", its history rows and Data files.
    m_old = std::make_unique<ProgramFolder>();
    QVERIFY(m_old->openDataModule());
    // A fixed seed gives the same database content in every run; only the kill moments vary.
    QRandomGenerator random(2026);
    {
        QSqlDatabase db = DM_ADOConn->ADOConn();
        // One transaction for all rows; otherwise SQLite would commit each of the 62000 inserts on
        // its own, which is very slow.
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        QVERIFY(q.exec("insert into S_CustomInfo (CustomId, CustomName) values (1, 'old')"));
        QVERIFY(q.prepare("insert into S_CustomHistory (customId, recSubject, recContent) values (1, ?, ?)"));
        for (int i = 0; i < kHistoryRows; ++i) {
            q.addBindValue(QStringLiteral("回访 %1").arg(i));
            q.addBindValue(QString::fromUtf8(notes(random, 1000)));
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
    }
    // The query and connection handles above are out of scope by now, and the database is closed
    // before cp copies its file.
    m_old->closeDataModule();
    for (int i = 0; i < kDataFiles; ++i)
        QVERIFY(writeFile(m_old->file(dataName(i)), dataFile(i, "old")));

    // The same folder after later work, backed up: this is what the restore brings back.
    const QString newer = m_work.filePath("newer");
    QVERIFY(QDir().mkpath(newer));
    QVERIFY(copyTree(m_old->path(), newer));
    {
        // A second data module, on the copied folder. It ends with this block, before the helper
        // process opens the same database.
        TDM_ADOConn dm(newer);
        QVERIFY(dm.DataModuleCreate());
        QSqlQuery q(dm.ADOConn());
        QVERIFY(q.exec("update S_CustomInfo set CustomName = 'new' where CustomId = 1"));
        for (int i = 0; i < kRestoredExtraRows; ++i)
            QVERIFY(q.exec("insert into S_CustomHistory (customId, recSubject) values (1, 'later')"));
    }
    for (int i = 0; i < kDataFiles; ++i)
        QVERIFY(writeFile(newer + "/" + dataName(i), dataFile(i, "new")));
    m_archive = m_work.filePath("客户资料备份(管理员2026-12-16)");
    QElapsedTimer clock;
    clock.start();
    // No step and a delay of -1 let the helper run to its end. Its "done 1" is the sign of
    // success, so the archive used by all restore rows is known to be complete.
    QVERIFY(run("backup", newer, m_archive, {}, -1, m_work.path()).contains("done 1"));
    m_backupMs = clock.elapsed();
    QVERIFY(QDir(newer).removeRecursively());

    // One whole restore, for its time and its result.
    const QString whole = m_work.filePath("whole");
    QVERIFY(QDir().mkpath(whole));
    QVERIFY(copyTree(m_old->path(), whole));
    clock.restart();
    const QString said = run("restore", whole, m_archive, {}, -1, m_work.path());
    m_restoreMs = clock.elapsed();
    QVERIFY2(said.contains("done 1"), qPrintable(said));
    // If an undisturbed restore did not bring "new", killed() could not tell the two databases
    // apart by the marker.
    QCOMPARE(readDatabase(whole + "/DezerAVE.mdb").marker, QString("new"));
    QVERIFY(QDir(whole).removeRecursively());
    qInfo("backup %lld ms, restore %lld ms", m_backupMs, m_restoreMs);
}

// Polls the helper's output until the helper ends or a reason to kill it comes up: the step is
// reported, the delay is over or two minutes have passed. A helper that ends by itself first is
// not killed, and its whole output is returned.
QString TestBackupKill::run(const QString& mode, const QString& folder, const QString& archive, const QString& step,
                            int delayMs, const QString& home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A home of its own keeps whatever the helper reads or writes there away from the user's
    // files; the offscreen platform lets it run without a display.
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    QStringList args{mode, folder, archive};
    if (!step.isEmpty())
        args << step;
    p.start(kHelper, args);
    if (!p.waitForStarted())
        return {};
    QString said;
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning) {
        // The helper reports the step and is killed there, so the files stay as that step left
        // them.
        if (!step.isEmpty() && said.contains("stopped\n"))
            break;
        if (delayMs >= 0 && clock.elapsed() >= delayMs)
            break;
        // Ends a helper that hangs. The caller then misses the expected word in the output.
        if (clock.elapsed() > 120000)
            break;
        // Waits in slices of at most 20 ms, and no longer than the rest of the delay: with 50 ms
        // wanted and 45 gone it waits 5. The lower limit of 1 matters because the rest may have
        // dropped below zero since the check above, and Qt takes -1 as waiting without end.
        p.waitForReadyRead(delayMs >= 0 ? qMax<qint64>(1, qMin<qint64>(20, delayMs - clock.elapsed())) : 100);
        said += QString::fromUtf8(p.readAllStandardOutput());
    }
    if (p.state() != QProcess::NotRunning) {
        // SIGKILL cannot be caught, so no destructor or clean-up code of the helper runs.
        p.kill();   // SIGKILL
        p.waitForFinished();
    }
    // Picks up what came after the last read in the loop, such as a "done 1" written just before
    // the end.
    said += QString::fromUtf8(p.readAllStandardOutput());
    return said;
}

void TestBackupKill::checkArchivesWhole(const QString& folder, int entries)
{
    // A folder that does not exist lists no files and passes, as BackLast may when the kill came
    // before anything was put there.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (name.endsWith(".part") || name.contains(".part."))
            continue;   // not under a final name
        const auto read = readZip(QDir(folder).filePath(name));
        QVERIFY2(read.size() == entries, qPrintable(name));
        // SQLite checks a file, not bytes in memory, so the database is unpacked first. The name
        // is used again for the next archive, hence the removal below.
        const QString db = m_work.filePath("check.mdb");
        QVERIFY(writeFile(db, read.value("DezerAVE.mdb")));
        QVERIFY2(integrityOk(db), qPrintable(name));
        QFile::remove(db);
    }
}

// A row has either a step with delay -1 or an empty step with a delay; run() takes the empty step
// as "do not look for a stop".
void TestBackupKill::killed_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("delayMs");
    for (const char* step : {"database-copied", "archive-written", "archive-renamed"})
        QTest::newRow(qPrintable(QString("backup at ") + step)) << "backup" << step << -1;
    for (const char* step : {"archive-written", "safety-copy", "unzipped", "candidate-checked", "connection-closed",
                             "candidate-copied", "database-replaced", "data-file#1", "data-file#17"})
        QTest::newRow(qPrintable(QString("restore at ") + step)) << "restore" << step << -1;
    // Random moments; the seed is in the log, MOCHEL_KILL_SEED repeats a run.
    const quint32 seed = qEnvironmentVariableIsSet("MOCHEL_KILL_SEED") ? quint32(qEnvironmentVariableIntValue("MOCHEL_KILL_SEED"))
                                                                        : QRandomGenerator::global()->generate();
    qInfo("kill seed %u", seed);
    QRandomGenerator random(seed);
    for (int i = 0; i < 4; ++i) {
        // bounded() leaves out its upper limit, so the + 1 lets the delay be anything from 0 to
        // the full measured time.
        const int ms = random.bounded(int(m_backupMs) + 1);
        QTest::newRow(qPrintable(QString("backup after %1 ms").arg(ms))) << "backup" << "" << ms;
    }
    for (int i = 0; i < 5; ++i) {
        const int ms = random.bounded(int(m_restoreMs) + 1);
        QTest::newRow(qPrintable(QString("restore after %1 ms").arg(ms))) << "restore" << "" << ms;
    }
}

void TestBackupKill::killed()
{
    QFETCH(QString, mode);
    QFETCH(QString, step);
    QFETCH(int, delayMs);
    // Each row works on a fresh copy inside m_work and removes it at its end, so the 100 MB copies
    // do not pile up.
    QTemporaryDir row(m_work.filePath("row-XXXXXX"));
    const QString folder = row.filePath("program");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(copyTree(m_old->path(), folder));
    const QString target = row.filePath("客户资料备份(管理员)");
    const QString said = run(mode, folder, mode == "backup" ? target : m_archive, step, delayMs, row.path());
    // A step that is never reached would leave the row checking an ordinary finished run. Rows
    // with a delay may finish before the kill.
    if (!step.isEmpty())
        QVERIFY2(said.contains("stopped\n"), qPrintable(said));

    const QString live = folder + "/DezerAVE.mdb";
    QVERIFY(integrityOk(live));
    const Database db = readDatabase(live);
    // The marker decides which state the remaining checks expect; a database is never allowed to
    // be anything but one of the two.
    const bool restored = db.marker == "new";
    if (!restored)
        QCOMPARE(db.marker, QString("old"));
    QCOMPARE(db.rows, restored ? kHistoryRows + kRestoredExtraRows : kHistoryRows);
    if (mode == "backup")
        QVERIFY(!restored);
    // These steps lie on either side of the moment the database is exchanged, so here the result
    // is fixed. At the other restore steps, and after a delay, either database is accepted.
    if (step == "database-replaced" || step.startsWith("data-file"))
        QVERIFY(restored);
    if (step == "candidate-copied" || step == "connection-closed")
        QVERIFY(!restored);
    for (int i = 0; i < kDataFiles; ++i) {
        const QByteArray bytes = fileBytes(folder + "/" + dataName(i));
        // The database is exchanged before the Data files, so old files beside the new database
        // are allowed, but new files beside the old one are not. A half-written file equals
        // neither version.
        QVERIFY2(bytes == dataFile(i, "old") || (restored && bytes == dataFile(i, "new")), qPrintable(dataName(i)));
    }
    // A whole archive has 31 entries, the database and 30 Data files. The first call covers the
    // backup's target, the second the archives in the program folder's BackLast.
    checkArchivesWhole(row.path(), 1 + kDataFiles);
    checkArchivesWhole(folder + "/BackLast", 1 + kDataFiles);
}

MOCHEL_TEST(TestBackupKill);
#include "TestBackupKill.moc"
