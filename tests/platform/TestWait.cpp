// Waits that keep the event loop running, and their guard against a second wait.
#include "platform/Wait.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QTimer>

class TestWait : public QObject {
    Q_OBJECT

private slots:
    void metThroughEventProcessedDuringWait()
    {
        bool flag = false;
        QTimer::singleShot(0, this, [&] { flag = true; });   // runs only if the wait processes events
        bool activeInside = false;
        const Wait::Result result = Wait::until(
            [&] {
                activeInside = Wait::active();
                return flag;
            },
            5, 10000);
        QCOMPARE(result, Wait::Result::Met);
        QVERIFY(activeInside);
        QVERIFY(!Wait::active());
    }

    void metAtOnce()
    {
        int polls = 0;
        QCOMPARE(Wait::until([&] { return ++polls > 0; }, 1000, 0), Wait::Result::Met);
        QCOMPARE(polls, 1);
    }

    void timedOut()
    {
        int polls = 0;
        QCOMPARE(Wait::until([&] { return ++polls < 0; }, 1, 30), Wait::Result::TimedOut);
        QVERIFY(polls >= 2);   // polled again after the first interval, and once at the end
        QVERIFY(!Wait::active());
    }

    void secondWaitInsideConditionIsBusy()
    {
        Wait::Result inner = Wait::Result::Met;
        bool innerConditionRan = false;
        const Wait::Result outer = Wait::until(
            [&] {
                inner = Wait::until([&] { return innerConditionRan = true; }, 1, 1000);
                return true;
            },
            1, 1000);
        QCOMPARE(outer, Wait::Result::Met);
        QCOMPARE(inner, Wait::Result::Busy);
        QVERIFY(!innerConditionRan);
        QVERIFY(!Wait::active());
    }

    // As when a click arrives during a device wait and its handler starts a wait of its own.
    void secondWaitFromEventIsBusyAndOuterGoesOn()
    {
        bool fired = false;
        Wait::Result inner = Wait::Result::Met;
        QTimer::singleShot(0, this, [&] {
            inner = Wait::until([] { return true; }, 1, 1000);
            fired = true;
        });
        QCOMPARE(Wait::until([&] { return fired; }, 5, 10000), Wait::Result::Met);
        QCOMPARE(inner, Wait::Result::Busy);
        // The guard is down again afterwards.
        QCOMPARE(Wait::until([] { return true; }, 1, 0), Wait::Result::Met);
    }

    void pauseProcessesEvents()
    {
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        Wait::pause(20);
        QVERIFY(fired);
    }
};

MOCHEL_TEST(TestWait);
#include "TestWait.moc"
