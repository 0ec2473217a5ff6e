// The main window's hot keys on a real X server: F2 opens the new-customer form, F3 the query
// window, and f3no.txt leaves F3 to the other programs.
#include "common/CommandRegistry.h"
#include "app/TFMainFrm.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QProcess>
#include <QTest>

class TestMainWindowKeys : public QObject {
    Q_OBJECT
private slots:
    void f2AndF3_data();
    void f2AndF3();
};

void TestMainWindowKeys::f2AndF3_data()
{
    QTest::addColumn<bool>("noF3");
    QTest::newRow("both keys") << false;
    QTest::newRow("f3no.txt") << true;
}

void TestMainWindowKeys::f2AndF3()
{
    QFETCH(bool, noF3);
    testsupport::MessageRecorder messages;
    testsupport::ProgramFolder folder;
    // The file is empty, so its presence alone has to keep F3 free. It is written before the main
    // window is built.
    if (noF3)
        QVERIFY(folder.writeFile("f3no.txt", ""));
    QVERIFY(folder.openDataModule());
    folder.logIn();
    QStringList opened;
    for (const char* name : {"TFEditPerson", "TFSearchPerson"})
        CommandRegistry::add(QLatin1String(name), [&opened, name](QWidget*, const QVariantMap&) { opened << name; });
    {
        TFMainFrm main;
        main.show();
        QVERIFY(main.hotKeyRegistered(main.hotKeyF2()));
        QCOMPARE(main.hotKeyRegistered(main.hotKeyF3()), !noF3);
        QCOMPARE(QProcess::execute("xdotool", {"key", "F2"}), 0);
        QTRY_COMPARE(opened, QStringList({"TFEditPerson"}));
        QCOMPARE(QProcess::execute("xdotool", {"key", "F3"}), 0);
        // A fixed wait, because in the f3no.txt row there is nothing to wait for: the test has to
        // give a wrongly caught F3 time to arrive. The count is then 1, against 2 in the other
        // row.
        QTest::qWait(500);
        QCOMPARE(opened.size(), noF3 ? 1 : 2);
        QVERIFY(main.RegCTRF1(true));
        QVERIFY(main.RegCTRF1(false));
    }
    CommandRegistry::remove("TFEditPerson");
    CommandRegistry::remove("TFSearchPerson");
}

MOCHEL_TEST(TestMainWindowKeys);
#include "TestMainWindowKeys.moc"
