// The hold on reminders: nested dialogs keep it until the outermost closes.
#include "common/ReminderHold.h"
#include "support/TestRegistry.h"

#include <QTest>

class TestReminderHold : public QObject {
    Q_OBJECT
private slots:
    void nestedGuards()
    {
        QList<bool> told;
        ReminderHold::setHandler([&](bool dealing) { told << dealing; });
        {
            DealingGuard outer;
            {
                DealingGuard inner;   // a dialog opened from a held dialog
                QVERIFY(ReminderHold::dealing());
            }
            QVERIFY(ReminderHold::dealing());
        }
        QVERIFY(!ReminderHold::dealing());
        QCOMPARE(told, QList<bool>({true, false}));
        // An outright clear ends every hold; a later guard's release does not go below zero.
        ReminderHold::setDealing(true);
        ReminderHold::setDealing(false);
        ReminderHold::release();
        QVERIFY(!ReminderHold::dealing());
        ReminderHold::setHandler({});
    }
};

MOCHEL_TEST(TestReminderHold);
#include "TestReminderHold.moc"
