/*
 * Filters become a CustomerCondition that carries its SQL text and bound values together;
 * selectSql lists rows by it and clearResult deletes by it. tableOf supplies the names that differ
 * between the two logs, so both share the select and delete code. The writes answer an empty
 * string on success. clearResult and resend hold their own transaction and report a count that
 * stays 0 unless the commit succeeds.
 */
#include "sms/SmsLogStore.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlQuery>
#include <QTime>

namespace {
// These strings are inserted into the SQL text directly, so they must stay fixed names; what the
// user types travels as bound values.
struct Table {
    const char* name;
    const char* key;
    const char* columns;
    const char* order;
};

const Table& tableOf(SmsLogStore::Log log)
{
    // The key ends the ordering, so rows with equal times keep a definite order.
    static const Table sent{"S_SmsLog", "SmsLogID",
                            "SmsLogID, isOk, CustomName, nodeName, MobileNo, CurTime, SmsInfo, OperateTime, MobileSend, "
                            "MobileType",
                            "CurTime DESC, SmsLogID DESC"};
    static const Table received{"Receive_sms", "sms_id",
                                "sms_id, nodeName, CustomName, CustomCompany, sms_time, MobileNo, sms_content, MobileType, "
                                "isRead",
                                "sms_time DESC, sms_id DESC"};
    return log == SmsLogStore::Log::Sent ? sent : received;
}

// Both ends are included: 1 to 3 May runs from the 1st at 00:00:00 to the 3rd at 23:59:59. An
// invalid date leaves its side open, and two invalid dates give an empty condition.
CustomerCondition dateRange(const QString& column, const QDate& from, const QDate& to)
{
    CustomerCondition c;
    if (from.isValid())
        c = c && CustomerCondition::onOrAfter(column, QDateTime(from, QTime(0, 0)));
    if (to.isValid())
        c = c && CustomerCondition::onOrBefore(column, QDateTime(to, QTime(23, 59, 59)));
    return c;
}

// A filter field counts once it holds more than blanks.
CustomerCondition equalsIf(const QString& column, const QString& typed)
{
    const QString value = typed.trimmed();
    return value.isEmpty() ? CustomerCondition() : CustomerCondition::equals(column, value);
}

CustomerCondition containsIf(const QString& column, const QString& typed)
{
    const QString value = typed.trimmed();
    return value.isEmpty() ? CustomerCondition() : CustomerCondition::containsLiterally(column, value);
}

QString where(const CustomerCondition& condition)
{
    // The leading space lets callers append the result straight to the table name; an empty
    // condition adds nothing, so the statement covers the whole table.
    return condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition.sql();
}
} // namespace

CustomerCondition SmsLogStore::condition(const SentLogFilter& f)
{
    CustomerCondition c = equalsIf(QStringLiteral("MobileNo"), f.mobileNo);
    // Outcome::All adds no test, so isOk is then not looked at.
    if (f.outcome != SentLogFilter::Outcome::All)
        c = c && CustomerCondition::equals(QStringLiteral("isOk"), f.outcome == SentLogFilter::Outcome::Sent
                                                                         ? QStringLiteral("是")
                                                                         : QStringLiteral("否"));
    return c && dateRange(QStringLiteral("CurTime"), f.from, f.to) && containsIf(QStringLiteral("CustomName"), f.customName)
           && equalsIf(QStringLiteral("nodeName"), f.nodeName) && containsIf(QStringLiteral("SmsInfo"), f.smsInfo);
}

CustomerCondition SmsLogStore::condition(const ReceivedFilter& f)
{
    return dateRange(QStringLiteral("sms_time"), f.from, f.to) && containsIf(QStringLiteral("CustomName"), f.customName)
           && equalsIf(QStringLiteral("nodeName"), f.nodeName) && equalsIf(QStringLiteral("MobileNo"), f.mobileNo)
           && containsIf(QStringLiteral("CustomCompany"), f.company)
           && containsIf(QStringLiteral("sms_content"), f.smsContent);
}

QString SmsLogStore::selectSql(Log log, const CustomerCondition& condition, QVariantList* values)
{
    const Table& t = tableOf(log);
    *values = condition.values();
    // The four-argument arg fills the markers in one pass, so a percent sign inside the
    // condition's SQL is not taken for a marker.
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
        .arg(QLatin1String(t.columns), QLatin1String(t.name), where(condition), QLatin1String(t.order));
}

QString SmsLogStore::deleteIds(Log log, const QVector<qint64>& ids)
{
    const Table& t = tableOf(log);
    QVector<QVariantList> rows;
    rows.reserve(ids.size());
    for (qint64 id : ids)
        rows << QVariantList{id};
    return SqlTransaction::runEach(
        m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t.name), QLatin1String(t.key)), rows);
}

QString SmsLogStore::clearResult(Log log, const CustomerCondition& condition, qint64 lastId, int* removed)
{
    *removed = 0;
    const Table& t = tableOf(log);
    // Rows with a higher key stay even if they fit the filter: with lastId 120, row 121 survives.
    // The bound also applies when the condition is empty, so the delete never runs without a
    // WHERE.
    const CustomerCondition shown =
        condition && CustomerCondition(QLatin1String(t.key) + QStringLiteral(" <= ?"), {lastId});
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("DELETE FROM %1%2").arg(QLatin1String(t.name), where(shown))))
        return dbMessage(q.lastError());
    for (const QVariant& v : shown.values())
        q.addBindValue(v);
    if (!q.exec())
        return dbMessage(q.lastError());
    // The count is read here but handed out after the commit, so a failed commit leaves *removed
    // at 0.
    const int count = q.numRowsAffected();
    if (!tx.commit())
        return dbMessage(m_db);
    *removed = count;
    return {};
}

QString SmsLogStore::resend(const QVector<qint64>& smsLogIds, int* moved)
{
    *moved = 0;
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    QSqlQuery copy(m_db);
    QSqlQuery remove(m_db);
    // The copy must run before the delete, because it reads the row that the delete takes away.
    // Both test isOk = '否', so a row with another outcome is neither queued nor removed.
    if (!copy.prepare(QStringLiteral("INSERT INTO Ready_sms (SmsInfo, MobileNo, CustomName, NodeName, MobileType) "
                                     "SELECT SmsInfo, MobileNo, CustomName, nodeName, MobileType FROM S_SmsLog "
                                     "WHERE SmsLogID = ? AND isOk = '否'")))
        return dbMessage(copy.lastError());
    if (!remove.prepare(QStringLiteral("DELETE FROM S_SmsLog WHERE SmsLogID = ? AND isOk = '否'")))
        return dbMessage(remove.lastError());
    int count = 0;
    for (qint64 id : smsLogIds) {
        copy.addBindValue(id);
        if (!copy.exec())
            return dbMessage(copy.lastError());
        // Nothing copied means the row is gone or not marked 否, and the id is skipped without an
        // error. For ids 7, 7, 9 with 7 marked 否 and 9 marked 是, the first 7 moves, the second
        // finds no row, 9 does not match, and count ends at 1.
        if (copy.numRowsAffected() == 0)
            continue;
        remove.addBindValue(id);
        if (!remove.exec())
            return dbMessage(remove.lastError());
        ++count;
    }
    if (!tx.commit())
        return dbMessage(m_db);
    *moved = count;
    return {};
}

QString SmsLogStore::markRead(qint64 smsId)
{
    return SqlTransaction::runOne(m_db, QStringLiteral("UPDATE Receive_sms SET isRead = 1 WHERE sms_id = ?"), {smsId});
}

bool SmsLogStore::customersOf(const QString& mobileNo, QVector<qint64>* ids, QString* error) const
{
    ids->clear();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT CustomId FROM S_CustomInfo WHERE mobileNo = ? ORDER BY CustomId"))) {
        *error = dbMessage(q.lastError());
        return false;
    }
    q.addBindValue(mobileNo);
    if (!q.exec()) {
        *error = dbMessage(q.lastError());
        return false;
    }
    // Several customers may share a number, so their ids are all collected; true with an empty
    // list means that no customer has it.
    while (q.next())
        ids->append(q.value(0).toLongLong());
    return true;
}
