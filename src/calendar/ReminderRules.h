#pragma once
// The rules of the reminder engine without windows or tables: when an armed event is due, where
// a repeating event goes next, on which days an event shows, and the lunar conversions that
// yearly lunar reminders rest on.
#include "calendar/PlannerEvent.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

class ReminderRules {
public:
    // The alarm rings from this moment on: the start less the advance (minutes, hours or days).
    static QDateTime alarmTime(const PlannerEvent& event);
    // Armed, past its alarm time and past its snooze time (both strictly).
    static bool isDue(const PlannerEvent& event, const QDateTime& now);

    // The place of a date among the same weekdays of its month: the N-th Monday, say, with
    // N = (day - 1) / 7 + 1. weekday is 1 (Monday) to 7 (Sunday). One numbering for splitting and
    // rebuilding, so a first Friday stays a first Friday.
    struct MonthWeek {
        int week = 0;
        int weekday = 0;
    };
    static MonthWeek monthWeekOf(const QDate& date);
    // The iweekNo-th iWeekDay of the month, or of the next month that has one (a fifth Monday
    // waits for a month with five); null when none of the following twelve months has it.
    static QDate getMyWeekDate(int iyear, int imonth, int iweekNo, int iWeekDay);

    // The date whose day (monthly by date) or month and day (yearly by date) the repetition
    // keeps. A month without that day gets its last day instead, and the day the series began
    // on is then kept in UserField2, so 31 January goes on to 28 February and then 31 March.
    // The start's own date while it is not such a lowered day.
    static QDate keptDate(const PlannerEvent& event);

    // The event moved to its next repetition (start, end, and the kept day); none for no
    // repetition, a custom interval of no days, and a lunar date that cannot be read. The
    // caller still compares the new start with the range end.
    static std::optional<PlannerEvent> nextOccurrence(const PlannerEvent& event);
    // What clearing does: the first repetition after the current one that starts after now, so
    // one clear moves an overdue reminder past the days it missed. None when no such repetition
    // falls on or before RepeatRangeEnd.
    static std::optional<PlannerEvent> occurrenceAfter(const PlannerEvent& event, const QDateTime& now);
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
