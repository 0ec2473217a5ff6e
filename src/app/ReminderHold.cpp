/*
 * Keeps one process-wide hold flag and passes each setting of it to the installed handler, if
 * there is one.
 */
#include "app/ReminderHold.h"

namespace {
std::function<void(bool)>& handler()
{
    static std::function<void(bool)> h;
    return h;
}
bool g_dealing = false;
} // namespace

void ReminderHold::setDealing(bool dealing)
{
    g_dealing = dealing;
    if (handler())
        handler()(dealing);
}

void ReminderHold::setHandler(std::function<void(bool)> h) { handler() = std::move(h); }
bool ReminderHold::dealing() { return g_dealing; }
