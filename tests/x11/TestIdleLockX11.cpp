// The idle lock on a real X server: the idle time of the display grows without input and drops
// after a mouse move from another client; with a short threshold the idle check locks the program;
// the three dialogs of backup and lock show every text whole.
#include "app/AppCommands.h"
#include "app/IdleLock.h"
#include "app/TFAutoBackup.h"
#include "app/TFLockMain.h"
#include "app/TFLogin.h"
#include "app/TFMainFrm.h"
#include "app/TFSelectBack.h"
#include "common/CommandRegistry.h"
#include "data/TDM_ADOConn.h"
#include "platform/IdleTime.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
bool xdotool(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

void once(std::function<bool()> cond, std::function<void()> act) { testsupport::whenTrue(cond, act); }
TFLogin* visibleLogin() { return testsupport::visibleWindow<TFLogin>(); }
} // namespace

class TestIdleLockX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void idleTimeFollowsInput();
    void idleCheckLocks();
    void dialogsShowTheirTextsWhole_data();
    void dialogsShowTheirTextsWhole();
};

void TestIdleLockX11::initTestCase() { QCOMPARE(QGuiApplication::platformName(), QString("xcb")); }

void TestIdleLockX11::idleTimeFollowsInput()
{
    const auto idle = IdleTime::create();
    QVERIFY(idle->available());
    // Gives the idle time a known starting point, whatever happened on the display before.
    QVERIFY(xdotool({"mousemove", "100", "100"}));
    QTRY_VERIFY(idle->idleSeconds() < 1);
    // 0.3 s more than the 2 s checked next, so that the check does not sit right on the boundary.
    QTest::qWait(2300);
    QVERIFY(idle->idleSeconds() >= 2);
    // A relative move shifts the pointer for certain; moving to 100, 100 again would leave it
    // where it is.
    QVERIFY(xdotool({"mousemove_relative", "5", "5"}));
    QTRY_VERIFY(idle->idleSeconds() < 1);
}

void TestIdleLockX11::idleCheckLocks()
{
    testsupport::MessageRecorder messages;
    testsupport::ProgramFolder folder;
    // Written before the main window is built. AutoMin=1 is the minute that the threshold check
    // below expects as 60 seconds.
    QVERIFY(folder.writeFile("AutoLock.ini", "[IsLock]\r\nIsNeedLock=1\r\n[AutoLock]\r\nAutoMin=1\r\n"));
    QVERIFY(folder.openDataModule());
    folder.logIn();
    // A second user, so that the unlock can be done by someone other than the user who was logged
    // in when the lock came.
    QVERIFY(QSqlQuery(DM_ADOConn->ADOConn()).exec("insert into S_User (user_id, user_name, L12) values (2, '李四', 1)"));
    AppCommands::registerCare();
    {
        // The inner block destroys the window before its commands are removed and before the
        // program folder goes away.
        TFMainFrm main;
        main.show();
        IdleLock* lock = main.idleLock();
        QVERIFY(lock->idleAvailable());
        QCOMPARE(lock->thresholdSeconds(), 60u);
        // The test's own threshold and check interval, in place of a minute and 70 s.
        lock->setThresholdSeconds(2);
        lock->timer()->setInterval(200);
        // Input just before the wait, so that the 2 seconds are counted from here.
        QVERIFY(xdotool({"mousemove", "200", "200"}));

        // The first two start at the values that would fail the test, so a step that never ran
        // cannot pass for a locked window.
        struct Seen {
            bool mainVisible = true, itemsEnabled = true, cameBack = false, done = false;
        } seen;
        // The steps are armed here and run later from the event loop: the first login window is
        // left through BB_exit, a new one has to appear, and the second user logs in there.
        once([&] { return main.locked() && visibleLogin(); }, [&] {
            seen.mainVisible = main.isVisible();
            seen.itemsEnabled = main.findChild<QAction*>("N_LockMain")->isEnabled();
            // A QPointer turns null when the window is destroyed, which is how the next condition
            // tells a new login window from the first one.
            QPointer<TFLogin> first = visibleLogin();
            // Armed before BB_exit is clicked below, so that the wait is in place when the next
            // window comes. The condition copies first, because the local variable is gone by the
            // time it is tested.
            once([first] { return first.isNull() && visibleLogin(); }, [&] {
                seen.cameBack = true;
                TFLogin* second = visibleLogin();
                auto* users = second->findChild<QComboBox*>("DBLCB_user");
                users->setCurrentIndex(users->findText("李四"));
                // Without fresh input the idle time would still be above 2 seconds, and the check
                // 200 ms later would lock the window again.
                xdotool({"mousemove_relative", "3", "3"});   // the user at the keyboard again
                second->findChild<QPushButton*>("BB_OK")->click();
                seen.done = true;
            });
            first->findChild<QPushButton*>("BB_exit")->click();
        });
        // Keeps the event loop running, and with it the idle check and both steps, for up to 20
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(seen.done, 20000);
        QVERIFY(!seen.mainVisible);
        QVERIFY(!seen.itemsEnabled);
        QVERIFY(seen.cameBack);
        // Polled, since the lock may be lifted only after the click on BB_OK has returned.
        QTRY_VERIFY(!main.locked());
        QVERIFY(main.isVisible());
        QVERIFY(lock->timer()->isActive());
        QCOMPARE(DM_ADOConn->GetLogUserName(), QString("李四"));
        QVERIFY(!main.findChild<QAction*>("N_backDB")->isVisible());
        lock->timer()->stop();
    }
    // The registry belongs to the whole process, so the commands would otherwise still be there
    // for the tests that run after this one.
    for (const char* name : {"backup", "restore", "refreshOutbox", "TFLockSetup", "lockNow", "unlock"})
        CommandRegistry::remove(QLatin1String(name));
}

void TestIdleLockX11::dialogsShowTheirTextsWhole_data()
{
    // Holds the name that the test picks the dialog by; a name other than the first two builds
    // TFLockMain.
    QTest::addColumn<QString>("dialog");
    QTest::newRow("请选择数据库备份方式") << "TFSelectBack";
    QTest::newRow("定时备份设置") << "TFAutoBackup";
    QTest::newRow("锁定界面设置") << "TFLockMain";
}

void TestIdleLockX11::dialogsShowTheirTextsWhole()
{
    QFETCH(QString, dialog);
    testsupport::ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    folder.logIn();
    std::unique_ptr<QDialog> d;
    if (dialog == "TFSelectBack")
        d = std::make_unique<TFSelectBack>(nullptr, TFSelectBack::BackFlag());
    else if (dialog == "TFAutoBackup")
        d = std::make_unique<TFAutoBackup>();
    else
        d = std::make_unique<TFLockMain>(true);
    d->show();
    // Sizes are compared only after this point, as the layout gives the widgets their final width
    // when the window is shown.
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    // The text is measured as a single line, so a label that wraps its text has to be wide enough
    // for all of it in one line.
    for (QLabel* label : d->findChildren<QLabel*>())
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                 qPrintable(label->text()));
    // The size hint includes the frame and padding of the style, so the button has to be wider
    // than its bare text.
    for (QAbstractButton* button : d->findChildren<QAbstractButton*>())
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
    // QFontInfo reports the font really in use, which can differ from the one asked for.
    for (QWidget* w : d->findChildren<QWidget*>())
        if (w->isVisible())
            QVERIFY2(QFontInfo(w->font()).pixelSize() >= 12, qPrintable(w->objectName()));
    // Pictures are saved only if the variable names a folder. The folder has to exist, as save()
    // does not create it, and a failed save does not fail the test.
    const QString shots = qEnvironmentVariable("MOCHEL_SCREENSHOTS");
    if (!shots.isEmpty())
        d->grab().save(QDir(shots).filePath(dialog + ".png"));
}

MOCHEL_TEST(TestIdleLockX11);
#include "TestIdleLockX11.moc"
