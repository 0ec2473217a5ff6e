/*
 * Keeps one count of holders and calls the installed handler when hold lifts it from 0 or release
 * brings it back to 0.
 */
#include "common/ReminderHold.h"

namespace {
std::function<void(bool)>& handler()
{
    static std::function<void(bool)> h;
    return h;
}
int g_holders = 0;

void tell(bool dealing)
{
    if (handler())
        handler()(dealing);
}
} // namespace

void ReminderHold::setDealing(bool dealing)
{
    g_holders = dealing ? 1 : 0;
    tell(dealing);
}

void ReminderHold::hold()
{
    if (g_holders++ == 0)
        tell(true);
}

void ReminderHold::release()
{
    // setDealing(false) can zero the count while guards are still open; their later releases must
    // not take it below 0.
    if (g_holders == 0)
        return;
    if (--g_holders == 0)
        tell(false);
}

void ReminderHold::setHandler(std::function<void(bool)> h) { handler() = std::move(h); }
bool ReminderHold::dealing() { return g_holders > 0; }
