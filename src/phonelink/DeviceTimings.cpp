/*
 * Holds the one table of device waits in force for the process, handed out and replaced as whole
 * copies under a lock, and builds shortened tables from the defaults. A copy already taken keeps
 * its values when another table is set, so a new one takes effect at the next call of current().
 */
#include "phonelink/DeviceTimings.h"

#include <QMutex>
#include <QtGlobal>
#include <cmath>

namespace {
QMutex g_lock;
DeviceTimings& table()
{
    static DeviceTimings t;
    return t;
}
} // namespace

DeviceTimings DeviceTimings::current()
{
    QMutexLocker lock(&g_lock);
    return table();
}

void DeviceTimings::setCurrent(const DeviceTimings& timings)
{
    QMutexLocker lock(&g_lock);
    table() = timings;
}

// Starts from the built-in defaults, not the table in force, so repeated calls don't compound.
// With factor 0.01, okTimeout 6000 becomes 60, while okPoll 20 gives 0.2, rounds to 0 and is
// raised to 1.
DeviceTimings DeviceTimings::scaled(double factor)
{
    DeviceTimings t;
    auto s = [factor](int& v) { v = qMax(1, int(std::lround(v * factor))); };
    // A wait field missing from this list would keep its full length in a scaled table.
    for (int* v : {&t.okPoll, &t.okTimeout, &t.cidCommandPoll, &t.cidCommandTimeout, &t.cidLinkTimeout,
                   &t.probeSettle, &t.fskSettle, &t.initMessagePause, &t.reopenPause, &t.afterOpenPause,
                   &t.checkClosePause, &t.checkOpenPause, &t.tryComPause, &t.linkComPause, &t.cscsPause,
                   &t.cscaPoll, &t.cscaTimeout, &t.pduPause, &t.textPause, &t.fwtPause, &t.promptPoll,
                   &t.promptTimeout, &t.beforeBodyPause, &t.textBeforeBodyPause, &t.afterCommandPause,
                   &t.resultPoll, &t.resultTimeout, &t.ringQueryPoll, &t.ringQueryTimeout, &t.ringRetry,
                   &t.ringRetryLimit, &t.senderSecond, &t.partGap, &t.beepGap, &t.afterLinkComPause,
                   &t.pauseTick, &t.timedStartTick, &t.helloFirstWait, &t.helloPoll, &t.helloMoreWait,
                   &t.tcpConnectTimeout, &t.tcpReadTimeout, &t.eventUploadReadTimeout, &t.blueReplyDelay, &t.blueReplyPoll,
                   &t.blueReplyTimeout, &t.helloRepeat, &t.dialPoll, &t.dialTimeout, &t.phoneGap, &t.leaveWait,
                   &t.blueAcceptPoll, &t.blueFrameIdle, &t.blueConnectTimeout})
        s(*v);
    t.callerFactor = factor;
    return t;
}

int DeviceTimings::callerWait(int ms) const { return qMax(1, int(std::lround(ms * callerFactor))); }
