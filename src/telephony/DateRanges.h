#pragma once
// The spans of the range buttons of the call-log windows and the download's date dialog, around
// a given day: weeks run Monday to Sunday, months from the first to the last day.
#include <QDate>

struct DateRange {
    QDate first;
    QDate last;
    bool operator==(const DateRange&) const = default;
};

class DateRanges {
public:
    static DateRange today(const QDate& day) { return {day, day}; }
    static DateRange yesterday(const QDate& day) { return today(day.addDays(-1)); }
    static DateRange thisWeek(const QDate& day);
    static DateRange lastWeek(const QDate& day) { return thisWeek(day.addDays(-7)); }
    static DateRange thisMonth(const QDate& day);
    static DateRange lastMonth(const QDate& day) { return thisMonth(day.addMonths(-1)); }
    static DateRange thisYear(const QDate& day);
};
