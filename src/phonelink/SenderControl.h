#pragma once
// What the outbox window and its sender thread share: the stop request (set by the stop button,
// cleared by the sender that obeys it), the program's exit, waits that either ends at once, and
// the hand-over of a step to the main thread. Once the exit has begun, a hand-over that the main
// thread has not yet started is dropped instead of waited for, so that the window, which waits
// for the sender while it is destroyed, can never deadlock on it.
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class SenderControl {
public:
    void requestStop();
    bool stopRequested() const { return m_stop; }
    // True, and the request cleared, when a stop was asked for.
    bool takeStop() { return m_stop.exchange(false); }
    void clearStop() { m_stop = false; }

    void beginExit();
    bool exiting() const { return m_exit; }

    // Sleeps up to ms. False when it was cut short: by the exit, and by a stop request when
    // stopToo is set (pacing waits end on both; a send in progress only on the exit).
    bool sleep(int ms, bool stopToo);

    // Runs f on the main thread, in context's thread, and waits for it; on the main thread f runs
    // at once. False (f not run) once the exit has begun.
    bool onMain(QObject* context, const std::function<void()>& f);

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_exit{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
};
