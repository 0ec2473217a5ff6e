#include "calendar/PlannerStore.h"

#include "platform/Clock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {
const QString kColumns = QStringLiteral(
    "RecordID, StartTime, EndTime, ResourceID, Description, Notes, Category, AllDayEvent, DingPath, "
    "AlarmSet, AlarmAdvance, AlarmAdvanceType, SnoozeTime, RepeatCode, RepeatRangeEnd, CustomInterval, "
    "UserField0, UserField1, UserField2, UserField3, UserField4, UserField5, UserField6, UserField7, "
    "UserField8, UserField9");

// Empty text columns are written as empty text, not NULL: Jet's zero-length strings.
QVariant text(const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; }

QVariant dateValue(const QDateTime& value)
{
    return value.isValid() ? QVariant(sqlDateTime(value)) : QVariant(QString());
}

PlannerEvent readRow(const QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    auto v = [&](const char* name) { return q.value(r.indexOf(QLatin1String(name))); };
    PlannerEvent e;
    e.RecordID = v("RecordID").toInt();
    e.StartTime = fromSqlDateTime(v("StartTime").toString());
    e.EndTime = fromSqlDateTime(v("EndTime").toString());
    e.ResourceID = v("ResourceID").toInt();
    e.Description = v("Description").toString();
    e.Notes = v("Notes").toString();
    e.Category = v("Category").toInt();
    e.AllDayEvent = v("AllDayEvent").toInt() != 0;
    e.DingPath = v("DingPath").toString();
    e.AlarmSet = v("AlarmSet").toInt() != 0;
    e.AlarmAdvance = v("AlarmAdvance").toInt();
    e.AlarmAdvanceType = v("AlarmAdvanceType").toInt();
    e.SnoozeTime = fromSqlDateTime(v("SnoozeTime").toString());
    e.RepeatCode = v("RepeatCode").toInt();
    e.RepeatRangeEnd = fromSqlDateTime(v("RepeatRangeEnd").toString());
    e.CustomInterval = v("CustomInterval").toInt();
    for (int i = 0; i < 10; ++i)
        e.UserField[i] = v(QStringLiteral("UserField%1").arg(i).toLatin1().constData()).toString();
    return e;
}

QVariantList values(const PlannerEvent& e)
{
    QVariantList out{e.RecordID,
                     dateValue(e.StartTime),
                     dateValue(e.EndTime),
                     e.ResourceID,
                     text(e.Description),
                     text(e.Notes),
                     e.Category,
                     e.AllDayEvent ? 1 : 0,
                     text(e.DingPath),
                     e.AlarmSet ? 1 : 0,
                     e.AlarmAdvance,
                     e.AlarmAdvanceType,
                     dateValue(e.SnoozeTime.isValid() ? e.SnoozeTime : PlannerEvent::noDate()),
                     e.RepeatCode,
                     dateValue(e.RepeatRangeEnd.isValid() ? e.RepeatRangeEnd : PlannerEvent::noDate()),
                     e.CustomInterval};
    for (const QString& f : e.UserField)
        out << text(f);
    return out;
}
} // namespace

PlannerStore::PlannerStore(QSqlDatabase db) : m_db(std::move(db)) {}

bool PlannerStore::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(m_db);
    if (!q.prepare(sql)) {
        fail(q.lastError().text());
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        fail(q.lastError().text());
        return false;
    }
    m_rowsAffected = q.numRowsAffected();
    return true;
}

bool PlannerStore::seedRecordIDs()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM RecordIDS")) || !q.next()) {
        fail(q.lastError().text());
        return false;
    }
    if (q.value(0).toInt() > 0)
        return true;
    q.finish();
    return exec(QStringLiteral("INSERT INTO RecordIDS (ResourceID, EventID, TaskID, ContactID) VALUES ("
                               "(SELECT COALESCE(MAX(ResourceID), 0) FROM Resources), "
                               "(SELECT COALESCE(MAX(RecordID), 0) FROM Events), 0, 0)"));
}

int PlannerStore::resourceIdByName(const QString& name)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT ResourceID FROM Resources WHERE Description = ? ORDER BY ResourceID"));
    q.addBindValue(name);
    if (!q.exec()) {
        fail(q.lastError().text());
        return 0;
    }
    return q.next() ? q.value(0).toInt() : 0;
}

int PlannerStore::nextId(const QString& table)
{
    const bool resources = table.toUpper() == QLatin1String("RESOURCES");
    const QString column = resources ? QStringLiteral("ResourceID") : QStringLiteral("EventID");
    if (!exec(QStringLiteral("UPDATE RecordIDS SET %1 = %1 + 1").arg(column)))
        return -1;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT %1 FROM RecordIDS").arg(column))) {
        fail(q.lastError().text());
        return -1;
    }
    if (!q.next()) {
        fail(QStringLiteral("RecordIDS has no row"));
        return -1;
    }
    return q.value(0).toInt();
}

QVector<PlannerEvent> PlannerStore::loadEvents(const QDateTime& rangeStart, const QDateTime& rangeEnd, int resourceId)
{
    QVector<PlannerEvent> out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM Events WHERE "
                             "((StartTime >= ?) AND (EndTime <= ?) AND (ResourceID = ?)) OR "
                             "((RepeatCode > 0) AND (RepeatRangeEnd >= ?) AND (ResourceID = ?)) "
                             "ORDER BY StartTime, RecordID")
                  .arg(kColumns));
    q.addBindValue(sqlDateTime(rangeStart));
    q.addBindValue(sqlDateTime(rangeEnd));
    q.addBindValue(resourceId);
    q.addBindValue(sqlDateTime(rangeStart));
    q.addBindValue(resourceId);
    if (!q.exec()) {
        fail(q.lastError().text());
        return out;
    }
    while (q.next())
        out.push_back(readRow(q));
    return out;
}

QVector<PlannerEvent> PlannerStore::armedEventsBefore(const QDateTime& until, int resourceId)
{
    QVector<PlannerEvent> out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM Events WHERE ResourceID = ? AND AlarmSet = 1 AND "
                             "julianday(StartTime) - (CASE AlarmAdvanceType "
                             "WHEN 1 THEN COALESCE(AlarmAdvance, 0) / 24.0 "
                             "WHEN 2 THEN COALESCE(AlarmAdvance, 0) * 1.0 "
                             "ELSE COALESCE(AlarmAdvance, 0) / 1440.0 END) < julianday(?) "
                             "ORDER BY StartTime, RecordID")
                  .arg(kColumns));
    q.addBindValue(resourceId);
    q.addBindValue(sqlDateTime(until));
    if (!q.exec()) {
        fail(q.lastError().text());
        return out;
    }
    while (q.next())
        out.push_back(readRow(q));
    return out;
}

std::optional<PlannerEvent> PlannerStore::readEvent(int recordId)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM Events WHERE RecordID = ?").arg(kColumns));
    q.addBindValue(recordId);
    if (!q.exec()) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

bool PlannerStore::insertEvent(const PlannerEvent& event)
{
    return exec(QStringLiteral("INSERT INTO Events (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(kColumns),
                values(event));
}

bool PlannerStore::updateEvent(const PlannerEvent& event)
{
    QVariantList v = values(event);
    v.removeFirst();
    v << event.RecordID;
    if (!exec(QStringLiteral("UPDATE Events SET StartTime = ?, EndTime = ?, ResourceID = ?, Description = ?, "
                             "Notes = ?, Category = ?, AllDayEvent = ?, DingPath = ?, AlarmSet = ?, "
                             "AlarmAdvance = ?, AlarmAdvanceType = ?, SnoozeTime = ?, RepeatCode = ?, "
                             "RepeatRangeEnd = ?, CustomInterval = ?, UserField0 = ?, UserField1 = ?, "
                             "UserField2 = ?, UserField3 = ?, UserField4 = ?, UserField5 = ?, UserField6 = ?, "
                             "UserField7 = ?, UserField8 = ?, UserField9 = ? WHERE RecordID = ?"),
              v))
        return false;
    if (m_rowsAffected == 0) {
        fail(QStringLiteral("no event %1").arg(event.RecordID));
        return false;
    }
    return true;
}

bool PlannerStore::deleteEvent(int recordId)
{
    return exec(QStringLiteral("DELETE FROM Events WHERE RecordID = ?"), {recordId});
}

bool PlannerStore::deleteReminders(const QString& kind, const QString& key)
{
    if (kind == QLatin1String("4") || kind == QLatin1String("5"))
        return exec(QStringLiteral("DELETE FROM Events WHERE UserField1 = ? AND UserField0 IN ('4', '5')"), {key});
    return exec(QStringLiteral("DELETE FROM Events WHERE UserField0 = ? AND UserField1 = ?"), {kind, key});
}

PlannerStore::Savepoint::Savepoint(PlannerStore& store)
    : m_store(store), m_name(QStringLiteral("planner%1").arg(++store.m_savepoints))
{
    m_open = m_store.exec(QStringLiteral("SAVEPOINT %1").arg(m_name));
    if (!m_open)
        --m_store.m_savepoints;
}

PlannerStore::Savepoint::~Savepoint()
{
    if (!m_open)
        return;
    QSqlQuery q(m_store.m_db);
    q.exec(QStringLiteral("ROLLBACK TO %1").arg(m_name));
    q.exec(QStringLiteral("RELEASE %1").arg(m_name));
    --m_store.m_savepoints;
}

bool PlannerStore::Savepoint::release()
{
    if (!m_open)
        return false;
    if (!m_store.exec(QStringLiteral("RELEASE %1").arg(m_name)))
        return false;   // still open: the destructor rolls back
    m_open = false;
    --m_store.m_savepoints;
    return true;
}
