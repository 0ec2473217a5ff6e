/*
 * Works through the outbox one row at a time: refresh, look at the first row, wait the pacing
 * interval, look again, send through the subclass, then hand the outcome to the host. Waiting and
 * sending happen on the worker thread; the outbox steps go through onMain(), and a false from it
 * ends the run. Rows handed over are counted in m_handled and m_k, and failures in a row in
 * m_failures.
 */
#include "phonelink/SmsSenderThread.h"

#include "phonelink/SenderControl.h"
#include "phonelink/SenderHost.h"
#include "phonelink/SmsSendRules.h"

#include <QElapsedTimer>

SmsSenderThread::SmsSenderThread(Kind kind, SenderHost& host, SenderControl& control, Settings settings,
                                 QObject* parent)
    : QThread(parent), m_kind(kind), m_host(host), m_control(control), m_settings(settings), m_timings(DeviceTimings::current())
{
}

void SmsSenderThread::log(const QString& line) { m_host.addLog(line); }

bool SmsSenderThread::exiting() const { return m_control.exiting(); }

// The lambdas in cycle() fill locals by reference that are read straight afterwards, so f must
// have finished by the time this returns true.
bool SmsSenderThread::onMain(const std::function<void()>& f) { return m_control.onMain(m_host.hostObject(), f); }

bool SmsSenderThread::pacingWait(int seconds)
{
    // Seven seconds log a dot after the third and the sixth. With 0 seconds the loop is skipped,
    // yet an exit or a pending stop is still noticed below.
    for (int i = 1; i <= seconds; ++i) {
        if (!m_control.sleep(m_timings.senderSecond, true))
            break;
        if (i % 3 == 0)
            log(QStringLiteral("."));
    }
    if (m_control.exiting())
        return false;
    if (m_control.takeStop()) {
        log(QStringLiteral("停止发送。"));
        return false;
    }
    return true;
}

// A stop pressed during this pause stays pending until the next pacingWait() or the top of cycle()
// takes it, so it does not split a message.
bool SmsSenderThread::sendPause(int ms) { return m_control.sleep(ms, false); }

QString SmsSenderThread::sendingLine(const OutboxRow& row) const
{
    if (m_kind == Kind::Serial)
        return QStringLiteral("正在发送:") + row.MobileNo + QStringLiteral("...");
    return QStringLiteral("正在发送:%1(%2/%3)...").arg(row.MobileNo).arg(m_k).arg(m_total);
}

SmsSenderThread::Outcome SmsSenderThread::sendInParts(const QStringList& parts, const QString& overLine,
                                                      const std::function<bool(int index)>& sendPart)
{
    if (parts.size() == 1) {
        const bool ok = sendPart(0);
        log(ok ? QStringLiteral("完成.") : QStringLiteral("错误."));
        return ok ? Outcome::Sent : Outcome::Failed;
    }
    log(overLine);
    bool all = true;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0 && !sendPause(m_timings.partGap))
            return Outcome::EndRun;
        const bool ok = sendPart(i);
        log(ok ? QStringLiteral("第%1部分发送完成.").arg(i + 1) : QStringLiteral("第%1部分发送失败.").arg(i + 1));
        all = all && ok;
    }
    return all ? Outcome::Sent : Outcome::Failed;
}

bool SmsSenderThread::refuseEmpty(const OutboxRow& row)
{
    if (!row.SmsInfo.isEmpty())
        return false;
    log(QStringLiteral("短信内容为空，没有发送。"));
    return true;
}

// A failed extra message is only logged: m_failures stays as it is and the outbox row still goes
// out. While m_lastInterval is 0, as before a first message sent without a wait, no second wait
// follows.
bool SmsSenderThread::extraMessage(const SmsAdvSettings& advanced, int& rotation, const QString& phoneName,
                                   const SendOne& sendOne)
{
    if (!advanced.dueBefore(m_k))
        return true;
    const auto pair = advanced.takeNext(rotation);
    if (!pair)
        return true;
    const QString& number = advanced.numbers[*pair];
    const QString& text = advanced.texts[*pair];
    QString errorText;
    QString errorCode;
    if (sendOne(number, text, errorText, errorCode))
        log(QStringLiteral("插入短信完成(") + phoneName + QStringLiteral("):") + number + QLatin1Char(':') + text);
    else
        log(QStringLiteral("错误.") + errorText + QLatin1Char(':') + errorCode);
    return m_lastInterval <= 0 || pacingWait(m_lastInterval);
}

void SmsSenderThread::run()
{
    if (!onMain([this] { m_total = m_host.rowCount(); }))
        return;
    // finish() runs even when prepare() returned false, so it must cope with a device that was not
    // prepared.
    if (prepare())
        while (cycle()) {
        }
    finish();
}

bool SmsSenderThread::cycle()
{
    if (!onMain([this] { m_host.refreshIfChanged(); }))
        return false;
    if (m_control.takeStop())
        return false;
    SenderHost::NextRow next;
    if (!onMain([&] { next = m_host.firstRow(); }) || !next.ok)
        return false;
    if (!next.row) {
        onMain([this] { m_host.batchDone(); });
        return false;
    }
    // With a batch size of 50 the run pauses when a fifty-first row is waiting; an outbox that is
    // empty by then has already ended in batchDone().
    if (m_settings.batchSize > 0 && m_handled >= m_settings.batchSize) {
        onMain([this] { m_host.StartPause(); });
        return false;
    }
    if (m_failures > 3) {
        const QString line = m_kind == Kind::Serial ? QStringLiteral("连续发送错误超过3次，暂停后再发送。")
                                                    : QStringLiteral("连续发送错误超过3次，暂停一段时间后再发送。");
        onMain([&] { m_host.failurePause(line); });
        return false;
    }
    if (!m_first || waitsBeforeFirst()) {
        // Bounds of 5 and 8 draw 6, 7 or 8; a leastWait() of 10 would raise that to 10.
        m_lastInterval = qMax(leastWait(), SmsSendRules::RandomInterval(m_settings.intervalMin, m_settings.intervalMax));
        if (!pacingWait(m_lastInterval))
            return false;
    }
    if (!afterWait())
        return false;
    // The user may have changed the outbox during the wait: the message is the first one now.
    if (!onMain([&] { next = m_host.firstRow(); }) || !next.ok)
        return false;
    // Emptied during the wait: the next cycle finds no row and reports batchDone().
    if (!next.row)
        return true;
    const OutboxRow row = *next.row;
    log(sendingLine(row));

    QElapsedTimer took;
    took.start();
    QString label;
    const Outcome outcome = send(row, label);
    if (outcome == Outcome::EndRun)
        return false;
    const int seconds = SmsSendRules::operateSeconds(took.elapsed());
    // A refused message neither raises nor resets m_failures; after a fourth failure without a
    // success between, the next cycle pauses if a row is left.
    if (outcome == Outcome::Sent) {
        m_failures = 0;
    } else if (outcome == Outcome::Failed) {
        ++m_failures;
        if (m_settings.beepOnError) {
            for (int i = 0; i < 4; ++i) {
                if ((i > 0 && !sendPause(m_timings.beepGap)) || !onMain([this] { m_host.beep(); }))
                    break;
            }
        }
    }
    bool stored = false;
    const bool sent = outcome == Outcome::Sent;
    // A row whose outcome was not stored could come up first again and be sent twice, so the run
    // ends here.
    if (!onMain([&] { stored = m_host.messageHandled(row, sent, seconds, label); }) || !stored)
        return false;
    ++m_handled;
    ++m_k;
    m_first = false;
    return true;
}
