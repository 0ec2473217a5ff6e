/*
 * Works out from the PlannerEvent passed in, with no state of its own, when an alarm rings and on
 * which dates an event repeats. There are two paths: nextOccurrence moves one event forward step
 * by step, while occurrencesBetween lists the dates of a range directly from the start. Both rest
 * on the same helpers for days a month may lack, for weekdays within a month and for lunar dates,
 * so a change to a repeat rule belongs in both. The events passed in stay unchanged; a moved event
 * comes back as a copy.
 */
#include "calendar/ReminderRules.h"

#include "calendar/LunarCalendar.h"

#include <algorithm>

namespace {
QDateTime atTime(const QDate& date, const QTime& time) { return QDateTime(date, time); }

// The end keeps its distance in days from the start, so an event over several days stays one.
QDateTime movedEnd(const PlannerEvent& e, const QDate& newStart)
{
    // An event from 30 April 22:00 to 2 May 08:00 has a distance of 2 days; moved to 30 May it
    // ends on 1 June at 08:00.
    const qint64 days = e.StartTime.date().daysTo(e.EndTime.date());
    return atTime(newStart.addDays(days), e.EndTime.time());
}

QDate dayOfYearIn(int year, int dayOfYear)
{
    const QDate first(year, 1, 1);
    // 1 January is day 1, hence the minus one. Day 60 is 29 February in 2024 but 1 March in 2025,
    // so the calendar date can shift between years.
    return first.addDays(std::min(dayOfYear, first.daysInYear()) - 1);
}

QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    // Day 31 asked of April gives 30 April. Without the limit QDate would be invalid, and
    // moveToKept uses the result unchecked.
    return QDate(year, month, std::min(day, first.daysInMonth()));
}
} // namespace

QDateTime ReminderRules::alarmTime(const PlannerEvent& e)
{
    switch (e.AlarmAdvanceType) {
    case PlannerEvent::Hours:
        // The advance is widened to 64 bits before it is multiplied, so a long one cannot overflow
        // an int.
        return e.StartTime.addSecs(-qint64(e.AlarmAdvance) * 3600);
    case PlannerEvent::Days:
        return e.StartTime.addSecs(-qint64(e.AlarmAdvance) * 86400);
    default:
        return e.StartTime.addSecs(-qint64(e.AlarmAdvance) * 60);
    }
}

bool ReminderRules::isDue(const PlannerEvent& e, const QDateTime& now)
{
    if (!e.AlarmSet || !e.StartTime.isValid())
        return false;
    // With a start of 09:15 and 15 minutes' advance, exactly 09:00:00 is not due yet; one
    // millisecond later is, unless a snooze holds it back.
    if (!(now > alarmTime(e)))
        return false;
    return !e.SnoozeTime.isValid() || now > e.SnoozeTime;
}

ReminderRules::MonthWeek ReminderRules::monthWeekOf(const QDate& date)
{
    return {(date.day() - 1) / 7 + 1, date.dayOfWeek()};
}

QDate ReminderRules::getMyWeekDate(int iyear, int imonth, int iweekNo, int iWeekDay)
{
    // The bound makes an impossible week number end in a null date instead of an endless search.
    for (int tries = 0; tries < 13; ++tries) {
        const QDate first(iyear, imonth, 1);
        const int w1 = first.dayOfWeek();
        // w1 is the weekday of the 1st. March 2024 begins on a Friday (5): its first Friday is 5 +
        // 7 - 5 - 6 = 1, while its first Monday gives -3 and needs the extra week to become 4. Its
        // fifth Monday comes to 32, past the month's end, so the loop goes on to April, where it
        // is the 29th.
        int day = iWeekDay + 7 * iweekNo - w1 - 6;
        if (iWeekDay < w1)
            day += 7;
        if (day >= 1 && day <= first.daysInMonth())
            return QDate(iyear, imonth, day);
        if (++imonth > 12) {
            imonth = 1;
            ++iyear;
        }
    }
    return {};
}

QDate ReminderRules::keptDate(const PlannerEvent& e)
{
    const QDate s = e.StartTime.date();
    const bool byDate = e.RepeatCode == PlannerEvent::MonthlyByDate
                        || (e.RepeatCode == PlannerEvent::YearlyByDate && e.lunarDate().isEmpty());
    // Lunar series are left out because nextOccurrence finds their day from the lunar text each
    // time.
    if (!byDate)
        return s;
    // With a kept day of 2023-01-31 and a start on 28 February 2023 the tests pass and 31 January
    // is returned. A start moved to 20 February fails the month-end test, and the 20th is repeated
    // from then on.
    const QDate kept = QDate::fromString(e.keptDay(), Qt::ISODate);
    // Only while the start is that day lowered to its month's end: a start moved by hand to
    // another day makes a new series.
    if (!kept.isValid() || kept.day() <= s.day() || s.day() != s.daysInMonth())
        return s;
    if (e.RepeatCode == PlannerEvent::YearlyByDate && kept.month() != s.month())
        return s;
    return kept;
}

std::optional<PlannerEvent> ReminderRules::nextOccurrence(const PlannerEvent& e)
{
    const QDateTime& s = e.StartTime;
    // The copy carries over the fields not set below, the snooze time among them.
    PlannerEvent next = e;
    auto moveTo = [&](const QDate& d) {
        next.StartTime = atTime(d, s.time());
        next.EndTime = movedEnd(e, d);
    };
    // The day of a month, lowered where the month is shorter; the series' own day is kept
    // while it is lowered.
    auto moveToKept = [&](int year, int month, const QDate& kept) {
        // From 31 January 2023 this gives 28 February and stores 2023-01-31. The next step reads
        // that through keptDate, reaches 31 March and empties the kept day again, as nothing is
        // lowered any more.
        const QDate d = clampedDate(year, month, kept.day());
        moveTo(d);
        next.setKeptDay(d.day() < kept.day() ? kept.toString(Qt::ISODate) : QString());
    };
    switch (e.RepeatCode) {
    case PlannerEvent::Daily:
        next.StartTime = s.addSecs(24 * 3600);
        next.EndTime = e.EndTime.addSecs(24 * 3600);
        return next;
    case PlannerEvent::Weekly:
        next.StartTime = s.addDays(7);
        next.EndTime = e.EndTime.addDays(7);
        return next;
    case PlannerEvent::CustomDays:
        if (e.CustomInterval <= 0)
            return std::nullopt;
        next.StartTime = s.addDays(e.CustomInterval);
        next.EndTime = e.EndTime.addDays(e.CustomInterval);
        return next;
    case PlannerEvent::MonthlyByDate: {
        // Counting from the first of the month lets December roll into January of the next year
        // without the day being lowered on the way.
        const QDate month = QDate(s.date().year(), s.date().month(), 1).addMonths(1);
        moveToKept(month.year(), month.month(), keptDate(e));
        return next;
    }
    case PlannerEvent::YearlyByDate: {
        if (e.lunarDate().isEmpty()) {
            const QDate kept = keptDate(e);
            moveToKept(s.date().year() + 1, kept.month(), kept);
            return next;
        }
        // A lunar day falls on a different Gregorian date each year, so it is converted anew:
        // lunar 8-15 goes from 29 September 2023 to 17 September 2024.
        const QDate g = nlToGl(s.date(), e.lunarDate(), 1);
        if (!g.isValid())
            return std::nullopt;
        // Lunar repetitions get these fixed times whatever the event had before, the same ones
        // SpecialNotice::make sets.
        next.StartTime = atTime(g, QTime(0, 1));
        next.EndTime = atTime(g, QTime(0, 30));
        return next;
    }
    case PlannerEvent::MonthlyByWeekday: {
        const MonthWeek w = monthWeekOf(s.date());
        const QDate month = QDate(s.date().year(), s.date().month(), 1).addMonths(1);
        const QDate d = getMyWeekDate(month.year(), month.month(), w.week, w.weekday);
        if (!d.isValid())
            return std::nullopt;
        moveTo(d);
        return next;
    }
    case PlannerEvent::YearlyByDay:
        // Day 366 of a leap year falls on the last day of a common year.
        moveTo(dayOfYearIn(s.date().year() + 1, s.date().dayOfYear()));
        return next;
    default:
        return std::nullopt;
    }
}

std::optional<PlannerEvent> ReminderRules::occurrenceAfter(const PlannerEvent& e, const QDateTime& now)
{
    if (!e.RepeatRangeEnd.isValid())
        return std::nullopt;
    // Only dates are compared with the range end, so a repetition on the last day counts at
    // whatever hour it starts.
    const QDate last = e.RepeatRangeEnd.date();
    // One step is taken before any test, so the current occurrence is never returned, even when it
    // still lies ahead. A daily event of 1 May 09:00 cleared on 4 May at 10:00 passes 2, 3 and 4
    // May and stops at 5 May.
    std::optional<PlannerEvent> next = nextOccurrence(e);
    // Every step moves the start on by at least a day, and the range end is at most some
    // decades away; the bound only guards against a rule that stops moving.
    for (int steps = 0; next && next->StartTime.date() <= last && steps < 200000; ++steps) {
        if (next->StartTime > now)
            return next;
        next = nextOccurrence(*next);
    }
    return std::nullopt;
}

QVector<QDate> ReminderRules::occurrencesBetween(const PlannerEvent& e, const QDate& from, const QDate& to)
{
    QVector<QDate> out;
    if (!e.StartTime.isValid() || from > to)
        return out;
    const QDate first = e.StartTime.date();
    if (e.RepeatCode == PlannerEvent::NoRepeat) {
        QDate last = first;
        // Taking off a millisecond keeps an event that ends at midnight off the following day: 1
        // May 22:00 to 2 May 00:00 shows on 1 May alone.
        if (e.EndTime.isValid() && e.EndTime > e.StartTime)
            last = std::max(first, e.EndTime.addMSecs(-1).date());
        for (QDate d = std::max(from, first); d <= std::min(to, last); d = d.addDays(1))
            out << d;
        return out;
    }
    QDate last = to;
    if (e.RepeatRangeEnd.isValid())
        last = std::min(last, e.RepeatRangeEnd.date());
    const QDate lo = std::max(from, first);
    if (lo > last)
        return out;
    // Only the last entry is compared, so candidates must come in ascending order for duplicates
    // to be dropped. The range is checked here, which lets the loops below run over whole months
    // and years.
    auto keep = [&](const QDate& d) {
        if (d.isValid() && d >= lo && d <= last && (out.isEmpty() || out.last() != d))
            out << d;
    };
    auto stepped = [&](int step) {
        // Rounds up to the first step on or after lo. From 1 May with step 7 and lo on 10 May, (9
        // + 6) / 7 = 2 steps lead to 15 May.
        const qint64 k = (first.daysTo(lo) + step - 1) / step;
        for (QDate d = first.addDays(k * step); d <= last; d = d.addDays(step))
            keep(d);
    };
    switch (e.RepeatCode) {
    case PlannerEvent::Daily:
        stepped(1);
        break;
    case PlannerEvent::Weekly:
        stepped(7);
        break;
    case PlannerEvent::CustomDays:
        if (e.CustomInterval > 0)
            stepped(e.CustomInterval);
        break;
    case PlannerEvent::MonthlyByWeekday: {
        const MonthWeek w = monthWeekOf(first);
        for (QDate m(lo.year(), lo.month(), 1); m <= last; m = m.addMonths(1)) {
            // getMyWeekDate may run on into a later month; such a date is dropped here and found
            // again when the loop reaches that month.
            const QDate d = getMyWeekDate(m.year(), m.month(), w.week, w.weekday);
            if (d.isValid() && d.month() == m.month())
                keep(d);
        }
        break;
    }
    case PlannerEvent::MonthlyByDate: {
        // Read once from the start, so every month is lowered from the series' own day and not
        // from the month before.
        const int kept = keptDate(e).day();
        for (QDate m(lo.year(), lo.month(), 1); m <= last; m = m.addMonths(1))
            keep(clampedDate(m.year(), m.month(), kept));
        break;
    }
    case PlannerEvent::YearlyByDay:
        for (int y = lo.year(); y <= last.year(); ++y)
            keep(dayOfYearIn(y, first.dayOfYear()));
        break;
    case PlannerEvent::YearlyByDate:
        if (e.lunarDate().isEmpty()) {
            const QDate kept = keptDate(e);
            for (int y = lo.year(); y <= last.year(); ++y)
                keep(clampedDate(y, kept.month(), kept.day()));
        } else {
            int month = 0, day = 0;
            if (!lunarMonthDay(e.lunarDate(), month, day))
                break;
            // A lunar year begins in January or February of the Gregorian year it is named after.
            for (int y = lo.year() - 1; y <= last.year(); ++y)
                keep(lunarToGreg(y, month, day));
        }
        break;
    default:
        break;
    }
    return out;
}

QString ReminderRules::gLToNL(const QDate& glDate, int& HzYear, int& HzMonth, int& HzDay)
{
    const THzDate l = LunarCalendar::ToLunar(glDate);
    // The animal needs this second conversion. A leap month shows only in the text, as the three
    // numbers carry no mark for it.
    const TGzDate z = LunarCalendar::GetGZ(glDate);
    HzYear = l.Year;
    HzMonth = l.Month;
    HzDay = l.Day;
    return LunarCalendar::FormatLunarYear(l.Year) + LunarCalendar::FormatLunarMonth(l.Month, l.isLeap)
           + LunarCalendar::FormatLunarDay(l.Day) + QStringLiteral("(属") + LunarCalendar::GetAnimal(z.Year)
           + QChar(')');
}

bool ReminderRules::lunarMonthDay(const QString& sHzDate, int& month, int& day)
{
    // Skips a four-digit year and its dash: "2024-8-15" leaves "8-15", which splits into month 8
    // and day 15. A shorter year would shift the cut.
    const QString rest = sHzDate.mid(5);
    const int dash = rest.indexOf(QChar('-'));
    if (dash <= 0)
        return false;
    bool okMonth = false, okDay = false;
    month = rest.left(dash).toInt(&okMonth);
    day = rest.mid(dash + 1, 2).toInt(&okDay);
    return okMonth && okDay;
}

QDate ReminderRules::lunarToGreg(int lunarYear, int month, int day)
{
    THzDate l{lunarYear, month, day, false};
    // Day 30 of a 29-day month fails here and is tried once more as 29.
    if (!LunarCalendar::ChkHzDate(l))
        l.Day = day - 1;
    if (!LunarCalendar::ChkHzDate(l))
        return {};
    return LunarCalendar::ToGreg(l);
}

QDate ReminderRules::nlToGl(const QDate& thisBirth, const QString& sHzDate, int iNextYear)
{
    int month = 0, day = 0;
    if (!lunarMonthDay(sHzDate, month, day))
        return {};
    int y = 0, m = 0, d = 0;
    gLToNL(thisBirth, y, m, d);
    if (y == 0)
        return {};
    // For 10 January 2024, still in lunar year 2023, lunar 8-15 with iNextYear 0 gives 29
    // September 2023. That is past, so the following lunar year is used and gives 17 September
    // 2024. A date equal to thisBirth is kept.
    QDate g = lunarToGreg(y + iNextYear, month, day);
    if (g.isValid() && thisBirth > g)
        g = lunarToGreg(y + iNextYear + 1, month, day);
    return g;
}
