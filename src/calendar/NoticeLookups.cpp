/*
 * Runs two lookups on the shared connection, one reading the customer behind a history row, the
 * other refilling Temp_Ready_sms from a list of customer ids. Both stop at the first database
 * error and keep its text in m_lastError, which a later success does not clear, so it is
 * meaningful only after a failed call.
 */
#include "calendar/NoticeLookups.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool NoticeLookups::customerOfHistory(const QString& cHistoryId, std::optional<Customer>& customer)
{
    // Reset first, so a failed call never leaves an earlier customer in place.
    customer.reset();
    QSqlQuery q(m_db);
    // A prepare that fails (a missing table) would otherwise surface as a bare parameter mismatch.
    if (!q.prepare(QStringLiteral("SELECT c.CustomId, c.CustomName FROM S_CustomInfo c "
                                  "INNER JOIN S_CustomHistory h ON c.CustomId = h.customId WHERE h.CHistoryID = ?"))) {
        m_lastError = dbMessage(q.lastError());
        return false;
    }
    q.addBindValue(cHistoryId);
    if (!q.exec()) {
        m_lastError = dbMessage(q.lastError());
        return false;
    }
    // next() is false both for no row and for a failed fetch; only lastError tells them apart, and
    // no row still counts as success.
    if (q.next())
        customer = Customer{q.value(0).toInt(), q.value(1).toString()};
    else if (q.lastError().isValid()) {
        m_lastError = dbMessage(q.lastError());
        return false;
    }
    return true;
}

int NoticeLookups::stageSmsRecipients(const QStringList& customIds)
{
    SqlTransaction tx(m_db);
    QSqlQuery q(m_db);
    // The DELETE is not run when the transaction did not open, so the error text then comes from
    // the connection instead of the query.
    if (!tx.isOpen() || !q.exec(QStringLiteral("DELETE FROM Temp_Ready_sms"))) {
        m_lastError = tx.isOpen() ? dbMessage(q.lastError()) : dbMessage(m_db);
        return -1;
    }
    QSqlQuery read(m_db);
    QSqlQuery write(m_db);
    if (!read.prepare(QStringLiteral("SELECT c.mobileNo, c.CustomName, c.MobileType, c.CustomPosition, c.CustomSex, "
                                     "t.nodeName FROM S_CustomInfo c INNER JOIN S_ClassType t ON t.ClassId = c.nodeId "
                                     "WHERE c.CustomId = ?"))) {
        m_lastError = dbMessage(read.lastError());
        return -1;
    }
    if (!write.prepare(QStringLiteral("INSERT INTO Temp_Ready_sms (MobileNo, CustomName, MobileType, CustomPosition, "
                                      "CustomSex, NodeName) VALUES (?, ?, ?, ?, ?, ?)"))) {
        m_lastError = dbMessage(write.lastError());
        return -1;
    }
    int staged = 0;
    // Both statements are prepared once and run per id. An id without a matching row is skipped
    // and not counted, while an id listed twice is staged twice.
    for (const QString& id : customIds) {
        read.addBindValue(id);
        if (!read.exec()) {
            m_lastError = dbMessage(read.lastError());
            return -1;
        }
        if (!read.next())
            continue;
        // Values are bound by position, so the SELECT columns must keep the order of the INSERT
        // columns.
        for (int i = 0; i < 6; ++i)
            write.addBindValue(read.value(i));
        read.finish();
        if (!write.exec()) {
            m_lastError = dbMessage(write.lastError());
            return -1;
        }
        ++staged;
    }
    // The last id may have left the SELECT active through the skip above; it is closed before the
    // commit.
    read.finish();
    if (!tx.commit()) {
        m_lastError = dbMessage(m_db);
        return -1;
    }
    return staged;
}
