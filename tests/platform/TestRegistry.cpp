// The program's registry on the real QSettings store; the runner points XDG_CONFIG_HOME at a
// folder of its own, so the store starts empty here and is wiped before every test.
#include "platform/Registry.h"
#include "support/TestRegistry.h"

#include <QSettings>
#include <QTest>

namespace {
// Opens the store behind Registry's back, to wipe it, to plant values and to see what was really
// written. QSettings cannot be copied; returning it by value works because the object is
// constructed directly in the caller.
QSettings directStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("MochengTech"),
                     QStringLiteral("MOCHELDX"));
}
} // namespace

// Each test writes through one Registry object and usually reads through a fresh one, so that the
// value has to come from the shared store and not from the object that wrote it.
class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init(). When it fails, Qt Test runs none of the test
    // functions, so the clearing in init() is not reached.
    void initTestCase()
    {
        // Never let these tests wipe a real user's store.
        QVERIFY(Registry::storageFile().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + '/'));
    }

    void init()
    {
        QSettings s = directStore();
        s.clear();
        s.sync();
    }

    void writeAndRead()
    {
        Registry reg = Registry::programKey();
        QVERIFY(!reg.hasValue("Path"));
        QCOMPARE(reg.readString("Path", "none"), QStringLiteral("none"));
        // The value holds Chinese characters, a comma and a blank. A bare comma separates list
        // items in an INI file, so this checks that the text comes back as one string.
        QVERIFY(reg.writeString("Path", QStringLiteral("/opt/墨橙, 2")));
        QVERIFY(reg.lastError().isEmpty());
        QCOMPARE(Registry::programKey().readString("Path"), QStringLiteral("/opt/墨橙, 2"));
        QString value;
        QVERIFY(Registry::programKey().readString("Path", &value));
        QCOMPARE(value, QStringLiteral("/opt/墨橙, 2"));
        // An empty value still counts as present: the reading form with an output pointer returns
        // true and hands back an empty string.
        QVERIFY(reg.writeString("Empty", QString()));
        QVERIFY(reg.readString("Empty", &value));
        QCOMPARE(value, QString());
    }

    void namesWithoutCase()
    {
        Registry reg = Registry::programKey();
        QVERIFY(reg.writeString("ver", "1.0"));
        QVERIFY(reg.hasValue("Ver"));
        QCOMPARE(reg.readString("VER"), QStringLiteral("1.0"));
        QVERIFY(reg.writeString("VER", "2.0"));
        // The first spelling is kept: writing "VER" after "ver" changes the value but not the
        // stored name.
        QCOMPARE(reg.valueNames(), QStringList({"ver"}));   // the same value, not a second one
        QCOMPARE(reg.readString("ver"), QStringLiteral("2.0"));
        // Asks the file itself for "ver", without Registry's case-blind lookup in between.
        QCOMPARE(directStore().value("ver").toString(), QStringLiteral("2.0"));
    }

    void deleteValue()
    {
        Registry reg = Registry::programKey();
        QVERIFY(reg.writeString("AutoLogin", "1"));
        QVERIFY(reg.writeString("Keep", "1"));
        QVERIFY(reg.deleteValue("AUTOLOGIN"));
        QVERIFY(!reg.hasValue("autologin"));
        QCOMPARE(reg.readString("AutoLogin", "gone"), QStringLiteral("gone"));
        QCOMPARE(reg.valueNames(), QStringList({"Keep"}));
        // Deleting a value that does not exist counts as success, so callers need not ask
        // hasValue() first.
        QVERIFY(reg.deleteValue("NeverWritten"));
    }

    void valueOfAnotherTypeReadsAsAbsent_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("list") << QVariant(QStringList({"a", "b"}));
        QTest::newRow("map") << QVariant(QVariantMap({{"k", 1}}));
    }

    void valueOfAnotherTypeReadsAsAbsent()
    {
        QFETCH(QVariant, stored);
        {
            // The inner block ends this QSettings object before Registry reads, and sync() has
            // already put the value into the file.
            QSettings s = directStore();
            s.setValue("Odd", stored);
            s.sync();
        }
        // On failure the output variable must keep its old content. The other form of readString()
        // returns the caller's default in the same case.
        QString value = QStringLiteral("untouched");
        QVERIFY(!Registry::programKey().readString("odd", &value));
        QCOMPARE(value, QStringLiteral("untouched"));
        QCOMPARE(Registry::programKey().readString("Odd", "def"), QStringLiteral("def"));
    }

    void keysAreSeparate()
    {
        // The same value name is used under two keys. Deleting it from one must leave the other as
        // it was, so "program" is read again after the deletion.
        Registry program = Registry::programKey();
        Registry international = Registry::key("International");
        QVERIFY(program.writeString("sShortDate", "program"));
        QVERIFY(international.writeString("sShortDate", "intl"));
        QCOMPARE(Registry::programKey().readString("sShortDate"), QStringLiteral("program"));
        QCOMPARE(Registry::key("International").readString("sshortdate"), QStringLiteral("intl"));
        QVERIFY(international.deleteValue("sShortDate"));
        QVERIFY(!Registry::key("International").hasValue("sShortDate"));
        QCOMPARE(Registry::programKey().readString("sShortDate"), QStringLiteral("program"));
        // A key nothing was written to can still be opened and simply reports no value.
        QVERIFY(!Registry::key("Other").hasValue("sShortDate"));
    }
};

MOCHEL_TEST(TestRegistry);
#include "TestRegistry.moc"
