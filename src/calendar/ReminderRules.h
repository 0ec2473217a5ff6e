#pragma once
// The rules of the reminder engine without windows or tables: when an armed event is due, where
// a repeating event goes next, on which days an event shows, and the lunar conversions that
// yearly lunar reminders rest on.
#include "calendar/PlannerEvent.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

class ReminderRules {
public:
    // The alarm rings from this moment on: the start less the advance (minutes, hours or days).
    static QDateTime alarmTime(const PlannerEvent& event);
    // Armed, past its alarm time and past its snooze time (both strictly).
    static bool isDue(const PlannerEvent& event, const QDateTime& now);

    // A date split into the week of its month: weeks begin on Monday and a week belongs to the
    // month that holds its Thursday. weekday is 1 (Monday) to 7 (Sunday).
    struct MonthWeek {
        int year = 0;
        int month = 0;
        int week = 0;
        int weekday = 0;
    };
    static MonthWeek monthWeekOf(const QDate& date);
    // The date of that week and weekday in the month, or in the next month that has it; null
    // when none of the following twelve months has it.
    static QDate getMyWeekDate(int iyear, int imonth, int iweekNo, int iWeekDay);

    // Where clearing moves a repeating event. False for no repetition, a custom interval, and a
    // lunar date that cannot be read; the caller still compares the new start with the range end.
    static bool nextOccurrence(const PlannerEvent& event, QDateTime& start, QDateTime& end);
    // The days in [from, to] on which the event (or one of its repetitions) starts; an event
    // without repetition shows on every day it spans.
    static QVector<QDate> occurrencesBetween(const PlannerEvent& event, const QDate& from, const QDate& to);

    // The lunar text of a Gregorian date ("二零二四年八月十五(属龙)") and its lunar year, month, day.
    static QString gLToNL(const QDate& glDate, int& HzYear, int& HzMonth, int& HzDay);
    // The Gregorian date of lunar month and day of sHzDate ("yyyy-m-d") in the lunar year of
    // thisBirth plus iNextYear, or in the year after when thisBirth already lies past it. A day
    // the month lacks (30 in a 29-day month) becomes the day before. Null when the text names
    // no such date.
    static QDate nlToGl(const QDate& thisBirth, const QString& sHzDate, int iNextYear);
    // Lunar month and day of a lunar date text; false when it does not read as one.
    static bool lunarMonthDay(const QString& sHzDate, int& month, int& day);
    // Lunar year, month, day (ordinary month) as a Gregorian date, the day lowered by one when
    // the month is a day short; null when there is no such date.
    static QDate lunarToGreg(int lunarYear, int month, int day);
};
