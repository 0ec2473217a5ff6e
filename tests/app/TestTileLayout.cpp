// The command tiles of the main window: 180 pixels apart at 120 or 144 dots per inch, whether the
// screen says so directly or through Qt's high-DPI scaling, else 144.
#include "app/TFMainFrm.h"
#include "app/TileLayout.h"
#include "app/myImage1.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

// The arithmetic is checked on its own first: the resolution test, then the tile positions
// computed from its answer. After that scaledScreen starts the same program with a Qt scale set,
// and tilesOnThisScreen measures a real main window in that child process. The expected pitch
// travels to the child through an environment variable.
class TestTileLayout : public QObject {
    Q_OBJECT
private slots:
    void highDpi_data()
    {
        QTest::addColumn<qreal>("logicalDpi");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("high");
        QTest::newRow("96, unscaled") << 96.0 << 1.0 << false;
        QTest::newRow("120, unscaled") << 120.0 << 1.0 << true;
        QTest::newRow("144, unscaled") << 144.0 << 1.0 << true;
        // The scale multiplies the logical resolution: 96 x 1.25 = 120 and 96 x 1.5 = 144 count as
        // high, while 96 x 2 = 192 does not.
        QTest::newRow("96 at 125 %") << 96.0 << 1.25 << true;
        QTest::newRow("96 at 150 %") << 96.0 << 1.5 << true;
        QTest::newRow("96 at 200 %") << 96.0 << 2.0 << false;
        QTest::newRow("72 at 200 %") << 72.0 << 2.0 << true;
        QTest::newRow("X11 rounding, 143.9") << 143.9 << 1.0 << true;
        QTest::newRow("168") << 168.0 << 1.0 << false;
    }

    void highDpi()
    {
        QFETCH(qreal, logicalDpi);
        QFETCH(qreal, ratio);
        QFETCH(bool, high);
        QCOMPARE(TileLayout::highDpi(logicalDpi, ratio), high);
    }

    void positions_data()
    {
        QTest::addColumn<bool>("high");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QPoint>("picture");
        QTest::addColumn<QPoint>("caption");
        QTest::newRow("first, 96 dpi") << false << 1 << 6 << QPoint(48, 32) << QPoint(32, 102);
        // Tiles stand 144 apart here: the fourth picture is at 48 + 3 x 144 = 480. Its
        // six-character caption starts at 3 x 144 + 80 - 8 x 6 = 464, so a longer caption starts
        // further left.
        QTest::newRow("fourth, 96 dpi") << false << 4 << 6 << QPoint(480, 32) << QPoint(464, 102);
        QTest::newRow("fifth, second row") << false << 5 << 5 << QPoint(48, 150) << QPoint(40, 220);
        QTest::newRow("fourth, 144 dpi") << true << 4 << 6 << QPoint(588, 32) << QPoint(572, 102);
        // Four tiles fill a row at the wide pitch too: the seventh is third in the second row, at
        // 48 + 2 x 180 = 408 and 32 + 118 = 150.
        QTest::newRow("seventh, 144 dpi") << true << 7 << 8 << QPoint(408, 150) << QPoint(376, 220);
    }

    void positions()
    {
        QFETCH(bool, high);
        QFETCH(int, index);
        QFETCH(int, characters);
        QFETCH(QPoint, picture);
        QFETCH(QPoint, caption);
        const TileLayout layout(high);
        QCOMPARE(layout.picture(index), picture);
        QCOMPARE(layout.caption(index, characters), caption);
    }

    // The main window on a screen scaled by Qt: this test program runs itself again with the
    // scale set, since the scale is fixed when the application starts.
    void scaledScreen_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<int>("pitch");
        QTest::newRow("no scaling") << "1" << 144;
        QTest::newRow("125 %") << "1.25" << 180;
        QTest::newRow("150 %") << "1.5" << 180;
        QTest::newRow("200 %") << "2" << 144;
    }

    void scaledScreen()
    {
        QFETCH(QString, scale);
        QFETCH(int, pitch);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", scale);
        env.insert("MOCHEL_EXPECTED_PITCH", QString::number(pitch));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QApplication::applicationFilePath(), {"-class", "TestTileLayout", "tilesOnThisScreen"});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray said = child.readAll();
        // A skipped test also ends with exit code 0, so the PASS line is required as proof that
        // the child really measured the tiles.
        QVERIFY2(child.exitCode() == 0 && said.contains("PASS   : TestTileLayout::tilesOnThisScreen()"),
                 said.constData());
    }

    // Run by scaledScreen only.
    void tilesOnThisScreen()
    {
        const QString expected = qEnvironmentVariable("MOCHEL_EXPECTED_PITCH");
        // In an ordinary run of the whole class no pitch has been set, and there is nothing to
        // compare with.
        if (expected.isEmpty())
            QSKIP("runs inside scaledScreen");
        MessageRecorder messages;
        ProgramFolder folder;
        QVERIFY(folder.openDataModule());
        folder.logIn();
        TFMainFrm window;
        window.show();
        window.ShowSection(1);
        auto* first = window.findChild<myImage1*>("imgTile101");
        auto* second = window.findChild<myImage1*>("imgTile102");
        QVERIFY(first && second);
        QCOMPARE(second->x() - first->x(), expected.toInt());
        // The fourth caption has six characters, which gives 572 at a pitch of 180 and 464 at 144,
        // the same numbers as in positions_data.
        QCOMPARE(window.findChild<QLabel*>("lblTile104")->x(), 3 * expected.toInt() + 80 - 8 * 6);
    }
};

MOCHEL_TEST(TestTileLayout);
#include "TestTileLayout.moc"
