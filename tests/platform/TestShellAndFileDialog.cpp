// The recording modes of the file dialogs and of the shell, and which addresses and files the
// shell agrees to open.
#include "platform/FileDialog.h"
#include "platform/Shell.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestShellAndFileDialog : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Shell::setRecording(true);
        FileDialog::setRecording(true);
    }

    void queuedPathsComeBack()
    {
        FileDialog::setNextPath("/tmp/in.xls");
        FileDialog::setNextPath("/tmp/out.csv");
        FileDialog::setNextPath("/tmp/folder");
        QCOMPARE(FileDialog::openFile(nullptr, "open", "/", "*.xls"), QStringLiteral("/tmp/in.xls"));
        QCOMPARE(FileDialog::saveFile(nullptr, "save", "/", "*.csv"), QStringLiteral("/tmp/out.csv"));
        QCOMPARE(FileDialog::folder(nullptr, "folder", "/"), QStringLiteral("/tmp/folder"));
        // Nothing queued: the user cancelled.
        QCOMPARE(FileDialog::openFile(nullptr, "open", "/", "*.xls"), QString());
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
        QTest::newRow("upper-case scheme, blanks") << "  HTTPS://a.b/x  " << true << "https://a.b/x";
        QTest::newRow("ftp") << "ftp://x" << false << "";
        QTest::newRow("local file") << "file:///etc/passwd" << false << "";
        QTest::newRow("script") << "javascript:alert(1)" << false << "";
        QTest::newRow("mail") << "mailto:a@b.c" << false << "";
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
        QCOMPARE(calls.size(), opens ? 1 : 0);
        if (opens) {
            QCOMPARE(calls[0].kind, QStringLiteral("url"));
            QCOMPARE(calls[0].target, opened);
        }
    }

    void openFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("客户 列表.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("x");
        out.close();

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
};

MOCHEL_TEST(TestShellAndFileDialog);
#include "TestShellAndFileDialog.moc"
