#pragma once
// Waits that keep the windows alive: the condition is polled at an interval, window events are
// processed in between. A wait started while another runs is refused, so a click that arrives
// during a device wait cannot start a second one.
#include <functional>

class Wait {
public:
    enum class Result { Met, TimedOut, Busy };
    static Result until(const std::function<bool()>& condition, int intervalMs, int timeoutMs);
    // Process events for the given time.
    static void pause(int ms);
    static bool active();
};
