#include "app/AutoBackupRule.h"

AutoBackupRule::Action AutoBackupRule::check(int day, int hour, const QDateTime& lastTime, const QDateTime& now)
{
    if (day == -1)
        return Action::StopTimer;
    // A weekday that is not today ends the checks of this run, even when it runs past midnight.
    if (day >= 1 && day <= 7 && now.date().dayOfWeek() != day)
        return Action::StopTimer;
    if (now.time().hour() < hour)
        return Action::Wait;
    if (lastTime.date() == now.date() && lastTime.time().hour() >= hour)
        return Action::StopTimer;
    return Action::Backup;
}
