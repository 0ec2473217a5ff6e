#pragma once
// The planner's tables on the main connection: Events, Resources and the id counters in
// RecordIDS. Plain SQL with bound values; every failure leaves its text in lastError().
#include "calendar/PlannerEvent.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <map>
#include <memory>
#include <optional>

class QSqlQuery;

class PlannerStore {
public:
    explicit PlannerStore(QSqlDatabase db);
    ~PlannerStore();
    PlannerStore(const PlannerStore&) = delete;
    PlannerStore& operator=(const PlannerStore&) = delete;

    QSqlDatabase database() const { return m_db; }
    QString lastError() const { return m_lastError; }

    // The one counter row, seeded from the largest ids in use when the table is empty.
    bool seedRecordIDs();
    // The resource of that description; 0 when there is none, nothing when the query failed.
    std::optional<int> resourceIdByName(const QString& name);
    // The next id for "RESOURCES" (any case) or any other name (events); -1 on failure.
    int nextId(const QString& table);

    // The reads answer nothing when the query failed (see lastError()), so that a failure is
    // never taken for an empty table or a missing event.
    // The events a view loads for a date range: those inside it, and every repeating event
    // whose repetition has not ended before its start.
    std::optional<QVector<PlannerEvent>> loadEvents(const QDateTime& rangeStart, const QDateTime& rangeEnd,
                                                    int resourceId);
    // Armed events of the resource whose alarm time (start less advance) is before `until`.
    std::optional<QVector<PlannerEvent>> armedEventsBefore(const QDateTime& until, int resourceId);
    // False when the query failed; else true, with `event` empty when no event has the id.
    bool readEvent(int recordId, std::optional<PlannerEvent>& event);

    bool insertEvent(const PlannerEvent& event);
    bool updateEvent(const PlannerEvent& event);
    // Removes the reminders of that kind and key; a special reminder ("4" or "5") takes both
    // kinds with it, as it may change between once and yearly.
    bool deleteReminders(const QString& kind, const QString& key);

    // A nestable unit of work: a transaction of its own, or a savepoint inside the caller's
    // transaction, so a batch can wrap many reminders into one. Rolls back unless released.
    class Savepoint {
    public:
        explicit Savepoint(PlannerStore& store);
        ~Savepoint();
        Savepoint(const Savepoint&) = delete;
        Savepoint& operator=(const Savepoint&) = delete;
        bool isOpen() const { return m_open; }
        bool release();

    private:
        PlannerStore& m_store;
        QString m_name;
        bool m_open = false;
    };

private:
    // The kept statement for sql, run with the values; null on failure (see lastError()).
    QSqlQuery* run(const QString& sql, const QVariantList& values = {});
    bool exec(const QString& sql, const QVariantList& values = {});
    std::optional<QVector<PlannerEvent>> readAll(const QString& sql, const QVariantList& values);
    void fail(const QString& text) { m_lastError = text; }

    QSqlDatabase m_db;
    QString m_lastError;
    int m_savepoints = 0;
    int m_rowsAffected = 0;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_statements;
};
