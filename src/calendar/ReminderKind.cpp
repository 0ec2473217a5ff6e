/*
 * Converts a reminder kind to its stored digit and back, reading malformed or out-of-range text as
 * None instead of failing.
 */
#include "calendar/ReminderKind.h"

QString reminderKindText(ReminderKind kind)
{
    return kind == ReminderKind::None ? QString() : QString::number(static_cast<int>(kind));
}

ReminderKind reminderKindOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 1 || value > 5)
        return ReminderKind::None;
    return static_cast<ReminderKind>(value);
}
