#include "calendar/NoticeLookups.h"

#include "data/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

std::optional<NoticeLookups::Customer> NoticeLookups::customerOfHistory(const QString& cHistoryId)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT c.CustomId, c.CustomName FROM S_CustomInfo c "
                             "INNER JOIN S_CustomHistory h ON c.CustomId = h.customId WHERE h.CHistoryID = ?"));
    q.addBindValue(cHistoryId);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return Customer{q.value(0).toInt(), q.value(1).toString()};
}

int NoticeLookups::stageSmsRecipients(const QStringList& customIds)
{
    SqlTransaction tx(m_db);
    QSqlQuery q(m_db);
    if (!tx.isOpen() || !q.exec(QStringLiteral("DELETE FROM Temp_Ready_sms"))) {
        m_lastError = tx.isOpen() ? q.lastError().text() : m_db.lastError().text();
        return -1;
    }
    QSqlQuery read(m_db);
    read.prepare(QStringLiteral("SELECT c.mobileNo, c.CustomName, c.MobileType, c.CustomPosition, c.CustomSex, t.nodeName "
                                "FROM S_CustomInfo c INNER JOIN S_ClassType t ON t.ClassId = c.nodeId "
                                "WHERE c.CustomId = ?"));
    QSqlQuery write(m_db);
    write.prepare(QStringLiteral("INSERT INTO Temp_Ready_sms (MobileNo, CustomName, MobileType, CustomPosition, "
                                 "CustomSex, NodeName) VALUES (?, ?, ?, ?, ?, ?)"));
    int staged = 0;
    for (const QString& id : customIds) {
        read.addBindValue(id);
        if (!read.exec()) {
            m_lastError = read.lastError().text();
            return -1;
        }
        if (!read.next())
            continue;
        for (int i = 0; i < 6; ++i)
            write.addBindValue(read.value(i));
        read.finish();
        if (!write.exec()) {
            m_lastError = write.lastError().text();
            return -1;
        }
        ++staged;
    }
    read.finish();
    if (!tx.commit()) {
        m_lastError = m_db.lastError().text();
        return -1;
    }
    return staged;
}
