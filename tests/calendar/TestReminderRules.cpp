// The reminder rules without tables or windows: the due test at its boundaries, where clearing
// moves each repeat code, the lunar conversions, and the texts of the pop-up's rows.
#include "calendar/LunarCalendar.h"
#include "calendar/PlannerEvent.h"
#include "calendar/ReminderRules.h"
#include "calendar/ReminderTexts.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {
// Reads a local date and time in one fixed format. A text that doesn't match gives an invalid
// QDateTime instead of an error, so a typing slip in a row shows up only as a failed comparison.
QDateTime at(const char* text) { return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QDate day(const char* text) { return QDate::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd")); }

// Builds an armed event with no snooze. The defaults let a test change just the fields it is
// about: the due test overwrites the alarm fields, and the repetition tests set the interval and
// the lunar text.
PlannerEvent makeEvent(const QDateTime& start, const QDateTime& end, int repeat = PlannerEvent::NoRepeat)
{
    PlannerEvent e;
    e.RecordID = 1;
    e.StartTime = start;
    e.EndTime = end;
    e.RepeatCode = repeat;
    // A repeating event needs a range that outlasts the rows built on it. The birthday starting in
    // 2000 is looked up in September 2024, so a range of twenty years would already have ended;
    // thirty reaches 2030.
    e.RepeatRangeEnd = repeat ? start.addYears(30) : PlannerEvent::noDate();
    e.SnoozeTime = PlannerEvent::noDate();
    e.AlarmSet = true;
    return e;
}

// Turns a lunar year, month and day into its Gregorian date, with the last field false for the
// ordinary month rather than the leap one. Rows using it check which lunar day the rules choose,
// not the conversion itself, since the expected value comes from the same calendar code.
QDate greg(int y, int m, int d) { return LunarCalendar::ToGreg(THzDate{y, m, d, false}); }
} // namespace

// Qt Test runs the private slots as tests and takes the rows for a slot from the one of the same
// name ending in _data. Both names must change together, or the QFETCH calls find no data. Each
// row runs the test slot afresh, so no event carries over between rows.
class TestReminderRules : public QObject {
    Q_OBJECT
private slots:
    void isDue_data();
    void isDue();
    void nextOccurrence_data();
    void nextOccurrence();
    void noNextOccurrence_data();
    void noNextOccurrence();
    void repeatedClears_data();
    void repeatedClears();
    void occurrenceAfter_data();
    void occurrenceAfter();
    void getMyWeekDate_data();
    void getMyWeekDate();
    void nlToGl_data();
    void nlToGl();
    void gLToNL();
    void occurrences_data();
    void occurrences();
    void dealMin_data();
    void dealMin();
    void repeatText_data();
    void repeatText();
    void dueText_data();
    void dueText();
};

// Unit 0 counts the advance in minutes, 1 in hours and 2 in days. The alarm moment is the start
// less the advance, or the snooze time when one is set, and the event is due only strictly after
// it.
void TestReminderRules::isDue_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("advance");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QDateTime>("snooze");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("due");
    const QDateTime none = PlannerEvent::noDate();
    const QDateTime start = at("2024-05-10 14:30:00");
    QTest::newRow("before the advance") << start << 15 << 0 << none << true << at("2024-05-10 14:14:59") << false;
    // 14:30 less 15 minutes is 14:15:00, and that exact second is not yet due; one second later
    // is. A comparison with >= would fail here.
    QTest::newRow("at the advance") << start << 15 << 0 << none << true << at("2024-05-10 14:15:00") << false;
    QTest::newRow("just after it") << start << 15 << 0 << none << true << at("2024-05-10 14:15:01") << true;
    // There is no upper limit: a reminder missed for three months is still due.
    QTest::newRow("long overdue") << start << 15 << 0 << none << true << at("2024-08-10 09:00:00") << true;
    QTest::newRow("hours ahead") << start << 2 << 1 << none << true << at("2024-05-10 12:31:00") << true;
    // Three days before 10 May 00:01 is 7 May 00:01, so the same strict boundary holds for an
    // advance counted in days.
    QTest::newRow("three days: at") << at("2024-05-10 00:01:00") << 3 << 2 << none << true << at("2024-05-07 00:01:00") << false;
    QTest::newRow("three days: after") << at("2024-05-10 00:01:00") << 3 << 2 << none << true << at("2024-05-07 00:02:00") << true;
    // The snooze time replaces the whole calculation, and the advance is not taken off it. With
    // the 15 minutes subtracted, the alarm moment would be 14:45 and this row would be due.
    QTest::newRow("snoozed") << start << 15 << 0 << at("2024-05-10 15:00:00") << true << at("2024-05-10 15:00:00") << false;
    QTest::newRow("snooze over") << start << 15 << 0 << at("2024-05-10 15:00:00") << true << at("2024-05-10 15:01:00") << true;
    // The time alone would make this one due, as it is past 14:15, so the row shows that the armed
    // flag decides first.
    QTest::newRow("disarmed") << start << 15 << 0 << none << false << at("2024-05-10 15:00:00") << false;
}

void TestReminderRules::isDue()
{
    QFETCH(QDateTime, start);
    QFETCH(int, advance);
    QFETCH(int, unit);
    QFETCH(QDateTime, snooze);
    QFETCH(bool, armed);
    QFETCH(QDateTime, now);
    QFETCH(bool, due);
    // The end is only filler here; no row varies the event's length.
    PlannerEvent e = makeEvent(start, start.addSecs(1800));
    e.AlarmAdvance = advance;
    e.AlarmAdvanceType = unit;
    e.SnoozeTime = snooze;
    e.AlarmSet = armed;
    QCOMPARE(ReminderRules::isDue(e, now), due);
}

// Each row makes a single step from one occurrence to the next. The codes are 1 daily, 2 weekly, 3
// monthly by weekday, 4 monthly by date, 5 yearly by day of the year, 6 yearly by date and 7 every
// so many days. The end must move along with the start and keep its own time of day.
void TestReminderRules::nextOccurrence_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QDateTime>("nextStart");
    QTest::addColumn<QDateTime>("nextEnd");
    QTest::newRow("daily into 29 February") << 1 << at("2024-02-28 09:00:00") << at("2024-02-28 09:30:00") << QString()
                                            << at("2024-02-29 09:00:00") << at("2024-02-29 09:30:00");
    QTest::newRow("weekly over the year end") << 2 << at("2024-12-30 14:00:00") << at("2024-12-30 15:00:00") << QString()
                                              << at("2025-01-06 14:00:00") << at("2025-01-06 15:00:00");
    // A day the target month lacks is lowered to that month's last day; the month is not skipped
    // and the date doesn't run over into March. This row and the next separate leap years from
    // ordinary ones.
    QTest::newRow("monthly by date, 31 to 29 Feb") << 4 << at("2024-01-31 08:00:00") << at("2024-01-31 08:30:00") << QString()
                                                   << at("2024-02-29 08:00:00") << at("2024-02-29 08:30:00");
    QTest::newRow("monthly by date, 31 to 28 Feb") << 4 << at("2023-01-31 08:00:00") << at("2023-01-31 08:30:00") << QString()
                                                   << at("2023-02-28 08:00:00") << at("2023-02-28 08:30:00");
    QTest::newRow("monthly by date, 31 to 30") << 4 << at("2024-03-31 08:00:00") << at("2024-03-31 08:30:00") << QString()
                                               << at("2024-04-30 08:00:00") << at("2024-04-30 08:30:00");
    // The N-th weekday of the month, N = (day - 1) / 7 + 1.
    QTest::newRow("monthly by weekday, December") << 3 << at("2024-12-09 10:00:00") << at("2024-12-09 11:00:00") << QString()
                                                  << at("2025-01-13 10:00:00") << at("2025-01-13 11:00:00");
    // 1 March 2025 is itself a Saturday, so N = (1 - 1) / 7 + 1 = 1 and the first Saturday of
    // April is the 5th.
    QTest::newRow("first Saturday") << 3 << at("2025-03-01 10:00:00") << at("2025-03-01 11:00:00") << QString()
                                    << at("2025-04-05 10:00:00") << at("2025-04-05 11:00:00");
    // 1 February 2026 is a Sunday. In weeks that begin on Monday, the 2nd lies in the month's
    // second week, yet it is the first Monday. What counts is how often the weekday has occurred,
    // not the row of a calendar sheet.
    QTest::newRow("first Monday, month begins Sunday") << 3 << at("2026-01-05 10:00:00") << at("2026-01-05 11:00:00")
                                                       << QString() << at("2026-02-02 10:00:00") << at("2026-02-02 11:00:00");
    // A fifth Monday: January and February 2026 have none, March has.
    QTest::newRow("fifth Monday waits for March") << 3 << at("2025-12-29 10:00:00") << at("2025-12-29 11:00:00")
                                                  << QString() << at("2026-03-30 10:00:00") << at("2026-03-30 11:00:00");
    // Day 28 is the last that still gives N = 4, as (28 - 1) / 7 + 1 = 4. It is the last Monday of
    // December 2026 as well, but the rule keeps to the fourth.
    QTest::newRow("fourth Monday into January") << 3 << at("2026-12-28 10:00:00") << at("2026-12-28 11:00:00")
                                                << QString() << at("2027-01-25 10:00:00") << at("2027-01-25 11:00:00");
    // June and July 2024 have four Thursdays each, so the search passes over two months. By
    // weekday a month without a match is skipped, whereas by date the day is lowered.
    QTest::newRow("fifth Thursday") << 3 << at("2024-05-30 10:00:00") << at("2024-05-30 11:00:00") << QString()
                                    << at("2024-08-29 10:00:00") << at("2024-08-29 11:00:00");
    // The 10 days come from CustomInterval, which the test sets for every row; only code 7 depends
    // on it here.
    QTest::newRow("custom interval of 10 days") << 7 << at("2025-06-10 09:00:00") << at("2025-06-10 09:30:00") << QString()
                                                << at("2025-06-20 09:00:00") << at("2025-06-20 09:30:00");
    QTest::newRow("yearly by date from 29 Feb") << 6 << at("2024-02-29 00:01:00") << at("2024-02-29 00:30:00") << QString()
                                               << at("2025-02-28 00:01:00") << at("2025-02-28 00:30:00");
    QTest::newRow("yearly by date") << 6 << at("2023-06-15 00:01:00") << at("2023-06-15 00:30:00") << QString()
                                    << at("2024-06-15 00:01:00") << at("2024-06-15 00:30:00");
    // 1 March 2023 is day 60 of its year. In 2024 day 60 is 29 February, because 31 + 29 = 60, so
    // the calendar date shifts while the day number stays.
    QTest::newRow("yearly by day into a leap year") << 5 << at("2023-03-01 09:00:00") << at("2023-03-01 10:00:00")
                                                    << QString() << at("2024-02-29 09:00:00") << at("2024-02-29 10:00:00");
    // 2025 has no day 366, so the number is lowered to 365, which is 31 December again.
    QTest::newRow("yearly by day 366") << 5 << at("2024-12-31 09:00:00") << at("2024-12-31 10:00:00") << QString()
                                       << at("2025-12-31 09:00:00") << at("2025-12-31 10:00:00");
    // Lunar 8-30 falls on 8-29 where the eighth month has 29 days (2025), and on 8-30 again
    // where it has 30 (2029 after 2028).
    QTest::newRow("lunar 8-30 in a 29-day month") << 6 << at("2024-10-02 00:01:00") << at("2024-10-02 00:30:00")
                                                  << "1990-8-30" << QDateTime(greg(2025, 8, 29), QTime(0, 1))
                                                  << QDateTime(greg(2025, 8, 29), QTime(0, 30));
    // The event stands on day 29 when the step begins, yet day 30 comes back. The wanted day must
    // therefore be read from the lunar text and not from the current start.
    QTest::newRow("lunar 8-30 back to 30 days") << 6 << QDateTime(greg(2028, 8, 29), QTime(0, 1))
                                                << QDateTime(greg(2028, 8, 29), QTime(0, 30)) << "1990-8-30"
                                                << QDateTime(greg(2029, 8, 30), QTime(0, 1))
                                                << QDateTime(greg(2029, 8, 30), QTime(0, 30));
    // 2025 has a leap sixth month: the reminder keeps to the ordinary one.
    QTest::newRow("lunar, a year with the leap month") << 6 << QDateTime(greg(2024, 6, 10), QTime(0, 1))
                                                       << QDateTime(greg(2024, 6, 10), QTime(0, 30)) << "1980-6-10"
                                                       << at("2025-07-04 00:01:00") << at("2025-07-04 00:30:00");
    // Started in the leap second month of 2023: on to the second month of 2024.
    QTest::newRow("lunar, from a leap month") << 6 << at("2023-04-19 00:01:00") << at("2023-04-19 00:30:00") << "2023-2-29"
                                              << QDateTime(greg(2024, 2, 29), QTime(0, 1))
                                              << QDateTime(greg(2024, 2, 29), QTime(0, 30));
}

void TestReminderRules::nextOccurrence()
{
    QFETCH(int, repeat);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QString, lunar);
    QFETCH(QDateTime, nextStart);
    QFETCH(QDateTime, nextEnd);
    PlannerEvent e = makeEvent(start, end, repeat);
    // A lunar date in this field makes code 6 follow the lunar calendar; an empty text leaves it
    // on the Gregorian one. Its year doesn't enter the result: the rows with 1990 move on from the
    // year of the start.
    e.UserField[4] = lunar;
    e.CustomInterval = 10;
    const std::optional<PlannerEvent> next = ReminderRules::nextOccurrence(e);
    // QVERIFY leaves the function when it fails, so the comparisons below never dereference an
    // empty optional.
    QVERIFY(next);
    QCOMPARE(next->StartTime, nextStart);
    QCOMPARE(next->EndTime, nextEnd);
}

// Cases in which there is nothing to move on to. The result has to be an empty optional, not the
// unchanged event, since callers tell the two apart by it.
void TestReminderRules::noNextOccurrence_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QString>("lunar");
    QTest::newRow("no repetition") << 0 << QString();
    // A step of 0 days would land on the same date again, and a search that repeats the step until
    // it passes the present would never end.
    QTest::newRow("custom interval of no days") << 7 << QString();
    // A lunar text that is present but can't be used ends the repetition. Falling back to the
    // Gregorian date would move the reminder to a wrong day without any sign of it.
    QTest::newRow("unreadable lunar date") << 6 << "1990-x";
    QTest::newRow("lunar month 13") << 6 << "1990-13-1";
}

void TestReminderRules::noNextOccurrence()
{
    QFETCH(int, repeat);
    QFETCH(QString, lunar);
    PlannerEvent e = makeEvent(at("2024-05-10 09:00:00"), at("2024-05-10 09:30:00"), repeat);
    // Zero matters to the code 7 row alone; the other rows have no use for the interval.
    e.CustomInterval = 0;
    e.UserField[4] = lunar;
    QVERIFY(!ReminderRules::nextOccurrence(e));
}

// Several steps in a row, each from the result of the one before. This catches drift that a single
// step can't show, such as a day lowered in February that then stays low.
void TestReminderRules::repeatedClears_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QStringList>("starts");
    QTest::newRow("first Friday twelve times") << 3 << at("2024-10-04 09:00:00")
        << QStringList{"2024-11-01", "2024-12-06", "2025-01-03", "2025-02-07", "2025-03-07", "2025-04-04",
                       "2025-05-02", "2025-06-06", "2025-07-04", "2025-08-01", "2025-09-05", "2025-10-03"};
    // After 28 February comes 31 March, not 28 March. The event must carry its original day along,
    // as the lowered start no longer tells it.
    QTest::newRow("31st of the month") << 4 << at("2023-01-31 09:00:00")
        << QStringList{"2023-02-28", "2023-03-31", "2023-04-30", "2023-05-31", "2023-06-30"};
    QTest::newRow("30th over February") << 4 << at("2024-01-30 09:00:00")
        << QStringList{"2024-02-29", "2024-03-30", "2024-04-30"};
    // The three ordinary years use 28 February, and 2028 returns to the 29th. The next row is the
    // counterpart: an event that began on the 28th must not move to the 29th in a leap year.
    QTest::newRow("29 February yearly") << 6 << at("2024-02-29 00:01:00")
        << QStringList{"2025-02-28", "2026-02-28", "2027-02-28", "2028-02-29", "2029-02-28"};
    QTest::newRow("28 February stays") << 6 << at("2023-02-28 00:01:00") << QStringList{"2024-02-28", "2025-02-28"};
}

void TestReminderRules::repeatedClears()
{
    QFETCH(int, repeat);
    QFETCH(QDateTime, start);
    QFETCH(QStringList, starts);
    PlannerEvent e = makeEvent(start, start.addSecs(1800), repeat);
    QStringList got;
    for (int i = 0; i < starts.size(); ++i) {
        const std::optional<PlannerEvent> next = ReminderRules::nextOccurrence(e);
        QVERIFY(next);
        // Start time and length are checked at each step, because the list compared at the end
        // holds dates only.
        QCOMPARE(next->StartTime.time(), start.time());
        QCOMPARE(next->EndTime, next->StartTime.addSecs(1800));
        got << next->StartTime.date().toString(Qt::ISODate);
        // The whole event is taken over, not just its start, so that whatever the step stored in
        // it for the next one is kept.
        e = *next;
    }
    QCOMPARE(got, starts);
}

// Clearing a reminder at a given moment: the steps run on from the start until one lies strictly
// after now, and the result is empty once that date falls outside the range. Occurrences missed in
// between are dropped, not shown one by one.
void TestReminderRules::occurrenceAfter_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QDateTime>("rangeEnd");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("next");   // null: no repetition left
    const QDateTime far = at("2054-12-30 00:00:00");
    QTest::newRow("daily, five days overdue") << 1 << at("2025-06-05 09:00:00") << QString() << far
                                              << at("2025-06-10 10:00:00") << at("2025-06-11 09:00:00");
    // The occurrence at exactly now counts as passed, so the reminder moves to the following day
    // instead of coming up again at once.
    QTest::newRow("daily, cleared at its hour") << 1 << at("2025-06-05 09:00:00") << QString() << far
                                                << at("2025-06-10 09:00:00") << at("2025-06-11 09:00:00");
    // Cleared from its advance, before it starts: still one step on.
    QTest::newRow("weekly, before its start") << 2 << at("2025-06-05 09:00:00") << QString() << far
                                              << at("2025-06-05 08:50:00") << at("2025-06-12 09:00:00");
    // The steps are counted from the start: 20 June, 30 June, 10 July, 20 July. Ten days added to
    // the moment of clearing would give 22 July.
    QTest::newRow("every 10 days, a month overdue") << 7 << at("2025-06-10 09:00:00") << QString() << far
                                                    << at("2025-07-12 12:00:00") << at("2025-07-20 09:00:00");
    // The way there leads through 28 February and 31 March, and 30 April is the first date after
    // now. Both lowered months have to leave the wanted day at 31.
    QTest::newRow("31st, two months overdue") << 4 << at("2023-01-31 09:00:00") << QString() << far
                                              << at("2023-04-15 12:00:00") << at("2023-04-30 09:00:00");
    QTest::newRow("first Friday, overdue") << 3 << at("2024-10-04 09:00:00") << QString() << far
                                           << at("2025-01-10 12:00:00") << at("2025-02-07 09:00:00");
    QTest::newRow("birthday, three years missed") << 6 << at("2021-02-28 00:01:00") << QString() << far
                                                  << at("2024-03-01 08:00:00") << at("2025-02-28 00:01:00");
    // Lunar 8-15 fell on 17 September in 2024, three days before now, so the search goes on to 6
    // October 2025.
    QTest::newRow("lunar, two years missed") << 6 << at("2022-09-10 00:01:00") << "1990-8-15" << far
                                             << at("2024-09-20 08:00:00") << at("2025-10-06 00:01:00");
    // The range ends at midnight on 11 June, nine hours before the occurrence, which still counts.
    // The comparison is by date, so the last day belongs to the range in full.
    QTest::newRow("on the range's last day") << 1 << at("2025-06-05 09:00:00") << QString() << at("2025-06-11 00:00:00")
                                             << at("2025-06-10 10:00:00") << at("2025-06-11 09:00:00");
    QTest::newRow("range over while overdue") << 1 << at("2025-06-05 09:00:00") << QString() << at("2025-06-08 00:00:00")
                                              << at("2025-06-10 10:00:00") << QDateTime();
    // A range end of 30 December 1899 lies before any start used here and means that nothing
    // follows; it isn't read as an endless repetition.
    QTest::newRow("no range") << 2 << at("2025-06-05 09:00:00") << QString() << QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                              << at("2025-06-05 10:00:00") << QDateTime();
    QTest::newRow("no repetition") << 0 << at("2025-06-05 09:00:00") << QString() << far << at("2025-06-05 10:00:00")
                                   << QDateTime();
}

void TestReminderRules::occurrenceAfter()
{
    QFETCH(int, repeat);
    QFETCH(QDateTime, start);
    QFETCH(QString, lunar);
    QFETCH(QDateTime, rangeEnd);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, next);
    // 1740 seconds are 29 minutes, which takes a start at 00:01 to 00:30, the span the all-year
    // rows above use.
    PlannerEvent e = makeEvent(start, start.addSecs(1740), repeat);
    e.RepeatRangeEnd = rangeEnd;
    e.UserField[4] = lunar;
    e.CustomInterval = 10;
    const std::optional<PlannerEvent> found = ReminderRules::occurrenceAfter(e, now);
    // An invalid expected date stands for an empty result. Both sides are compared first, so a
    // missing and an unexpected occurrence each fail, and the start is looked at only when there
    // is one.
    QCOMPARE(found.has_value(), next.isValid());
    if (found)
        QCOMPARE(found->StartTime, next);
}

// Weekdays run from 1 for Monday, as in QDate. The search begins in the given month and moves on
// month by month until the wanted week exists.
void TestReminderRules::getMyWeekDate_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("second Monday") << 2025 << 1 << 2 << 1 << day("2025-01-13");
    QTest::newRow("first Friday, month begins Friday") << 2021 << 1 << 1 << 5 << day("2021-01-01");
    QTest::newRow("fifth Thursday missing twice") << 2024 << 6 << 5 << 4 << day("2024-08-29");
    // December 2024, January 2025 and February 2025 have four Saturdays each; March has a fifth on
    // the 29th. The year has to roll over on the way.
    QTest::newRow("December rolls into January") << 2024 << 12 << 5 << 6 << day("2025-03-29");
    // Week 0 can't match in any month, so it must give a null date at once rather than be searched
    // for.
    QTest::newRow("no such week") << 2024 << 1 << 0 << 1 << QDate();
}

void TestReminderRules::getMyWeekDate()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, week);
    QFETCH(int, weekday);
    QFETCH(QDate, expected);
    QCOMPARE(ReminderRules::getMyWeekDate(year, month, week, weekday), expected);
}

// Finds the Gregorian date of a lunar month and day on or after a reference day, plus the given
// number of years. Unlike clearing a reminder, the reference day itself counts.
void TestReminderRules::nlToGl_data()
{
    QTest::addColumn<QDate>("thisBirth");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<int>("nextYear");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("ahead this year") << day("2024-09-01") << "1990-8-15" << 0 << day("2024-09-17");
    QTest::newRow("the day itself") << day("2024-09-17") << "1990-8-15" << 0 << day("2024-09-17");
    QTest::newRow("past: next year") << day("2024-09-18") << "1990-8-15" << 0 << day("2025-10-06");
    // In mid-January 2024 the lunar year is still 2023, whose 8-15 has passed. The next one is
    // that of lunar 2024, on 17 September, not one a further year on.
    QTest::newRow("before the lunar new year") << day("2024-01-15") << "1990-8-15" << 0 << day("2024-09-17");
    QTest::newRow("one year on") << day("2024-09-17") << "1990-8-15" << 1 << day("2025-10-06");
    QTest::newRow("day 30 lowered") << day("2025-09-01") << "1990-8-30" << 0 << greg(2025, 8, 29);
    // At most two digits are read for the day, so 159 is taken as 15 and the text is not rejected.
    QTest::newRow("two-digit day only") << day("2024-09-01") << "1990-8-159" << 0 << day("2024-09-17");
    QTest::newRow("not a lunar date") << day("2024-09-01") << "abc" << 0 << QDate();
    QTest::newRow("month 13") << day("2024-09-01") << "1990-13-1" << 0 << QDate();
}

void TestReminderRules::nlToGl()
{
    QFETCH(QDate, thisBirth);
    QFETCH(QString, lunar);
    QFETCH(int, nextYear);
    QFETCH(QDate, expected);
    QCOMPARE(ReminderRules::nlToGl(thisBirth, lunar, nextYear), expected);
}

// The text and the three numbers come from one call. The leap month shows only in the text: 19
// April 2023 gives month 2 in the numbers, just as the ordinary second month would, so they alone
// can't be turned back into the same date.
void TestReminderRules::gLToNL()
{
    int y = 0, m = 0, d = 0;
    QCOMPARE(ReminderRules::gLToNL(day("2024-09-17"), y, m, d), QStringLiteral("二零二四年八月十五(属龙)"));
    QCOMPARE(QList<int>({y, m, d}), QList<int>({2024, 8, 15}));
    QCOMPARE(ReminderRules::gLToNL(day("2023-04-19"), y, m, d), QStringLiteral("二零二三年闰二月廿九(属兔)"));
    QCOMPARE(QList<int>({y, m, d}), QList<int>({2023, 2, 29}));
}

// The days in September 2024 on which an event appears. Both ends of the span belong to it, as the
// rows expecting 30 September show.
void TestReminderRules::occurrences_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QList<QDate>>("expected");
    // An event that passes midnight is listed on each day it touches, even though it ends at one
    // o'clock on the second.
    QTest::newRow("one-off over two days") << 0 << at("2024-09-09 22:00:00") << at("2024-09-10 01:00:00") << QString()
                                           << QList<QDate>{day("2024-09-09"), day("2024-09-10")};
    // The step to 27 August falls before the span and is left out; 3 September is the first inside
    // it.
    QTest::newRow("weekly") << 2 << at("2024-08-20 09:00:00") << at("2024-08-20 10:00:00") << QString()
                            << QList<QDate>{day("2024-09-03"), day("2024-09-10"), day("2024-09-17"), day("2024-09-24")};
    // August 2024 has only four Mondays, so the fifth Monday of July is followed directly by 30
    // September.
    QTest::newRow("fifth Monday") << 3 << at("2024-07-29 09:00:00") << at("2024-07-29 10:00:00") << QString()
                                  << QList<QDate>{day("2024-09-30")};
    QTest::newRow("monthly on the 31st") << 4 << at("2024-01-31 09:00:00") << at("2024-01-31 10:00:00") << QString()
                                         << QList<QDate>{day("2024-09-30")};
    QTest::newRow("yearly birthday") << 6 << at("2000-09-05 00:01:00") << at("2000-09-05 00:30:00") << QString()
                                     << QList<QDate>{day("2024-09-05")};
    QTest::newRow("lunar yearly") << 6 << at("2023-09-29 00:01:00") << at("2023-09-29 00:30:00") << "1990-8-15"
                                  << QList<QDate>{day("2024-09-17")};
}

void TestReminderRules::occurrences()
{
    QFETCH(int, repeat);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QString, lunar);
    QFETCH(QList<QDate>, expected);
    PlannerEvent e = makeEvent(start, end, repeat);
    e.UserField[4] = lunar;
    QCOMPARE(ReminderRules::occurrencesBetween(e, day("2024-09-01"), day("2024-09-30")), expected);
}

// One unit is shown, the largest that fits, measured against noon on 10 May. Time past is cut
// down, so 90 minutes read as 1 hour and 25 hours as 1 day.
void TestReminderRules::dealMin_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("text");
    QTest::newRow("90 minutes ago") << at("2024-05-10 10:30:00") << QStringLiteral("已过期 1 小时");
    QTest::newRow("59 minutes ago") << at("2024-05-10 11:01:00") << QStringLiteral("已过期 59 分钟");
    QTest::newRow("a day and an hour ago") << at("2024-05-09 11:00:00") << QStringLiteral("已过期 1 天");
    QTest::newRow("5 minutes ahead") << at("2024-05-10 12:05:00") << QStringLiteral("距现在还有 5 分钟");
    // Days ahead are rounded up: 51 hours give 3 days, while the same span in the past would be
    // cut to 2.
    QTest::newRow("2 days 3 hours ahead") << at("2024-05-12 15:00:00") << QStringLiteral("距现在还有 3 天");
    // No difference at all takes the wording for time ahead, with 0 minutes.
    QTest::newRow("now") << at("2024-05-10 12:00:00") << QStringLiteral("距现在还有 0 分钟");
}

void TestReminderRules::dealMin()
{
    QFETCH(QDateTime, start);
    QFETCH(QString, text);
    QCOMPARE(ReminderTexts::dealMin(start, at("2024-05-10 12:00:00")), text);
}

void TestReminderRules::repeatText_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<QDateTime>("start");
    // The original date, kept when a day has been lowered; empty when the start still shows it.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("text");
    // Wednesday 8 May 2024, 14:05: the second Wednesday of May.
    const QDateTime wed = at("2024-05-08 14:05:00");
    // Puts the arguments into the order of the columns, so that most rows can leave out the kept
    // date.
    auto row = [&](const char* name, int repeat, bool allDay, const QString& text, const QDateTime& start,
                   const QString& kept = {}) { QTest::newRow(name) << repeat << allDay << start << kept << text; };
    row("none", 0, false, QString(), wed);
    row("daily, all day", 1, true, "每天提醒", wed);
    row("daily", 1, false, "每天 14时5分 提醒", wed);
    row("weekly, all day", 2, true, "每周 星期三 提醒", wed);
    row("weekly", 2, false, "每周 星期三 14时5分 提醒", wed);
    // The all-day and the timed text differ by a space after the number. The comparison is exact,
    // so a tidied format string fails here.
    row("by weekday, all day", 3, true, "每月第 2 周的 星期三 提醒", wed);
    row("by weekday", 3, false, "每月第 2周的 星期三 14时5分 提醒", wed);
    // The fifth Monday of December, whose week holds 1 January: still the fifth.
    row("by weekday, fifth Monday", 3, true, "每月第 5 周的 星期一 提醒", at("2024-12-30 09:00:00"));
    row("by date, all day", 4, true, "每月第 8 天提醒", wed);
    row("by date", 4, false, "每月第 8 天 14时5分 提醒", wed);
    // The start stands on 28 February, but the text names day 31 from the kept date. Otherwise the
    // user would read a rule that changes with the month.
    row("by date, on the lowered day", 4, true, "每月第 31 天提醒", at("2023-02-28 09:00:00"), "2023-01-31");
    row("yearly by day", 5, true, "每年 5月8日 提醒", wed);
    row("yearly by date", 6, false, "每年 5月8日 14时5分 提醒", wed);
    row("yearly by date, 29 February", 6, true, "每年 2月29日 提醒", at("2025-02-28 00:01:00"), "2024-02-29");
    row("custom, all day", 7, true, "每隔 3 天提醒", wed);
    row("custom", 7, false, "每隔 3 天 14时5分 提醒", wed);
}

void TestReminderRules::repeatText()
{
    QFETCH(int, repeat);
    QFETCH(bool, allDay);
    QFETCH(QDateTime, start);
    QFETCH(QString, kept);
    QFETCH(QString, text);
    PlannerEvent e = makeEvent(start, start.addSecs(1800), repeat);
    e.AllDayEvent = allDay;
    e.CustomInterval = 3;
    e.UserField[2] = kept;
    QCOMPARE(ReminderTexts::repeatText(e), text);
}

// Two texts for the same event: the first for the pop-up's rows, the second for the reopened list,
// which adds the repetition in brackets. The kind decides the wording: 2 is a birthday, 5 a yearly
// notice, 1 a follow-up, and an empty one a planner entry.
void TestReminderRules::dueText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("reOpenDue");
    const QDateTime birthday = at("2024-05-10 00:01:00");
    // Today and tomorrow go by calendar day, not by hours: the start at 00:01 is almost twelve
    // hours past at noon, yet it is still today's birthday. The second text does count the hours.
    QTest::newRow("birthday today") << "2" << "张三：生日快乐" << birthday << 6 << QStringLiteral("[今日寿星]")
                                    << QStringLiteral("已过期 11 小时(生日提醒：5月10日)");
    QTest::newRow("birthday tomorrow") << "2" << "张三：生日快乐" << at("2024-05-11 00:01:00") << 6
                                       << QStringLiteral("[明日寿星]") << QStringLiteral("距现在还有 12 小时(生日提醒：5月11日)");
    QTest::newRow("birthday in three days") << "2" << "张三：生日快乐" << at("2024-05-13 00:01:00") << 6
                                            << QStringLiteral("距现在还有 3 天") << QStringLiteral("距现在还有 3 天(生日提醒：5月13日)");
    // A birthday gone by has a wording of its own in the first text, while the second keeps the
    // general one for overdue events.
    QTest::newRow("birthday two days gone") << "2" << "张三：生日快乐" << at("2024-05-08 00:01:00") << 6
                                            << QStringLiteral("已经过了 2 天") << QStringLiteral("已过期 2 天(生日提醒：5月8日)");
    QTest::newRow("yearly notice, no birthday") << "5" << "签约纪念[每年公历提醒]" << birthday << 6
                                                << QStringLiteral("已过期 11 小时")
                                                << QStringLiteral("已过期 11 小时(每年 5月10日 0时1分 提醒)");
    QTest::newRow("follow-up") << "1" << "回访" << at("2024-05-10 11:00:00") << 0 << QStringLiteral("已过期 1 小时")
                               << QStringLiteral("已过期 1 小时");
    // Without a kind both texts carry the repetition. The yearly notice above shows it only in the
    // second.
    QTest::newRow("planner weekly") << "" << "例会" << at("2024-05-10 11:30:00") << 2
                                    << QStringLiteral("已过期 30 分钟(每周 星期五 11时30分 提醒)")
                                    << QStringLiteral("已过期 30 分钟(每周 星期五 11时30分 提醒)");
}

void TestReminderRules::dueText()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    QFETCH(QDateTime, start);
    QFETCH(int, repeat);
    QFETCH(QString, due);
    QFETCH(QString, reOpenDue);
    PlannerEvent e = makeEvent(start, start.addSecs(1740), repeat);
    e.UserField[0] = kind;
    e.Description = description;
    const QDateTime now = at("2024-05-10 12:00:00");
    QCOMPARE(ReminderTexts::dueText(e, now), due);
    QCOMPARE(ReminderTexts::reOpenDueText(e, now), reOpenDue);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it; without that the meta-object code is missing at link time.
MOCHEL_TEST(TestReminderRules);
#include "TestReminderRules.moc"
