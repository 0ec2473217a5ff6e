/*
 * Lets a worker thread pause, or hand a step to another thread, while the exit can still break in.
 * The flags are raised under m_lock before the notify, so sleep cannot miss a wake-up between its
 * test and its wait.
 */
#include "phonelink/SenderControl.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <memory>

void SenderControl::requestStop()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
}

void SenderControl::beginExit()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_exit = true;
    }
    m_wake.notify_all();
}

bool SenderControl::sleep(int ms, bool stopToo)
{
    const auto cut = [&] { return m_exit.load() || (stopToo && m_stop.load()); };
    std::unique_lock<std::mutex> l(m_lock);
    // wait_for returns the value of cut, hence the negation. A flag that is already set gives
    // false without any waiting.
    return !m_wake.wait_for(l, std::chrono::milliseconds(qMax(0, ms)), cut);
}

namespace {
struct Call {
    enum State { Pending, Running, Done, Dropped };
    std::mutex lock;
    std::condition_variable changed;
    State state = Pending;
};
} // namespace

bool SenderControl::onMain(QObject* context, const std::function<void()>& f)
{
    if (m_exit)
        return false;
    if (QThread::currentThread() == context->thread()) {
        f();
        return true;
    }
    // Shared, because after a drop the caller returns while the queued lambda still needs the
    // record.
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        context,
        [call, f] {
            {
                std::lock_guard<std::mutex> g(call->lock);
                if (call->state == Call::Dropped)
                    return;
                call->state = Call::Running;
            }
            f();
            {
                std::lock_guard<std::mutex> g(call->lock);
                call->state = Call::Done;
            }
            call->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> l(call->lock);
    while (call->state != Call::Done) {
        // Only a step that has not started may be dropped. A running f may use the caller's
        // locals, so it is waited for even during the exit.
        if (call->state == Call::Pending && m_exit) {
            call->state = Call::Dropped;
            return false;
        }
        // beginExit does not signal this condition, so the exit is noticed by looking again every
        // 20 ms.
        call->changed.wait_for(l, std::chrono::milliseconds(20));
    }
    return true;
}
