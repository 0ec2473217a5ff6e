/*
 * Turns a customer's reminder date into the data of one planner event. A yearly date is first
 * moved to its coming Gregorian day, counted from today; valid is set only once the times are
 * filled in.
 */
#include "calendar/SpecialNotice.h"

#include "calendar/ReminderRules.h"
#include "customers/BirthdayReminder.h"

SpecialNoticeCall SpecialNotice::make(const QString& type, const QString& customerName, const QString& subject,
                                      const QDateTime& nextTime, const QString& advance, const QDate& today)
{
    SpecialNoticeCall call;
    // Filled in before the checks, so even a call that is not valid has a description.
    call.description = customerName + QStringLiteral("：") + subject;
    if (!nextTime.isValid())
        return call;
    if (type == onceType()) {
        // A one-time reminder keeps the planner's own warning time, whatever the days ahead say.
        call.kind = QStringLiteral("4");
        call.beginTime = nextTime;
        call.endTime = nextTime.addSecs(1800);
        call.valid = true;
        return call;
    }
    QDate day;
    if (type == gregorianType()) {
        day = BirthdayReminder::nextGregorian(nextTime.date(), today);
    } else if (type == lunarType()) {
        int y = 0, m = 0, d = 0;
        ReminderRules::gLToNL(nextTime.date(), y, m, d);
        if (y == 0)
            return call;   // outside the lunar calendar's years
        // The text has no leap mark, so a date in a leap month repeats in the ordinary month of
        // that number.
        call.hzDate = QStringLiteral("%1-%2-%3").arg(y).arg(m).arg(d);
        // With 0 the search begins in today's lunar year and moves on a year if the day has
        // passed; today itself still counts.
        day = ReminderRules::nlToGl(today, call.hzDate, 0);
    } else {
        return call;
    }
    if (!day.isValid())
        return call;
    call.kind = QStringLiteral("5");
    call.description += QLatin1Char('[') + type + QLatin1Char(']');
    call.beginTime = QDateTime(day, QTime(0, 1));
    call.endTime = QDateTime(day, QTime(0, 30));
    call.leadDays = advance.trimmed().toInt();
    call.valid = true;
    return call;
}
