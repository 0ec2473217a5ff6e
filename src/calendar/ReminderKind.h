#pragma once
// The kind of a planner event, kept as text in Events.UserField0. Reminders made by other parts
// of the program carry one; events entered in the planner itself carry none (an empty text).
#include <QString>

enum class ReminderKind {
    None = 0,
    rkFollowUp = 1,       // key: CHistoryID of a contact record
    rkBirthday = 2,       // key: customId
    rkServiceEnd = 3,     // key: customId
    rkNoticeOnce = 4,     // key: CHistoryID of a special reminder
    rkNoticeYearly = 5,   // key: CHistoryID of a special reminder
};

QString reminderKindText(ReminderKind kind);     // "1" to "5", empty for None
ReminderKind reminderKindOf(const QString& text); // None for anything else
