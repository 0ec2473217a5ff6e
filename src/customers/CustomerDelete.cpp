/*
 * Removes customers together with their reminders as one unit, and tells beforehand whether a
 * customer has sales. The caller asks hasSales first, because removeCustomers does not check for
 * sales itself. The removal clears reminders through the engine and deletes rows through SQL
 * inside one transaction, stops at the first failure and hands back its text.
 */
#include "customers/CustomerDelete.h"

#include "calendar/ReminderEngine.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "platform/Clock.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

CustomerDelete::CustomerDelete(QSqlDatabase db, ReminderEngine* engine) : m_db(std::move(db)), m_engine(engine) {}

// Three answers: true, false, or none when the count could not be read. A caller must not take
// none for "no sales".
std::optional<bool> CustomerDelete::hasSales(qint64 customId, QString* error) const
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

QString CustomerDelete::removeCustomers(const QVector<qint64>& customIds)
{
    if (customIds.isEmpty())
        return {};
    if (!m_engine)
        return QStringLiteral("日程窗口没有打开，客户的提醒无法删除，客户没有删除。");
    QString error;
    bool remindersTouched = false;
    {
        // Locals end in reverse order, so the transaction is over, committed or rolled back,
        // before the batch ends. The inner block closes both ahead of the reload below.
        ReminderEngine::Batch batch(m_engine);
        SqlTransaction tx(m_db);
        if (!tx.isOpen())
            return dbMessage(m_db);
        const QDateTime now = Clock::now();
        // The flag is set before the call, so even a first clear that fails leads to the reload.
        auto clear = [&](const char* kind, const QString& key) {
            remindersTouched = true;
            if (m_engine->DoMyEvent(QLatin1String(kind), key, QStringLiteral("清除"), QStringLiteral("清除"), QString(),
                                    now, now, false, 0))
                return true;
            error = m_engine->lastError();
            return false;
        };
        QSqlQuery history(m_db);
        history.prepare(QStringLiteral("select CHistoryID from S_CustomHistory where CustomId = ?"));
        QSqlQuery remove(m_db);
        remove.prepare(QStringLiteral("delete from S_CustomInfo where CustomId = ?"));
        // For customer 12 with history rows 40 and 41 this makes two clears under "12" and three
        // under each row, eight in all, and then deletes the customer.
        const bool ok = [&] {
            for (qint64 id : customIds) {
                const QString key = QString::number(id);
                if (!clear("2", key) || !clear("3", key))
                    return false;
                history.addBindValue(id);
                if (!history.exec()) {
                    error = dbMessage(history.lastError());
                    return false;
                }
                // The keys are read to the end first, so no history result is half read while the
                // engine works.
                QStringList rows;
                while (history.next())
                    rows << history.value(0).toString();
                for (const QString& row : std::as_const(rows))
                    if (!clear("1", row) || !clear("4", row) || !clear("5", row))
                        return false;
                remove.addBindValue(id);
                if (!remove.exec()) {
                    error = dbMessage(remove.lastError());
                    return false;
                }
            }
            if (!tx.commit()) {
                error = dbMessage(m_db);
                return false;
            }
            return true;
        }();
        if (ok)
            return {};
    }
    // The transaction went back: the engine reads the events again, so that its views show the
    // reminders that are still there.
    if (remindersTouched)
        m_engine->reload();
    return error;
}
