// The lock of the interface from the tray menu, under the offscreen platform (no tray, no idle
// time): what hides, what the log-in dialog asks, who the user is afterwards; and the settings
// dialog of the idle lock.
#include "BackupFixture.h"

#include "app/AppCommands.h"
#include "app/IdleLock.h"
#include "app/TFLockMain.h"
#include "app/TFLogin.h"
#include "app/TFMainFrm.h"
#include "app/myImage1.h"
#include "calendar/TFNoticeWin.h"
#include "common/CommandRegistry.h"
#include "common/UiLock.h"
#include "data/TDM_ADOConn.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace backuptest;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;
using testsupport::whenShown;

namespace {
// cleanupTestCase() takes these names out of CommandRegistry one by one. A command that
// registerCare() adds but this list lacks would stay registered after the class has finished.
const QStringList kCareCommands = {"backup", "restore", "refreshOutbox", "TFLockSetup", "lockNow", "unlock"};

// Works on the data module's connection, so it needs openDataModule() first. It hands back success
// instead of checking it, and the caller wraps it in QVERIFY.
bool exec(const QString& sql)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    return q.exec(sql);
}

// Icons cannot be compared directly, so both sides are rendered at 16 pixels and compared as
// images. The expected picture goes through a QIcon too, so both take the same scaling path.
bool trayShows(TFMainFrm* main, const char* picture)
{
    return main->trayIcon()->icon().pixmap(16).toImage()
        == QIcon(myImage1::LoadPngResource(QLatin1String(picture))).pixmap(16).toImage();
}

// The pollers of a test go with its scope.
QObject* g_scope = nullptr;
// The callbacks capture locals of the test by reference, so a poller must not run after the test
// has returned. It hangs on g_scope, which cleanup() deletes before anything else, even when a
// failed check ended the test early.
void once(std::function<bool()> cond, std::function<void()> act) { testsupport::whenTrue(cond, act, g_scope); }
TFLogin* visibleLogin() { return testsupport::visibleWindow<TFLogin>(); }
} // namespace

// init() supplies a fresh program folder, a logged-in user and a second user, 李四. The tests then
// build the main window themselves, because some need a settings file or registry values in place
// first. The answer to a log-in dialog is arranged with once() before the command that locks is
// triggered, since that dialog may hold control until it is answered. cleanup() takes everything
// down in the reverse direction: pollers, windows, registry values, folder.
class TestIdleLock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void lockHidesEverythingUntilSomeoneLogsIn();
    void unlockAsksForTheRememberedPassword();
    void exitWhileLockedOffersNoBackup();
    void lockSettings_data();
    void lockSettings();

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    // Created inside the tests and deleted in cleanup(), so it also goes when a failed check
    // returns early.
    TFMainFrm* m_main = nullptr;
};

void TestIdleLock::initTestCase()
{
    AppCommands::registerCare();
    // As in the program, hiding the last window ends nothing. A quit that an earlier test left
    // (its last window closed) would end every dialog's loop at once: one run of the main loop
    // clears it.
    QApplication::setQuitOnLastWindowClosed(false);
    // The quit is queued before exec() starts, so the loop makes its round and returns instead of
    // waiting for ever.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

void TestIdleLock::cleanupTestCase()
{
    // This setting is global to the process, so Qt's default is put back for whatever runs next.
    QApplication::setQuitOnLastWindowClosed(true);
    for (const QString& name : kCareCommands)
        CommandRegistry::remove(name);
}

void TestIdleLock::init()
{
    // Windows other tests left behind would pass for ours.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w))
            delete w;
    g_scope = new QObject;
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    // A second user, without the backup right.
    QVERIFY(exec("insert into S_User (user_id, user_name, L12) values (2, '李四', 1)"));
}

void TestIdleLock::cleanup()
{
    delete g_scope;
    g_scope = nullptr;
    // The windows go before m_folder.reset(), because they may still use the database and files of
    // the program folder.
    delete m_main;
    m_main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) || qobject_cast<TFNoticeWin*>(w))
            delete w;
    // The loop above may have deleted the window this global names. Clearing it lets the next test
    // start without a notice window.
    FNoticeWin = nullptr;
    Registry key = Registry::programKey();
    // unlockAsksForTheRememberedPassword() writes both values. Left behind, they would preset the
    // log-in dialogs of later tests.
    key.deleteValue("Info1");
    key.deleteValue("Info2");
    m_folder.reset();
    m_messages.reset();
}

// The whole scene plays inside editor.exec(). A zero timer types into the editor and locks, one
// poller inspects the first log-in and leaves it with the exit button, a nested poller logs in as
// 李四 in the second, and the last one accepts the editor once it is visible again. Findings are
// gathered in `seen` and checked after exec(), because a QVERIFY that fails in a lambda returns
// from the lambda and not from the test.
void TestIdleLock::lockHidesEverythingUntilSomeoneLogsIn()
{
    // Has to exist before the main window is built, which starts the idle timer from it. AutoMin=5
    // gives the threshold of 5 * 60 = 300 seconds checked below.
    QVERIFY(writeFile(m_folder->file("AutoLock.ini"), "[IsLock]\r\nIsNeedLock=1\r\n[AutoLock]\r\nAutoMin=5\r\n"));
    m_main = new TFMainFrm;
    m_main->show();
    QTimer* tmrIdle = m_main->findChild<QTimer*>("tmrIdle");
    QVERIFY(tmrIdle->isActive());
    QCOMPARE(tmrIdle->interval(), 70000);
    QCOMPARE(m_main->idleLock()->thresholdSeconds(), 300u);
    QWidget other;   // another window of the program
    other.setWindowTitle("客户资料查询");
    other.show();
    FNoticeWin = new TFNoticeWin;
    FNoticeWin->show();
    // Turns null when the window is really destroyed, whereas a null FNoticeWin shows just that
    // the global was cleared. Destruction may come later than the lock, hence the QTRY_VERIFY on
    // it further down.
    QPointer<TFNoticeWin> notice = FNoticeWin;

    // The user is typing into a dialog when the lock comes.
    QDialog editor;
    auto* field = new QLineEdit(&editor);
    // The initial values are the opposite of what is expected, so a step that never ran fails its
    // check. The exception is trayShowedMain, which starts at its expected value and relies on
    // cameBack to show that the steps ran.
    struct Seen {
        bool mainVisible = true, editorVisible = true, otherVisible = true, noticeFreed = false;
        bool itemsEnabled = true, lockedTray = false, uiLocked = false, trayShowedMain = false;
        bool cameBack = false;
        QString passwordAtFirst = "x";
    } seen;
    QTimer::singleShot(0, this, [&] {
        field->insert("没保存的字");
        once([&] { return m_main->locked() && visibleLogin(); }, [&] {
            QPointer<TFLogin> first = visibleLogin();
            seen.mainVisible = m_main->isVisible();
            seen.editorVisible = editor.isVisible();
            seen.otherVisible = other.isVisible();
            seen.noticeFreed = FNoticeWin == nullptr;
            seen.itemsEnabled = m_main->findChild<QAction*>("N_LockMain")->isEnabled()
                || m_main->findChild<QAction*>("N_LockSetup")->isEnabled();
            seen.lockedTray = trayShows(m_main, "TRAYLOCKED");
            seen.uiLocked = isUserInterfaceLocked() && m_main->locked();
            seen.passwordAtFirst = first->findChild<QLineEdit*>("Epass")->text();
            // The tray icon while the log-in is up does nothing.
            m_main->CoolTrayIcon1Click();
            seen.trayShowedMain = m_main->isVisible();
            // Waits for the first dialog to be destroyed, so the same window cannot be taken for
            // the second one. `first` is captured by value because the enclosing lambda has
            // returned by the time the condition is asked again.
            once([first] { return first.isNull() && visibleLogin(); }, [&] {
                seen.cameBack = true;
                TFLogin* second = visibleLogin();
                auto* users = second->findChild<QComboBox*>("DBLCB_user");
                users->setCurrentIndex(users->findText("李四"));
                second->findChild<QPushButton*>("BB_OK")->click();
            });
            first->findChild<QPushButton*>("BB_exit")->click();
        });
        QVERIFY(trigger(m_main, "N_LockMain"));
    });
    // Hiding a QDialog in the ordinary way ends its exec() with Rejected. The Accepted checked
    // below therefore also shows that the editor's loop went on running while the lock kept it out
    // of sight.
    once([&] { return seen.cameBack && !m_main->locked() && editor.isVisible(); }, [&] { editor.accept(); });
    const int result = editor.exec();

    QVERIFY(!seen.mainVisible);
    QVERIFY(!seen.editorVisible);
    QVERIFY(!seen.otherVisible);
    QVERIFY(seen.noticeFreed);
    QVERIFY(!seen.itemsEnabled);
    QVERIFY(seen.lockedTray);
    QVERIFY(seen.uiLocked);
    QCOMPARE(seen.passwordAtFirst, QString());
    QVERIFY(!seen.trayShowedMain);
    QVERIFY(seen.cameBack);
    QTRY_VERIFY(notice.isNull());
    // The dialog kept what was typed and its own result; everything is back, for the new user.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(field->text(), QString("没保存的字"));
    QVERIFY(m_main->isVisible());
    QVERIFY(other.isVisible());
    QVERIFY(trayShows(m_main, "TRAY"));
    QVERIFY(m_main->findChild<QAction*>("N_LockMain")->isEnabled());
    QVERIFY(m_main->findChild<QAction*>("N_LockSetup")->isEnabled());
    QVERIFY(tmrIdle->isActive());   // it ran before the lock
    QCOMPARE(DM_ADOConn->GetLogUserName(), QString("李四"));
    QCOMPARE(m_main->statusBar()->findChild<QLabel*>("SB_Main1")->text(), QString("登录用户：李四"));
    // init() gave 李四 the value 1 in L12, which withholds the backup right, so the menu entry has
    // to vanish when the rights of the new user are applied.
    QVERIFY(!m_main->findChild<QAction*>("N_backDB")->isVisible());
    QVERIFY(m_messages->texts().isEmpty());
}

// The registry names user 2 as remembered. The lock dialog takes over the name and the check mark
// but leaves the password empty. OK still succeeds, as 李四 was inserted without a password.
void TestIdleLock::unlockAsksForTheRememberedPassword()
{
    Registry key = Registry::programKey();
    QVERIFY(key.writeString("Info1", TFLogin::rememberedMarker()));
    QVERIFY(key.writeString("Info2", "2"));
    m_main = new TFMainFrm;
    m_main->show();
    QString password = "x";
    bool remembered = false;
    QString user;
    once([&] { return m_main->locked() && visibleLogin(); }, [&] {
        TFLogin* login = visibleLogin();
        password = login->findChild<QLineEdit*>("Epass")->text();
        remembered = login->findChild<QCheckBox*>("cbAutoLog")->isChecked();
        user = login->findChild<QComboBox*>("DBLCB_user")->currentText();
        login->findChild<QPushButton*>("BB_OK")->click();
    });
    QVERIFY(trigger(m_main, "N_LockMain"));
    QTRY_VERIFY(!m_main->locked());
    QCOMPARE(password, QString());
    QVERIFY(remembered);
    QCOMPARE(user, QString("李四"));
    // The remembered log-in stays as it was.
    QCOMPARE(key.readString("Info1"), TFLogin::rememberedMarker());
    QCOMPARE(key.readString("Info2"), QString("2"));
}

void TestIdleLock::exitWhileLockedOffersNoBackup()
{
    m_main = new TFMainFrm;
    m_main->setIsNeedSave(true);
    // Sets the locked state directly, so no log-in dialog comes up to be answered.
    m_main->setLocked(true);
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_main, "NTrayExit"));
    // An offer to back up would appear as a second text, so the exact list proves that just the
    // exit question was asked.
    QCOMPARE(m_messages->texts(), QStringList({"确定要退出吗？"}));
    QVERIFY(m_main->exitFlag());
}

void TestIdleLock::lockSettings_data()
{
    QTest::addColumn<bool>("lock");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("storedMinutes");
    QTest::addColumn<bool>("timerOn");
    QTest::addColumn<uint>("threshold");
    // The desktop cannot report idle time here, so the message warns of it, yet the choice is
    // stored and the timer runs: 5 minutes become 300 seconds.
    QTest::newRow("lock after 5 minutes")
        << true << 5 << "当前桌面无法读取空闲时间，不能自动锁定界面。" << 5 << true << 300u;
    // With locking off, the 5 typed into the box is dropped and the 7 from the file stays. The
    // threshold then reads 360000 seconds, that is 100 hours.
    QTest::newRow("no lock keeps the minutes") << false << 5 << "设置完成！" << 7 << false << 360000u;
}

void TestIdleLock::lockSettings()
{
    QFETCH(bool, lock);
    QFETCH(int, minutes);
    QFETCH(QString, message);
    QFETCH(int, storedMinutes);
    QFETCH(bool, timerOn);
    QFETCH(uint, threshold);
    m_main = new TFMainFrm;
    QTimer* tmrIdle = m_main->findChild<QTimer*>("tmrIdle");
    QVERIFY(!tmrIdle->isActive());   // no AutoLock.ini
    // Written after the main window was built, so the 7 in the spin box shows that the dialog
    // reads the file when it opens. The missing IsNeedLock counts as no lock.
    QVERIFY(writeFile(m_folder->file("AutoLock.ini"), "[AutoLock]\r\nAutoMin=7\r\n"));
    whenShown<TFLockMain>([&](TFLockMain* d) {
        QCOMPARE(d->windowTitle(), QString("锁定界面设置"));
        QVERIFY(d->findChild<QRadioButton*>("rbNotLock")->isChecked());
        QCOMPARE(d->findChild<QSpinBox*>("SE_Lock")->value(), 7);
        QCOMPARE(d->findChild<QSpinBox*>("SE_Lock")->maximum(), 9999);
        d->findChild<QRadioButton*>(lock ? "rbLock" : "rbNotLock")->click();
        d->findChild<QSpinBox*>("SE_Lock")->setValue(minutes);
        d->findChild<QPushButton*>("btnOK")->click();
    });
    QVERIFY(trigger(m_main, "N_LockSetup"));
    QCOMPARE(m_messages->texts(), QStringList({message}));
    const IniFile ini(m_folder->file("AutoLock.ini"));
    QCOMPARE(ini.readBool("IsLock", "IsNeedLock"), lock);
    QCOMPARE(ini.readInteger("AutoLock", "AutoMin"), storedMinutes);
    QCOMPARE(tmrIdle->isActive(), timerOn);
    QCOMPARE(m_main->idleLock()->thresholdSeconds(), threshold);
    // Locking at once still works where the idle time cannot be read.
    bool lockedThen = false;
    once([&] { return m_main->locked() && visibleLogin(); }, [&] {
        lockedThen = m_main->locked();
        visibleLogin()->findChild<QPushButton*>("BB_OK")->click();
    });
    QVERIFY(trigger(m_main, "N_LockMain"));
    QTRY_VERIFY(lockedThen);
    QTRY_VERIFY(!m_main->locked());
    // Unlocking puts the timer back as it was before the lock: running in the first row, still
    // stopped in the second.
    QCOMPARE(tmrIdle->isActive(), timerOn);
}

MOCHEL_TEST(TestIdleLock);
#include "TestIdleLock.moc"
