#pragma once
// The texts of the reminder pop-up's rows: how long ago or how soon, the weekday, and how an
// event repeats.
#include "calendar/PlannerEvent.h"

#include <QDateTime>
#include <QString>

class ReminderTexts {
public:
    // "已过期 5 分钟", "已过期 1 小时", "距现在还有 3 天" and the like.
    static QString dealMin(const QDateTime& start, const QDateTime& now);
    // "星期日" to "星期六".
    static QString ToCnWeek(const QDate& date);
    // "每周 星期三 14时30分 提醒" and the like; empty for an event that does not repeat.
    static QString repeatText(const PlannerEvent& event);

    // The due column when the alarm fills the pop-up: the time text and the repeat text, a
    // birthday's own words for birthdays.
    static QString dueText(const PlannerEvent& event, const QDateTime& now);
    // The due column when the pop-up is made anew: the time text only, with a birthday's date.
    static QString reOpenDueText(const PlannerEvent& event, const QDateTime& now);
    // The start as date and time, a space and the weekday.
    static QString startText(const PlannerEvent& event);
};
