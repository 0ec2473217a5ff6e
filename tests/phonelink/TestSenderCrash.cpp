// A sender run against the scripted modem, killed with SIGKILL at random points thirty times and
// started again each time: after every kill the database is sound and every message is either
// still queued or logged once, never both and never neither. The message in flight at a kill may
// reach the modem a second time after the restart; none is logged twice.
#include "OutboxRig.h"
#include "support/TestRegistry.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace testsupport;

namespace {
constexpr int kMessages = 300;
constexpr int kKills = 30;

QString textOf(int i) { return QStringLiteral("消息%1").arg(i, 3, 10, QChar('0')); }

struct State {
    QString integrity;
    QMap<QString, int> queued;
    QMap<QString, int> logged;
};

// Read with a connection of its own, as the next start of the program would.
State readState(const QString& database)
{
    State s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crash-check"));
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                s.integrity = q.value(0).toString();
            q.exec(QStringLiteral("SELECT SmsInfo FROM Ready_sms"));
            while (q.next())
                ++s.queued[q.value(0).toString()];
            q.exec(QStringLiteral("SELECT SmsInfo FROM S_SmsLog"));
            while (q.next())
                ++s.logged[q.value(0).toString()];
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crash-check"));
    return s;
}

// Every message queued xor logged once; the number logged.
int checkEach(const State& s, QString* fault)
{
    int logged = 0;
    for (int i = 0; i < kMessages; ++i) {
        const int q = s.queued.value(textOf(i));
        const int l = s.logged.value(textOf(i));
        if (q + l != 1) {
            *fault = QStringLiteral("%1: queued %2, logged %3").arg(textOf(i)).arg(q).arg(l);
            return -1;
        }
        logged += l;
    }
    return logged;
}
} // namespace

class TestSenderCrash : public QObject {
    Q_OBJECT

private slots:
    void killedAtRandomPoints()
    {
        ProgramFolder folder;
        PtyModem modem;
        pduModem(modem);
        QVERIFY(folder.openDataModule());
        PortSettings settings;
        settings.comport = modem.path();
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.prepare(QStringLiteral("UPDATE S_ComSetup SET Comport = ?, ComRate = 115200, TelPort = '', "
                                 "userDefField2 = '常规'"));
        q.addBindValue(modem.path());
        QVERIFY(q.exec());
        DM_ADOConn->ADOConn().transaction();
        for (int i = 0; i < kMessages; ++i)
            OutboxRig::queue(QStringLiteral("1380013%1").arg(i, 4, 10, QChar('0')), textOf(i));
        QVERIFY(DM_ADOConn->ADOConn().commit());
        folder.closeDataModule();
        const QString database = folder.file(QStringLiteral("DezerAVE.mdb"));

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("kill points drawn with seed %u", seed);
        int lastLogged = 0;
        int kills = 0;
        while (kills < kKills) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QStringLiteral(MOCHEL_SENDER_CRASH_CHILD), {folder.path()});
            QVERIFY(child.waitForStarted(5000));
            const int delay = 100 + int(random.bounded(900));
            // A run that ends by itself before its kill would leave fewer than thirty kills.
            QVERIFY2(!child.waitForFinished(delay), "the outbox ran empty before the thirtieth kill");
            child.kill();   // SIGKILL
            QVERIFY(child.waitForFinished(5000));
            ++kills;
            const State s = readState(database);
            QCOMPARE(s.integrity, QString("ok"));
            QString fault;
            const int logged = checkEach(s, &fault);
            QVERIFY2(logged >= 0, qPrintable(QStringLiteral("after kill %1 at %2 ms: ").arg(kills).arg(delay) + fault));
            QVERIFY(logged >= lastLogged);
            lastLogged = logged;
        }
        qInfo("%d kills, %d of %d messages logged before the last run", kills, lastLogged, kMessages);
        QVERIFY(lastLogged > 0);

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(MOCHEL_SENDER_CRASH_CHILD), {folder.path()});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
        const State s = readState(database);
        QCOMPARE(s.integrity, QString("ok"));
        QString fault;
        QVERIFY2(checkEach(s, &fault) == kMessages, qPrintable(fault));
        QVERIFY(s.queued.isEmpty());
        // What reached the modem: every message, some of them twice.
        QSet<QString> bodies;
        for (const QByteArray& c : modem.received())
            if (c.endsWith('\x1A'))
                bodies.insert(QString::fromLatin1(c));
        QVERIFY(bodies.size() >= kMessages);
    }
};

MOCHEL_TEST(TestSenderCrash);
#include "TestSenderCrash.moc"
