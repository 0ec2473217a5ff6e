#include "calendar/ReminderRules.h"

#include "calendar/LunarCalendar.h"

#include <algorithm>

namespace {
QDateTime atTime(const QDate& date, const QTime& time) { return QDateTime(date, time); }

// The end keeps its distance in days from the start, so an event over several days stays one.
QDateTime movedEnd(const PlannerEvent& e, const QDate& newStart)
{
    const qint64 days = e.StartTime.date().daysTo(e.EndTime.date());
    return atTime(newStart.addDays(days), e.EndTime.time());
}

QDate dayOfYearIn(int year, int dayOfYear)
{
    const QDate first(year, 1, 1);
    return first.addDays(std::min(dayOfYear, first.daysInYear()) - 1);
}

QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}
} // namespace

QDateTime ReminderRules::alarmTime(const PlannerEvent& e)
{
    switch (e.AlarmAdvanceType) {
    case PlannerEvent::Hours:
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
    if (!(now > alarmTime(e)))
        return false;
    return !e.SnoozeTime.isValid() || now > e.SnoozeTime;
}

ReminderRules::MonthWeek ReminderRules::monthWeekOf(const QDate& date)
{
    const int weekday = date.dayOfWeek();
    const QDate thursday = date.addDays(4 - weekday);
    return {thursday.year(), thursday.month(), (thursday.day() - 1) / 7 + 1, weekday};
}

QDate ReminderRules::getMyWeekDate(int iyear, int imonth, int iweekNo, int iWeekDay)
{
    for (int tries = 0; tries < 13; ++tries) {
        const QDate first(iyear, imonth, 1);
        const int w1 = first.dayOfWeek();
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

bool ReminderRules::nextOccurrence(const PlannerEvent& e, QDateTime& start, QDateTime& end)
{
    const QDateTime& s = e.StartTime;
    switch (e.RepeatCode) {
    case PlannerEvent::Daily:
        start = s.addSecs(24 * 3600);
        end = e.EndTime.addSecs(24 * 3600);
        return true;
    case PlannerEvent::Weekly:
        start = s.addDays(7);
        end = e.EndTime.addDays(7);
        return true;
    case PlannerEvent::MonthlyByDate:
        start = s.addMonths(1);
        end = e.EndTime.addMonths(1);
        return true;
    case PlannerEvent::YearlyByDate: {
        if (e.lunarDate().isEmpty()) {
            start = s.addMonths(12);
            end = e.EndTime.addMonths(12);
            return true;
        }
        const QDate g = nlToGl(s.date(), e.lunarDate(), 1);
        if (!g.isValid())
            return false;
        start = atTime(g, QTime(0, 1));
        end = atTime(g, QTime(0, 30));
        return true;
    }
    case PlannerEvent::MonthlyByWeekday: {
        MonthWeek w = monthWeekOf(s.date());
        if (++w.month > 12) {
            w.month = 1;
            ++w.year;
        }
        const QDate d = getMyWeekDate(w.year, w.month, w.week, w.weekday);
        if (!d.isValid())
            return false;
        start = atTime(d, s.time());
        end = movedEnd(e, d);
        return true;
    }
    case PlannerEvent::YearlyByDay: {
        // Day 366 of a leap year falls on the last day of a common year.
        const QDate d = dayOfYearIn(s.date().year() + 1, s.date().dayOfYear());
        start = atTime(d, s.time());
        end = movedEnd(e, d);
        return true;
    }
    default:
        return false;
    }
}

QVector<QDate> ReminderRules::occurrencesBetween(const PlannerEvent& e, const QDate& from, const QDate& to)
{
    QVector<QDate> out;
    if (!e.StartTime.isValid() || from > to)
        return out;
    const QDate first = e.StartTime.date();
    if (e.RepeatCode == PlannerEvent::NoRepeat) {
        QDate last = first;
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
    auto keep = [&](const QDate& d) {
        if (d.isValid() && d >= lo && d <= last && (out.isEmpty() || out.last() != d))
            out << d;
    };
    auto stepped = [&](int step) {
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
            const QDate d = getMyWeekDate(m.year(), m.month(), w.week, w.weekday);
            if (d.isValid() && d.month() == m.month())
                keep(d);
        }
        break;
    }
    case PlannerEvent::MonthlyByDate:
        for (QDate m(lo.year(), lo.month(), 1); m <= last; m = m.addMonths(1))
            keep(clampedDate(m.year(), m.month(), first.day()));
        break;
    case PlannerEvent::YearlyByDay:
        for (int y = lo.year(); y <= last.year(); ++y)
            keep(dayOfYearIn(y, first.dayOfYear()));
        break;
    case PlannerEvent::YearlyByDate:
        if (e.lunarDate().isEmpty()) {
            for (int y = lo.year(); y <= last.year(); ++y)
                keep(clampedDate(y, first.month(), first.day()));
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
    QDate g = lunarToGreg(y + iNextYear, month, day);
    if (g.isValid() && thisBirth > g)
        g = lunarToGreg(y + iNextYear + 1, month, day);
    return g;
}
