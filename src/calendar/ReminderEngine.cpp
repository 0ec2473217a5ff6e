/*
 * Keeps the planner's events in memory for the views and raises an alert when reminders fall due.
 * A single-shot timer runs tick(), which restarts it, retries failed look-ups, asks the store for
 * due reminders and adds them to the pending list. Changes go to the store inside a savepoint
 * first; after its release the loaded events are patched or read again, and eventsReloaded() tells
 * the views. m_loaded is the list itself, while m_byDate and m_byId hold indexes into it, so the
 * three must change together.
 */
#include "calendar/ReminderEngine.h"

#include "calendar/ReminderRules.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {
const QString kAdminResource = QStringLiteral("Admin");

// Holds a flag true for the length of a scope, so each return path resets it.
class Flag {
public:
    explicit Flag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Flag() { m_flag = false; }

private:
    bool& m_flag;
};
} // namespace

ReminderEngine::ReminderEngine(QSqlDatabase db, QObject* parent) : QObject(parent), m_store(std::move(db))
{
    // Single shot, because the wait differs each time: scheduleNextTick() works it out anew.
    m_alarm.setSingleShot(true);
    m_alarm.setTimerType(Qt::PreciseTimer);
    connect(&m_alarm, &QTimer::timeout, this, &ReminderEngine::tick);
}

bool ReminderEngine::fail(const QString& text)
{
    m_lastError = text;
    return false;
}

// A failed step does not stop the later ones. If both the seeding and the look-up fail,
// lastError() holds the text of the look-up.
bool ReminderEngine::connectStore()
{
    m_alarm.start(500);
    if (!m_store.seedRecordIDs())
        fail(m_store.lastError());
    if (!lookUpResource())
        fail(QStringLiteral("查找日程资源“%1”出错：\n").arg(kAdminResource) + m_store.lastError());
    setActiveDate(Clock::today());
    return m_lastError.isEmpty();
}

// Sets the failing bit directly instead of calling readFailed(), so no failed() signal goes out;
// connectStore() reports through lastError().
bool ReminderEngine::lookUpResource()
{
    const std::optional<int> id = m_store.resourceIdByName(kAdminResource);
    m_resourceKnown = id.has_value();
    if (!id) {
        // Said by the caller this time; the alarm's retries stay quiet until it works again.
        m_failing |= Resource;
        return false;
    }
    m_resourceId = *id;
    readWorked(Resource);
    return true;
}

// Each kind of read has its own bit in m_failing. If the alarm query fails three minutes running,
// failed() is emitted once; a success clears the bit, and the next failure is told again.
void ReminderEngine::readFailed(Read read, const QString& text)
{
    if (m_failing & read)
        return;
    m_failing |= read;
    emit failed(text);
}

void ReminderEngine::scheduleNextTick()
{
    // At 10:20:15.250 the remainder is 15250 and the wait 44750 ms. On an exact minute the wait is
    // a full 60000, so it is never zero.
    const qint64 intoMinute = Clock::now().time().msecsSinceStartOfDay() % 60000;
    m_alarm.start(int(60000 - intoMinute));
}

void ReminderEngine::tick()
{
    // Whatever happens below (a message shown, a pop-up's own event loop), the next whole
    // minute comes: the alarm never stops.
    scheduleNextTick();
    // A slot of alert() may run its own event loop, in which the timer can fire again. That inner
    // call has set the next alarm and then leaves the work to the outer one.
    if (m_inTick)
        return;
    Flag busy(m_inTick);
    // Events are stored per resource, so no reminder can be looked for until the id is known. Once
    // it is found, the loaded events are read again under it.
    if (!m_resourceKnown) {
        if (!lookUpResource())
            return;
        reload();
    } else if (m_reloadFailed) {
        reload();
    }
    const QDateTime now = Clock::now();
    // The table, not only the loaded range, so an old overdue reminder still comes. The query
    // narrows by alarm time with a minute to spare; the rule itself decides.
    std::optional<QVector<PlannerEvent>> found = m_store.armedEventsBefore(now.addSecs(60), m_resourceId);
    if (!found) {
        readFailed(Alarm, QStringLiteral("读取提醒出错：\n") + m_store.lastError());
        return;
    }
    // Clears the failing bit, so that a later failure of this query is reported again.
    readWorked(Alarm);
    QVector<PlannerEvent>& due = *found;
    due.erase(std::remove_if(due.begin(), due.end(), [&](const PlannerEvent& e) { return !ReminderRules::isDue(e, now); }),
              due.end());
    if (due.isEmpty())
        return;
    // Held back, the reminders stay due and come at the next whole minute.
    if (m_dealing)
        return;
    // The gate is optional: an empty function means nothing holds the reminders back.
    if (m_holdBack && m_holdBack())
        return;
    // An id already pending is not added twice. The alert is still raised at each tick that gets
    // here, with newlyDue false when the list gained nothing.
    bool newlyDue = false;
    for (const PlannerEvent& e : std::as_const(due))
        if (!m_pending.contains(e.id())) {
            m_pending << e.id();
            newlyDue = true;
        }
    emit alert(newlyDue);
}

// Ids found in the table stay even when their reminder is disarmed; prunePending() is the stricter
// one. The list is replaced after the loop, so a failed read leaves it whole.
std::optional<QVector<PlannerEvent>> ReminderEngine::pendingEvents()
{
    QVector<PlannerEvent> out;
    QStringList kept;
    for (const QString& id : std::as_const(m_pending)) {
        std::optional<PlannerEvent> e;
        if (!m_store.readEvent(id.toInt(), e)) {
            readFailed(Pending, QStringLiteral("读取提醒出错：\n") + m_store.lastError());
            return std::nullopt;
        }
        if (e) {
            out << *e;
            kept << id;
        }
    }
    readWorked(Pending);
    m_pending = kept;
    return out;
}

bool ReminderEngine::prunePending()
{
    QStringList kept;
    for (const QString& id : std::as_const(m_pending)) {
        std::optional<PlannerEvent> e;
        if (!m_store.readEvent(id.toInt(), e)) {
            readFailed(Pending, QStringLiteral("读取提醒出错：\n") + m_store.lastError());
            return false;
        }
        // Unlike pendingEvents(), an event that still exists but is disarmed also leaves the list.
        if (e && e->AlarmSet)
            kept << id;
    }
    readWorked(Pending);
    m_pending = kept;
    return true;
}

// Removes the reminder for this kind and key and, with checkboxState true, writes a new one; with
// false the removal is the whole job. The returns before release() leave the savepoint unreleased,
// which is what keeps the earlier reminder on failure. The memory copy is touched after the
// release.
bool ReminderEngine::DoMyEvent(const QString& sFlag, const QString& sKeyId, const QString& sDescription,
                               const QString& sNote, const QString& hzDate, const QDateTime& beginTime,
                               const QDateTime& endTime, bool checkboxState, int iPreMin)
{
    m_lastError.clear();
    // Checked before anything is removed, so a refused reminder leaves the earlier one in place.
    if (checkboxState && !(beginTime.isValid() && endTime.isValid() && endTime > beginTime))
        return fail(QStringLiteral("提醒的结束时间必须晚于开始时间。"));

    PlannerStore::Savepoint unit(m_store);
    if (!unit.isOpen())
        return fail(m_store.lastError());
    if (!m_store.deleteReminders(sFlag, sKeyId))
        return fail(m_store.lastError());
    PlannerEvent e;
    if (checkboxState) {
        e.RecordID = m_store.nextId(QStringLiteral("Events"));
        if (e.RecordID < 0)
            return fail(m_store.lastError());
        e.StartTime = beginTime;
        e.EndTime = endTime;
        e.ResourceID = m_resourceId;
        e.Description = sDescription;
        e.Notes = sNote;
        e.Category = 0;
        e.AlarmSet = true;
        e.UserField[0] = sFlag;
        e.UserField[1] = sKeyId;
        e.UserField[4] = hzDate;
        // Despite its name, a nonzero iPreMin counts days: 3 warns three days ahead. Zero stands
        // for 15 minutes ahead.
        if (iPreMin != 0) {
            e.AlarmAdvance = iPreMin;
            e.AlarmAdvanceType = PlannerEvent::Days;
        } else {
            e.AlarmAdvance = 15;
            e.AlarmAdvanceType = PlannerEvent::Minutes;
        }
        // Kinds 2 and 5 repeat yearly until 30 December thirty years on: made in 2025, the range
        // ends in 2055.
        if (sFlag == QLatin1String("2") || sFlag == QLatin1String("5")) {
            e.RepeatCode = PlannerEvent::YearlyByDate;
            e.RepeatRangeEnd = QDateTime(QDate(Clock::today().year() + 30, 12, 30), QTime(0, 0));
        } else {
            e.RepeatCode = PlannerEvent::NoRepeat;
            e.RepeatRangeEnd = PlannerEvent::noDate();
        }
        // Timed only for kind 1 with an hour or minute set. Kind 1 at 09:30 is timed; kind 1 at
        // 00:00 and kind 2 at 09:30 are all-day.
        e.AllDayEvent = !(sFlag == QLatin1String("1") && (beginTime.time().hour() != 0 || beginTime.time().minute() != 0));
        e.CustomInterval = 0;
        e.SnoozeTime = PlannerEvent::noDate();
        if (!m_store.insertEvent(e))
            return fail(m_store.lastError());
    }
    if (!unit.release())
        return fail(m_store.lastError());
    // The whole list is emptied, not just this reminder's id. Those still due join it again at a
    // later tick and then count as newly due.
    m_pending.clear();
    replaceLoaded(sFlag, sKeyId, checkboxState ? &e : nullptr);
    return true;
}

// Reads, changes and writes each event inside one savepoint, so a failure part way returns before
// the release. `changed` is set on success alone, and success with a count of 0 means that no id
// was found.
bool ReminderEngine::changeEvents(const QStringList& ids, const std::function<void(PlannerEvent&)>& change,
                                  int* changed)
{
    m_lastError.clear();
    int count = 0;
    PlannerStore::Savepoint unit(m_store);
    if (!unit.isOpen())
        return fail(m_store.lastError());
    for (const QString& id : ids) {
        std::optional<PlannerEvent> e;
        if (!m_store.readEvent(id.toInt(), e))
            return fail(m_store.lastError());
        if (!e)
            continue;   // gone meanwhile: nothing left to clear
        change(*e);
        if (!m_store.updateEvent(*e))
            return fail(m_store.lastError());
        ++count;
    }
    if (!unit.release())
        return fail(m_store.lastError());
    // Done after the release, so a failed write leaves the reminders pending. Ids whose event is
    // gone are dropped too.
    for (const QString& id : ids)
        dropPending(id);
    if (changed)
        *changed = count;
    if (count > 0)
        reloadOrDefer();
    return true;
}

bool ReminderEngine::ToDeleteEvents(const QStringList& ids, int* changed)
{
    // Taken once, so that all the events of one call are moved on from the same instant.
    const QDateTime now = Clock::now();
    return changeEvents(ids, [&](PlannerEvent& e) {
        // The row is never removed here: a repeating event is replaced by its next occurrence, and
        // one without a next occurrence is disarmed.
        if (const auto next = ReminderRules::occurrenceAfter(e, now))
            e = *next;   // still armed: its range runs on
        else
            e.AlarmSet = false;
    }, changed);
}

bool ReminderEngine::calcSnoozes(const QStringList& ids, const QDateTime& DTSnooze, int* changed)
{
    return changeEvents(ids, [&](PlannerEvent& e) { e.SnoozeTime = DTSnooze; }, changed);
}

bool ReminderEngine::ToDeleteEvent(const QString& sEventId)
{
    int changed = 0;
    // An unknown id is no error to ToDeleteEvents(), so the count is what turns it into false;
    // lastError() is then empty.
    return ToDeleteEvents({sEventId}, &changed) && changed > 0;
}

bool ReminderEngine::calcSnooze(const QString& sEventId, const QDateTime& DTSnooze)
{
    int changed = 0;
    return calcSnoozes({sEventId}, DTSnooze, &changed) && changed > 0;
}

bool ReminderEngine::saveEvent(PlannerEvent& event)
{
    m_lastError.clear();
    PlannerStore::Savepoint unit(m_store);
    if (!unit.isOpen())
        return fail(m_store.lastError());
    const bool isNew = event.RecordID == 0;
    if (isNew) {
        const int id = m_store.nextId(QStringLiteral("Events"));
        if (id < 0)
            return fail(m_store.lastError());
        event.RecordID = id;
        event.ResourceID = m_resourceId;
    }
    // The release is tried only when the write worked. On failure a new event gets its id 0 back,
    // so saving it again inserts it instead of updating a row that does not exist.
    if (!(isNew ? m_store.insertEvent(event) : m_store.updateEvent(event)) || !unit.release()) {
        if (isNew)
            event.RecordID = 0;
        return fail(m_store.lastError());
    }
    reloadOrDefer();
    return true;
}

// Loads 31 days to each side, so 15 June gives 15 May to 16 July. A new range replaces the old one
// rather than extending it; without widening, any change of date therefore reads again.
void ReminderEngine::setActiveDate(const QDate& date, const QDate& needFrom, const QDate& needTo)
{
    m_activeDate = date;
    QDate from = date.addDays(-31);
    QDate to = date.addDays(31);
    if (needFrom.isValid())
        from = std::min(from, needFrom);
    if (needTo.isValid())
        to = std::max(to, needTo);
    // The range already covers what is asked for, so neither a read nor a signal is needed.
    if (m_loadedFrom.isValid() && from >= m_loadedFrom && to <= m_loadedTo)
        return;
    m_loadedFrom = from;
    m_loadedTo = to;
    reload();
}

void ReminderEngine::reloadOrDefer()
{
    if (m_batchDepth > 0)
        m_reloadDeferred = true;
    else
        reload();
}

void ReminderEngine::reload()
{
    m_reloadDeferred = false;
    // No active date has been set yet, so there is no range to read.
    if (!m_loadedFrom.isValid())
        return;
    auto loaded = m_store.loadEvents(QDateTime(m_loadedFrom, QTime(0, 0)), QDateTime(m_loadedTo, QTime(23, 59, 59)),
                                     m_resourceId);
    // The views keep what they showed; the alarm tries again at the next minute.
    m_reloadFailed = !loaded;
    if (!loaded) {
        readFailed(Events, QStringLiteral("读取日程出错：\n") + m_store.lastError());
        return;
    }
    readWorked(Events);
    // Replaces the list, which ends the life of pointers handed out earlier by eventsOn() and
    // loadedEvent().
    m_loaded = std::move(*loaded);
    m_byDate.clear();
    m_byId.clear();
    for (int i = 0; i < m_loaded.size(); ++i) {
        m_byId.insert(m_loaded[i].RecordID, i);
        // A repeating event is entered under each day it falls on within the range, with the same
        // index.
        for (const QDate& d : ReminderRules::occurrencesBetween(m_loaded[i], m_loadedFrom, m_loadedTo))
            m_byDate[d] << i;
    }
    emit eventsReloaded();
}

void ReminderEngine::replaceLoaded(const QString& kind, const QString& key, const PlannerEvent* added)
{
    // Once a reload is due, patching the list would be wasted: the reload reads this change as
    // well.
    if (m_batchDepth > 0 || m_reloadDeferred) {
        m_reloadDeferred = true;
        return;
    }
    if (!m_loadedFrom.isValid())
        return;
    if (m_reloadFailed) {
        reload();   // what is loaded is stale: read it all again
        return;
    }
    // The same events the store removed: of kinds 4 and 5 alike for a special reminder.
    const bool notice = kind == QLatin1String("4") || kind == QLatin1String("5");
    // Runs backwards because a removal shifts the later indexes down; those still to be visited
    // stay valid.
    for (int i = int(m_loaded.size()) - 1; i >= 0; --i) {
        const PlannerEvent& e = m_loaded[i];
        if (e.key() != key)
            continue;
        if (notice ? (e.kind() == QLatin1String("4") || e.kind() == QLatin1String("5")) : e.kind() == kind)
            removeLoadedAt(i);
    }
    if (added && inLoadedRange(*added))
        insertLoaded(*added);
    emit eventsReloaded();
}

// The store's filter for the loaded range, applied to one event.
bool ReminderEngine::inLoadedRange(const PlannerEvent& event) const
{
    if (event.ResourceID != m_resourceId)
        return false;
    const QDateTime from(m_loadedFrom, QTime(0, 0));
    const QDateTime to(m_loadedTo, QTime(23, 59, 59));
    // A repeating event may start before the range and still fall inside it, so the end of its
    // repetition is what counts.
    return (event.StartTime >= from && event.EndTime <= to)
        || (event.RepeatCode > 0 && event.RepeatRangeEnd >= from);
}

// Expects the event and the range as they were when it was indexed, so that the same days come out
// and no stale index is left behind.
void ReminderEngine::removeLoadedAt(int index)
{
    const PlannerEvent& e = m_loaded[index];
    for (const QDate& d : ReminderRules::occurrencesBetween(e, m_loadedFrom, m_loadedTo)) {
        auto it = m_byDate.find(d);
        if (it == m_byDate.end())
            continue;
        it->removeOne(index);
        if (it->isEmpty())
            m_byDate.erase(it);
    }
    // Must come before removeAt(), after which the reference e no longer means this event.
    m_byId.remove(e.RecordID);
    m_loaded.removeAt(index);
    // Indexes above the gap move down by one: with index 2 removed, 3 becomes 2 and 4 becomes 3.
    for (int& i : m_byId)
        if (i > index)
            --i;
    for (QVector<int>& day : m_byDate)
        for (int& i : day)
            if (i > index)
                --i;
}

// In the order a reload gives (start, then id), so the views list the same events alike.
void ReminderEngine::insertLoaded(const PlannerEvent& event)
{
    const auto before = [](const PlannerEvent& a, const PlannerEvent& b) {
        return a.StartTime != b.StartTime ? a.StartTime < b.StartTime : a.RecordID < b.RecordID;
    };
    // The binary search needs m_loaded already sorted by this same rule.
    const int index = int(std::lower_bound(m_loaded.begin(), m_loaded.end(), event, before) - m_loaded.begin());
    m_loaded.insert(index, event);
    // Existing indexes move up before the new one is entered; the other way round the new entry
    // would be shifted as well.
    for (int& i : m_byId)
        if (i >= index)
            ++i;
    for (QVector<int>& day : m_byDate)
        for (int& i : day)
            if (i >= index)
                ++i;
    m_byId.insert(event.RecordID, index);
    for (const QDate& d : ReminderRules::occurrencesBetween(event, m_loadedFrom, m_loadedTo)) {
        QVector<int>& day = m_byDate[d];
        // Each day's indexes stay ascending, which keeps events that tie in eventsOn() in start
        // and id order.
        day.insert(std::lower_bound(day.begin(), day.end(), index), index);
    }
}

// The pointers lead into m_loaded and hold until the next reload or replaced reminder, so use them
// at once and do not store them.
QVector<const PlannerEvent*> ReminderEngine::eventsOn(const QDate& date) const
{
    QVector<const PlannerEvent*> out;
    for (int i : m_byDate.value(date))
        out << &m_loaded[i];
    std::stable_sort(out.begin(), out.end(), [](const PlannerEvent* a, const PlannerEvent* b) {
        if (a->AllDayEvent != b->AllDayEvent)
            return a->AllDayEvent;
        // Compares the time of day alone, since a repeating event may carry a start date from
        // another day. The stable sort leaves ties in list order.
        return a->StartTime.time() < b->StartTime.time();
    });
    return out;
}

// Null means not loaded; the event may still exist in the table outside the loaded range.
const PlannerEvent* ReminderEngine::loadedEvent(int recordId) const
{
    const auto it = m_byId.constFind(recordId);
    return it == m_byId.constEnd() ? nullptr : &m_loaded[*it];
}

// Batches may be nested, as the depth is counted, and a null engine makes the object do nothing.
ReminderEngine::Batch::Batch(ReminderEngine* engine) : m_engine(engine)
{
    if (m_engine)
        ++m_engine->m_batchDepth;
}

ReminderEngine::Batch::~Batch()
{
    if (!m_engine)
        return;
    // The outermost batch does the reload, and only when something inside it asked for one.
    if (--m_engine->m_batchDepth == 0 && m_engine->m_reloadDeferred)
        m_engine->reload();
}
