#pragma once
// Holding reminders back while a dialog of the main window or of the reminder pop-up is open.
// The schedule window installs what setDealing does. Guards nest: a dialog opened from a held
// dialog keeps the hold until the outermost one closes, and every way out releases its own part.
#include <functional>

class ReminderHold {
public:
    static void setDealing(bool dealing);   // sets or clears the hold outright
    static void setHandler(std::function<void(bool)> handler);
    static bool dealing();

    static void hold();      // one more holder
    static void release();   // one holder fewer; the hold ends with the last
};

class DealingGuard {
public:
    DealingGuard() { ReminderHold::hold(); }
    ~DealingGuard() { ReminderHold::release(); }
    DealingGuard(const DealingGuard&) = delete;
    DealingGuard& operator=(const DealingGuard&) = delete;
};
