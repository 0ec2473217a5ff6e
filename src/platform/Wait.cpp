/*
 * Runs the event loop in short slices until a condition holds or time runs out. g_active marks a
 * running until, so a handler that calls until from within processEvents gets Busy. pause neither
 * checks nor sets that flag.
 */
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

namespace {
bool g_active = false;
}

Wait::Result Wait::until(const std::function<bool()>& condition, int intervalMs, int timeoutMs)
{
    if (g_active)
        return Result::Busy;
    g_active = true;
    QElapsedTimer clock;
    clock.start();
    Result result = Result::TimedOut;
    for (;;) {
        // Tested before the clock, so even a timeout of 0 gives the condition one try.
        if (condition()) {
            result = Result::Met;
            break;
        }
        if (clock.elapsed() >= timeoutMs)
            break;
        const QDeadlineTimer step(intervalMs);
        while (!step.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, step.remainingTime())));
            // processEvents returns at once when nothing is queued; the short sleep keeps the loop
            // from taking a whole processor core.
            QThread::msleep(qMin<qint64>(5, qMax<qint64>(0, step.remainingTime())));
        }
    }
    g_active = false;
    return result;
}

void Wait::pause(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, deadline.remainingTime())));
        QThread::msleep(qMin<qint64>(5, qMax<qint64>(0, deadline.remainingTime())));
    }
}

bool Wait::active() { return g_active; }
