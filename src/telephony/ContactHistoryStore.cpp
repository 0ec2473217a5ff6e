/*
 * Reads and writes contact records together with what hangs on them. The reading methods are
 * single queries that answer an empty optional when there is nothing to give. save writes the
 * record, the customer's contact dates and the follow-up reminder in one transaction, in that
 * order, because the reminder is keyed by the record's id. The run helpers carry out the
 * statements and put a database failure into error as text.
 */
#include "telephony/ContactHistoryStore.h"

#include "calendar/ReminderEngine.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "platform/Clock.h"
#include "telephony/ContactRecordRules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kNoPlanner = QStringLiteral("日程窗口没有打开，提醒无法保存。");

// An invalid date is stored as null, so the range conditions on nextTime pass it over; dateOf
// turns null or blank back into an invalid date.
QVariant dateValue(const QDateTime& at)
{
    return at.isValid() ? QVariant(sqlDateTime(at)) : QVariant(QMetaType(QMetaType::QString));
}

QDateTime dateOf(const QVariant& stored)
{
    return stored.isNull() || stored.toString().trimmed().isEmpty() ? QDateTime() : fromSqlDateTime(stored.toString());
}

// Writes error only on failure and does not clear it on success, so a caller that tests the text
// must start with an empty one.
bool run(QSqlQuery& q, QString* error)
{
    if (q.exec())
        return true;
    if (error)
        *error = dbMessage(q.lastError());
    return false;
}

// The values are bound by position: their number and order must follow the "?" marks of the
// statement.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values, QString* error)
{
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return run(q, error);
}

// The query object ends with the call, so this form suits statements whose rows and insert id are
// not needed.
bool run(QSqlDatabase db, const QString& sql, const QVariantList& values, QString* error)
{
    QSqlQuery q(db);
    return run(q, sql, values, error);
}
} // namespace

ContactHistoryStore::ContactHistoryStore(QSqlDatabase db) : m_db(std::move(db)) {}

// Numbers are compared as text. Rows of the older twelve-character numbering would always win
// that comparison, so they take no part; they keep the numbers the lists show.
std::optional<QString> ContactHistoryStore::nextRecNo(QString* error) const
{
    QSqlQuery q(m_db);
    if (!run(q,
             // The highest number by the index on recNo, read from the top down.
             QStringLiteral("select recNo from S_CustomHistory where recNo <> 'notice' and recNo <> 'remark' and "
                            "length(recNo) <> 12 order by recNo desc limit 1"),
             {}, error))
        return std::nullopt;
    // When no row qualifies, a null value goes to the numbering rule. The table is only read here;
    // the number is taken up when save stores the record.
    return ContactRecordRules::nextRecNo(q.next() ? q.value(0) : QVariant());
}

std::optional<int> ContactHistoryStore::dueOn(const QDate& day, QString* error) const
{
    QSqlQuery q(m_db);
    // Both ends are inclusive, from 00:00:00 to 23:59:59. Unlike in nextRecNo, rows numbered
    // 'notice' and 'remark' count too, and so do records already handled.
    if (!run(q, QStringLiteral("select count(*) from S_CustomHistory where nextTime >= ? and nextTime <= ?"),
             {sqlDateTime(QDateTime(day, QTime(0, 0))), sqlDateTime(QDateTime(day, QTime(23, 59, 59)))}, error)
        || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

std::optional<ContactRecord> ContactHistoryStore::load(qint64 historyId, QString* error) const
{
    QSqlQuery q(m_db);
    if (!run(q,
             QStringLiteral("select CHistoryID, customId, recNo, recTime, recSubject, recContent, howDo, whoDo, isDone, "
                            "nextTime, NextContent from S_CustomHistory where CHistoryID = ?"),
             {historyId}, error))
        return std::nullopt;
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("没有找到这条交流记录，它可能已被删除。");
        return std::nullopt;
    }
    ContactRecord r;
    r.CHistoryID = q.value(0).toLongLong();
    // A null customer must become -1, the struct's own mark for none; a plain conversion would
    // give 0.
    r.customId = q.value(1).isNull() ? -1 : q.value(1).toLongLong();
    r.recNo = q.value(2).toString();
    r.recTime = dateOf(q.value(3));
    r.recSubject = q.value(4).toString();
    r.recContent = q.value(5).toString();
    r.howDo = q.value(6).toString();
    r.whoDo = q.value(7).toString();
    // A null mark reads as not done, although a freshly made ContactRecord starts as done.
    r.isDone = q.value(8).toInt() != 0;
    r.nextTime = dateOf(q.value(9));
    r.NextContent = q.value(10).toString();
    return r;
}

std::optional<ContactCustomer> ContactHistoryStore::customer(qint64 customId, QString* error) const
{
    // Cleared first so that an empty optional with an empty error means the customer does not
    // exist. The left join below still finds a customer without a directory and leaves nodeName
    // empty.
    if (error)
        error->clear();
    QSqlQuery q(m_db);
    if (!run(q,
             QStringLiteral("select c.CustomName, c.CustomCompany, t.nodeName, c.CustomPosition, c.CustomCity, "
                            "c.CompanyAddress, c.StrDef1, c.MyField11, c.mobileNo, c.ContactTel from S_CustomInfo c "
                            "left join S_ClassType t on c.nodeId = t.ClassId where c.CustomId = ?"),
             {customId}, error)
        || !q.next())
        return std::nullopt;
    auto text = [&q](int i) { return q.value(i).toString(); };
    // The struct is filled by position, so the select list and the members of ContactCustomer must
    // keep the same order.
    return ContactCustomer{text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8), text(9)};
}

QString ContactHistoryStore::save(ContactRecord& record, const Save& what, ReminderEngine* engine)
{
    // Refused before anything is written: a changed reminder needs the engine, while other saves
    // may pass a null one.
    if (what.reminderChanged && !engine)
        return kNoPlanner;
    // Reminders written inside the transaction reach the planner's views only after it ends, so a
    // rolled-back save never shows its reminder.
    ReminderEngine::Batch batch(engine);
    QString error;
    // The id is worked on as a copy and reaches the record only after success. A new record whose
    // save failed therefore keeps 0 and is inserted, not updated, on the next try.
    qint64 id = record.CHistoryID;
    bool ok = false;
    {
        // The inner block ends the transaction object before the failure branch below reloads the
        // engine.
        SqlTransaction tx(m_db);
        if (!tx.isOpen())
            return dbMessage(m_db);
        // Inside the lambda each failing step just returns false with error filled, which skips
        // the later steps and the commit.
        ok = [&] {
            // One list serves both statements, whose columns stand in this order; the update
            // appends the key for its where clause.
            const QVariantList values{record.customId,         record.recNo,      dateValue(record.recTime),
                                      record.recSubject,       record.recContent, record.howDo,
                                      record.whoDo,            record.isDone ? 1 : 0, dateValue(record.nextTime),
                                      record.NextContent};
            QSqlQuery q(m_db);
            if (id <= 0) {
                if (!run(q,
                         QStringLiteral("insert into S_CustomHistory (customId, recNo, recTime, recSubject, recContent, "
                                        "howDo, whoDo, isDone, nextTime, NextContent) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         values, &error))
                    return false;
                id = q.lastInsertId().toLongLong();
            } else {
                QVariantList withKey = values;
                withKey << id;
                if (!run(q,
                         QStringLiteral("update S_CustomHistory set customId = ?, recNo = ?, recTime = ?, recSubject = ?, "
                                        "recContent = ?, howDo = ?, whoDo = ?, isDone = ?, nextTime = ?, NextContent = ? "
                                        "where CHistoryID = ?"),
                         withKey, &error))
                    return false;
                // An update that matches no row is no SQL error. Without this test a record
                // deleted meanwhile would seem saved and could still get a reminder.
                if (q.numRowsAffected() == 0) {
                    error = QStringLiteral("没有找到这条交流记录，它可能已被删除。");
                    return false;
                }
            }
            if (what.appended) {
                // The stamp is the contact day at midnight and goes into both dates: a record of
                // 2024-05-03 14:20 gives 2024-05-03 00:00:00. Without a record time, today is
                // used.
                const QString stamp = sqlDateTime(record.recTime.isValid() ? QDateTime(record.recTime.date(), QTime(0, 0))
                                                                           : QDateTime(Clock::today(), QTime(0, 0)));
                if (!run(m_db, QStringLiteral("update S_CustomInfo set LastTraceDate = ?, AlarmDate = ? where CustomId = ?"),
                         {stamp, stamp, record.customId}, &error))
                    return false;
            }
            if (what.reminderChanged) {
                QSqlQuery c(m_db);
                if (!run(c, QStringLiteral("select CustomCompany, CustomName from S_CustomInfo where CustomId = ?"),
                         {record.customId}, &error))
                    return false;
                // A customer that is not found does not stop the save; the event title then holds
                // only the fixed words.
                const bool found = c.next();
                const QString company = found ? c.value(0).toString() : QString();
                const QString name = found ? c.value(1).toString() : QString();
                const bool armed = record.nextTime.isValid();
                // The engine is called for a removed next time as well, with armed false and
                // 1900-01-01 as a filler start. With a next time of 09:30 the event runs 1800
                // seconds, to 10:00.
                const QDateTime start = armed ? record.nextTime : QDateTime(QDate(1900, 1, 1), QTime(0, 0));
                if (!engine->DoMyEvent(QStringLiteral("1"), QString::number(id), company + name + QStringLiteral("：提醒您联系"),
                                       record.NextContent, QString(), start, start.addSecs(1800), armed, 0)) {
                    error = engine->lastError();
                    return false;
                }
            }
            // The commit comes last, so a reminder the engine turned down also keeps the record
            // and the contact dates from being stored.
            if (!tx.commit()) {
                error = dbMessage(m_db);
                return false;
            }
            return true;
        }();
    }
    if (!ok) {
        // DoMyEvent may already have run for a save that did not go through, so the engine reads
        // its events again. Without a reminder change it was not called.
        if (what.reminderChanged && engine)
            engine->reload();
        // An empty return means success, so a failure that left no text needs this general one.
        return error.isEmpty() ? QStringLiteral("保存出错。") : error;
    }
    record.CHistoryID = id;
    return {};
}
