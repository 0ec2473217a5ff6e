// Global hot keys against a real X server: a key pressed by another client reaches the program,
// with and without NumLock, and a key given back is no longer caught.
#include "platform/GlobalHotKey.h"
#include "support/TestRegistry.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {
// Waits for xdotool to end. False also covers the case that it is not installed, as execute() then
// returns a negative number.
bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}
} // namespace

class TestHotKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keyReachesProgram_data();
    void keyReachesProgram();
    void unregisteredKeyIsLetGo();
};

void TestHotKeys::initTestCase()
{
    // A failure here makes QtTest skip the test functions of this class, which would mean nothing
    // without an X display.
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
}

void TestHotKeys::keyReachesProgram_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("numLock");
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << "F2" << false;
    QTest::newRow("F3 with NumLock on") << int(Qt::Key_F3) << int(Qt::NoModifier) << "F3" << true;
    QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << int(Qt::ControlModifier) << "ctrl+F1" << false;
}

void TestHotKeys::keyReachesProgram()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, press);
    QFETCH(bool, numLock);
    auto keys = GlobalHotKey::create();
    QVERIFY(keys->available());
    QVERIFY(keys->registerKey(7, Qt::Key(key), Qt::KeyboardModifiers(mods)));
    QVERIFY(!keys->registerKey(7, Qt::Key(key), Qt::KeyboardModifiers(mods)));   // an id is taken once
    QSignalSpy spy(keys.get(), &GlobalHotKey::activated);
    // X reports NumLock as a modifier, and a grab matches only its exact modifier state, so F3
    // under NumLock needs a grab of its own. The key is a toggle: the row expects NumLock to be
    // off at the start.
    if (numLock)
        QVERIFY(xdotool({"key", "Num_Lock"}));
    QVERIFY(xdotool({"key", press}));
    // Switched back before the checks below, because a failing QVERIFY returns at once and would
    // leave NumLock on for the next tests.
    if (numLock)
        xdotool({"key", "Num_Lock"});
    QVERIFY(spy.wait(3000));
    QCOMPARE(spy.first().first().toInt(), 7);
    QVERIFY(keys->unregisterKey(7));
}

void TestHotKeys::unregisteredKeyIsLetGo()
{
    auto keys = GlobalHotKey::create();
    QVERIFY(keys->registerKey(1, Qt::Key_F2, Qt::NoModifier));
    QVERIFY(keys->registerKey(2, Qt::Key_F3, Qt::NoModifier));
    QVERIFY(keys->unregisterKey(1));
    QVERIFY(!keys->unregisterKey(1));
    QSignalSpy spy(keys.get(), &GlobalHotKey::activated);
    QVERIFY(xdotool({"key", "F2"}));
    QVERIFY(xdotool({"key", "F3"}));
    QVERIFY(spy.wait(3000));
    // F2 was sent before F3, so the arrival of F3 shows that events get through; the extra 300 ms
    // let a wrongly caught F2 turn up and raise the count to 2.
    QTest::qWait(300);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toInt(), 2);
}

MOCHEL_TEST(TestHotKeys);
#include "TestHotKeys.moc"
