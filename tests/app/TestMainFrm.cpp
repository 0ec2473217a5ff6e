// The main window driven as a user would: tiles, menus, the tray, hiding and the exit flow.
#include "common/CommandRegistry.h"
#include "common/ReminderHold.h"
#include "app/TFEditComapny.h"
#include "app/TFabout.h"
#include "app/TFMainFrm.h"
#include "app/myImage1.h"
#include "app/MakerInfo.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "support/FakeOpener.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <csignal>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;

namespace {
// One recorded command call. The value of dealing is taken while the command runs, because the
// hold on reminders is expected to be gone again by the time the click or RunCommand returns.
struct Call {
    QString name;
    QVariantMap args;
    bool dealing = false;
};

// Registers a recording command under each name, so the test sees what the window asked for.
class FakeCommands {
public:
    // Registration happens on construction, so a test creates this object before it clicks
    // anything. The registered lambdas point back at this object, which therefore has to outlive
    // the calls it records.
    explicit FakeCommands(const QStringList& names) : m_names(names)
    {
        // The name is captured by value: the list passed in is often a temporary that is gone once
        // the constructor ends.
        for (const QString& n : names)
            CommandRegistry::add(n, [this, n](QWidget*, const QVariantMap& args) {
                calls.push_back({n, args, ReminderHold::dealing()});
            });
    }
    // Takes the names out of the registry again, so no lambda with a dangling this is left for the
    // next test, and a name faked in one test counts as not installed in another.
    ~FakeCommands()
    {
        for (const QString& n : m_names)
            CommandRegistry::remove(n);
    }
    QVector<Call> calls;

private:
    QStringList m_names;
};

// Sends the press and the release straight to the widget, at its centre. The widget must exist,
// since its rectangle is read without a check.
void clickWidget(QWidget* w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
}

// Runs one statement on the data module's own connection, so the window sees the change. It needs
// the data module that init() opens, and returns false when the statement fails, which the tests
// turn into a failure with QVERIFY.
bool exec(const QString& sql)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    return q.exec(sql);
}
} // namespace

// Each test builds its own window after init() has opened a fresh program folder and logged in.
// The window is not built in init() because rights, files, hooks, fake commands or the clock often
// have to be set first. The checks then go through what a user would notice: widgets found by
// object name, recorded messages, recorded commands and recorded links.
class TestMainFrm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionAndStatus();
    void commandTable_data();
    void commandTable();
    void commandNotInstalled();
    void makerLinks();
    void sectionsAndTiles();
    void otherSectionsRefused();
    void smsSectionWithoutRight();
    void rightsHideMenus();
    void closeHidesAndStays();
    void exitFlow_data();
    void exitFlow();
    void runningSendAsksFirst_data();
    void runningSendAsksFirst();
    void sessionEndClosesWithoutQuestions();
    void sigtermEndsTheSession();
    void defaultClass_data();
    void defaultClass();
    void newCustomerHotKey();
    void helpStripToggle();
    void helpStripChoiceNotKept();
    void missingTilePictures();
    void aboutBox();
    void linkWithoutBrowser_data();
    void linkWithoutBrowser();
    void companyDialog();
    void hotKeysUnavailableOffscreen();
    void countersOnTheWindow();
    void counterOpensPresetList();

private:
    // Holds the files and database the window works on, so it is released after the window.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    // Owned by hand: the test creates it and cleanup() deletes it. A test that deletes it early
    // has to assign a new window, as helpStripToggle does.
    TFMainFrm* m_main = nullptr;
    // Counts applicationEnding signals in the tests that connect to it, so a second signal would
    // show up as 2 and not pass for one.
    int m_ended = 0;
};

// The recorder and the link recording come first, so that nothing in the later steps can open a
// real message box or browser. The log-in needs the data module to be open.
void TestMainFrm::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    Shell::setRecording(true);
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
}

// Also runs after a failed check, when the test function returned early. The window goes first,
// while the folder and the message recorder it may still use are alive.
void TestMainFrm::cleanup()
{
    m_ended = 0;
    delete m_main;
    m_main = nullptr;
    // Dialogs that had the window as parent were deleted with it; this removes top-level dialogs
    // that are still left, so the next test does not meet them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w))
            delete w;
    m_folder.reset();
    m_messages.reset();
    Shell::setRecording(false);
    // The hooks are static and outlive the window. In the send tests they refer to local variables
    // of the test function, so they must not stay set for the next window.
    TFMainFrm::setSendHooks({}, {});
}

void TestMainFrm::captionAndStatus()
{
    m_main = new TFMainFrm;
    QCOMPARE(m_main->windowTitle(), QString("墨橙客管理软件电销版4.5"));
    QCOMPARE(m_main->findChild<QLabel*>("AALTitle")->text(), QString("我的公司"));
    QCOMPARE(m_main->findChild<QLabel*>("SB_Main1")->text(), QString("登录用户：管理员"));
    QCOMPARE(m_main->findChild<QLabel*>("SB_Main0")->text(), QString("正在初始化相关端口......"));
    QCOMPARE(m_main->getUserName(), QString("管理员"));
    QCOMPARE(TFMainFrm::getTitleStr(), QString());
    QVERIFY(!myImage1::LoadPngResource("A101").isNull());
    QVERIFY(!myImage1::LoadPngResource("a101enter").isNull());   // names without case
}

// The first digit of a tag is its section: 106 / 100 gives section 1 and 201 / 100 gives section
// 2. Tag 701 is run by number instead of through a tile.
void TestMainFrm::commandTable_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::newRow("101") << 101 << "TFManPerson" << "客户资料维护";
    QTest::newRow("102") << 102 << "TFSearchPerson" << "客户资料查询";
    QTest::newRow("103") << 103 << "TFSearchHistory" << "查询客户交流记录";
    QTest::newRow("104") << 104 << "TFStateCustomType" << "客户类型统计";
    QTest::newRow("105") << 105 << "TFCompanyUser" << "按企业分类";
    QTest::newRow("106") << 106 << "TFSearchTel" << "来去电查询";
    QTest::newRow("107") << 107 << "TFManContact" << "客户分类设置";
    QTest::newRow("201") << 201 << "TFSendOneSms" << "单条发送短信";
    QTest::newRow("202") << 202 << "TFGroupSend" << "按组群发短信";
    QTest::newRow("203") << 203 << "TFRecieveSms" << "已收短信";
    QTest::newRow("204") << 204 << "TFLogQry" << "已发短信";
    QTest::newRow("205") << 205 << "TFDownFlexSms" << "下载短信息";
    QTest::newRow("206") << 206 << "TFManSmsLib" << "短信库";
    QTest::newRow("207") << 207 << "TFTxtSms" << "导入号码群发短信";
    QTest::newRow("701") << 701 << "TFComSetup" << "通讯设置";
}

void TestMainFrm::commandTable()
{
    QFETCH(int, tag);
    QFETCH(QString, form);
    QFETCH(QString, caption);
    // Just the form of this row is registered. If the tag led to another form, that form would be
    // missing here and the list of calls would stay empty.
    FakeCommands commands({form});
    m_main = new TFMainFrm;
    m_main->show();
    if (tag < 700) {
        // Through the tile as the user clicks it.
        m_main->ShowSection(tag / 100);
        auto* picture = m_main->findChild<myImage1*>(QString("imgTile%1").arg(tag));
        QVERIFY(picture);
        clickWidget(picture);
    } else {
        m_main->RunCommand(tag);
    }
    QCOMPARE(commands.calls.size(), 1);
    QCOMPARE(commands.calls[0].args.value("caption").toString(), caption);
    QVERIFY(commands.calls[0].dealing);   // reminders are held back while the form is open
    // Checked again after the click has returned: the hold must end with the command, or reminders
    // would stay silent from then on.
    QVERIFY(!ReminderHold::dealing());
    QVERIFY(m_messages->texts().isEmpty());
}

void TestMainFrm::commandNotInstalled()
{
    m_main = new TFMainFrm;
    // Guards the premise of the test: with the command registered, the menu item would run it and
    // no message would appear.
    QVERIFY(!CommandRegistry::has("TFManUserRight"));
    QVERIFY(trigger(m_main, "N_UserRight"));
    QCOMPARE(m_messages->texts(), QStringList({CommandRegistry::notInstalledText("管理用户权限")}));
}

void TestMainFrm::makerLinks()
{
    m_main = new TFMainFrm;
    m_main->RunCommand(704);
    m_main->RunCommand(705);
    m_main->RunCommand(706);
    // The help buttons of other windows reach the maker's pages through the same way.
    MakerInfo::openPage(nullptr, QStringLiteral("dialf1help.htm"));
    // Recording keeps the links from being opened and stores them in call order: 0 to 2 are the
    // three commands, 3 is the help page opened without a parent window.
    const auto calls = Shell::takeCalls();
    QCOMPARE(calls.size(), 4);
    QVERIFY(calls[3].target.endsWith("/dialf1help.htm"));
    QVERIFY(calls[0].target.endsWith("/wifimobile.htm"));
    QVERIFY(calls[1].target.endsWith("/wxgh.htm"));
    QVERIFY(calls[2].target.endsWith("/exportexcel.htm"));
    QVERIFY(calls[0].target.startsWith("http"));
}

void TestMainFrm::sectionsAndTiles()
{
    m_main = new TFMainFrm;
    m_main->show();
    auto* custom = m_main->findChild<myImage1*>("imgbtncustom");
    auto* sms = m_main->findChild<myImage1*>("imgbtnsms");
    clickWidget(custom);
    QCOMPARE(custom->tag(), 2);
    QCOMPARE(custom->pictureName(), QString("CUSTOMCLICK"));
    // Tag 106 is the sixth tile, index 5, so it lies in row 5 / 4 = 1 and column 5 % 4 = 1. That
    // gives x = 144 + 48 = 192 and y = 118 + 32 = 150.
    auto* tile = m_main->findChild<myImage1*>("imgTile106");
    QVERIFY(tile);
    // Four tiles a row, 144 pixels apart, rows 118 apart.
    QCOMPARE(tile->pos(), QPoint(144 * 1 + 48, 118 * 1 + 32));
    auto* caption = m_main->findChild<QLabel*>("lblTile106");
    // The caption is centred on x = 144 + 80 = 224 and starts 8 pixels further left for each of
    // its five characters: 224 - 40 = 184. Its y is 118 + 102 = 220.
    QCOMPARE(caption->pos(), QPoint(144 * 1 + 80 - 8 * 5, 118 * 1 + 102));
    // The pattern matches the tile pictures by object name and leaves out the section buttons,
    // which are of the same type. Section 1 has the tags 101 to 107.
    QCOMPARE(m_main->findChildren<myImage1*>(QRegularExpression("^imgTile")).size(), 7);

    // Hovering swaps the picture and colours the caption.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The event is sent directly, without a real pointer, and sendEvent returns after it has been
    // handled, so the picture can be compared at once.
    QApplication::sendEvent(tile, &enter);
    QCOMPARE(tile->pictureName(), QString("A106ENTER"));
    QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(2, 85, 198));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    QCOMPARE(tile->pictureName(), QString("A106"));

    // Choosing another section resets the old button and takes the old tiles out of the window.
    // findChild would still find a hidden tile, so the null result below means it is gone, and the
    // pointers to tile 106 and its caption must not be used after this click.
    clickWidget(sms);
    QCOMPARE(custom->tag(), 0);
    QCOMPARE(custom->pictureName(), QString("CUSTOM"));
    QCOMPARE(sms->pictureName(), QString("SMSCLICK"));
    QVERIFY(!m_main->findChild<myImage1*>("imgTile106"));
    QVERIFY(m_main->findChild<myImage1*>("imgTile207"));
}

void TestMainFrm::otherSectionsRefused()
{
    m_main = new TFMainFrm;
    m_main->show();
    // Opens the customer section first, so there are tiles whose staying can be checked after each
    // refusal.
    clickWidget(m_main->findChild<myImage1*>("imgbtncustom"));
    for (const char* name : {"imgbtnjxc", "imgbtnpayout", "imgbtnother"}) {
        auto* tile = m_main->findChild<myImage1*>(name);
        clickWidget(tile);
        QCOMPARE(tile->tag(), 2);
        QVERIFY(tile->pictureName().endsWith("CLICK"));
        // The recorder hands out each message once, so every round of the loop expects exactly one
        // message, not a growing list.
        QCOMPARE(m_messages->texts(), QStringList({"电销版无该功能。"}));
        QVERIFY(m_main->findChild<myImage1*>("imgTile101"));   // the previous tiles stay
    }
}

void TestMainFrm::smsSectionWithoutRight()
{
    QVERIFY(exec("update S_User set L5 = 1"));
    // init() has already logged in with the old rights, so the test logs in again after changing
    // the user's row and before it builds the window.
    m_folder->logIn();
    // The command is registered although it must not run: an empty list then shows that the
    // disabled tile refused the click, not that the command was missing.
    FakeCommands commands({"TFSendOneSms"});
    m_main = new TFMainFrm;
    m_main->show();
    m_main->ShowSection(2);
    auto* tile = m_main->findChild<myImage1*>("imgTile201");
    QVERIFY(!tile->isEnabled());
    clickWidget(tile);
    QVERIFY(commands.calls.isEmpty());
}

void TestMainFrm::rightsHideMenus()
{
    // A 1 in these columns withholds a right. Together the two hide backup, restore and user
    // rights, while changing the password stays available.
    QVERIFY(exec("update S_User set L11 = 1, L12 = 1"));
    m_folder->logIn();
    m_main = new TFMainFrm;
    QVERIFY(!m_main->findChild<QAction*>("N_backDB")->isVisible());
    QVERIFY(!m_main->findChild<QAction*>("N_restoreDB")->isVisible());
    QVERIFY(!m_main->findChild<QAction*>("N_UserRight")->isVisible());
    QVERIFY(m_main->findChild<QAction*>("N_changePass")->isVisible());
}

void TestMainFrm::closeHidesAndStays()
{
    m_main = new TFMainFrm;
    m_main->show();
    // close() returns false when the window refuses the close event, which is how the close box
    // leaves the program running.
    QVERIFY(!m_main->close());
    // Both outcomes are accepted, hidden or minimised, but the exit flag must stay unset in either
    // case.
    QVERIFY(!m_main->isVisible() || m_main->isMinimized());
    QVERIFY(!m_main->exitFlag());
    // The tray brings it back.
    m_main->CoolTrayIcon1Click();
    QVERIFY(m_main->isVisible());
    QVERIFY(!m_main->isMinimized());
}

// The answers are given in the order of the questions: first whether to exit, then whether to back
// up. The backup is offered when data has changed and the user holds the right to it, so the last
// row has changed data but just one question.
void TestMainFrm::exitFlow_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("backupWithheld");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("backupRun");
    QTest::addColumn<bool>("exits");
    QTest::newRow("no") << "no" << true << false << 1 << false << false;
    QTest::newRow("yes, nothing changed") << "yes" << false << false << 1 << false << true;
    QTest::newRow("yes, changed, backup yes") << "yes,yes" << true << false << 2 << true << true;
    QTest::newRow("yes, changed, backup no") << "yes,no" << true << false << 2 << false << true;
    QTest::newRow("yes, changed, no backup right") << "yes" << true << true << 1 << false << true;
}

void TestMainFrm::exitFlow()
{
    QFETCH(QString, answers);
    QFETCH(bool, changed);
    QFETCH(bool, backupWithheld);
    QFETCH(int, questions);
    QFETCH(bool, backupRun);
    QFETCH(bool, exits);
    if (backupWithheld) {
        QVERIFY(exec("update S_User set L12 = 1"));
        m_folder->logIn();
    }
    FakeCommands commands({"backup"});
    m_main = new TFMainFrm;
    connect(m_main, &TFMainFrm::applicationEnding, this, [this] { ++m_ended; });
    m_main->show();
    m_main->setIsNeedSave(changed);
    // The answers are queued before the menu item is triggered, because the questions are asked
    // and answered inside that one call.
    for (const QString& a : answers.split(','))
        m_messages->answer(a == "yes" ? QMessageBox::Yes : QMessageBox::No);
    QVERIFY(trigger(m_main, "N_exit"));
    const QStringList shown = m_messages->texts();
    QCOMPARE(shown.size(), questions);
    QCOMPARE(shown.first(), QString("确定要退出吗？"));
    if (questions > 1)
        QCOMPARE(shown[1], QString("客户资料已变更，现在进行备份吗？\r\n(强烈建议养成定期备份到安全地方的习惯！)"));
    QCOMPARE(commands.calls.size(), backupRun ? 1 : 0);
    QCOMPARE(m_main->exitFlag(), exits);
    // The hold has to end on each path, also when the user answered no and goes on working.
    QVERIFY(!ReminderHold::dealing());
    if (exits) {
        QVERIFY(!m_main->isVisible());
        QCOMPARE(m_ended, 1);   // the close went through: the application ends
    }
}

void TestMainFrm::runningSendAsksFirst_data()
{
    QTest::addColumn<bool>("exitFlag");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("stopped");
    // In this row yes stops the send, yet the window still refuses to close, because the close box
    // does not end the program.
    QTest::newRow("close box, yes stops the send, stays in tray") << false << "yes" << true;
    QTest::newRow("close box, no") << false << "no" << false;
    QTest::newRow("exit, no keeps running") << true << "no" << false;
}

void TestMainFrm::runningSendAsksFirst()
{
    QFETCH(bool, exitFlag);
    QFETCH(QString, answer);
    QFETCH(bool, stopped);
    bool running = true;
    bool stopCalled = false;
    // The stop hook also clears running, so the window finds the send finished if it asks again.
    TFMainFrm::setSendHooks([&] { return running; }, [&] {
        stopCalled = true;
        running = false;
    });
    m_main = new TFMainFrm;
    m_main->show();
    // The exit path asks its own question before the one about the running send, so its yes has to
    // be queued first. The close box goes straight to the second question.
    if (exitFlag)
        m_messages->answer(QMessageBox::Yes);   // "确定要退出吗？"
    m_messages->answer(answer == "yes" ? QMessageBox::Yes : QMessageBox::No);
    if (exitFlag)
        m_main->N_exitClick();
    else
        QVERIFY(!m_main->close());
    QVERIFY(m_messages->texts().contains("系统正在处理数据，确定要退出吗？"));
    QCOMPARE(stopCalled, stopped);
    // The flag follows the way the close was started. In the exit row it is expected to be set
    // even though the question about the send was answered no.
    QCOMPARE(m_main->exitFlag(), exitFlag);
}

void TestMainFrm::sessionEndClosesWithoutQuestions()
{
    bool stopCalled = false;
    // The first hook goes on answering true after the stop. The end of the session must ask for
    // the stop but not wait until the send reports that it has finished.
    TFMainFrm::setSendHooks([] { return true; }, [&] { stopCalled = true; });
    m_main = new TFMainFrm;
    m_main->show();
    m_main->WMQueryEnd();
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(stopCalled);
    QVERIFY(m_main->exitFlag());
    QVERIFY(!m_main->isVisible());
}

void TestMainFrm::sigtermEndsTheSession()
{
    m_main = new TFMainFrm;
    connect(m_main, &TFMainFrm::applicationEnding, this, [this] { ++m_ended; });
    m_main->show();
    ::raise(SIGTERM);
    // A handler must be in place when the signal is raised, as SIGTERM would otherwise kill the
    // test program. The check is repeated while events run, since the window can end later than
    // the signal itself.
    QTRY_COMPARE(m_ended, 1);
    QVERIFY(m_main->exitFlag());
    QVERIFY(m_messages->texts().isEmpty());
}

// A class counts as found when the file holds a number that is also in S_ClassType. 77 is a valid
// number but has no row, while 12 is inserted by the test.
void TestMainFrm::defaultClass_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("found");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("-1") << QByteArray("-1\r\n") << false;
    QTest::newRow("empty line") << QByteArray("\r\n") << false;
    QTest::newRow("not a number") << QByteArray("abc\r\n") << false;
    QTest::newRow("deleted directory") << QByteArray("77\r\n") << false;
    QTest::newRow("existing directory") << QByteArray("12\r\n") << true;
}

void TestMainFrm::defaultClass()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, found);
    QVERIFY(exec("insert into S_ClassType (ClassId, prentId, nodeName) values (12, 0, '老客户')"));
    // The row without a file is told apart by its tag, not by its content, so a row with empty
    // content would still get an empty file.
    if (!content.isEmpty() || QTest::currentDataTag() != QLatin1String("no file"))
        QVERIFY(m_folder->writeFile("nodeid.ini", content));
    m_main = new TFMainFrm;
    // The starting values are ones the function would not produce, so a failed lookup can be shown
    // to leave both arguments untouched.
    int id = -5;
    QString name = "unchanged";
    QCOMPARE(m_main->getDefaultClass(id, name), found);
    QCOMPARE(id, found ? 12 : -5);
    QCOMPARE(name, found ? QString("老客户") : QString("unchanged"));
}

void TestMainFrm::newCustomerHotKey()
{
    FakeCommands commands({"TFEditPerson", "TFSearchPerson"});
    m_main = new TFMainFrm;
    // The handler is called directly with the key's id, so the test does not depend on the keys
    // being registered with the system.
    m_main->WMHotKey(m_main->hotKeyF2());
    QCOMPARE(commands.calls.size(), 1);
    QCOMPARE(commands.calls[0].args.value("caption").toString(), QString("添加客户"));
    QCOMPARE(commands.calls[0].args.value("nodeName").toString(), QString("请选择目录"));
    // With no default class the command gets the request to choose a directory as its node name,
    // and the id is left out altogether instead of being passed as some placeholder number.
    QVERIFY(!commands.calls[0].args.contains("nodeId"));
    m_main->WMHotKey(m_main->hotKeyF3());
    QCOMPARE(commands.calls.size(), 2);
    QCOMPARE(commands.calls[1].name, QString("TFSearchPerson"));
    // While the interface is locked the keys are ignored.
    m_main->setLocked(true);
    m_main->WMHotKey(m_main->hotKeyF2());
    QCOMPARE(commands.calls.size(), 2);
}

void TestMainFrm::helpStripToggle()
{
    QVERIFY(m_folder->writeFile("helpcustom.html", "<html><body><p>客户管理帮助</p></body></html>"));
    m_main = new TFMainFrm;
    m_main->show();
    auto* browser = m_main->findChild<QTextBrowser*>("EmbeddedWB1");
    auto* item = m_main->findChild<QAction*>("N_Helptip");
    // The menu text names what the next click will do, so it reads "hide" while the strip is
    // visible.
    QCOMPARE(item->text(), QString("隐藏下方小提示"));
    clickWidget(m_main->findChild<myImage1*>("imgbtncustom"));
    QVERIFY(browser->toPlainText().contains("客户管理帮助"));
    item->trigger();
    QVERIFY(!browser->isVisible());
    QCOMPARE(item->text(), QString("显示下方小提示"));
    QVERIFY(IniFile(m_folder->file("hidetip.ini")).readBool("tip", "hidetip"));
    item->trigger();
    QVERIFY(browser->isVisible());
    QVERIFY(browser->toPlainText().contains("客户管理帮助"));
    // True is passed as the fallback so that a missing entry fails the check: the stored value has
    // to be an explicit false.
    QVERIFY(!IniFile(m_folder->file("hidetip.ini")).readBool("tip", "hidetip", true));

    // Hidden at the next start: a section loads no page.
    item->trigger();
    delete m_main;
    m_main = new TFMainFrm;
    m_main->show();
    // The old browser was deleted with the old window, so it has to be looked up again before it
    // is used.
    browser = m_main->findChild<QTextBrowser*>("EmbeddedWB1");
    QVERIFY(!browser->isVisible());
    clickWidget(m_main->findChild<myImage1*>("imgbtncustom"));
    // An empty text shows that the page was not loaded at all, which the hidden state of the
    // browser alone would not prove.
    QVERIFY(browser->toPlainText().isEmpty());
}

void TestMainFrm::helpStripChoiceNotKept()
{
    // A directory of this name makes the write fail for any user, including one that may write
    // into read-only folders.
    QVERIFY(QDir().mkpath(m_folder->file("hidetip.ini")));   // a folder where the file goes
    m_main = new TFMainFrm;
    m_main->show();
    m_main->findChild<QAction*>("N_Helptip")->trigger();
    const QStringList shown = m_messages->texts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith("无法保存。\n\r\n\r保存出错。") && shown.first().endsWith("hidetip.ini"),
             qPrintable(shown.first()));
    QVERIFY(!m_main->findChild<QTextBrowser*>("EmbeddedWB1")->isVisible());   // the click still counts
}

void TestMainFrm::missingTilePictures()
{
    m_main = new TFMainFrm;
    m_main->show();
    QVERIFY(m_messages->texts().isEmpty());   // every picture of the window is there
    // Unregisters the tile pictures for the whole test program. They are put back straight after
    // ShowSection, before the next check, because a failing check returns at once and would leave
    // later tests without pictures.
    Q_CLEANUP_RESOURCE(tiles);
    m_main->ShowSection(2);
    Q_INIT_RESOURCE(tiles);
    QStringList names;
    // Gives the expected order: A201, A201ENTER, A202 and so on up to A207ENTER, 14 names gathered
    // in a single message.
    for (int tag = 201; tag <= 207; ++tag)
        names << QString("A%1").arg(tag) << QString("A%1ENTER").arg(tag);
    QCOMPARE(m_messages->texts(), QStringList({"程序缺少界面图片：" + names.join("、") + "。\r\n请重新安装本软件。"}));
    // The captions still open their commands.
    QVERIFY(m_main->findChild<TileLabel*>("lblTile201"));
    // With the pictures back, opening the same section again must be silent, so the earlier
    // failure is not remembered.
    m_main->ShowSection(2);
    QVERIFY(m_messages->texts().isEmpty());
}

void TestMainFrm::aboutBox()
{
    m_main = new TFMainFrm;
    auto* about = new TFabout(m_main);
    about->show();
    QStringList texts;
    for (QLabel* l : about->findChildren<QLabel*>())
        texts << l->text();
    for (const char* t : {"墨橙客户管理软件电销版", "版本号", "版权所有", "公司名称：", "公司主页：", "支持电话：", "支持微信：",
                          "公司邮箱：", "技术支持微信", "企业服务号"})
        QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    QCOMPARE(about->windowTitle(), QString("关于"));
}

// Where the desktop finds no program for a link, the user is told, whichever window it was in.
void TestMainFrm::linkWithoutBrowser_data()
{
    // The prefix of a link selects the window: "about:" clicks a label of the about box, "help:"
    // follows a link in the help strip, and the rest belong to the main window. FOLDER stands for
    // the program folder, whose path is known only when the test runs.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("said");
    const QString noBrowser = "：没有找到可以打开网页的浏览器。";
    QTest::newRow("手机设置方法") << "704" << "无法打开 http://www.mochengtech.com/wifimobile.htm" + noBrowser;
    QTest::newRow("官网") << "LBHomepage" << "无法打开 http://www.mochengtech.com/" + noBrowser;
    QTest::newRow("about box, home page") << "about:LBHomepage" << "无法打开 http://www.mochengtech.com/" + noBrowser;
    QTest::newRow("about box, mail") << "about:LBAuthor"
                                     << "无法新建写给 support@mochengtech.com 的邮件：没有找到可以写邮件的邮件程序。";
    QTest::newRow("help page, web link") << "help:http://www.example.com/a.htm"
                                         << "无法打开 http://www.example.com/a.htm" + noBrowser;
    QTest::newRow("help page, next page") << "help:helpsms.html" << "无法打开 FOLDERhelpsms.html：没有找到可以打开这个文件的程序。";
}

void TestMainFrm::linkWithoutBrowser()
{
    QFETCH(QString, link);
    QFETCH(QString, said);
    said.replace("FOLDER", m_folder->path());
    QVERIFY(m_folder->writeFile("helpcustom.html", "<html><body><a href=\"helpsms.html\">短信</a></body></html>"));
    QVERIFY(m_folder->writeFile("helpsms.html", "<html><body>短信帮助</body></html>"));
    // init() turned recording on. Here the link has to take the real way out, to the fake opener,
    // or no failure would be reported.
    Shell::setRecording(false);
    testsupport::FakeOpener opener(3);
    m_main = new TFMainFrm;
    m_main->show();
    if (link == "704") {
        m_main->RunCommand(704);
    } else if (link == "LBHomepage") {
        clickWidget(m_main->findChild<TileLabel*>("LBHomepage"));
    } else if (link.startsWith("about:")) {
        auto* about = new TFabout(m_main);
        about->show();
        // mid(6) cuts off "about:" and leaves the object name of the label.
        clickWidget(about->findChild<QLabel*>(link.mid(6)));
    } else {
        clickWidget(m_main->findChild<myImage1*>("imgbtncustom"));
        // Emitting the signal saves finding the link's position in the page; mid(5) cuts off
        // "help:".
        Q_EMIT m_main->findChild<QTextBrowser*>("EmbeddedWB1")->anchorClicked(QUrl(link.mid(5)));
    }
    QStringList shown;   // texts() hands each message out once
    // Each repeat adds the messages that have arrived since the last one, so none is lost between
    // two polls.
    QTRY_VERIFY((shown += m_messages->texts(), !shown.isEmpty()));
    // Leaves time for a second message, so that a failure reported twice is noticed.
    QTest::qWait(50);
    shown += m_messages->texts();
    QCOMPARE(shown, QStringList({said}));
    QCOMPARE(opener.arguments().size(), 1);
    QVERIFY(QApplication::overrideCursor() == nullptr);   // the hourglass is gone
}

void TestMainFrm::companyDialog()
{
    m_main = new TFMainFrm;
    auto* dialog = new TFEditComapny(m_main);
    dialog->show();
    dialog->findChild<QLineEdit*>("CompanyName")->setText("墨橙贸易有限公司");
    dialog->findChild<QLineEdit*>("CompanyTel")->setText("020-12345678");
    dialog->findChild<QPushButton*>("BB_Save")->click();
    QCOMPARE(m_messages->texts(), QStringList({"保存完成！"}));
    QCOMPARE(m_main->findChild<QLabel*>("AALTitle")->text(), QString("墨橙贸易有限公司"));
    QCOMPARE(DM_ADOConn->getTitleName(), QString("墨橙贸易有限公司"));
    QSqlQuery q(DM_ADOConn->ADOConn());
    // The count of 1 shows that saving changes the existing row of the table and does not add
    // another.
    QVERIFY(q.exec("select CompanyName, CompanyTel, count(*) from S_CompanyName") && q.next());
    QCOMPARE(q.value(0).toString(), QString("墨橙贸易有限公司"));
    QCOMPARE(q.value(1).toString(), QString("020-12345678"));
    QCOMPARE(q.value(2).toInt(), 1);

    // The edits stop at the column's width; a database that refuses keeps the dialog open and
    // changes nothing.
    auto* again = new TFEditComapny(m_main);
    again->show();
    QCOMPARE(again->findChild<QLineEdit*>("CompanyTel")->maxLength(), 255);
    // The trigger aborts the update inside the database, so the save fails although the connection
    // is open and the input is valid.
    QVERIFY(exec("create trigger refuse before update on S_CompanyName begin select raise(abort, 'refused'); end"));
    again->findChild<QLineEdit*>("CompanyTel")->setText("020-99999999");
    again->findChild<QPushButton*>("BB_Save")->click();
    QCOMPARE(m_messages->texts(), QStringList({"无法保存。\n\r\n\r保存出错。"}));
    QVERIFY(again->isVisible());
    QVERIFY(q.exec("select CompanyTel from S_CompanyName") && q.next());
    QCOMPARE(q.value(0).toString(), QString("020-12345678"));
}

void TestMainFrm::hotKeysUnavailableOffscreen()
{
    FakeCommands commands({"TFSearchPerson"});
    m_main = new TFMainFrm;
    QVERIFY(!m_main->hotKeyRegistered(m_main->hotKeyF2()));
    // On the offscreen platform the global keys cannot be registered. That must be reported by the
    // return value and leave the commands themselves working.
    QVERIFY(!m_main->RegCTRF1(true));
    // The commands stay reachable from the menus and tiles.
    m_main->RunCommand(102);
    QCOMPARE(commands.calls.size(), 1);
}

void TestMainFrm::countersOnTheWindow()
{
    // The window counts while it is being built, so the clock is fixed first. The 16th is a
    // Wednesday, so its week starts on Monday the 14th.
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    // The four rows fall into nested periods: today has one, the week adds the 14th for 2, the
    // month adds the 1st for 3, and the last day of November counts in the total of 4 only.
    QVERIFY(exec("insert into S_CustomInfo (CustomName, curDate) values ('张三', '2026-12-16 00:00:00'), "
                 "('李四', '2026-12-14 09:30:00'), ('王五', '2026-12-01 00:00:00'), ('赵六', '2026-11-30 00:00:00')"));
    // The field with the kind of call separates incoming from outgoing. The outgoing call of the
    // day before is not counted, so each label shows 1.
    QVERIFY(exec("insert into S_TelRecord (userDefField2, userDefField10) values ('座机来电', '2026-12-16 08:00:00'), "
                 "('手机去电', '2026-12-16 09:00:00'), ('手机去电', '2026-12-15 09:00:00')"));
    m_main = new TFMainFrm;
    QCOMPARE(m_main->findChild<QLabel*>("lblTodayCustom")->text(), QString("今天新增客户（1）"));
    QCOMPARE(m_main->findChild<QLabel*>("lblWeekCustom")->text(), QString("本周新增客户（2）"));
    QCOMPARE(m_main->findChild<QLabel*>("lblMonthCustom")->text(), QString("本月新增客户（3）"));
    QCOMPARE(m_main->findChild<QLabel*>("lblTotalCustom")->text(), QString("客户：4 人"));
    QCOMPARE(m_main->findChild<QLabel*>("lblTodayTel")->text(), QString("今日来电(1)"));
    QCOMPARE(m_main->findChild<QLabel*>("lblTodayCall")->text(), QString("今日去电(1)"));
    // Raises the label from 1 to 2 without a new row in the database, so this step is no recount.
    m_main->DoIncOutCall();
    QCOMPARE(m_main->findChild<QLabel*>("lblTodayCall")->text(), QString("今日去电(2)"));
    // A recount after a change elsewhere.
    QVERIFY(exec("insert into S_SmsLog (CurTime) values ('2026-12-16 11:00:00')"));
    m_main->StatAlreadySms();
    m_main->StatTotal();
    QCOMPARE(m_main->findChild<QLabel*>("lblTodaySms")->text(), QString("今天已发短信（1）"));
    QCOMPARE(m_main->findChild<QLabel*>("lblTotalSms")->text(), QString("发送短信：1 条"));
    // A database that refuses keeps the labels and says why.
    QVERIFY(exec("drop table S_SmsLog"));
    // The count now fails because its table is gone. The label keeps the last good number instead
    // of falling to 0, and one message is shown.
    m_main->StatAlreadySms();
    QCOMPARE(m_main->findChild<QLabel*>("lblTodaySms")->text(), QString("今天已发短信（1）"));
    QCOMPARE(m_messages->texts().size(), 1);
    Clock::reset();
}

void TestMainFrm::counterOpensPresetList()
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    FakeCommands commands({"TFSearchHistory", "TFSearchTel"});
    m_main = new TFMainFrm;
    m_main->show();
    clickWidget(m_main->findChild<QLabel*>("lblWeekHis"));
    clickWidget(m_main->findChild<QLabel*>("lblTodayCall"));
    QCOMPARE(commands.calls.size(), 2);
    // The range covers the whole week from Monday to Sunday, including the days after the fixed
    // today.
    QCOMPARE(commands.calls[0].args.value("first").toDate(), QDate(2026, 12, 14));
    QCOMPARE(commands.calls[0].args.value("last").toDate(), QDate(2026, 12, 20));
    // The kind tells the list which calls to show, and the preset starts at today, matching the
    // counter that was clicked.
    QCOMPARE(commands.calls[1].args.value("kind").toString(), QString("calls-out"));
    QCOMPARE(commands.calls[1].args.value("first").toDate(), QDate(2026, 12, 16));
    Clock::reset();
}

MOCHEL_TEST(TestMainFrm);
#include "TestMainFrm.moc"
