// The recording modes of the file dialogs and of the shell, which addresses and files the shell
// agrees to open, and what it says when the desktop cannot open them.
#include "platform/FileDialog.h"
#include "platform/Shell.h"
#include "support/FakeOpener.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Checks file dialogs and shell calls without a user or a real desktop. In recording mode the
// dialogs answer from a queue of paths and the shell only notes what it would have opened. Two
// tests switch the shell's recording off and put a fake opener in place, to follow a call through
// to the message its callback receives. That message can arrive after the call has returned, so
// those tests wait for it with the event loop running.
class TestShellAndFileDialog : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Both switches are static and outlast a test. Two tests below turn the shell's off, and
        // this turns it on again for the next one.
        Shell::setRecording(true);
        FileDialog::setRecording(true);
    }

    void queuedPathsComeBack()
    {
        // One queue serves all three kinds of dialog, so paths are handed out in the order of the
        // calls, whichever dialog asks.
        FileDialog::setNextPath("/tmp/in.xls");
        FileDialog::setNextPath("/tmp/out.csv");
        FileDialog::setNextPath("/tmp/folder");
        QCOMPARE(FileDialog::openFile(nullptr, "open", "/", "*.xls"), QStringLiteral("/tmp/in.xls"));
        QCOMPARE(FileDialog::saveFile(nullptr, "save", "/", "*.csv"), QStringLiteral("/tmp/out.csv"));
        QCOMPARE(FileDialog::folder(nullptr, "folder", "/"), QStringLiteral("/tmp/folder"));
        // Nothing queued: the user cancelled.
        QCOMPARE(FileDialog::openFile(nullptr, "open", "/", "*.xls"), QString());
        // The cancelled dialog counts too: three answered and one cancelled make four.
        QCOMPARE(FileDialog::askedCount(), 4);

        FileDialog::setNextPath("/tmp/left-over");
        FileDialog::setRecording(true);   // starting again forgets the queue and the count
        QCOMPARE(FileDialog::askedCount(), 0);
        QCOMPARE(FileDialog::folder(nullptr, "folder", "/"), QString());
    }

    void openUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("opened");
        QTest::newRow("http") << "http://a.b/" << true << "http://a.b/";
        QTest::newRow("https with path") << "https://a.b/x" << true << "https://a.b/x";
        // The address is trimmed and its scheme put in lower case before it is checked, and the
        // record holds that cleaned form, not the text passed in.
        QTest::newRow("upper-case scheme, blanks") << "  HTTPS://a.b/x  " << true << "https://a.b/x";
        QTest::newRow("ftp") << "ftp://x" << false << "";
        QTest::newRow("local file") << "file:///etc/passwd" << false << "";
        QTest::newRow("script") << "javascript:alert(1)" << false << "";
        QTest::newRow("mail") << "mailto:a@b.c" << false << "";
        // A bare path has no scheme and is refused like a wrong one; it is not turned into a file
        // address.
        QTest::newRow("plain path") << "/etc/passwd" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }

    void openUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QFETCH(QString, opened);
        QCOMPARE(Shell::openUrl(url), opens);
        const QVector<Shell::Call> calls = Shell::takeCalls();
        // A refused address leaves no record at all, so the list of calls shows only what would
        // really have been opened.
        QCOMPARE(calls.size(), opens ? 1 : 0);
        if (opens) {
            QCOMPARE(calls[0].kind, QStringLiteral("url"));
            QCOMPARE(calls[0].target, opened);
        }
    }

    void openFile()
    {
        QTemporaryDir dir;
        // The name has a blank and Chinese characters, and has to reach the record unchanged.
        const QString file = dir.filePath(QStringLiteral("客户 列表.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("x");
        out.close();

        // A missing file, a folder and an empty path are each refused even while recording, and
        // nothing is noted for them. The check therefore comes before the recording.
        QVERIFY(!Shell::openFile(dir.filePath("missing.txt")));
        QVERIFY(!Shell::openFile(dir.path()));
        QVERIFY(!Shell::openFile(QString()));
        QVERIFY(Shell::takeCalls().isEmpty());

        QVERIFY(Shell::openFile(file));
        const QVector<Shell::Call> calls = Shell::takeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, QStringLiteral("file"));
        QCOMPARE(calls[0].target, file);
    }

    void startDetachedIsRecorded()
    {
        QVERIFY(Shell::startDetached("/opt/mochel/patchwell", {"-update", "2"}, "/opt/mochel"));
        const QVector<Shell::Call> calls = Shell::takeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, QStringLiteral("start"));
        QCOMPARE(calls[0].target, QStringLiteral("/opt/mochel/patchwell"));
        QCOMPARE(calls[0].args, QStringList({"-update", "2"}));
    }

    // Through the desktop's opener, not recorded.
    void openerAnswer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("exitCode");
        // A true result says only that the request was handed on. With exit code 3 openUrl() still
        // returns true, and the complaint comes later through the callback.
        QTest::addColumn<bool>("atOnce");      // the result: false when it failed at once
        QTest::addColumn<QString>("said");     // empty: nothing to say
        QTest::newRow("web page opened") << "url" << 0 << true << "";
        // The opener's exit code picks the wording: 3 says that no suitable program was found, 4
        // that opening failed. For code 3 the text also depends on the kind of target: browser,
        // mail program or program for the file.
        QTest::newRow("no browser") << "url" << 3 << true
                                    << "无法打开 http://www.example.com/帮助.htm：没有找到可以打开网页的浏览器。";
        QTest::newRow("browser failed") << "url" << 4 << true << "无法打开 http://www.example.com/帮助.htm：打开失败。";
        QTest::newRow("no opener at all") << "url" << int(testsupport::FakeOpener::None) << false
                                          << "无法打开 http://www.example.com/帮助.htm：没有找到可以打开网页的浏览器。";
        QTest::newRow("no mail program") << "mail" << 3 << true
                                         << "无法新建写给 support@example.com 的邮件：没有找到可以写邮件的邮件程序。";
        QTest::newRow("file opened") << "file" << 0 << true << "";
        QTest::newRow("no program for the file") << "file" << 3 << true << "FILE：没有找到可以打开这个文件的程序。";
        // Exit code 0 would mean success, so the complaint in this row and the next can come only
        // from the shell's own check.
        QTest::newRow("refused address") << "ftp" << 0 << false << "无法打开 ftp://example.com/：只能打开 http 或 https 网址。";
        QTest::newRow("missing file") << "missing" << 0 << false << "MISSING：文件不存在。";
    }

    void openerAnswer()
    {
        QFETCH(QString, kind);
        QFETCH(int, exitCode);
        QFETCH(bool, atOnce);
        QFETCH(QString, said);
        Shell::setRecording(false);
        QTemporaryDir dir;
        const QString file = dir.filePath("客户 列表.txt");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.close();
        const QString missing = dir.filePath("没有.txt");
        // The rows are built before the temporary folder exists, so they carry the marks MISSING
        // and FILE. Here each mark becomes the opening words of the message followed by the real
        // path.
        said.replace("MISSING", "无法打开 " + missing).replace("FILE", "无法打开 " + file);

        testsupport::FakeOpener opener(exitCode);
        QStringList told;
        // Declared after told and therefore destroyed before it. The callback holds a reference to
        // told and must not run once that list is gone.
        QObject context;
        auto failed = [&told](const QString& text) { told << text; };
        bool result = false;
        QString argument;
        if (kind == "url") {
            result = Shell::openUrl("http://www.example.com/帮助.htm", failed, &context);
            // The opener receives the address with the Chinese part percent-encoded as UTF-8,
            // whereas the messages in the table show it in readable form.
            argument = "http://www.example.com/%E5%B8%AE%E5%8A%A9.htm";
        } else if (kind == "mail") {
            result = Shell::openMail("support@example.com", failed, &context);
            argument = "mailto:support@example.com";
        } else if (kind == "file") {
            result = Shell::openFile(file, failed, &context);
            argument = file;
        } else if (kind == "ftp") {
            result = Shell::openUrl("ftp://example.com/", failed, &context);
        } else {
            result = Shell::openFile(missing, failed, &context);
        }
        QCOMPARE(result, atOnce);
        if (said.isEmpty()) {
            // Waits until the opener has noted its argument, then a little longer, so that a late
            // complaint would still be caught.
            QTRY_COMPARE(opener.arguments(), QStringList({argument}));
            QTest::qWait(100);
            QVERIFY(told.isEmpty());
        } else {
            // Waits for the message and then 50 ms more, in which a second copy would show up.
            QTRY_COMPARE(told, QStringList({said}));
            QTest::qWait(50);
            QCOMPARE(told.size(), 1);   // once
        }
    }

    // A window that has gone is not told what its call came to.
    void goneContextNotTold()
    {
        Shell::setRecording(false);
        // Exit code 3 is the "no browser" case, which does produce a message while the context is
        // alive.
        testsupport::FakeOpener opener(3);
        int told = 0;
        auto context = std::make_unique<QObject>();
        QVERIFY(Shell::openUrl("https://www.example.com/", [&told](const QString&) { ++told; }, context.get()));
        // The context goes before the event loop has had a turn to deliver the opener's result.
        // The test then waits for proof that the opener ran, and a while longer, before it checks
        // that nobody was told.
        context.reset();
        QTRY_COMPARE(opener.arguments().size(), 1);
        QTest::qWait(200);
        QCOMPARE(told, 0);
    }
};

MOCHEL_TEST(TestShellAndFileDialog);
#include "TestShellAndFileDialog.moc"
