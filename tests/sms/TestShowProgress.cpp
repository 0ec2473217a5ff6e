// The transfers' progress window: its cancel counts only once the caller enabled it, Esc and the
// window's close mean cancel, and only the caller closes it.
#include "sms/TfrmShowProgress.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

class TestShowProgress : public QObject {
    Q_OBJECT

private slots:
    void cancel()
    {
        QWidget owner;
        owner.resize(600, 400);
        owner.show();
        TfrmShowProgress progress(&owner);
        QCOMPARE(progress.findChild<QLabel*>("STtitle")->text(), QString("正在检查短消息，请稍候..."));
        auto* cancel = progress.findChild<QPushButton*>("Bcancel");
        QCOMPARE(cancel->text(), QString("取消"));
        progress.setMaximum(3);
        progress.showOver();
        QVERIFY(progress.isVisible());
        QVERIFY(progress.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(progress.windowFlags() & Qt::WindowCloseButtonHint));
        // Not yet enabled: neither the button, nor Esc, nor a close counts.
        cancel->click();
        QTest::keyClick(&progress, Qt::Key_Escape);
        progress.close();
        QVERIFY(progress.isVisible());
        QVERIFY(!progress.getIsCancel());
        progress.enableCancel(true);
        QTest::keyClick(&progress, Qt::Key_Escape);
        QVERIFY(progress.getIsCancel());
        QVERIFY(progress.isVisible());
        // The bar stops at its maximum.
        for (int i = 0; i < 5; ++i)
            progress.advance();
        QCOMPARE(progress.findChild<QProgressBar*>("PB_status")->value(), 3);
        progress.closeProgress();
        QVERIFY(!progress.isVisible());
    }
};

MOCHEL_TEST(TestShowProgress);
#include "TestShowProgress.moc"
