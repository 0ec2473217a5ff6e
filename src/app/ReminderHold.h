#pragma once
// Holding reminders back while a dialog of the main window or of the reminder pop-up is open.
// The schedule window installs what setDealing does; a guard releases the hold on every way
// out of the dialog.
#include <functional>

class ReminderHold {
public:
    static void setDealing(bool dealing);
    static void setHandler(std::function<void(bool)> handler);
    static bool dealing();
};

class DealingGuard {
public:
    DealingGuard() { ReminderHold::setDealing(true); }
    ~DealingGuard() { ReminderHold::setDealing(false); }
    DealingGuard(const DealingGuard&) = delete;
    DealingGuard& operator=(const DealingGuard&) = delete;
};
