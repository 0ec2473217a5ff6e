/*
 * Runs polls and pauses in one of two ways, chosen by the calling thread: through the platform
 * Wait on the main thread, by sleeping elsewhere. Without an application object every thread
 * counts as a worker.
 */
#include "phonelink/DeviceWait.h"

#include "platform/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool DeviceWait::onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool DeviceWait::until(const std::function<bool()>& condition, int intervalMs, int timeoutMs, const Abort& aborted)
{
    auto stop = [&] { return aborted && aborted(); };
    if (onMainThread()) {
        bool met = false;
        const Wait::Result r = Wait::until(
            [&] {
                met = condition();
                return met || stop();
            },
            intervalMs, timeoutMs);
        // The platform wait also ends as Met on an abort; met tells the two apart.
        return r == Wait::Result::Met && met;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Tested before the clock, so even a zero time-out checks once.
        if (condition())
            return true;
        if (stop() || clock.elapsed() >= timeoutMs)
            return false;
        // The last sleep is cut to the time left: interval 100 and time-out 250 sleep about 100,
        // 100 and 50.
        QThread::msleep(qMax(1, qMin<int>(intervalMs, int(timeoutMs - clock.elapsed()))));
    }
}

void DeviceWait::pause(int ms, const Abort& aborted)
{
    if (onMainThread()) {
        Wait::pause(ms);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !(aborted && aborted()))
        QThread::msleep(qMin<qint64>(10, ms - clock.elapsed()));
}
