// The real programs: the publisher's signupdate makes a key and signs a package that the real
// patchwell installs; patchwell killed with SIGKILL in the middle of its moves leaves a folder
// that its next start restores to the old version.
#include "UpdateFixture.h"
#include "platform/Registry.h"
#include "support/TestRegistry.h"
#include "updater/UpdateSignature.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

namespace {
const QString kSignupdate = QStringLiteral(MOCHEL_TOOLS_DIR "/signupdate");

QStringList loggedMessages(const QString& log)
{
    QStringList texts;
    for (const QByteArray& line : readAll(log).split('\n'))
        if (!line.isEmpty())
            texts << QString::fromUtf8(line).section(QChar('\t'), 1);
    return texts;
}
} // namespace

class TestUpdaterProcess : public QObject {
    Q_OBJECT

    std::unique_ptr<UpdateFixture> f;

    // Starts the updater of the fixture's folder, as the version check does: no arguments.
    void start(QProcess& p, const QString& log, const QString& holdAtMove = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("MOCHEL_MESSAGE_LOG", log);
        if (!holdAtMove.isEmpty())
            env.insert("MOCHEL_UPDATE_HOLD_AT_MOVE", holdAtMove);
        p.setProcessEnvironment(env);
        p.start(f->updateDir() + "patchwell", {});
    }

    QString signupdate(const QStringList& args, int* exitCode)
    {
        QProcess p;
        p.start(kSignupdate, args);
        if (!p.waitForFinished(10000)) {
            *exitCode = -1;
            return {};
        }
        *exitCode = p.exitCode();
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

private slots:
    void init()
    {
        f = std::make_unique<UpdateFixture>();
        f->installOldProgram();
        f->writeConfig();
    }
    void cleanup() { f.reset(); }

    void publisherSignsAndTheUpdaterInstalls()
    {
        QTemporaryDir keys;
        const QString secret = keys.filePath("update.key");
        int code = 0;
        const QString publicKey = signupdate({"keygen", secret}, &code);
        QCOMPARE(code, 0);
        QCOMPARE(QByteArray::fromBase64(publicKey.toLatin1()).size(), UpdateSignature::kPublicKeyBytes);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(secret).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);   // the secret key is its owner's alone
        const QByteArray key = readAll(secret);
        signupdate({"keygen", secret}, &code);
        QVERIFY(code != 0);                    // an existing key is never overwritten
        QCOMPARE(readAll(secret), key);

        const QString packageFile = keys.filePath("update.data");
        const QByteArray package = newVersionPackage();
        QVERIFY(writeAll(packageFile, package));
        signupdate({"sign", secret, packageFile}, &code);
        QCOMPARE(code, 0);
        Registry::key("Settings").writeString("UpdatePublicKey", publicKey);
        f->publish(package, readAll(packageFile + ".sig"));

        QProcess p;
        const QString log = f->folder.file("messages.log");
        start(p, log);
        // The server answers in this process: wait with its events running.
        QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(loggedMessages(log), QStringList{"升级完成。"});
        QCOMPARE(readAll(f->folder.file("mocheldesk")), QByteArray("new program"));
        QCOMPARE(readAll(f->folder.file("help/new/guide.txt")), QByteArray("a new folder"));
        QCOMPARE(readAll(f->updateDir() + "patchwell"), QByteArray("new updater"));
    }

    void killedDuringTheMovesIsRestoredAtTheNextStart()
    {
        const QByteArray package = newVersionPackage();
        f->publish(package, f->sign(package));
        const auto before = treeState(f->folder.path());
        const QByteArray updater = readAll(f->updateDir() + "patchwell");

        // Move 3 puts the new help/index.html in place: the old one is in the backup by then,
        // the new program is already in place and the new folder exists.
        const QString reached = f->folder.file("reached");
        QProcess first;
        start(first, f->folder.file("first.log"), "3:" + reached);
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(reached); }, 20000));
        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(5000));
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);
        QFile::remove(reached);
        QCOMPARE(readAll(f->folder.file("mocheldesk")), QByteArray("new program"));
        QVERIFY(!QFileInfo::exists(f->folder.file("help/index.html")));
        QVERIFY(QFileInfo::exists(f->updateDir() + "install.marker"));

        // The next start restores before it does anything else; the server is gone by now.
        f->server.close();
        QProcess second;
        const QString log = f->folder.file("second.log");
        start(second, log);
        QVERIFY(QTest::qWaitFor([&] { return !loggedMessages(log).isEmpty(); }, 20000));
        second.kill();
        second.waitForFinished(5000);
        QCOMPARE(loggedMessages(log), QStringList{"文件不存在或者没有正常连接到网络！"});
        for (const char* log : {"first.log", "second.log"})
            QFile::remove(f->folder.file(log));
        QCOMPARE(treeState(f->folder.path()), before);
        QCOMPARE(readAll(f->updateDir() + "patchwell"), updater);
        for (const char* work : {"install.marker", "backup", "staging"})
            QVERIFY2(!QFileInfo::exists(f->updateDir() + work), work);
    }
};

MOCHEL_TEST(TestUpdaterProcess);
#include "TestUpdaterProcess.moc"
