// The manual backup and the restore on a real program folder: archives read back with libzip and
// with python3's zipfile, refused restores that leave everything as it was, and a restore of the
// program's own backup through the main window's menu.
#include "BackupFixture.h"

#include "app/AppCommands.h"
#include "app/DatabaseBackup.h"
#include "app/TFAutoBackup.h"
#include "app/TFMainFrm.h"
#include "app/TFSelectBack.h"
#include "common/CommandRegistry.h"
#include "data/TDM_ADOConn.h"
#include "platform/FileDialog.h"
#include "platform/IniFile.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace backuptest;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::whenShown;

namespace {
// The commands taken out of the registry when the class is done, so that later test classes do not
// find them. A command added by registerCare() belongs here too.
const QStringList kCareCommands = {"backup", "restore", "refreshOutbox", "TFLockSetup", "lockNow", "unlock"};
const QString kDone = QStringLiteral("恢复数据库完成。请重新运行软件。");
const QString kAsk = QStringLiteral("恢复数据操作将覆盖目前的数据库，确定吗？");

// Runs on the program's main connection, so a statement joins a transaction that is open there.
bool exec(const QString& sql)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    return q.exec(sql);
}

// Reads through the main connection, not the file. A failed query gives an empty list, so
// comparing it with the expected names also shows that the connection is open and usable.
QStringList liveCustomers()
{
    QStringList names;
    QSqlQuery q(DM_ADOConn->ADOConn());
    if (q.exec("select CustomName from S_CustomInfo order by CustomId"))
        while (q.next())
            names << q.value(0).toString();
    return names;
}
} // namespace

// The program folder is new for each test and each data row, while m_home and m_outside last for
// the whole class. Files in m_outside therefore remain from one row to the next and have to be
// overwritten or removed by the tests.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void backupReadBack();
    void backupRefused_data();
    void backupRefused();
    void selectBackFolder();
    void restore_data();
    void restore();
    void restoreOwnBackupThroughMenu();

private:
    QString backupNow(const QString& target);
    QString folderOf(const QString& name) const { return m_folder->file(name); }

    QTemporaryDir m_home;
    // Kept so that cleanupTestCase() can give the variable back to the rest of the test program.
    QByteArray m_oldHome;
    QTemporaryDir m_outside;   // where the user keeps archives
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestBackup::initTestCase()
{
    // The fixed default backup folder lies in the home folder.
    m_oldHome = qgetenv("HOME");
    // Set before the first test, so that the default backup folder is made in a temporary place
    // and not in the real home folder.
    qputenv("HOME", m_home.path().toUtf8());
    AppCommands::registerCare();
    // As in the program: the main window ending after a restore does not quit the test's loop.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestBackup::cleanupTestCase()
{
    QApplication::setQuitOnLastWindowClosed(true);
    for (const QString& name : kCareCommands)
        CommandRegistry::remove(name);
    qputenv("HOME", m_oldHome);
}

// The three customers and the two Data files are the state that the later checks compare with; a
// refused command must leave exactly these.
void TestBackup::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    // File dialogs now answer with the path given to setNextPath() and count how often they were
    // asked, so none waits for a user.
    FileDialog::setRecording(true);
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    QVERIFY(exec("insert into S_CustomInfo (CustomName) values ('张三'), ('李四'), ('王五')"));
    QVERIFY(writeFile(folderOf("Data/a"), "甲的内容"));
    // A file one level down shows that subfolders go into the archive and come back from it.
    QVERIFY(writeFile(folderOf("Data/sub/b"), "乙的内容"));
}

void TestBackup::cleanup()
{
    // The window goes before the program folder it works on. In tests that made none the pointer
    // is null and delete does nothing.
    delete FMainFrm;
    m_folder.reset();
    m_messages.reset();
    FileDialog::setRecording(false);
    // The hooks hold references to local variables of the test that has just ended, so they must
    // not be called again.
    TFMainFrm::setSendHooks({}, {});
    // The default folder lies in m_home, which outlives the test; removing it lets each test start
    // without one.
    QDir(TDM_ADOConn::getBACKDIR()).removeRecursively();
    // Removes the test's own command, whose lambda also refers to local variables of that test.
    CommandRegistry::remove("refreshOutbox");
}

// Runs the backup command: OK in the method dialog, the given name in the save dialog.
QString TestBackup::backupNow(const QString& target)
{
    // Arranged before the command runs, because the dialog opens and has to be answered while
    // run() has not yet returned.
    whenShown<TFSelectBack>([](TFSelectBack* d) { d->findChild<QPushButton*>("btnOK")->click(); });
    FileDialog::setNextPath(target);
    CommandRegistry::run("backup", nullptr);
    // The last message is the outcome of the backup, which the callers compare with the success
    // text.
    return m_messages->last();
}

void TestBackup::backupReadBack()
{
    // An uncommitted row and an unfinished query on the main connection: the archive holds what
    // was committed, and the query does not stand in the way of the copy.
    QSqlQuery reading(DM_ADOConn->ADOConn());
    QVERIFY(reading.exec("select * from S_CustomInfo"));
    // Stepping to the first row and no further leaves the statement unfinished while the backup
    // runs.
    QVERIFY(reading.next());
    QVERIFY(DM_ADOConn->ADOConn().transaction());
    QVERIFY(exec("insert into S_CustomInfo (CustomName) values ('未提交')"));

    const QString archive = m_outside.filePath("客户资料备份(管理员)");
    QCOMPARE(backupNow(archive), QString("备份数据库完成。\r\n\r\n建议保存到安全的地方。"));
    // Only after the backup, so that the row was still pending while the copy was made.
    DM_ADOConn->ADOConn().rollback();

    // Only the finished archive may be left, with no partly written file beside it.
    QVERIFY(!QFileInfo::exists(archive + ".part"));
    const QMap<QString, QByteArray> entries = readZip(archive);
    // The map sorts its keys, so the list does not depend on the order in which the archive was
    // written.
    QCOMPARE(entries.keys(), QStringList({"Data/a", "Data/sub/b", "DezerAVE.mdb"}));
    QCOMPARE(entries["Data/a"], QByteArray("甲的内容"));
    QCOMPARE(entries["Data/sub/b"], QByteArray("乙的内容"));
    const QString copy = m_outside.filePath("copy.mdb");
    // SQLite opens files, not bytes in memory, so the entry is written out before it is queried.
    QVERIFY(writeFile(copy, entries["DezerAVE.mdb"]));
    // The row 未提交 is missing although the main connection could see it during the backup.
    QCOMPARE(customersOf(copy), QStringList({"张三", "李四", "王五"}));
    QVERIFY(integrityOk(copy));
    // The work copy in TEMP is gone.
    QCOMPARE(QDir(folderOf("TEMP")).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Another zip reader sees the same archive.
    const char* script = R"(
import os, sqlite3, sys, tempfile, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
d = tempfile.mkdtemp()
z.extract('DezerAVE.mdb', d)
rows = sqlite3.connect(os.path.join(d, 'DezerAVE.mdb')).execute('select CustomName from S_CustomInfo order by CustomId').fetchall()
print('|'.join(sorted(z.namelist())))
print(','.join(r[0] for r in rows))
print(z.read('Data/sub/b').decode('utf-8'))
)";
    QProcess python;
    // After -c and the script, the archive arrives as sys.argv[1]. A failed assert ends python
    // with a code other than 0.
    python.start("python3", {"-c", script, archive});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    // The three print calls give three lines; mid(0, 3) drops the empty piece after the last line
    // break.
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).split('\n').mid(0, 3),
             QStringList({"Data/a|Data/sub/b|DezerAVE.mdb", "张三,李四,王五", "乙的内容"}));
}

// shown is the full list of messages, empty for a cancel, which is not an error. fileDialogs tells
// how far the command got: 0 means it was refused before asking for a file name.
void TestBackup::backupRefused_data()
{
    QTest::addColumn<QString>("backDir");   // BackDir.ini, "" for none
    QTest::addColumn<QString>("target");    // the save dialog's answer; "<live>" for the database
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("fileDialogs");
    QTest::newRow("default folder gone")
        << "/nonexistent/备份" << "" << QStringList({"默认的备份路径不存在：/nonexistent/备份\r\n请重新设置。"}) << 0;
    QTest::newRow("save dialog cancelled") << "" << "" << QStringList() << 1;
    // The path of the live database is known only once init() has made the folder, so the row
    // carries a mark that the test replaces.
    QTest::newRow("over the live database") << "" << "<live>" << QStringList({"压缩失败！"}) << 1;
    QTest::newRow("folder that does not exist") << "" << "/nonexistent/x" << QStringList({"压缩失败！"}) << 1;
}

void TestBackup::backupRefused()
{
    QFETCH(QString, backDir);
    QFETCH(QString, target);
    QFETCH(QStringList, shown);
    QFETCH(int, fileDialogs);
    // The spaces and the line break around the path must be trimmed on reading: the expected
    // message shows the bare path.
    if (!backDir.isEmpty())
        QVERIFY(writeFile(folderOf("BackDir.ini"), ("  " + backDir + "\r\n").toUtf8()));
    // Taken after BackDir.ini is written, so that file counts as part of the state. TEMP is left
    // out because a backup works there.
    const auto before = snapshot(m_folder->path(), {"TEMP"});
    // A refused OK keeps the dialog open; it is closed then.
    whenShown<TFSelectBack>([](TFSelectBack* d) {
        d->findChild<QPushButton*>("btnOK")->click();
        // After an accepted OK the dialog is already hidden and must not be closed a second time;
        // only the refused one is still visible.
        if (d->isVisible())
            d->findChild<QPushButton*>("btnCLose")->click();
    });
    FileDialog::setNextPath(target == "<live>" ? folderOf("DezerAVE.mdb") : target);
    CommandRegistry::run("backup", nullptr);
    QCOMPARE(m_messages->texts(), shown);
    QCOMPARE(FileDialog::askedCount(), fileDialogs);
    // Compares the hash of every file, so even one changed byte in the live database would be
    // found.
    QCOMPARE(snapshot(m_folder->path(), {"TEMP"}), before);
    QCOMPARE(liveCustomers(), QStringList({"张三", "李四", "王五"}));
}

void TestBackup::selectBackFolder()
{
    // The default folder is made for the first backup; BackDir.ini holds the folder set.
    int mode = -1;
    QString folder;
    {
        // The callback receives the method and the folder when OK is pressed; mode starts at -1,
        // so a callback that never came would be noticed.
        TFSelectBack dialog(nullptr, [&](int m, const QString& f) { mode = m; folder = f; });
        auto* edit = dialog.findChild<QLineEdit*>("Edit1");
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->text(), TDM_ADOConn::getBACKDIR());
        FileDialog::setNextPath(m_outside.path());
        dialog.findChild<QPushButton*>("btnSetup")->click();
        QCOMPARE(edit->text(), m_outside.path());
        // The folder is saved as soon as it is chosen, before OK is pressed.
        QCOMPARE(fileBytes(folderOf("BackDir.ini")).trimmed(), m_outside.path().toUtf8());
        dialog.findChild<QPushButton*>("btnOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(mode, 1);
    QCOMPARE(folder, m_outside.path());
    {
        TFSelectBack again(nullptr, {});
        // A new dialog takes its folder from BackDir.ini and no longer from the default.
        QCOMPARE(again.findChild<QLineEdit*>("Edit1")->text(), m_outside.path());
        QVERIFY(again.findChild<QPushButton*>("btnOK")->isDefault());
        // Rejects the settings dialog that the button opens, so that the click can return.
        whenShown<TFAutoBackup>([](TFAutoBackup* d) { d->reject(); });
        again.findChild<QPushButton*>("btnAdvanced")->click();
    }
    QVERIFY(m_messages->texts().isEmpty());
}

// kind selects how the archive is built. A kind without a branch of its own in restore(), such as
// ../x, is itself the name of a bad entry. The message for BackLast is empty here because its text
// contains a path known only at run time.
void TestBackup::restore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("RAR archive") << "rar" << "该压缩文件无效！";
    QTest::newRow("zip without the database") << "no database" << "该压缩文件不存在DezerAve.mdb文件！";
    QTest::newRow("entry ../x") << "../x" << "该压缩文件无效！";
    QTest::newRow("entry /abs") << "/abs" << "该压缩文件无效！";
    QTest::newRow("entry C:\\x") << "C:\\x" << "该压缩文件无效！";
    QTest::newRow("entry Data\\..\\..\\x") << "Data\\..\\..\\x" << "该压缩文件无效！";
    QTest::newRow("link") << "link" << "该压缩文件无效！";
    QTest::newRow("damaged archive") << "damaged" << "该压缩文件无效！";
    QTest::newRow("garbage file") << "garbage" << "该数据库无效！";
    QTest::newRow("zip with a garbage database") << "zip garbage" << "该数据库无效！";
    QTest::newRow("zip with a database of another program") << "zip other" << "该数据库无效！";
    QTest::newRow("BackLast is a file") << "backlast" << "";
    QTest::newRow("bare database") << "bare" << kDone;
}

void TestBackup::restore()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString chosen = m_outside.filePath("chosen");
    // The file of the previous row is still there, and QFile::copy() in the bare case does not
    // write over an existing file.
    QFile::remove(chosen);
    const QString goodDb = m_outside.filePath("good.mdb");
    // Its single customer differs from the three live ones, so it is plain at once which database
    // is in use after the restore.
    QVERIFY(makeDatabase(ProgramFolder::templateFile(), goodDb, {"备份里的客户"}));
    const ZipItem database{"DezerAVE.mdb", fileBytes(goodDb)};
    if (kind == "rar") {
        // The length is given because the signature ends in a zero byte, which a plain string
        // would lose: 4 letters and 3 bytes make 7.
        QVERIFY(writeFile(chosen, QByteArray("Rar!\x1a\x07\x00", 7) + QByteArray(200, 'x')));
    } else if (kind == "no database") {
        QVERIFY(writeZip(chosen, {{"Data/a", "新"}}));
    } else if (kind == "link") {
        // The database in this archive is good, so the link entry alone must be enough to refuse
        // all of it.
        QVERIFY(writeZip(chosen, {database, {"Data/a", "/etc/passwd", true}}));
    } else if (kind == "damaged") {
        QVERIFY(writeZip(chosen, {database, {"Data/a", QByteArray(5000, 'q')}}));
        QByteArray bytes = fileBytes(chosen);
        // The database is the first entry: 30 bytes of header and 12 of name make 42 before any
        // extra field, so byte 100 lies beyond them. XOR with 0x55 changes the byte whatever its
        // value.
        bytes[100] = char(bytes[100] ^ 0x55);   // inside the database's compressed data
        QVERIFY(writeFile(chosen, bytes));
    } else if (kind == "garbage") {
        // Neither zip nor RAR by its first bytes, so it is judged as a bare database and gets that
        // message instead of the one for archives.
        QVERIFY(writeFile(chosen, QByteArray(4096, 'g')));
    } else if (kind == "zip garbage") {
        // The entry name differs in case from DezerAVE.mdb, yet the expected message is "invalid"
        // and not "missing": the name is found whatever its case.
        QVERIFY(writeZip(chosen, {{"dezerave.MDB", QByteArray(4096, 'g')}}));
    } else if (kind == "zip other") {
        const QString other = m_outside.filePath("other.db");
        {
            // The inner block lets the handle go before removeDatabase(), which Qt requires of a
            // connection that is being removed. The file itself is sound SQLite but has none of
            // the program's tables.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
            db.setDatabaseName(other);
            QVERIFY(db.open());
            QSqlQuery(db).exec("create table notes (x)");
            db.close();
        }
        QSqlDatabase::removeDatabase("other");
        QVERIFY(writeZip(chosen, {{"DezerAVE.mdb", fileBytes(other)}}));
    } else if (kind == "backlast") {
        QVERIFY(writeZip(chosen, {database}));
        // A plain file under this name keeps the folder for the safety copy from being made, and
        // without that copy the restore must not go on.
        QVERIFY(writeFile(folderOf("BackLast"), "a plain file"));
    } else if (kind == "bare") {
        QVERIFY(QFile::copy(goodDb, chosen));
    } else {
        // Again with a good database beside it, so that only the entry name can be the reason for
        // the refusal.
        QVERIFY(writeZip(chosen, {database, {kind.toUtf8(), "外面"}}));
    }
    // Taken once everything is set up. A refused restore may still use tempUnzip and add its
    // safety copy to BackLast, so these two are left out.
    const auto before = snapshot(m_folder->path(), {"tempUnzip", "BackLast"});
    // Shows that the chosen file itself is not changed and that nothing is unpacked beside it.
    const auto outsideBefore = snapshot(m_outside.path());

    m_messages->answer(QMessageBox::Yes);
    FileDialog::setNextPath(chosen);
    CommandRegistry::run("restore", nullptr);
    const QStringList shown = m_messages->texts();
    // The question must come before any other message, in the refused cases too.
    QCOMPARE(shown.first(), kAsk);

    if (kind == "bare") {
        QCOMPARE(shown.last(), message);
        QCOMPARE(liveCustomers(), QStringList({"备份里的客户"}));
        QCOMPARE(fileBytes(folderOf("Data/a")), QByteArray("甲的内容"));   // no Data folder came with it
    } else {
        if (kind == "backlast") {
            QCOMPARE(shown.last(), "Cannot create " + folderOf("BackLast"));
            // The question and the error, and nothing more: the restore ended there.
            QCOMPARE(shown.size(), 2);
        } else {
            QCOMPARE(shown.last(), message);
        }
        QCOMPARE(snapshot(m_folder->path(), {"tempUnzip", "BackLast"}), before);
        QCOMPARE(liveCustomers(), QStringList({"张三", "李四", "王五"}));   // the connection stayed
        QCOMPARE(snapshot(m_outside.path()), outsideBefore);
        // The entry with an absolute name would have landed here, outside both snapshots.
        QVERIFY(!QFileInfo::exists("/abs"));
    }
    // Holds for refused archives as well, so the copy is made before the chosen file is found to
    // be bad.
    if (kind != "backlast") {
        // The safety copy came first: the database as it was before the restore.
        const QStringList copies = QDir(folderOf("BackLast")).entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        // 4 digits for the year and 2 each for month, day, hour, minute and second make 14.
        QCOMPARE(copies.first().size(), 14);   // yyyymmddhhnnss
        const auto saved = readZip(folderOf("BackLast/" + copies.first()));
        const QString copy = m_outside.filePath("saved.mdb");
        QVERIFY(writeFile(copy, saved.value("DezerAVE.mdb")));
        QCOMPARE(customersOf(copy), QStringList({"张三", "李四", "王五"}));
    }
}

void TestBackup::restoreOwnBackupThroughMenu()
{
    // Saves the state to return to: three customers and both Data files.
    const QString archive = m_outside.filePath("客户资料备份(管理员)");
    QCOMPARE(backupNow(archive), QString("备份数据库完成。\r\n\r\n建议保存到安全的地方。"));
    // Then the data changes: a customer more, Data/a rewritten, Data/sub/b gone.
    QVERIFY(exec("insert into S_CustomInfo (CustomName) values ('后来的')"));
    QVERIFY(writeFile(folderOf("Data/a"), "改过的甲"));
    QVERIFY(QFile::remove(folderOf("Data/sub/b")));

    // A running send is stopped while the database is still open; the outbox reads it again after.
    bool sending = true;
    bool openWhenStopped = false;
    // The first hook tells whether a send is running, the second stops it and notes whether the
    // database was still open then.
    TFMainFrm::setSendHooks([&] { return sending; },
                            [&] {
                                openWhenStopped = DM_ADOConn->ADOConn().isOpen();
                                sending = false;
                            });
    int refreshed = 0;
    QStringList refreshSaw;
    CommandRegistry::add("refreshOutbox", [&](QWidget*, const QVariantMap&) {
        ++refreshed;
        // Reads the customers at the moment of the refresh, so the check below shows that the
        // restored database was already open by then.
        refreshSaw = liveCustomers();
    });
    int closing = 0;
    // Counts the signal to show that the main connection is closed once for the exchange, and not
    // again.
    connect(DM_ADOConn, &TDM_ADOConn::mainConnectionClosing, this, [&] { ++closing; });

    auto* main = new TFMainFrm;
    int ended = 0;
    connect(main, &TFMainFrm::applicationEnding, this, [&] { ++ended; });
    main->show();
    m_messages->answer(QMessageBox::Yes);
    FileDialog::setNextPath(archive);
    // Goes through the menu item, so the link from the menu to the restore command is tested along
    // with the restore.
    QVERIFY(testsupport::trigger(main, "N_restoreDB"));
    QCOMPARE(m_messages->texts(), QStringList({kAsk, kDone}));
    QVERIFY(openWhenStopped);
    QCOMPARE(closing, 1);
    QCOMPARE(refreshed, 1);
    QCOMPARE(refreshSaw, QStringList({"张三", "李四", "王五"}));
    QCOMPARE(liveCustomers(), QStringList({"张三", "李四", "王五"}));
    QCOMPARE(fileBytes(folderOf("Data/a")), QByteArray("甲的内容"));
    QCOMPARE(fileBytes(folderOf("Data/sub/b")), QByteArray("乙的内容"));
    QVERIFY(integrityOk(folderOf("DezerAVE.mdb")));
    QCOMPARE(QDir(folderOf("Data")).entryList(QDir::Files | QDir::Hidden), QStringList({"a"}));   // no .part left
    // The program ends once the command has returned.
    QTRY_COMPARE(ended, 1);
    QVERIFY(main->exitFlag());

    // The safety copy holds the database and the Data file the restore replaced, as they were.
    const QStringList copies = QDir(folderOf("BackLast")).entryList(QDir::Files);
    QCOMPARE(copies.size(), 1);
    const auto saved = readZip(folderOf("BackLast/" + copies.first()));
    // Data/sub/b is missing because it was deleted before the restore; the copy holds the folder
    // as it stood then, not as it was backed up.
    QCOMPARE(saved.keys(), QStringList({"Data/a", "DezerAVE.mdb"}));
    QCOMPARE(saved["Data/a"], QByteArray("改过的甲"));
    const QString copy = m_outside.filePath("saved.mdb");
    QVERIFY(writeFile(copy, saved["DezerAVE.mdb"]));
    // The customer 后来的, which the restore removed from the live database, can still be found in
    // the safety copy.
    QCOMPARE(customersOf(copy), QStringList({"张三", "李四", "王五", "后来的"}));
}

MOCHEL_TEST(TestBackup);
#include "TestBackup.moc"
