// The timed backup with the clock set: when it runs, what it writes, where the archive goes and
// how a failed move is tried again; and its settings dialog.
#include "BackupFixture.h"

#include "app/AutoBackup.h"
#include "app/AutoBackupRule.h"
#include "app/TFAutoBackup.h"
#include "app/TFMainFrm.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace backuptest;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

namespace {
// 2026-12-16 is a Wednesday.
QDateTime at(int day, int hour, int minute) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

// Builds the text of Autoback.ini for one test. Day 0 means every day and 1 to 7 mean Monday to
// Sunday; hour is a whole hour. For example (true, 0, 3) gives IsNeedAutoHD=1, AutoDay=0 and
// AutoTime=3.
QByteArray autobackIni(bool on, int day, int hour, const QString& last = {})
{
    QByteArray text = "[IsAuto]\r\nIsNeedAutoHD=" + QByteArray(on ? "1" : "0") + "\r\n[AutoBackup]\r\nAutoDay="
        + QByteArray::number(day) + "\r\nAutoTime=" + QByteArray::number(hour) + "\r\n";
    // Without a last time the whole section is left out, which is how a program that has not yet
    // made a timed backup finds the file.
    if (!last.isEmpty())
        text += "[LastBackup]\r\nLastTime=" + last.toUtf8() + "\r\n";
    return text;
}
} // namespace

// Each test gets its own program folder, message recorder and AutoBackup, but m_target stays for
// the whole class. A test calls start() and then tick() for each check of the timer, so hours pass
// without waiting. Tests that need Autoback.ini must write it before start(), which reads the
// settings.
class TestAutoBackup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rule_data();
    void rule();
    void firstCheck_data();
    void firstCheck();
    void secondStartSameDay();
    void otherWeekdayNoneThatRun();
    void missingFolderRetriesTheWaitingArchive();
    void waitingArchiveReplacedNextDay();
    void userNameKeepsToItsFolder();
    void settingsDialog();

private:
    // Lists files only, so the subfolder that missingFolderRetriesTheWaitingArchive leaves in
    // m_target does not count as a backup in later tests.
    QStringList backups() const { return QDir(m_target.path()).entryList(QDir::Files | QDir::Hidden); }
    // An archive is made in TEMP and then moved to the backup folder; one that is still here has
    // not been moved.
    QStringList waiting() const { return QDir(m_folder->file("TEMP")).entryList(QDir::Files | QDir::Hidden); }
    // Opens the file anew on each call, so it gives what AutoBackup has written so far, and an
    // empty string when no time is recorded.
    QString lastTime() const
    {
        return IniFile(m_folder->file("Autoback.ini")).readString("LastBackup", "LastTime");
    }
    // A start of the program at this time: the settings read, the first check 10 minutes later.
    void start(const QDateTime& when);
    void tick();

    // The four pointers are declared in the order init() fills them, so even without cleanup()
    // they would be destroyed in reverse: AutoBackup before its window, the folder before the
    // recorder.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<AutoBackup> m_auto;
    // Must not hold files from an earlier test, as the tests compare the exact number and names in
    // it; cleanup() empties it.
    QTemporaryDir m_target;
};

// The user logged in here is 管理员, whose name the expected archive names carry. BackDir.ini sends
// finished archives to m_target; tests of a missing folder write over it.
void TestAutoBackup::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    QVERIFY(writeFile(m_folder->file("Data/a"), "甲"));
    QVERIFY(writeFile(m_folder->file("BackDir.ini"), m_target.path().toUtf8()));
    m_window = std::make_unique<QWidget>();
}

// Takes down in the reverse order of init(), since AutoBackup was given a raw pointer to the
// window and works on files of the program folder.
void TestAutoBackup::cleanup()
{
    m_auto.reset();
    m_window.reset();
    m_folder.reset();
    m_messages.reset();
    // The fixed time is not part of any object destroyed above, so it would stay set for the tests
    // that follow.
    Clock::reset();
    for (const QString& f : backups())
        QFile::remove(m_target.filePath(f));
}

// Can be called again within a test to stand for a later start on the same program folder; only
// what was saved in files carries over.
void TestAutoBackup::start(const QDateTime& when)
{
    Clock::setFixed(when);
    // Destroys the old object first. The assignment below alone would build the new one while the
    // old one and its timer still existed.
    m_auto.reset();
    m_auto = std::make_unique<AutoBackup>(m_window.get());
    m_auto->readBackIni();
}

void TestAutoBackup::tick()
{
    // 10 * 60 * 1000 = 600000 ms, the interval firstCheck() expects of the timer, so one tick is
    // exactly one timer period.
    Clock::advance(10 * 60 * 1000);
    // The handler is called directly, which would work on a stopped timer too. The check keeps a
    // tick from doing what the real timer no longer could.
    if (m_auto->timer()->isActive())
        m_auto->tmrAutoBackupTimer();
}

// Rows for the bare decision, with no files or timer. Wait keeps the timer for a later check,
// StopTimer ends the checks for this run.
void TestAutoBackup::rule_data()
{
    using A = AutoBackupRule::Action;
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("action");
    // Stands for "no backup yet": it lies before any hour of the days tested.
    const QDateTime never(QDate(1970, 1, 1), QTime(0, 0));
    QTest::newRow("no settings") << -1 << -1 << never << at(16, 10, 25) << int(A::StopTimer);
    QTest::newRow("every day, past the hour") << 0 << 3 << never << at(16, 10, 25) << int(A::Backup);
    // The hour itself counts: 10:00 with hour 10 is already due, while 10:59 with hour 11 in the
    // next row still waits.
    QTest::newRow("every day, at the hour") << 0 << 10 << never << at(16, 10, 0) << int(A::Backup);
    QTest::newRow("every day, before the hour") << 0 << 11 << never << at(16, 10, 59) << int(A::Wait);
    QTest::newRow("done today after the hour") << 0 << 3 << at(16, 3, 0) << at(16, 10, 25) << int(A::StopTimer);
    // The last backup is measured against today's hour, not just the date: 2:59 lies before 3:00,
    // so one is due again, whereas 3:00 in the row above settles the day.
    QTest::newRow("today's was before the hour") << 0 << 3 << at(16, 2, 59) << at(16, 10, 25) << int(A::Backup);
    QTest::newRow("done yesterday") << 0 << 3 << at(15, 23, 0) << at(16, 10, 25) << int(A::Backup);
    QTest::newRow("Wednesday on a Wednesday") << 3 << 3 << never << at(16, 10, 25) << int(A::Backup);
    // A wrong weekday stops the timer rather than waiting, so the checks do not go on until
    // Monday.
    QTest::newRow("Monday on a Wednesday") << 1 << 3 << never << at(16, 10, 25) << int(A::StopTimer);
    QTest::newRow("Sunday on a Sunday") << 7 << 0 << never << at(20, 0, 10) << int(A::Backup);
}

void TestAutoBackup::rule()
{
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(QDateTime, last);
    QFETCH(QDateTime, now);
    QFETCH(int, action);
    QCOMPARE(int(AutoBackupRule::check(day, hour, last, now)), action);
}

// timerAtStart is the state after the settings are read, timerAfter the state after the first
// check. Only the row that is too early in the day keeps its timer.
void TestAutoBackup::firstCheck_data()
{
    QTest::addColumn<QByteArray>("ini");   // empty: no Autoback.ini
    QTest::addColumn<QDateTime>("started");
    QTest::addColumn<bool>("timerAtStart");
    QTest::addColumn<bool>("backedUp");
    QTest::addColumn<bool>("timerAfter");
    QTest::newRow("no settings file") << QByteArray() << at(16, 10, 15) << false << false << false;
    QTest::newRow("timed backup off") << autobackIni(false, 0, 3) << at(16, 10, 15) << false << false << false;
    QTest::newRow("day 0, hour 3, started 10:15") << autobackIni(true, 0, 3) << at(16, 10, 15) << true << true << false;
    QTest::newRow("before the hour") << autobackIni(true, 0, 11) << at(16, 10, 15) << true << false << true;
    QTest::newRow("already backed up today")
        << autobackIni(true, 0, 3, "2026-12-16 4:00:00") << at(16, 10, 15) << true << false << false;
    QTest::newRow("the day chosen") << autobackIni(true, 3, 9) << at(16, 10, 15) << true << true << false;
    QTest::newRow("another weekday") << autobackIni(true, 5, 3) << at(16, 10, 15) << true << false << false;
}

// Started at 10:15, the first check falls at 10:25, the time found in the archive name and in
// LastTime.
void TestAutoBackup::firstCheck()
{
    QFETCH(QByteArray, ini);
    QFETCH(QDateTime, started);
    QFETCH(bool, timerAtStart);
    QFETCH(bool, backedUp);
    QFETCH(bool, timerAfter);
    if (!ini.isEmpty())
        QVERIFY(writeFile(m_folder->file("Autoback.ini"), ini));
    start(started);
    QCOMPARE(m_auto->timer()->isActive(), timerAtStart);
    // Checked in the rows without a running timer as well, so the interval may not depend on the
    // settings.
    QCOMPARE(m_auto->timer()->interval(), 600000);
    tick();
    QCOMPARE(m_auto->timer()->isActive(), timerAfter);
    QCOMPARE(backups().size(), backedUp ? 1 : 0);
    // Holds with and without a backup: either none was made, or the move took the archive out of
    // TEMP.
    QVERIFY(waiting().isEmpty());
    QVERIFY(m_messages->texts().isEmpty());
    if (backedUp) {
        QCOMPARE(backups().first(), QString("客户资料备份(管理员20261216102500)"));
        const auto entries = readZip(m_target.filePath(backups().first()));
        QCOMPARE(entries.keys(), QStringList({"Data/a", "DezerAVE.mdb"}));
        QCOMPARE(lastTime(), QString("2026-12-16 10:25:00"));
    }
}

// The second start learns of the first backup only through LastTime in the file. Its timer runs at
// first, and the check at 14:10 finds 10:25 to be after 3:00 and stops it.
void TestAutoBackup::secondStartSameDay()
{
    QVERIFY(writeFile(m_folder->file("Autoback.ini"), autobackIni(true, 0, 3)));
    start(at(16, 10, 15));
    tick();
    QCOMPARE(backups().size(), 1);
    start(at(16, 14, 0));
    QVERIFY(m_auto->timer()->isActive());
    tick();
    QVERIFY(!m_auto->timer()->isActive());
    QCOMPARE(backups().size(), 1);
}

void TestAutoBackup::otherWeekdayNoneThatRun()
{
    // Monday chosen; started on Sunday evening, the run goes on past midnight.
    QVERIFY(writeFile(m_folder->file("Autoback.ini"), autobackIni(true, 1, 0)));
    start(at(20, 23, 40));
    tick();
    QVERIFY(!m_auto->timer()->isActive());
    // The 21st is a Monday, the day chosen, and past hour 0. A timer still running would back up
    // now, so an empty folder shows that the Sunday check ended it for this run.
    Clock::setFixed(at(21, 3, 30));
    tick();
    QVERIFY(!m_auto->timer()->isActive());
    QVERIFY(backups().isEmpty());
}

// The checks fall at 10:25, 10:35, 10:45 and 10:55. The archive made at the first is kept and only
// its move is repeated, until the folder exists at the last.
void TestAutoBackup::missingFolderRetriesTheWaitingArchive()
{
    const QString gone = m_target.filePath("云盘");
    QVERIFY(writeFile(m_folder->file("BackDir.ini"), gone.toUtf8()));
    QVERIFY(writeFile(m_folder->file("Autoback.ini"), autobackIni(true, 0, 3)));
    start(at(16, 10, 15));
    tick();
    // The move failed: the archive waits in TEMP, and the check comes again in 10 minutes.
    QCOMPARE(waiting(), QStringList({"管理员客户数据压缩备份20261216102500.zip"}));
    QVERIFY(m_auto->timer()->isActive());
    // No time is recorded for a backup that was not delivered; otherwise a new start that day
    // would take it as done.
    QCOMPARE(lastTime(), QString());
    tick();
    tick();
    QCOMPARE(waiting(), QStringList({"管理员客户数据压缩备份20261216102500.zip"}));
    QVERIFY(m_auto->timer()->isActive());
    // The folder is back: the waiting archive goes there.
    QVERIFY(QDir().mkpath(gone));
    tick();
    QVERIFY(waiting().isEmpty());
    // The final name carries the time of the successful move, 10:55, while the waiting file kept
    // 10:25 in its name.
    QCOMPARE(QDir(gone).entryList(QDir::Files | QDir::Hidden), QStringList({"客户资料备份(管理员20261216105500)"}));
    QCOMPARE(readZip(QDir(gone).filePath("客户资料备份(管理员20261216105500)")).keys(),
             QStringList({"Data/a", "DezerAVE.mdb"}));
    QVERIFY(!m_auto->timer()->isActive());
    QCOMPARE(lastTime(), QString("2026-12-16 10:55:00"));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestAutoBackup::waitingArchiveReplacedNextDay()
{
    QVERIFY(writeFile(m_folder->file("BackDir.ini"), m_target.filePath("gone").toUtf8()));
    // Hour 0 makes a backup due at any time of day, so the checks at 23:50 and at 0:00 both find
    // one due.
    QVERIFY(writeFile(m_folder->file("Autoback.ini"), autobackIni(true, 0, 0)));
    start(at(16, 23, 40));
    tick();
    QCOMPARE(waiting(), QStringList({"管理员客户数据压缩备份20261216235000.zip"}));
    tick();   // past midnight: a new day's archive in place of yesterday's
    QCOMPARE(waiting(), QStringList({"管理员客户数据压缩备份20261217000000.zip"}));
}

// The characters / : and * are dropped from the name, so 销售/一部:* becomes 销售一部 in the file name.
void TestAutoBackup::userNameKeepsToItsFolder()
{
    m_folder->logIn("1", "销售/一部:*");
    QVERIFY(writeFile(m_folder->file("Autoback.ini"), autobackIni(true, 0, 3)));
    start(at(16, 10, 15));
    tick();
    QCOMPARE(backups(), QStringList({"客户资料备份(销售一部20261216102500)"}));
    // Folders are listed too, unlike in waiting(): a slash left in the name would show up as a
    // subfolder.
    QVERIFY(QDir(m_folder->file("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

void TestAutoBackup::settingsDialog()
{
    // Works with the main window's own timer, not m_auto. Without Autoback.ini that timer must be
    // off.
    auto* main = new TFMainFrm;
    auto* timer = main->findChild<QTimer*>("tmrAutoBackup");
    QVERIFY(timer && !timer->isActive());
    {
        TFAutoBackup dialog(main);
        QCOMPARE(dialog.windowTitle(), QString("定时备份设置"));
        auto* off = dialog.findChild<QRadioButton*>("rbNotAuto");
        auto* on = dialog.findChild<QRadioButton*>("rbAutoHD");
        auto* day = dialog.findChild<QComboBox*>("cbbDay");
        auto* hour = dialog.findChild<QComboBox*>("cbbTime");
        // The state without a settings file: off, every day, 3:00, with both lists disabled until
        // the timed backup is chosen.
        QVERIFY(off->isChecked());
        QVERIFY(!day->isEnabled() && !hour->isEnabled());
        QCOMPARE(day->count(), 8);
        QCOMPARE(day->itemText(7), QString("每星期日"));
        QCOMPARE(hour->count(), 24);
        QCOMPARE(hour->currentText(), QString("3:00"));
        QCOMPARE(day->currentText(), QString("每天"));
        on->click();
        QVERIFY(day->isEnabled() && hour->isEnabled());
        // The position in each list is the value saved: 3 is Wednesday and 22 is 22:00, as read
        // back from the file below.
        day->setCurrentIndex(3);
        hour->setCurrentIndex(22);
        dialog.findChild<QPushButton*>("btnOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(m_messages->texts(), QStringList({"设置完成！"}));
    const IniFile ini(m_folder->file("Autoback.ini"));
    QVERIFY(ini.readBool("IsAuto", "IsNeedAutoHD"));
    QCOMPARE(ini.readInteger("AutoBackup", "AutoDay"), 3);
    QCOMPARE(ini.readInteger("AutoBackup", "AutoTime"), 22);
    QVERIFY(timer->isActive());   // the main window read the settings again
    {
        TFAutoBackup again(main);
        QCOMPARE(again.findChild<QComboBox*>("cbbDay")->currentText(), QString("每星期三"));
        QCOMPARE(again.findChild<QComboBox*>("cbbTime")->currentText(), QString("22:00"));
        again.findChild<QRadioButton*>("rbNotAuto")->click();
        // Closing instead of OK must drop the choice just clicked; the file is read again
        // afterwards and still says on.
        again.findChild<QPushButton*>("btnClose")->click();
    }
    QVERIFY(IniFile(m_folder->file("Autoback.ini")).readBool("IsAuto", "IsNeedAutoHD"));
    // A settings file that cannot be written is said, and the dialog stays.
    QVERIFY(QFile::remove(m_folder->file("Autoback.ini")));
    // A folder in the place of the file makes writing fail whatever rights the test runs with.
    QVERIFY(QDir().mkpath(m_folder->file("Autoback.ini")));
    {
        TFAutoBackup refused(main);
        // Shown first, since a dialog that was never shown is not visible and the check after the
        // click would say nothing.
        refused.show();
        refused.findChild<QPushButton*>("btnOK")->click();
        QVERIFY(refused.isVisible());
    }
    // Only the refusal is expected here, not the confirmation compared earlier; the test relies on
    // texts() giving what came since it was last read.
    QCOMPARE(m_messages->texts(), QStringList({"无法保存。\n\r\n\r保存出错。\r\n\r\n" + m_folder->file("Autoback.ini")}));
    delete main;
}

MOCHEL_TEST(TestAutoBackup);
#include "TestAutoBackup.moc"
