/*
 * Builds the planner call for a customer's birthday. The kind chooses the path: a Gregorian
 * birthday is moved to its next occurrence here, a lunar one is converted and placed by
 * ReminderRules, and any other kind, or an invalid birth date, gives a disabled call. Today's date
 * is passed in, so the same input gives the same call.
 */
#include "customers/BirthdayReminder.h"

#include "calendar/ReminderRules.h"
#include "platform/LocaleFormats.h"

namespace {
QDate inYear(const QDate& birth, int year)
{
    const QDate day(year, birth.month(), birth.day());
    // Only 29 February can be missing from another year, so taking one day off gives 28 February.
    return day.isValid() ? day : QDate(year, birth.month(), birth.day() - 1);
}

QDateTime at(const QDate& day, int hour, int minute) { return QDateTime(day, QTime(hour, minute)); }
} // namespace

QDate BirthdayReminder::nextGregorian(const QDate& birth, const QDate& today)
{
    const QDate thisYear = inYear(birth, today.year());
    // The comparison is strict, so a birthday today still counts: for 5 March, today 2024-03-05
    // gives 2024-03-05, and 2024-03-06 gives 2025-03-05.
    return thisYear < today ? inYear(birth, today.year() + 1) : thisYear;
}

BirthdayReminderCall BirthdayReminder::make(const QString& name, const QString& kind, const QDate& birth,
                                            const QString& leadText, const QDate& today)
{
    BirthdayReminderCall call;
    call.note = QStringLiteral("生日快乐！");
    const QString lead = leadText.trimmed();
    // toInt answers 0 for text that is not a whole number, so such a lead time acts like an empty
    // one.
    call.leadDays = lead.isEmpty() ? 0 : lead.toInt();
    const bool on = (kind == gregorianKind() || kind == lunarKind()) && birth.isValid();
    if (!on) {
        call.description = name + QStringLiteral("：生日提醒");
        // A fixed date fills both times; enabled stays false, so it marks no real birthday.
        call.beginTime = call.endTime = at(QDate(1900, 1, 1), 0, 0);
        return call;
    }
    call.enabled = true;
    QDate day;
    if (kind == gregorianKind()) {
        day = nextGregorian(birth, today);
        call.description = name + QStringLiteral(":生日快乐[公历") + LocaleFormats::formatDate(birth) + QChar(']');
    } else {
        int y = 0, m = 0, d = 0;
        // Fills y, m and d as well as returning the text, so it has to run before hzDate is put
        // together.
        const QString lunarText = ReminderRules::gLToNL(birth, y, m, d);
        call.hzDate = QStringLiteral("%1-%2-%3").arg(y).arg(m).arg(d);
        day = ReminderRules::nlToGl(today, call.hzDate, 0);
        call.description = name + QStringLiteral("：生日快乐[农历") + lunarText + QChar(']');
    }
    // An invalid day also makes both times below invalid, so callers must check this flag before
    // using them.
    call.valid = day.isValid();
    call.beginTime = at(day, 0, 1);
    call.endTime = at(day, 0, 30);
    return call;
}
