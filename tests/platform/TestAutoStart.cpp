// XDG autostart entries, in the runner's own XDG_CONFIG_HOME.
#include "platform/AutoStart.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Writes, reads and removes start-up entries through AutoStart and looks at the resulting desktop
// files directly, so a mistake shared by its writer and reader would still show. The helpers work
// out the expected path and pull the Exec lines without calling AutoStart. The tests reuse entry
// names, so they depend on the folder being removed between runs.
class TestAutoStart : public QObject {
    Q_OBJECT

private:
    static QString entryPath(const QString& name)
    {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/") + name
            + QStringLiteral(".desktop");
    }

    // Collects each Exec line rather than the first, so comparing with a one-item list also proves
    // that no second line was left. A file that can't be opened gives an empty list.
    static QStringList execLines(const QString& file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QStringList found;
        for (const QString& line : QString::fromUtf8(in.readAll()).split(QChar('\n')))
            if (line.startsWith(QStringLiteral("Exec=")))
                found << line.mid(5);
        return found;
    }

private slots:
    // Qt Test runs this after each data row too, which lets writeReadRemove begin by checking that
    // the entry doesn't exist.
    void cleanup() { QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart")).removeRecursively(); }

    void writeReadRemove_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("path and argument") << QStringLiteral("\"/opt/mochel/mocheldesk\" /autorun");
        QTest::newRow("blank and Chinese in the path") << QStringLiteral("\"/home/张三/墨橙 客户/mocheldesk\" -min");
        QTest::newRow("quoted path alone") << QStringLiteral("\"/opt/mochel/mocheldesk\"");
        QTest::newRow("quoted last argument") << QStringLiteral("\"/opt/mochel/mocheldesk\" \"/autorun\"");
    }

    void writeReadRemove()
    {
        QFETCH(QString, command);
        const QString name = QStringLiteral("MochelDesk");
        QCOMPARE(AutoStart::entryFile(name), entryPath(name));
        QVERIFY(!AutoStart::exists(name));
        QCOMPARE(AutoStart::command(name), QString());

        QString error;
        QVERIFY2(AutoStart::write(name, command, &error), qPrintable(error));
        QVERIFY(QFile::exists(entryPath(name)));
        // The command must stand in the file unchanged, quotes and Chinese characters included.
        QCOMPARE(execLines(entryPath(name)), QStringList({command}));
        QVERIFY(AutoStart::exists(name));
        QCOMPARE(AutoStart::command(name), command);

        QVERIFY(AutoStart::remove(name, &error));
        QVERIFY(!QFile::exists(entryPath(name)));
        QVERIFY(!AutoStart::exists(name));
        QCOMPARE(AutoStart::command(name), QString());
    }

    void rewriteReplacesCommand()
    {
        QVERIFY(AutoStart::write("Entry", "\"/a/old\" -x"));
        QVERIFY(AutoStart::write("Entry", "\"/a/new\" -y"));
        QCOMPARE(execLines(entryPath("Entry")), QStringList({"\"/a/new\" -y"}));
        // A second entry has its own file and must leave the first one's command alone.
        QVERIFY(AutoStart::write("Other", "\"/b/other\" -z"));
        QCOMPARE(AutoStart::command("Entry"), QStringLiteral("\"/a/new\" -y"));
    }

    void writeFailureIsReported()
    {
        // A plain file where the autostart folder should be.
        QFile blocker(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart"));
        // Creating this file works only while no folder has that name, hence the need for the
        // earlier cleanup.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!AutoStart::write("Entry", "\"/a/b\"", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!AutoStart::exists("Entry"));
        // The cleanup removes a folder, not a plain file, so the blocker has to go here or later
        // writes would fail.
        QVERIFY(blocker.remove());
    }

    void removeMissingEntrySucceeds()
    {
        QString error;
        // Removing what isn't there counts as success and leaves the error text empty.
        QVERIFY(AutoStart::remove("NeverWritten", &error));
        QVERIFY(error.isEmpty());
    }
};

MOCHEL_TEST(TestAutoStart);
#include "TestAutoStart.moc"
