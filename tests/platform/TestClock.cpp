// The program clock and the one text form of dates in the database.
#include "platform/Clock.h"
#include "support/TestRegistry.h"

#include <QTest>

// Checks a clock that can be frozen and moved by hand, then the functions that turn dates into
// database text and back. The clock is state shared by the whole process, so it is reset after
// each test. The conversions are tested in both directions, with invalid dates paired with empty
// text.
class TestClock : public QObject {
    Q_OBJECT

private slots:
    // Runs even when a check has failed and left its function early, so a frozen clock can't leak
    // into later tests.
    void cleanup() { Clock::reset(); }

    void fixedAdvanceReset()
    {
        const QDateTime at(QDate(2001, 2, 28), QTime(23, 59, 59, 500));
        Clock::setFixed(at);
        QCOMPARE(Clock::now(), at);
        QCOMPARE(Clock::today(), QDate(2001, 2, 28));
        // 23:59:59.500 plus 500 ms is exactly midnight, and 2001 is no leap year, so the day after
        // 28 February is 1 March.
        Clock::advance(500);   // across midnight
        QCOMPARE(Clock::now(), QDateTime(QDate(2001, 3, 1), QTime(0, 0)));
        QCOMPARE(Clock::today(), QDate(2001, 3, 1));
        Clock::advance(-86400000);
        QCOMPARE(Clock::today(), QDate(2001, 2, 28));

        Clock::reset();
        QVERIFY(Clock::today().year() > 2001);
        // The hour of tolerance is in seconds; it only has to tell the real time from the fixed
        // one.
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 3600);
        // The LL suffix matters: 86400000 * 365 * 30 is 946080000000 ms, far beyond a 32-bit int.
        Clock::advance(86400000LL * 365 * 30);   // moves only a fixed clock
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 3600);
    }

    void sqlDateTime_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("milliseconds dropped")
            << QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9, 123)) << "2026-03-05 07:08:09";
        QTest::newRow("midnight") << QDateTime(QDate(2026, 12, 31), QTime(0, 0)) << "2026-12-31 00:00:00";
        QTest::newRow("afternoon") << QDateTime(QDate(1999, 1, 1), QTime(23, 59, 59)) << "1999-01-01 23:59:59";
        QTest::newRow("invalid") << QDateTime() << "";
    }

    void sqlDateTime()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        // The leading :: is needed because the slot of the same name hides the free function
        // inside this class.
        QCOMPARE(::sqlDateTime(value), text);
        if (value.isValid())
            QCOMPARE(::fromSqlDateTime(text), value.addMSecs(-value.time().msec()));
    }

    void sqlDate()
    {
        // A bare date is written with a midnight time, so it has the same shape as a full date and
        // time.
        QCOMPARE(::sqlDate(QDate(2026, 3, 5)), QStringLiteral("2026-03-05 00:00:00"));
        QCOMPARE(::sqlDate(QDate()), QString());
    }

    void fromSqlDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("full") << "2026-03-05 07:08:09" << QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9));
        QTest::newRow("date only") << "2026-03-05" << QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        QTest::newRow("date at midnight") << "2026-03-05 00:00:00" << QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        QTest::newRow("blanks around") << " 2026-03-05 07:08:09 " << QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9));
        QTest::newRow("garbage") << "yesterday" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }

    void fromSqlDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, value);
        const QDateTime read = ::fromSqlDateTime(text);
        // Validity is compared first, so text that should be rejected fails here if it yields a
        // date.
        QCOMPARE(read.isValid(), value.isValid());
        if (value.isValid())
            QCOMPARE(read, value);
    }
};

MOCHEL_TEST(TestClock);
#include "TestClock.moc"
