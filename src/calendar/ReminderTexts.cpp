/*
 * Builds the Chinese texts of a reminder row from an event and a given current time. Time
 * distances come from whole minutes between start and now, and the repeat wording follows the same
 * week and kept-day rules that ReminderRules uses to move an event. dueText and reOpenDueText join
 * the two parts and differ in how they word birthdays and yearly reminders.
 */
#include "calendar/ReminderTexts.h"

#include "calendar/ReminderRules.h"
#include "platform/LocaleFormats.h"

namespace {
qint64 wholeMinutes(const QDateTime& start, const QDateTime& now)
{
    // The sign is dropped and part minutes are cut off, so callers compare start and now
    // themselves to tell past from future.
    return qAbs(start.msecsTo(now)) / 60000;
}

bool isYearlyReminder(const PlannerEvent& e)
{
    return e.kind() == QLatin1String("2") || e.kind() == QLatin1String("5");
}

QString hourMinute(const QDateTime& t)
{
    // The numbers are not padded: 09:05 reads "9时5分".
    return QStringLiteral("%1时%2分").arg(t.time().hour()).arg(t.time().minute());
}

QString withRepeat(const QString& due, const QString& repeat)
{
    return repeat.isEmpty() ? due : due + QChar('(') + repeat + QChar(')');
}
} // namespace

QString ReminderTexts::dealMin(const QDateTime& start, const QDateTime& now)
{
    const qint64 m = wholeMinutes(start, now);
    const qint64 d = m / 1440;
    const bool past = start < now;
    QString amount;
    if (d <= 0) {
        const qint64 h = m / 60;
        amount = h <= 0 ? QStringLiteral("%1 分钟").arg(m) : QStringLiteral("%1 小时").arg(h);
    } else {
        // Part days are cut off for the past but rounded up for the future. A distance of 51 hours
        // is 3060 minutes, so d is 2: it reads "2 天" when overdue and "3 天" when still ahead.
        amount = QStringLiteral("%1 天").arg(past ? d : d + 1);
    }
    return (past ? QStringLiteral("已过期 ") : QStringLiteral("距现在还有 ")) + amount;
}

QString ReminderTexts::ToCnWeek(const QDate& date)
{
    static const QString days = QStringLiteral("日一二三四五六");
    // Qt numbers Sunday 7, and the remainder turns that into 0, the place of "日" in the string.
    return QStringLiteral("星期") + days.at(date.dayOfWeek() % 7);
}

QString ReminderTexts::repeatText(const PlannerEvent& e)
{
    const QDateTime& s = e.StartTime;
    const bool allDay = e.AllDayEvent;
    const QString weekday = ToCnWeek(s.date());
    switch (e.RepeatCode) {
    case PlannerEvent::Daily:
        return allDay ? QStringLiteral("每天提醒") : QStringLiteral("每天 ") + hourMinute(s) + QStringLiteral(" 提醒");
    case PlannerEvent::Weekly:
        return allDay ? QStringLiteral("每周 %1 提醒").arg(weekday)
                      : QStringLiteral("每周 %1 %2 提醒").arg(weekday, hourMinute(s));
    case PlannerEvent::MonthlyByWeekday: {
        // The same numbering moves the event, so the text names the week it will really go to: the
        // 15th gives (15 - 1) / 7 + 1 = 3.
        const int n = ReminderRules::monthWeekOf(s.date()).week;
        return allDay ? QStringLiteral("每月第 %1 周的 %2 提醒").arg(n).arg(weekday)
                      : QStringLiteral("每月第 %1周的 %2 %3 提醒").arg(n).arg(weekday, hourMinute(s));
    }
    case PlannerEvent::MonthlyByDate: {
        const int d = ReminderRules::keptDate(e).day();
        return allDay ? QStringLiteral("每月第 %1 天提醒").arg(d)
                      : QStringLiteral("每月第 %1 天 %2 提醒").arg(d).arg(hourMinute(s));
    }
    case PlannerEvent::YearlyByDay:
    case PlannerEvent::YearlyByDate: {
        // A repetition by date names the day it keeps, not the one it fell back to this time.
        const QDate d = ReminderRules::keptDate(e);
        return allDay ? QStringLiteral("每年 %1月%2日 提醒").arg(d.month()).arg(d.day())
                      : QStringLiteral("每年 %1月%2日 %3 提醒").arg(d.month()).arg(d.day()).arg(hourMinute(s));
    }
    case PlannerEvent::CustomDays:
        return allDay ? QStringLiteral("每隔 %1 天提醒").arg(e.CustomInterval)
                      : QStringLiteral("每隔 %1 天 %2 提醒").arg(e.CustomInterval).arg(hourMinute(s));
    default:
        return {};
    }
}

QString ReminderTexts::dueText(const PlannerEvent& e, const QDateTime& now)
{
    // The kind alone does not make a birthday: a yearly special reminder counts too if its
    // description contains the word.
    if (isYearlyReminder(e) && e.Description.contains(QStringLiteral("生日"))) {
        const qint64 d = wholeMinutes(e.StartTime, now) / 1440;
        const bool past = e.StartTime < now;
        // d is 0 within 24 hours of the start on either side, so these words follow elapsed time
        // and not the calendar day. With a start at 00:01, the first covers nearly the whole
        // birthday.
        if (d <= 0)
            return past ? QStringLiteral("[今日寿星]") : QStringLiteral("[明日寿星]");
        return past ? QStringLiteral("已经过了 %1 天").arg(d) : QStringLiteral("距现在还有 %1 天").arg(d + 1);
    }
    // Yearly reminders by date show the time text alone; the same kinds with another repetition
    // keep their repeat text.
    const QString repeat = isYearlyReminder(e) && e.RepeatCode == PlannerEvent::YearlyByDate ? QString() : repeatText(e);
    return withRepeat(dealMin(e.StartTime, now), repeat);
}

QString ReminderTexts::reOpenDueText(const PlannerEvent& e, const QDateTime& now)
{
    QString repeat = repeatText(e);
    // Only kind 2 gets the birthday wording here; a yearly special reminder keeps the ordinary
    // repeat text, unlike in dueText. The date is that of the current start, not the kept day.
    if (e.kind() == QLatin1String("2") && e.RepeatCode == PlannerEvent::YearlyByDate)
        repeat = QStringLiteral("生日提醒：%1月%2日").arg(e.StartTime.date().month()).arg(e.StartTime.date().day());
    return withRepeat(dealMin(e.StartTime, now), repeat);
}

QString ReminderTexts::startText(const PlannerEvent& e)
{
    return LocaleFormats::formatDateTime(e.StartTime) + QChar(' ') + ToCnWeek(e.StartTime.date());
}
