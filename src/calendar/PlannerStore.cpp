/*
 * Reads and writes planner rows through prepared statements that are kept by their SQL text. run()
 * is the common path: exec() uses it for statements without rows to read, and readAll() for event
 * queries, which it turns into PlannerEvent values. The column order of kColumns ties readRow(),
 * values(), insertEvent() and updateEvent() together. A failure shows in the return value, with
 * its text in m_lastError. nextId() needs the counter row that seedRecordIDs() creates, and a
 * Savepoint around several calls makes them succeed or fail together.
 */
#include "calendar/PlannerStore.h"

#include "data/DbMessage.h"
#include "platform/Clock.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// These 26 columns are matched by position alone: readRow() reads them by index, values() lists
// them in this order, and the INSERT and UPDATE texts have a placeholder for each value bound. A
// new or moved column has to be changed in all of these places.
const QString kColumns = QStringLiteral(
    "RecordID, StartTime, EndTime, ResourceID, Description, Notes, Category, AllDayEvent, DingPath, "
    "AlarmSet, AlarmAdvance, AlarmAdvanceType, SnoozeTime, RepeatCode, RepeatRangeEnd, CustomInterval, "
    "UserField0, UserField1, UserField2, UserField3, UserField4, UserField5, UserField6, UserField7, "
    "UserField8, UserField9");

// Empty text columns are written as empty text, not NULL: Jet's zero-length strings.
QVariant text(const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; }

// An invalid date is bound as a null string. Start and end times can take that way; values()
// replaces an invalid snooze or range end before it gets here.
QVariant dateValue(const QDateTime& value)
{
    return value.isValid() ? QVariant(sqlDateTime(value)) : QVariant(QString());
}

// Reads the stored date texts of one query. Making a local date-time asks the C library for the
// time zone each time, which dominates loading thousands of events; most rows share their
// snooze and range-end texts, so each distinct text is converted once.
class DateReader {
public:
    QDateTime read(const QVariant& value)
    {
        const QString text = value.toString();
        const auto it = m_seen.constFind(text);
        if (it != m_seen.constEnd())
            return *it;
        const QDateTime parsed = parse(text);
        // The limit bounds the memory used by a query with very many different dates; later new
        // texts are still parsed, just not remembered.
        if (m_seen.size() < 4096)
            m_seen.insert(text, parsed);
        return parsed;
    }

private:
    static QDateTime parse(const QString& text)
    {
        // 'yyyy-MM-dd HH:mm:ss', as sqlDateTime writes every date.
        if (text.size() == 19 && text[4] == QChar('-') && text[7] == QChar('-') && text[10] == QChar(' ')
            && text[13] == QChar(':') && text[16] == QChar(':')) {
            // Reads a fixed run of digits: in '2024-03-05 09:30:00', number(5, 2) gives 3 and
            // number(11, 2) gives 9.
            auto number = [&](int from, int length) {
                int n = 0;
                for (int i = from; i < from + length; ++i) {
                    const int digit = text[i].unicode() - '0';
                    if (digit < 0 || digit > 9)
                        return -1;
                    n = n * 10 + digit;
                }
                return n;
            };
            const QDate date(number(0, 4), number(5, 2), number(8, 2));
            const QTime time(number(11, 2), number(14, 2), number(17, 2));
            // Digits that form no real date or time, such as month 13, go on to the general
            // conversion below.
            if (date.isValid() && time.isValid())
                return QDateTime(date, time);
        }
        return fromSqlDateTime(text);
    }

    QHash<QString, QDateTime> m_seen;
};

// Columns in the order of kColumns: every query selects exactly these.
PlannerEvent readRow(const QSqlQuery& q, DateReader& dates)
{
    PlannerEvent e;
    e.RecordID = q.value(0).toInt();
    e.StartTime = dates.read(q.value(1));
    e.EndTime = dates.read(q.value(2));
    e.ResourceID = q.value(3).toInt();
    e.Description = q.value(4).toString();
    e.Notes = q.value(5).toString();
    e.Category = q.value(6).toInt();
    e.AllDayEvent = q.value(7).toInt() != 0;
    e.DingPath = q.value(8).toString();
    e.AlarmSet = q.value(9).toInt() != 0;
    e.AlarmAdvance = q.value(10).toInt();
    e.AlarmAdvanceType = q.value(11).toInt();
    e.SnoozeTime = dates.read(q.value(12));
    e.RepeatCode = q.value(13).toInt();
    e.RepeatRangeEnd = dates.read(q.value(14));
    e.CustomInterval = q.value(15).toInt();
    for (int i = 0; i < 10; ++i)
        e.UserField[i] = q.value(16 + i).toString();
    return e;
}

// Gives the bind values in kColumns order. Flags become 1 or 0, which armedEventsBefore() relies
// on when it tests AlarmSet = 1. An invalid snooze or range end is written as noDate(), so those
// columns hold a comparable date text.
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

// Defined here because the header only declares QSqlQuery, and destroying the unique_ptr map needs
// the complete type.
PlannerStore::~PlannerStore() = default;

// The returned query belongs to m_statements and stands before its first row. It stays usable
// until the same SQL is run again or its entry is erased, so callers read what they need and
// finish it at once. A retry that succeeds leaves the first attempt's text in m_lastError, so that
// text has meaning only after a failed call.
QSqlQuery* PlannerStore::run(const QString& sql, const QVariantList& values)
{
    // Statements are prepared once and kept: compiling the insert with its column checks costs
    // more than running it. A kept statement that no longer runs (the connection was closed
    // and opened again, as a restore does) is prepared afresh.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = m_statements.find(sql);
        const bool fresh = it == m_statements.end();
        if (fresh) {
            auto q = std::make_unique<QSqlQuery>(m_db);
            // Rows are read once from front to back, so Qt need not cache them; this has to be set
            // before the query runs.
            q->setForwardOnly(true);
            if (!q->prepare(sql)) {
                fail(dbMessage(q->lastError()));
                return nullptr;
            }
            it = m_statements.emplace(sql, std::move(q)).first;
        }
        QSqlQuery* q = it->second.get();
        // The same query object serves each run of this SQL, so whatever the last run left open is
        // ended before new values are bound.
        q->finish();
        for (const QVariant& v : values)
            q->addBindValue(v);
        if (q->exec()) {
            // Kept for updateEvent(), which must look at it before another statement runs and
            // overwrites it.
            m_rowsAffected = q->numRowsAffected();
            return q;
        }
        fail(dbMessage(q->lastError()));
        // Erasing destroys q, so its error has to be taken first. A statement prepared in this
        // very attempt is not tried again, as a second preparation would change nothing.
        m_statements.erase(it);
        if (fresh)
            break;
    }
    return nullptr;
}

bool PlannerStore::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery* q = run(sql, values);
    if (q)
        q->finish();
    return q != nullptr;
}

// An existing row is left alone, so the counters are not set back. On an empty table MAX gives
// NULL, which COALESCE turns into 0, making 1 the first id; with 41 as the largest RecordID,
// nextId() goes on with 42.
bool PlannerStore::seedRecordIDs()
{
    QSqlQuery* q = run(QStringLiteral("SELECT COUNT(*) FROM RecordIDS"));
    if (!q)
        return false;
    const bool seeded = q->next() && q->value(0).toInt() > 0;
    q->finish();
    if (seeded)
        return true;
    return exec(QStringLiteral("INSERT INTO RecordIDS (ResourceID, EventID, TaskID, ContactID) VALUES ("
                               "(SELECT COALESCE(MAX(ResourceID), 0) FROM Resources), "
                               "(SELECT COALESCE(MAX(RecordID), 0) FROM Events), 0, 0)"));
}

// When several resources share the description, the one with the lowest id is taken.
std::optional<int> PlannerStore::resourceIdByName(const QString& name)
{
    QSqlQuery* q = run(QStringLiteral("SELECT ResourceID FROM Resources WHERE Description = ? ORDER BY ResourceID"), {name});
    if (!q)
        return std::nullopt;
    const int id = q->next() ? q->value(0).toInt() : 0;
    q->finish();
    return id;
}

// Raises the counter first and then reads it, so the row holds the last id given out. Rolling back
// a surrounding Savepoint takes the increase back too, and the same id can then be given again.
// The column name is put into the text because SQL cannot bind identifiers; it is one of two fixed
// names.
int PlannerStore::nextId(const QString& table)
{
    const bool resources = table.toUpper() == QLatin1String("RESOURCES");
    const QString column = resources ? QStringLiteral("ResourceID") : QStringLiteral("EventID");
    if (!exec(QStringLiteral("UPDATE RecordIDS SET %1 = %1 + 1").arg(column)))
        return -1;
    QSqlQuery* q = run(QStringLiteral("SELECT %1 FROM RecordIDS").arg(column));
    if (!q)
        return -1;
    // The UPDATE above succeeds even when the table is empty, so a missing counter row first shows
    // here.
    if (!q->next()) {
        q->finish();
        fail(QStringLiteral("RecordIDS has no row"));
        return -1;
    }
    const int id = q->value(0).toInt();
    q->finish();
    return id;
}

// Answers either the complete result or nothing; rows read before an error are dropped.
std::optional<QVector<PlannerEvent>> PlannerStore::readAll(const QString& sql, const QVariantList& values)
{
    QSqlQuery* q = run(sql, values);
    if (!q)
        return std::nullopt;
    QVector<PlannerEvent> out;
    DateReader dates;
    while (q->next())
        out.push_back(readRow(*q, dates));
    // A step that fails part way (a damaged page, say) ends the rows early with an error.
    const QSqlError error = q->lastError();
    q->finish();
    if (error.isValid()) {
        fail(dbMessage(error));
        return std::nullopt;
    }
    return out;
}

// Dates are compared as text, which works because year-first, zero-padded texts sort in time
// order. A one-off event has to lie wholly within the range. A repeating event whose range end is
// noDate() fails the second test for a range after 1899, so it too is found only when it lies
// inside. rangeStart and resourceId are bound twice, once for each half of the condition.
std::optional<QVector<PlannerEvent>> PlannerStore::loadEvents(const QDateTime& rangeStart, const QDateTime& rangeEnd,
                                                              int resourceId)
{
    return readAll(QStringLiteral("SELECT %1 FROM Events WHERE "
                                  "((StartTime >= ?) AND (EndTime <= ?) AND (ResourceID = ?)) OR "
                                  "((RepeatCode > 0) AND (RepeatRangeEnd >= ?) AND (ResourceID = ?)) "
                                  "ORDER BY StartTime, RecordID")
                       .arg(kColumns),
                   {sqlDateTime(rangeStart), sqlDateTime(rangeEnd), resourceId, sqlDateTime(rangeStart), resourceId});
}

// julianday() counts in days, so hours are divided by 24 and minutes by 1440; the cases 1 and 2
// match AdvanceType, and other values count as minutes. The decimal divisors matter, since 15 /
// 1440 in whole numbers would be 0. A 09:00 start with 15 minutes' advance gives 08:45, which
// qualifies for an `until` of 09:00 but not of 08:45. SnoozeTime plays no part here.
std::optional<QVector<PlannerEvent>> PlannerStore::armedEventsBefore(const QDateTime& until, int resourceId)
{
    return readAll(QStringLiteral("SELECT %1 FROM Events WHERE ResourceID = ? AND AlarmSet = 1 AND "
                                  "julianday(StartTime) - (CASE AlarmAdvanceType "
                                  "WHEN 1 THEN COALESCE(AlarmAdvance, 0) / 24.0 "
                                  "WHEN 2 THEN COALESCE(AlarmAdvance, 0) * 1.0 "
                                  "ELSE COALESCE(AlarmAdvance, 0) / 1440.0 END) < julianday(?) "
                                  "ORDER BY StartTime, RecordID")
                       .arg(kColumns),
                   {resourceId, sqlDateTime(until)});
}

bool PlannerStore::readEvent(int recordId, std::optional<PlannerEvent>& event)
{
    // Cleared first, so that after a failure the caller does not hold an event from an earlier
    // call.
    event.reset();
    const auto found = readAll(QStringLiteral("SELECT %1 FROM Events WHERE RecordID = ?").arg(kColumns), {recordId});
    if (!found)
        return false;
    if (!found->isEmpty())
        event = found->first();
    return true;
}

// The RecordID is written as it stands, so the caller has to set it beforehand, for example from
// nextId().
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
    // The id leads the list in kColumns order, but here its placeholder is the last one, in the
    // WHERE clause.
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
    // To SQL, an UPDATE that matches no row is a success; here it is reported as a failure, so a
    // change to a missing event is not lost silently.
    if (m_rowsAffected == 0) {
        fail(QStringLiteral("no event %1").arg(event.RecordID));
        return false;
    }
    return true;
}

// Finding nothing to delete also counts as success. The kinds are compared as text, as UserField0
// is a text column.
bool PlannerStore::deleteReminders(const QString& kind, const QString& key)
{
    if (kind == QLatin1String("4") || kind == QLatin1String("5"))
        return exec(QStringLiteral("DELETE FROM Events WHERE UserField1 = ? AND UserField0 IN ('4', '5')"), {key});
    return exec(QStringLiteral("DELETE FROM Events WHERE UserField0 = ? AND UserField1 = ?"), {kind, key});
}

// The name comes from the nesting depth, planner1 outside and planner2 within it, so open units
// must end in reverse order of their opening. Using the names again also keeps the number of kept
// statements small. A failed start gives its number back.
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
    const QString error = m_store.m_lastError;   // the failure that led here stays the one reported
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE after it is
    // needed to close it.
    m_store.exec(QStringLiteral("ROLLBACK TO %1").arg(m_name));
    m_store.exec(QStringLiteral("RELEASE %1").arg(m_name));
    m_store.m_lastError = error;
    --m_store.m_savepoints;
}

// An inner unit's changes pass to the enclosing one and are still undone if that rolls back. A
// second call answers false.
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
