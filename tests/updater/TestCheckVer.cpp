// The version check "下载升级包" against a loopback server: what the server's ver.ini makes of
// the memo and the messages, the settings file for the updater, and the hand-over to it.
#include "UpdateFixture.h"
#include "app/AppCommands.h"
#include "app/TFCheckVer.h"
#include "app/TFMainFrm.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/TextCodec.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"
#include "updater/NetworkPresence.h"
#include "updater/UpdateLimits.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
// What a check adds to the memo before it has the server's answer: a blank line, the connecting
// line and the local version. The fixture's program is 4.5, so the server versions in the tests
// are to be read against that number.
const QStringList kStart = {QString(), QStringLiteral("已连接，正在检测程序版本......"),
                            QStringLiteral("目前本机程序版本：4.5")};
// The intro is four sentences with a blank line between them, 4 + 3 = 7 lines, as startsEmpty()
// compares them. If that text gains or loses a line, this number must follow or memoAfterIntro()
// cuts in the wrong place.
const int kIntroLines = 7;   // the memo's lines before the first check

QByteArray verIni(const QByteArray& version) { return "[VersionInfo]\r\nVersionNo=" + version + "\r\n"; }
} // namespace

// A test publishes files on the loopback server, queues the answer to the question box, runs
// check() and then compares the memo, the recorded messages, the started programs and the files in
// the fixture's folder.
class TestCheckVer : public QObject {
    Q_OBJECT

    std::unique_ptr<UpdateFixture> f;
    // A member, so that a test can still inspect the dialog after check() returns. It is declared
    // after f and so is destroyed before the fixture it works against.
    std::unique_ptr<TFCheckVer> dialog;

    QStringList memoAfterIntro() const
    {
        return dialog->findChild<QPlainTextEdit*>("UpdtMessage")->toPlainText().split(QChar('\n')).mid(kIntroLines);
    }
    // click() runs the button's slot directly and the whole check happens inside it, so the result
    // can be compared as soon as this returns. Server answers, limits and the message box answer
    // must therefore be set before the call.
    void check()
    {
        dialog = std::make_unique<TFCheckVer>();
        dialog->findChild<QPushButton*>("btnBegin")->click();
    }
    // The default history text is part of the question the user sees, so the offered row of
    // serverAnswers_data() repeats it in its expected message.
    void publishVersion(const QByteArray& body, const QByteArray& history = QByteArrayLiteral("4.6 新版"))
    {
        f->server.set("/deskupdate/ver.ini", body);
        f->server.set("/deskupdate/history.txt", history);
    }
    // Keeps the recorded "start" calls that carry no arguments. An updater started with arguments
    // would be missing from the list, and the comparison with its bare path would fail.
    QStringList started()
    {
        QStringList programs;
        for (const Shell::Call& call : Shell::takeCalls())
            if (call.kind == QLatin1String("start") && call.args.isEmpty())
                programs << call.target;
        return programs;
    }

private slots:
    // Runs before each test and each data row. Recording comes first, so that neither a message
    // box nor a program start is real while the fixture is built.
    void init()
    {
        MessageBox::setRecording(true);
        MessageBox::clear();
        Shell::setRecording(true);
        f = std::make_unique<UpdateFixture>();
        QVERIFY(f->folder.openDataModule());
    }
    // Runs after a failed test too, since a failing QCOMPARE just returns from the test function.
    // The dialog goes before the fixture and its server. The override and the limits are shared by
    // the whole process and would otherwise leak into the next test.
    void cleanup()
    {
        dialog.reset();
        f.reset();
        NetworkPresence::setOverride(std::nullopt);
        UpdateLimits::reset();
        Shell::setRecording(false);
        MessageBox::clear();
        MessageBox::setRecording(false);
    }

    void startsEmpty()
    {
        dialog = std::make_unique<TFCheckVer>();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("下载升级包"));
        QCOMPARE(dialog->findChild<QPlainTextEdit*>("UpdtMessage")->toPlainText(),
                 QStringLiteral("您可以通过以下任意方式升级：\n\n1、主界面菜单：帮助->检测新版本，进行自动下载升级\n\n"
                                "2、到官网下载最新版完全安装，注：默认安装到原目录。\n\n"
                                "所有方式的升级安装或者完全安装，原数据库的数据都不变。"));
        QVERIFY(dialog->findChild<QPlainTextEdit*>("Memo1")->isHidden());
        // Building the dialog must not contact the server; that waits for btnBegin.
        QCOMPARE(f->server.allRequests(), 0);
    }

    // "memo" holds the lines expected after kStart, "started" tells whether the updater is
    // launched, and "localVerStays" whether localver.ini is still in the program folder when the
    // check is over.
    void serverAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("stallAfter");
        QTest::addColumn<QStringList>("memo");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("localVerStays");
        const QString noUpdate = QStringLiteral("服务器上的程序没有更新的版本");
        // The blanks around the number are ignored: " 4.5 " equals the local 4.5, so there is
        // nothing to offer.
        QTest::newRow("same version with blanks") << verIni(" 4.5 ") << 200 << -1 << QStringList{noUpdate}
                                                  << QStringList() << false << false;
        // 4.4 is below the local 4.5 and is offered all the same: the check asks whether the
        // versions differ, not which is higher.
        QTest::newRow("older version is offered")
            << verIni("4.4") << 200 << -1
            << QStringList{"检测到了服务器上有更新的版本：4.4", "开始下载升级包......"}
            << QStringList{"服务器有最新版本程序，下载并安装吗？\n\n4.6 新版"} << true << false;
        // Version 0 is a special value. It differs from 4.5 but is not offered; the memo gets a
        // second line asking the user to wait.
        QTest::newRow("server is being updated")
            << verIni("0") << 200 << -1 << QStringList{noUpdate, "服务器正在更新最新的版本，请稍候再升级"}
            << QStringList() << false << false;
        // The one row where localver.ini stays behind: the download itself succeeded, but the file
        // has no VersionNo to read.
        QTest::newRow("no VersionNo") << QByteArray("[VersionInfo]\r\nVersion=4.6\r\n") << 200 << -1 << QStringList()
                                      << QStringList{"升级文件不存在！"} << false << true;
        QTest::newRow("not found") << QByteArray("<html>404</html>") << 404 << -1 << QStringList()
                                   << QStringList{"请求出错：服务器上没有这个文件（HTTP 404）"} << false << false;
        // Five bytes arrive and then nothing. The limit is 300 ms in this test, and the message
        // gives it as 1 second rather than 0.
        QTest::newRow("stalling server") << verIni("4.6") << 200 << 5 << QStringList()
                                         << QStringList{"请求出错：1 秒内没有收到服务器的数据，连接超时"} << false
                                         << false;
        // 10 << 20 is 10,485,760 bytes, 160 times the 64 KB cap, so the download has to be refused
        // for its size.
        QTest::newRow("10 MB") << QByteArray(10 << 20, 'v') << 200 << -1 << QStringList()
                               << QStringList{"请求出错：文件超过了 64 KB 的大小上限"} << false << false;
    }
    void serverAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, stallAfter);
        QFETCH(QStringList, memo);
        QFETCH(QStringList, messages);
        QFETCH(bool, started);
        QFETCH(bool, localVerStays);
        // Short enough that the stalling row does not hold up the run. The limit is read during
        // the check, so it is set before it.
        UpdateLimits::current().stallMs = 300;
        publishVersion(body);
        // Replaces the plain ver.ini that publishVersion() has just set with one that carries the
        // row's status and stall; the history from that call stays.
        f->server.set("/deskupdate/ver.ini", {status, body, stallAfter, -1});
        MessageBox::setNextAnswer(QMessageBox::Yes);

        check();
        QCOMPARE(memoAfterIntro(), kStart + memo);
        QCOMPARE(MessageBox::takeShownTexts(), messages);
        // "this->" is needed because the fetched bool "started" hides the method of the same name.
        QCOMPARE(this->started(), started ? QStringList{f->updateDir() + "patchwell"} : QStringList());
        QCOMPARE(QFileInfo::exists(f->folder.file("localver.ini")), localVerStays);
        // Whatever the outcome, the user must be able to start another check.
        QVERIFY(dialog->findChild<QPushButton*>("btnBegin")->isEnabled());
    }

    // A 404 is used because it yields exactly one plain message without any question before it.
    void plainMessagesCarryTheProgramTitle()
    {
        f->server.set("/deskupdate/ver.ini", {404, {}, -1, -1});
        check();
        const QVector<ShownMessage> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("墨橙客户管理系统"));
    }

    void handOverWritesTheSettingsAndEnds()
    {
        publishVersion(verIni("4.6"));
        // Leftovers of an earlier update. Both must be gone after the hand-over, so that an old
        // package cannot pass for the new one.
        QVERIFY(writeAll(f->updateDir() + "history.txt", "old history"));
        QVERIFY(writeAll(f->updateDir() + "update.data", "old package"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        check();
        QCOMPARE(started(), QStringList{f->updateDir() + "patchwell"});
        const IniFile config(f->updateDir() + "updateconfig.ini");
        QCOMPARE(config.readString("UPDATE", "title"), QStringLiteral("墨橙客管理软件电销版"));
        QCOMPARE(config.readString("UPDATE", "HttpPath"), f->httpPath());
        QVERIFY(!QFileInfo::exists(f->updateDir() + "history.txt"));
        QVERIFY(!QFileInfo::exists(f->updateDir() + "update.data"));
        // The dialog is minimized rather than closed once the updater has been started.
        QVERIFY(dialog->isMinimized());
    }

    void answeringNoLeavesUpdateAlone()
    {
        publishVersion(verIni("4.6"));
        QVERIFY(writeAll(f->updateDir() + "history.txt", "old history"));
        QVERIFY(writeAll(f->updateDir() + "update.data", "old package"));
        // Taken after the two old files are written, so the comparison below also shows that
        // answering No did not delete them as the hand-over does.
        const auto before = treeState(f->updateDir(), true);
        MessageBox::setNextAnswer(QMessageBox::No);
        check();
        QCOMPARE(memoAfterIntro().last(), QStringLiteral("您放弃了下载最新版本"));
        QCOMPARE(treeState(f->updateDir(), true), before);
        QCOMPARE(started(), QStringList());
    }

    // "otherKey" is the expected value of Proxy, a key the check has no value for. It must survive
    // a rewrite of the settings.
    void settingsFileWrittenOnlyWhereItDiffers_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<bool>("untouched");
        QTest::addColumn<QString>("otherKey");
        // Holds a comment line and a foreign key next to the two expected values, so that even a
        // rewrite with equal values could show up in the byte comparison. The %1 is filled in by
        // the test, because f does not exist yet while the data function runs.
        const QByteArray same = TextCodec::toGbk(QStringLiteral("; 升级设置\r\n[UPDATE]\r\ntitle=墨橙客管理软件电销版\r\n"
                                                                "HttpPath=%1\r\nProxy=keep\r\n"));
        QTest::newRow("no file yet") << QByteArray() << false << QString();
        QTest::newRow("same values: untouched") << same << true << "keep";
        // HttpPath differs here, so the file has to change, yet Proxy=keep must still be there
        // afterwards.
        QTest::newRow("another base URL") << QByteArray("[UPDATE]\r\ntitle=墨橙客管理软件电销版\r\n"
                                                        "HttpPath=http://old.example.com/deskupdate/\r\nProxy=keep\r\n")
                                          << false << "keep";
    }
    void settingsFileWrittenOnlyWhereItDiffers()
    {
        QFETCH(QByteArray, existing);
        QFETCH(bool, untouched);
        QFETCH(QString, otherKey);
        const QString file = f->updateDir() + "updateconfig.ini";
        existing.replace("%1", f->httpPath().toLatin1());
        // An empty value stands for no file at all, not for a file of zero bytes.
        if (!existing.isEmpty())
            QVERIFY(writeAll(file, existing));
        publishVersion(verIni("4.6"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        check();
        if (untouched)
            QCOMPARE(readAll(file), existing);
        const IniFile config(file);
        QCOMPARE(config.readString("UPDATE", "title"), QStringLiteral("墨橙客管理软件电销版"));
        QCOMPARE(config.readString("UPDATE", "HttpPath"), f->httpPath());
        // A missing key reads as an empty string, which is what the "no file yet" row expects.
        QCOMPARE(config.readString("UPDATE", "Proxy"), otherKey);
        QCOMPARE(started().size(), 1);
    }

    // The same two lines in four encodings. Each must give the identical question, with the BOM
    // removed and \r\n turned into \n.
    void historyEncodings_data()
    {
        QTest::addColumn<QByteArray>("history");
        QTest::newRow("UTF-8") << QByteArray("4.6 版本说明\r\n新增客户导入");
        // The literal is split after the BOM because a hex escape takes in every hex digit that
        // follows: joined, \xBF would swallow the 4 of "4.6".
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" "4.6 版本说明\r\n新增客户导入");
        QTest::newRow("GB18030") << TextCodec::toGb18030(QStringLiteral("4.6 版本说明\r\n新增客户导入"));
        const QString utf16 = QStringLiteral("\uFEFF4.6 版本说明\r\n新增客户导入");
        // utf16() gives the units in the machine's byte order, and the leading U+FEFF tells the
        // reader which order that is. size() counts 16-bit units, hence the times two for bytes.
        QTest::newRow("UTF-16 with BOM") << QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    }
    void historyEncodings()
    {
        QFETCH(QByteArray, history);
        publishVersion(verIni("4.6"), history);
        MessageBox::setNextAnswer(QMessageBox::No);
        check();
        QCOMPARE(MessageBox::takeShownTexts(),
                 QStringList{QStringLiteral("服务器有最新版本程序，下载并安装吗？\n\n4.6 版本说明\n新增客户导入")});
    }

    // The history is shown as it stands: markup in it is text, not formatting.
    void historyIsPlainText()
    {
        // The text format can be read from a real QMessageBox, so recording is switched off and
        // the box really opens. The next init() switches it on again.
        MessageBox::setRecording(false);
        publishVersion(verIni("4.6"), "<b>加粗</b> <img src=x>");
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QTimer poll;
        // The open box blocks check() in an event loop of its own, where this timer still fires.
        // Ticks before the box appears find no modal widget and do nothing. Text and format are
        // read before the click, as the box may not outlive it.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                format = box->textFormat();
                box->button(QMessageBox::No)->click();
            }
        });
        poll.start(20);
        check();
        QCOMPARE(text, QStringLiteral("服务器有最新版本程序，下载并安装吗？\n\n<b>加粗</b> <img src=x>"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(memoAfterIntro().last(), QStringLiteral("您放弃了下载最新版本"));
    }

    void missingPieces_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no update folder") << "update" << "不存在目录update";
        QTest::newRow("no updater") << "update/patchwell" << "缺少升级组件，请到网站下载完全版！";
    }
    void missingPieces()
    {
        QFETCH(QString, removed);
        QFETCH(QString, message);
        // "update" is a folder and goes with all its contents, while "update/patchwell" is a
        // single file; each needs its own call.
        QFileInfo(f->folder.file(removed)).isDir() ? QDir(f->folder.file(removed)).removeRecursively()
                                                   : QFile::remove(f->folder.file(removed));
        publishVersion(verIni("4.6"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        check();
        // Looks at the final message alone, so the version question may come before it.
        QCOMPARE(MessageBox::takeShownTexts().last(), message);
        QCOMPARE(started(), QStringList());
    }

    void stopDuringTheRequest()
    {
        // Three bytes and then silence keep the request waiting, which leaves time for the stop
        // button.
        f->server.set("/deskupdate/ver.ini", {200, verIni("4.6"), 3, -1});
        dialog = std::make_unique<TFCheckVer>();
        // Set up by hand instead of through check(), because the timer needs the dialog before the
        // click that blocks. The 200 ms must end before the stall limit does, or a timeout message
        // would appear instead of the stop.
        QTimer::singleShot(200, dialog.get(), [this] { dialog->findChild<QPushButton*>("btnStop")->click(); });
        dialog->findChild<QPushButton*>("btnBegin")->click();
        QCOMPARE(memoAfterIntro(), kStart + QStringList{"下载中止"});
        QCOMPARE(MessageBox::takeShownTexts(), QStringList());
        QVERIFY(!QFileInfo::exists(f->folder.file("localver.ini")));
        // A stopped check must not go on to its next request.
        QCOMPARE(f->server.requests("/deskupdate/history.txt"), 0);
    }

    // Closing the dialog while it waits stops the request and closes once the check has unwound.
    void closingDuringTheRequest()
    {
        f->server.set("/deskupdate/ver.ini", {200, verIni("4.6"), 3, -1});
        dialog = std::make_unique<TFCheckVer>();
        dialog->show();
        QTimer::singleShot(200, dialog.get(), [this] {
            // A QVERIFY in this lambda leaves just the lambda: the failure is recorded, but the
            // test function carries on.
            QVERIFY(dialog->checking());
            dialog->reject();
            QVERIFY(dialog->isVisible());   // not while the check is still on its way out
        });
        dialog->findChild<QPushButton*>("btnBegin")->click();
        // click() has returned, so the check has unwound and the close that reject() asked for has
        // taken place.
        QVERIFY(dialog->isHidden());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(MessageBox::takeShownTexts(), QStringList());
    }

    void noNetwork()
    {
        NetworkPresence::setOverride(false);
        check();
        const QVector<ShownMessage> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("本机没有连接网络，请排除故障后重新启动！"));
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        // Without a network the check ends before it sends anything.
        QCOMPARE(f->server.allRequests(), 0);
    }

    // The main window's 检测新版本 opens this dialog.
    void menuOpensTheDialog()
    {
        AppCommands::registerAll();
        f->folder.logIn();
        TFMainFrm main;
        QString title;
        QTimer poll;
        // Nobody is there to close the modal dialog, so the timer does it. The cast makes sure it
        // is this dialog that opened; for any other, title stays empty and the comparison fails.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* open = qobject_cast<TFCheckVer*>(QApplication::activeModalWidget())) {
                title = open->windowTitle();
                open->reject();
            }
        });
        poll.start(20);
        QVERIFY(testsupport::trigger(&main, "N_CheckVer"));
        QCOMPARE(title, QStringLiteral("下载升级包"));
        QCOMPARE(f->server.allRequests(), 0);
    }
};

MOCHEL_TEST(TestCheckVer);
#include "TestCheckVer.moc"
