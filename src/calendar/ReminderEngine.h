#pragma once
// The planner store and reminder engine behind the schedule window: the events the views show,
// the alarm that finds due reminders, the pending list of the pop-up, the dealing flag, and the
// calls through which reminders are made, cleared and snoozed. No windows: the schedule window
// supplies the window gates and shows the pop-up when alert() is raised.
#include "calendar/PlannerEvent.h"
#include "calendar/PlannerStore.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <functional>
#include <optional>

class ReminderEngine : public QObject {
    Q_OBJECT
public:
    explicit ReminderEngine(QSqlDatabase db, QObject* parent = nullptr);

    // Seeds the id counters, picks the resource "Admin", loads the events around today and
    // starts the alarm (first after 500 ms, then at each whole minute). False, with lastError(),
    // when a step failed; the alarm runs all the same and tries the failed look-ups again.
    bool connectStore();
    PlannerStore& store() { return m_store; }
    int resourceId() const { return m_resourceId; }
    QString lastError() const { return m_lastError; }

    // The alarm. tick() is what the timer runs: tests call it with the clock set.
    QTimer* alarmTimer() { return &m_alarm; }
    void tick();
    // Window gates: answers true while reminders must wait (the schedule window or its event
    // dialog in front, the program locked). The dealing flag is checked before it.
    void setHoldBack(std::function<bool()> holdBack) { m_holdBack = std::move(holdBack); }
    void setDealing(bool dealing) { m_dealing = dealing; }
    bool dealing() const { return m_dealing; }

    // Pending reminders, in the order they fell due, by event id.
    QStringList pending() const { return m_pending; }
    void clearPending() { m_pending.clear(); }
    void dropPending(const QString& id) { m_pending.removeAll(id); }
    // The events of the pending ids, read from Events; ids whose event is gone leave the list.
    // Nothing when the table could not be read: the list then stays as it was.
    std::optional<QVector<PlannerEvent>> pendingEvents();
    // Drops the pending ids whose event is gone or disarmed; false (list unchanged) when the
    // table could not be read.
    bool prunePending();

    // Replaces the reminder of kind sFlag and key sKeyId, in one unit of work (a savepoint
    // inside a caller's transaction). False, with lastError(), when it failed: the earlier
    // reminder is then still in place.
    bool DoMyEvent(const QString& sFlag, const QString& sKeyId, const QString& sDescription, const QString& sNote,
                   const QString& hzDate, const QDateTime& beginTime, const QDateTime& endTime, bool checkboxState,
                   int iPreMin);
    // Disarms a reminder and moves a repeating one to its first occurrence after now (armed
    // again while its range runs). False when no event has the id or the write failed.
    bool ToDeleteEvent(const QString& sEventId);
    bool calcSnooze(const QString& sEventId, const QDateTime& DTSnooze);
    // The same for several reminders as one unit of work: all are written or none. Ids whose
    // event is gone are passed over. False, with lastError(), when a read or write failed.
    // `changed` (when given) counts the events written.
    bool ToDeleteEvents(const QStringList& ids, int* changed = nullptr);
    bool calcSnoozes(const QStringList& ids, const QDateTime& DTSnooze, int* changed = nullptr);
    // Writes an event edited in the planner (a new one when RecordID is 0) and reloads.
    bool saveEvent(PlannerEvent& event);

    // The events the views show: the active date ± 31 days (widened to `needFrom`..`needTo`).
    void setActiveDate(const QDate& date, const QDate& needFrom = {}, const QDate& needTo = {});
    QDate activeDate() const { return m_activeDate; }
    void reload();
    const QVector<PlannerEvent>& loadedEvents() const { return m_loaded; }
    // The loaded events that start (or repeat) on that day, all-day events first, then by time.
    QVector<const PlannerEvent*> eventsOn(const QDate& date) const;
    const PlannerEvent* loadedEvent(int recordId) const;

    // A caller that makes many reminders holds one of these: the reload that each DoMyEvent
    // does happens once, when the last batch ends.
    class Batch {
    public:
        explicit Batch(ReminderEngine* engine);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ReminderEngine* m_engine;
    };

signals:
    // Reminders fell due and the pending list holds them: fill and show the pop-up. newlyDue
    // tells whether one of them joined the list just now.
    void alert(bool newlyDue);
    void eventsReloaded();
    // A read the alarm or the views depend on failed. Said once, with the database's text,
    // until the same read works again; the alarm tries again at the next whole minute.
    void failed(const QString& text);

private:
    enum Read : unsigned { Resource = 1, Alarm = 2, Events = 4, Pending = 8 };
    void scheduleNextTick();
    void reloadOrDefer();
    // One reminder replaced: the loaded events lose the removed ones and gain the added one, so
    // a single change does not read every event again.
    void replaceLoaded(const QString& kind, const QString& key, const PlannerEvent* added);
    bool inLoadedRange(const PlannerEvent& event) const;
    void removeLoadedAt(int index);
    void insertLoaded(const PlannerEvent& event);
    bool fail(const QString& text);
    bool lookUpResource();
    void readFailed(Read read, const QString& text);
    void readWorked(Read read) { m_failing &= ~unsigned(read); }
    bool changeEvents(const QStringList& ids, const std::function<void(PlannerEvent&)>& change, int* changed);

    PlannerStore m_store;
    QTimer m_alarm;
    std::function<bool()> m_holdBack;
    bool m_dealing = false;
    bool m_inTick = false;
    int m_resourceId = 0;
    bool m_resourceKnown = false;
    bool m_reloadFailed = false;
    unsigned m_failing = 0;   // the reads whose failure has been said and not yet mended
    QString m_lastError;
    QStringList m_pending;

    QDate m_activeDate;
    QDate m_loadedFrom;
    QDate m_loadedTo;
    QVector<PlannerEvent> m_loaded;
    QHash<QDate, QVector<int>> m_byDate;   // day -> indexes into m_loaded
    QHash<int, int> m_byId;
    int m_batchDepth = 0;
    bool m_reloadDeferred = false;
};
