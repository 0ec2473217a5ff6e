/*
 * Removes customers or single history rows, clearing their reminders through the engine before
 * deleting the database row. removeCustomers opens a transaction and leaves the work to
 * removeWithin, while the contact, notice and memo removals all go to removeHistoryRows with the
 * reminder kinds to clear. Both paths hold a ReminderEngine::Batch that outlives the transaction,
 * and once the transaction has run both end in finish, which brings the engine back in line after
 * a failure. Errors travel as texts, an empty one meaning success, so a step stops at the first
 * text that is not empty.
 */
#include "customers/CustomerRemoval.h"

#include "calendar/ReminderEngine.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "platform/Clock.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kNoPlanner = QStringLiteral("日程窗口没有打开，提醒无法删除。");
const QString kOnce = QStringLiteral("只提醒一次");

// Values are bound by position, so their order must match the question marks in sql. error is
// written only on failure and must not be null.
bool run(QSqlDatabase db, const QString& sql, const QVariantList& values, QString* error)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    *error = dbMessage(q.lastError());
    return false;
}
} // namespace

CustomerRemoval::CustomerRemoval(QSqlDatabase db, ReminderEngine* engine) : m_db(std::move(db)), m_engine(engine) {}

QString CustomerRemoval::clearReminder(ReminderEngine* engine, const QString& kind, const QString& key)
{
    if (!engine)
        return kNoPlanner;
    // One reading of the clock serves both time arguments, so they cannot differ.
    const QDateTime now = Clock::now();
    if (!engine->DoMyEvent(kind, key, QStringLiteral("清除"), QStringLiteral("清除"), QString(), now, now, false, 0))
        return engine->lastError();
    return {};
}

// The answer has three states, so that a caller cannot take a failed query for a customer without
// sales. count(*) yields a row even when no slip matches, which is why a missing row counts as a
// failure too.
std::optional<bool> CustomerRemoval::hasSales(qint64 customId, QString* error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select count(*) from S_SaleMaster where CustomID = ?"));
    q.addBindValue(customId);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toInt() > 0;
}

// Works in two passes: every id is checked first, then those without sales go to removeCustomers
// in one call, so they are deleted together or not at all. With ids 5, 8 and 9 and a slip for 8
// only, checked hears false, true, false and going holds 5 and 9. A failed sales query ends the
// run before any delete, though checked may already have been called for earlier ids.
QString CustomerRemoval::removeUnlessSold(const QVector<qint64>& customIds,
                                          const std::function<void(qint64, bool)>& checked, QVector<qint64>* deleted)
{
    deleted->clear();
    QVector<qint64> going;
    for (qint64 id : customIds) {
        QString error;
        const std::optional<bool> sales = hasSales(id, &error);
        if (!sales)
            return error;
        if (!*sales)
            going << id;
        if (checked)
            checked(id, *sales);
    }
    if (going.isEmpty())
        return {};
    const QString error = removeCustomers(going);
    // Filled only after the commit, so after an error the caller finds the list empty.
    if (error.isEmpty())
        *deleted = going;
    return error;
}

// A failure after the planner took part: the transaction is rolled back, and the engine reads its
// events again so that its views do not miss reminders that are still there.
QString CustomerRemoval::finish(bool ok, const QString& error, bool remindersTouched)
{
    if (!ok && remindersTouched && m_engine)
        m_engine->reload();
    return ok ? QString() : error;
}

// Stops at the first error and leaves the rollback to the holder of the transaction, which also
// undoes the customers already handled in this loop. A customer with two history rows takes 2 + 2
// * 3 = 8 calls of clearReminder.
QString CustomerRemoval::removeWithin(const QVector<qint64>& customIds, bool* touched)
{
    if (customIds.isEmpty())
        return {};
    if (!m_engine)
        return kNoPlanner;
    QString error;
    for (qint64 id : customIds) {
        const QString key = QString::number(id);
        // touched is set ahead of the call, so a clear that fails counts as well.
        for (const char* kind : {"2", "3"}) {
            *touched = true;
            error = clearReminder(m_engine, QLatin1String(kind), key);
            if (!error.isEmpty())
                return error;
        }
        QSqlQuery rows(m_db);
        rows.prepare(QStringLiteral("select CHistoryID from S_CustomHistory where customId = ?"));
        rows.addBindValue(id);
        if (!rows.exec())
            return dbMessage(rows.lastError());
        // The keys are read to the end before the engine is called, so no reminder is cleared in
        // the middle of walking this result.
        QStringList keys;
        while (rows.next())
            keys << rows.value(0).toString();
        for (const QString& row : std::as_const(keys))
            for (const char* kind : {"1", "4", "5"}) {
                error = clearReminder(m_engine, QLatin1String(kind), row);
                if (!error.isEmpty())
                    return error;
            }
        if (!run(m_db, QStringLiteral("delete from S_CustomInfo where CustomId = ?"), {id}, &error))
            return error;
    }
    return {};
}

QString CustomerRemoval::removeCustomers(const QVector<qint64>& customIds)
{
    if (customIds.isEmpty())
        return {};
    if (!m_engine)
        return kNoPlanner;
    // Declared outside the inner block, so the batch is still open when finish reloads the engine.
    ReminderEngine::Batch batch(m_engine);
    QString error;
    bool touched = false;
    bool ok = false;
    {
        SqlTransaction tx(m_db);
        if (!tx.isOpen())
            return dbMessage(m_db);
        error = removeWithin(customIds, &touched);
        // commit is tried only when no step failed. If the commit itself fails, error is still
        // empty and its text is fetched from the connection.
        ok = error.isEmpty() && tx.commit();
        if (error.isEmpty() && !ok)
            error = dbMessage(m_db);
    }
    return finish(ok, error, touched);
}

// With an empty kinds list the engine check is passed over and no clearReminder call follows.
// Otherwise each row has its reminders cleared before it is deleted.
QString CustomerRemoval::removeHistoryRows(const QVector<qint64>& historyIds, const QStringList& kinds)
{
    if (!kinds.isEmpty() && !m_engine)
        return kNoPlanner;
    // The planner's views follow once the transaction ended, so they never show a rolled-back change.
    ReminderEngine::Batch batch(m_engine);
    QString error;
    bool ok = false;
    {
        SqlTransaction tx(m_db);
        if (!tx.isOpen())
            return dbMessage(m_db);
        // The lambda gives the nested loops a single way out: every return false leaves tx
        // uncommitted with the reason already in error.
        ok = [&] {
            for (qint64 historyId : historyIds) {
                for (const QString& kind : kinds) {
                    error = clearReminder(m_engine, kind, QString::number(historyId));
                    if (!error.isEmpty())
                        return false;
                }
                if (!run(m_db, QStringLiteral("delete from S_CustomHistory where CHistoryID = ?"), {historyId}, &error))
                    return false;
            }
            if (!tx.commit()) {
                error = dbMessage(m_db);
                return false;
            }
            return true;
        }();
    }
    // No flag is needed here: when kinds are given, the first step for a row is a clear, so the
    // planner has taken part by the time a row fails.
    return finish(ok, error, !kinds.isEmpty());
}

QString CustomerRemoval::removeContactRecord(qint64 historyId) { return removeHistoryRows({historyId}, {QStringLiteral("1")}); }

QString CustomerRemoval::removeContactRecords(const QVector<qint64>& historyIds)
{
    return removeHistoryRows(historyIds, {QStringLiteral("1")});
}

QString CustomerRemoval::removeNotice(qint64 historyId, const QString& whoDo)
{
    // The text must match exactly; any other, an empty one included, selects kind 5.
    return removeHistoryRows({historyId}, {whoDo == kOnce ? QStringLiteral("4") : QStringLiteral("5")});
}

QString CustomerRemoval::removeRemark(qint64 historyId) { return removeHistoryRows({historyId}, {}); }
