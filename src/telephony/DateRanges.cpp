/*
 * Derives calendar spans from one given day by date arithmetic, without reading the clock.
 */
#include "telephony/DateRanges.h"

DateRange DateRanges::thisWeek(const QDate& day)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) goes back 2 days.
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    return {monday, monday.addDays(6)};
}

DateRange DateRanges::thisMonth(const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

DateRange DateRanges::thisYear(const QDate& day) { return {QDate(day.year(), 1, 1), QDate(day.year(), 12, 31)}; }
