// The single-instance lock, held in this process and by other processes. Another holder is
// simulated by a lock file in QLockFile's own format ("PID\napp name\nhost name\n") naming a
// real process: a `sleep` that is alive, or a `true` that has already ended.
#include "platform/SingleInstance.h"
#include "support/TestRegistry.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

namespace {
// Puts a lock file in place as if another process had made it, replacing one already there.
// Returns false if the file cannot be opened or the content is not written in full. The file is
// closed on return, so the caller can go straight on to the lock checks.
bool writeLockFile(const QString& file, qint64 pid, const QString& appName, const QString& host)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray content = QByteArray::number(pid) + '\n' + appName.toUtf8() + '\n' + host.toUtf8() + '\n';
    return out.write(content) == content.size();
}
} // namespace

// The first tests use locks held by this process. The table-driven one plants a file naming
// another process and checks whether SingleInstance respects it or takes it over, judged by
// whether that process lives, which program it is and which host it is on.
class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void lockLivesInRuntimeFolder()
    {
        QCOMPARE(SingleInstance::lockFileName("m_APP_NAME"),
                 qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/m_APP_NAME.lock"));
    }

    void secondHolderInSameProcess()
    {
        const QString name = QStringLiteral("sameProcess");
        // isHeldElsewhere() only asks: the tryAcquire() that follows still succeeds.
        QVERIFY(!SingleInstance::isHeldElsewhere(name));
        {
            SingleInstance first(name);
            QVERIFY(first.tryAcquire());
            QVERIFY(first.held());
            QVERIFY(first.tryAcquire());   // asking again while holding keeps the lock
            QVERIFY(SingleInstance::isHeldElsewhere(name));

            SingleInstance second(name);
            QVERIFY(!second.tryAcquire());
            QVERIFY(!second.held());
            second.release();              // releasing what it never held leaves the first alone
            QVERIFY(SingleInstance::isHeldElsewhere(name));

            first.release();
            QVERIFY(!first.held());
            QVERIFY(!SingleInstance::isHeldElsewhere(name));
            // The lock changes hands: once first has let go, second gets it and first is refused
            // in turn. At the end of the block second is destroyed as the holder, and first holds
            // nothing.
            QVERIFY(second.tryAcquire());
            QVERIFY(!first.tryAcquire());
        }
        // Destroying the holder frees the lock.
        QVERIFY(!SingleInstance::isHeldElsewhere(name));
        // Freeing the lock also removes its file.
        QVERIFY(!QFile::exists(SingleInstance::lockFileName(name)));
    }

    void lockOfAnotherProcess_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("alive");
        QTest::addColumn<QString>("appName");
        QTest::addColumn<bool>("otherHost");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<bool>("blocks");
        // Each row has a lock name of its own and so a file of its own; what one row leaves behind
        // cannot affect another.
        QTest::newRow("dead owner: taken over") << "dead" << false << "mocheldesk" << false << false << false;
        QTest::newRow("live owner: blocks") << "live" << true << "sleep" << false << false << true;
        // Age alone does not make a lock stale. The file is an hour old, but its process is alive
        // and is the program it names.
        QTest::newRow("live owner, old file: still blocks") << "liveOld" << true << "sleep" << false << true
                                                            << true;
        // The process is alive, but it is a `sleep` while the file names mocheldesk. The number
        // has passed to another program, so the lock counts as abandoned.
        QTest::newRow("PID reused by another program: taken over")
            << "reused" << true << "mocheldesk" << false << false << false;
        // The process has ended on this machine, yet the lock holds, because a PID from another
        // host says nothing about processes here.
        QTest::newRow("owner on another host: blocks") << "otherHost" << false << "mocheldesk" << true << true
                                                       << true;
    }

    void lockOfAnotherProcess()
    {
        QFETCH(QString, name);
        QFETCH(bool, alive);
        QFETCH(QString, appName);
        QFETCH(bool, otherHost);
        QFETCH(bool, oldFile);
        QFETCH(bool, blocks);

        QProcess process;   // its destructor kills a sleep that is still running
        qint64 pid = 0;
        if (alive) {
            process.start("sleep", {"30"});
            QVERIFY(process.waitForStarted());
            pid = process.processId();
        } else {
            // Waiting for the end matters: until its parent has collected it, an ended process
            // still occupies its PID and could pass for a live one.
            process.start("true", {});
            QVERIFY(process.waitForStarted());
            pid = process.processId();
            QVERIFY(process.waitForFinished());
        }
        QVERIFY(pid > 0);

        const QString file = SingleInstance::lockFileName(name);
        const QString host = otherHost ? QStringLiteral("some-other-machine") : QSysInfo::machineHostName();
        QVERIFY(writeLockFile(file, pid, appName, host));
        if (oldFile) {
            QFile f(file);
            // The file has to be open for setFileTime() to work. 3600 seconds back makes it one
            // hour old.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }

        // Asked before the lock is tried, so it judges the planted file. Asking must not disturb
        // that file, since tryAcquire() has to reach the same verdict from it.
        QCOMPARE(SingleInstance::isHeldElsewhere(name), blocks);
        SingleInstance instance(name);
        QCOMPARE(instance.tryAcquire(), !blocks);
        QCOMPARE(instance.held(), !blocks);

        QFile check(file);
        QVERIFY(check.open(QIODevice::ReadOnly));
        // The first line of the file is the holder's PID. It tells a lock left alone, with the
        // planted number, from one taken over, which carries this process's own.
        const QByteArray firstLine = check.readLine().trimmed();
        check.close();
        if (blocks) {
            QCOMPARE(firstLine, QByteArray::number(pid));   // the other holder's lock is left alone
            // The instance never owned this lock and would not remove the file, so the test does.
            QVERIFY(QFile::remove(file));
        } else {
            QCOMPARE(firstLine, QByteArray::number(QCoreApplication::applicationPid()));
            instance.release();
            QVERIFY(!QFile::exists(file));
        }

        if (alive) {
            // Ends the `sleep` now instead of letting its 30 seconds run, and waits so that no
            // child is left over.
            process.kill();
            QVERIFY(process.waitForFinished());
        }
    }
};

MOCHEL_TEST(TestSingleInstance);
#include "TestSingleInstance.moc"
