#pragma once
// A device wait polls at a fixed interval until its condition holds or its time is up. On the
// main thread the windows stay alive in between (platform Wait); on a worker thread the thread
// only sleeps, so that it never lets the window library run. A wait also ends when its owner
// aborts it (a new device start-up, the program ending).
#include <functional>

class DeviceWait {
public:
    using Abort = std::function<bool()>;
    // True when the condition held within the time.
    static bool until(const std::function<bool()>& condition, int intervalMs, int timeoutMs, const Abort& aborted = {});
    static void pause(int ms, const Abort& aborted = {});
    static bool onMainThread();
};
