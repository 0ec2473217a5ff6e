/*
 * Works out the first and last day of a named period from a given day, both ends included.
 */
#include "calendar/DatePeriod.h"

namespace {
std::pair<QDate, QDate> weekOf(const QDate& day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a
    // Sunday 6.
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    return {monday, monday.addDays(6)};
}

std::pair<QDate, QDate> monthOf(const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    // Stepping back from the next month's first day handles every month length: 1 February 2024
    // gives 1 March, then 29 February.
    return {first, first.addMonths(1).addDays(-1)};
}
} // namespace

std::pair<QDate, QDate> DatePeriod::of(Span span, const QDate& today)
{
    switch (span) {
    case Span::Today:
        return {today, today};
    case Span::ThisWeek:
        return weekOf(today);
    case Span::LastWeek:
        return weekOf(today.addDays(-7));
    case Span::ThisMonth:
        return monthOf(today);
    case Span::LastMonth:
        return monthOf(QDate(today.year(), today.month(), 1).addMonths(-1));
    case Span::ThisYear:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    }
    return {today, today};
}
