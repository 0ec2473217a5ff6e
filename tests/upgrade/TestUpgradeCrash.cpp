// The upgrade killed at every commit: a child program runs the chain on a 3.0 database and stops
// just before and just after each commit, where the test kills it with SIGKILL. The database is
// whole, at the version and schema an uninterrupted run had after its last commit, and the next
// start ends at 4.1.
#include "UpgradeFixtures.h"

#include "data/SchemaUpgrade.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QProcess>
#include <QTest>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using namespace upgradefixtures;

namespace {
// The schema with the version record: what a stop may and may not leave behind.
QStringList stateOf(const QString& file)
{
    return schemaOf(file) << "s_DBInfo " + scalarOn(file, "select coalesce(DBVersion, '') || '|' || coalesce(UserDefField2, "
                                                          "'') || '|' || coalesce(UserDefField3, '') || '|' || "
                                                          "coalesce(UserDefField5, '') from s_DBInfo").toString();
}
} // namespace

class TestUpgradeCrash : public QObject {
    Q_OBJECT
private slots:
    void killedAtEveryCommit();
};

void TestUpgradeCrash::killedAtEveryCommit()
{
    MessageRecorder messages;
    // The uninterrupted run: the state after each commit, and the steps in their order.
    QStringList steps;
    QVector<QStringList> states;
    {
        ProgramFolder folder(ProgramFolder::Nowhere);
        const QString mdb = folder.file("DezerAVE.mdb");
        QVERIFY(writeVersion("3.0", mdb));
        states << stateOf(mdb);
        SchemaUpgrade::setCommitHook([&](SchemaUpgrade::CommitPoint point, const QString& step) {
            if (point == SchemaUpgrade::CommitPoint::AfterCommit) {
                steps << step;
                states << stateOf(mdb);
            }
        });
        QVERIFY(folder.openDataModule());
        SchemaUpgrade::setCommitHook({});
        folder.closeDataModule();
        QCOMPARE(messages.texts(), QStringList());
    }
    QCOMPARE(steps, (QStringList{"3.0-3.1", "3.1-3.2", "rights", "quantity", "discount", "call-record", "3.2-3.3",
                                 "3.3-3.4", "3.4-3.5", "3.5-3.6", "3.6-3.7", "3.7-3.8", "3.8-3.9", "3.9-4.0", "4.0-4.1",
                                 "4.1-objects"}));
    const QStringList current = schemaOf(ProgramFolder::templateFile());

    for (int point = 1; point <= 2 * steps.size(); ++point) {
        const int commit = (point + 1) / 2;   // 1-based
        const bool before = point % 2 == 1;
        const QString where = QString("%1 %2").arg(before ? "before" : "after", steps[commit - 1]);
        ProgramFolder folder(ProgramFolder::Nowhere);
        const QString mdb = folder.file("DezerAVE.mdb");
        QVERIFY(writeVersion("3.0", mdb));

        QProcess child;
        child.start(QStringLiteral(MOCHEL_UPGRADE_CRASH_CHILD), {folder.path(), QString::number(point)});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        QByteArray said;
        while (!said.contains('\n') && child.waitForReadyRead(30000))
            said += child.readAllStandardOutput();
        QCOMPARE(QString::fromUtf8(said).trimmed(), where);
        child.kill();   // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QCOMPARE(scalarOn(mdb, "PRAGMA integrity_check").toString(), QString("ok"));
        const QStringList expected = states[before ? commit - 1 : commit];
        const QStringList got = stateOf(mdb);
        QVERIFY2(got == expected, qPrintable(where + ": " + got.last() + " / " + expected.last()));

        QVERIFY(folder.openDataModule());
        folder.closeDataModule();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(scalarOn(mdb, "select DBVersion from s_DBInfo").toString(), QString("4.1"));
        QVERIFY2(schemaOf(mdb) == current, qPrintable(where));
    }
}

MOCHEL_TEST(TestUpgradeCrash);
#include "TestUpgradeCrash.moc"
