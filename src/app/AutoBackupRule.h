#pragma once
// When the timed backup runs: checked every 10 minutes while the program runs, with the day
// (0 every day, 1 Monday .. 7 Sunday, -1 no settings) and the hour of Autoback.ini and the time
// of the last timed backup.
#include <QDateTime>

class AutoBackupRule {
public:
    enum class Action {
        StopTimer,   // nothing more to do in this run (until the settings are read again)
        Wait,        // not yet: check again at the next tick
        Backup,      // back up now
    };
    static Action check(int day, int hour, const QDateTime& lastTime, const QDateTime& now);
};
