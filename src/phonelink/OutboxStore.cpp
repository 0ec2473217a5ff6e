/*
 * Reads and changes Ready_sms with two shared pieces of SQL: whereOf turns the carrier filter into
 * a WHERE clause for listing, counting and picking the next row, and followedByLaterRow picks the
 * rows that a later one repeats, both for marking and for deleting. Sharing the text keeps the
 * count in step with the grid, and the marked rows the same as those deleteRepeats takes, while
 * the table stays unchanged. Writes run in a SqlTransaction, and leaving a method before its
 * commit gives the work up.
 */
#include "phonelink/OutboxStore.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "phonelink/SmsSendRules.h"
#include "platform/Clock.h"

#include <QSqlError>

namespace {
// The clause starts with a space because callers append it straight after the table name; All
// yields an empty string. A row whose MobileType is null or some third text shows only under All.
QString whereOf(CarrierFilter filter)
{
    switch (filter) {
    case CarrierFilter::Unicom: return QStringLiteral(" WHERE MobileType = '联通'");
    case CarrierFilter::Mobile: return QStringLiteral(" WHERE MobileType = '移动'");
    case CarrierFilter::All: break;
    }
    return {};
}

// The rows followed by a row queued later with the same number (and, for sameText, the same
// text): every row of such a group but the last, as grouping by those columns finds them, NULLs
// equal. Only numbers that occur more than once are looked at, through the number's index.
QString followedByLaterRow(bool sameText)
{
    // IS compares NULLs as equal, where = would not, and the separate IS NULL test is needed
    // because IN never matches a NULL number. With ids 3, 7 and 9 on one number, 3 and 7 are
    // selected and 9 stays; if the texts are A, B and A, sameText selects 3 alone.
    return QStringLiteral("readySmsId IN (SELECT a.readySmsId FROM Ready_sms a WHERE (a.MobileNo IN (SELECT MobileNo "
                          "FROM Ready_sms GROUP BY MobileNo HAVING count(*) > 1) OR a.MobileNo IS NULL) AND EXISTS "
                          "(SELECT 1 FROM Ready_sms b WHERE b.MobileNo IS a.MobileNo AND b.readySmsId > a.readySmsId%1))")
        .arg(sameText ? QStringLiteral(" AND b.SmsInfo IS a.SmsInfo") : QString());
}

// The condition goes into the statement as it stands, so it must be SQL built here and not user
// input. Returns 0 when nothing matched and -1 when either the delete or the commit failed.
int deleteWhere(QSqlDatabase db, const QString& condition, QString* error)
{
    SqlTransaction tx(db);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("DELETE FROM Ready_sms WHERE ") + condition)) {
        if (error)
            *error = dbMessage(q.lastError());
        return -1;
    }
    const int n = q.numRowsAffected();
    if (!tx.commit()) {
        if (error)
            *error = dbMessage(db);
        return -1;
    }
    return n;
}
} // namespace

QString OutboxStore::emptyTextRefusal() { return QStringLiteral("短信内容不能为空。"); }

// The column order must stay that of OutboxModel::Column, which addresses the fields by position.
// Sorting by readySmsId matches first(), so the top row of a filter is the one taken next.
QSqlQuery OutboxStore::gridQuery(CarrierFilter filter) const
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT readySmsId, NodeName, CustomName, MobileType, MobileNo, SmsInfo, cur_time, whoSend "
                          "FROM Ready_sms")
           + whereOf(filter) + QStringLiteral(" ORDER BY readySmsId"));
    return q;
}

int OutboxStore::count(CarrierFilter filter, QString* error) const
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM Ready_sms") + whereOf(filter)) || !q.next()) {
        if (error)
            *error = dbMessage(q.lastError());
        return -1;
    }
    return q.value(0).toInt();
}

// None comes back both for an empty outbox and for a failure, and error is written only on
// failure. A caller that must tell the two apart passes in an empty string and looks at it
// afterwards.
std::optional<OutboxRow> OutboxStore::first(CarrierFilter filter, QString* error) const
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT readySmsId, SmsInfo, MobileNo, NodeName, CustomName, MobileType FROM Ready_sms")
                + whereOf(filter) + QStringLiteral(" ORDER BY readySmsId LIMIT 1"))) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    OutboxRow r;
    r.readySmsId = q.value(0).toLongLong();
    r.SmsInfo = q.value(1).toString();
    r.MobileNo = q.value(2).toString();
    r.NodeName = q.value(3).toString();
    r.CustomName = q.value(4).toString();
    r.MobileType = q.value(5).toString();
    return r;
}

int OutboxStore::deleteExactDuplicates(QString* error)
{
    return deleteWhere(m_db, followedByLaterRow(true), error);
}

// A failed query also gives an empty set, so only error tells it from an outbox without repeats.
QSet<qint64> OutboxStore::repeatedIds(QString* error) const
{
    QSet<qint64> ids;
    QSqlQuery q(m_db);
    // The ids are read once from front to back, so the query need not keep earlier rows for going
    // back.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT readySmsId FROM Ready_sms WHERE ") + followedByLaterRow(false))) {
        if (error)
            *error = dbMessage(q.lastError());
        return ids;
    }
    while (q.next())
        ids.insert(q.value(0).toLongLong());
    return ids;
}

int OutboxStore::deleteRepeats(QString* error) { return deleteWhere(m_db, followedByLaterRow(false), error); }

QString OutboxStore::deleteIds(const QList<qint64>& ids)
{
    SqlTransaction tx(m_db);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM Ready_sms WHERE readySmsId = ?"));
    // The statement is prepared once and bound anew for each id. An id that is already gone
    // deletes zero rows and is no error, while a failing statement returns before the commit, so
    // the earlier ids of the list are not deleted either.
    for (qint64 id : ids) {
        q.addBindValue(id);
        if (!q.exec())
            return dbMessage(q.lastError());
    }
    return tx.commit() ? QString() : dbMessage(m_db);
}

QString OutboxStore::deleteAll() { return SqlTransaction::runOne(m_db, QStringLiteral("DELETE FROM Ready_sms"), {}); }

QString OutboxStore::updateText(qint64 readySmsId, const QString& text)
{
    if (text.isEmpty())
        return emptyTextRefusal();
    return SqlTransaction::runOne(m_db, QStringLiteral("UPDATE Ready_sms SET SmsInfo = ? WHERE readySmsId = ?"),
                                  {text, readySmsId});
}

QString OutboxStore::queue(const OutboxRow& row, const QString& whoSend, const QVariant& priorType)
{
    return queueAll({row}, whoSend, priorType);
}

QString OutboxStore::queueAll(const QList<OutboxRow>& rows, const QString& whoSend, const QVariant& priorType)
{
    // The texts are checked before the database is touched: if the second of three rows is empty,
    // none of the three is queued.
    for (const OutboxRow& row : rows)
        if (row.SmsInfo.isEmpty())
            return emptyTextRefusal();
    // Without a priority the column is left out of the INSERT, so the table's own default applies.
    // The test is isValid, not isNull: a typed null variant still counts as given and is written
    // as NULL.
    const bool withPriority = priorType.isValid();
    const QString sql = withPriority
                            ? QStringLiteral("INSERT INTO Ready_sms (SmsInfo, MobileNo, NodeName, CustomName, MobileType, "
                                             "whoSend, priorType) VALUES (?, ?, ?, ?, ?, ?, ?)")
                            : QStringLiteral("INSERT INTO Ready_sms (SmsInfo, MobileNo, NodeName, CustomName, MobileType, "
                                             "whoSend) VALUES (?, ?, ?, ?, ?, ?)");
    QVector<QVariantList> values;
    values.reserve(rows.size());
    for (const OutboxRow& row : rows) {
        // The values follow the order of the column list above; priorType comes last in both.
        QVariantList v{row.SmsInfo, row.MobileNo, row.NodeName, row.CustomName, row.MobileType, whoSend};
        if (withPriority)
            v << priorType;
        values << v;
    }
    return SqlTransaction::runEach(m_db, sql, values);
}

QString OutboxStore::logAndRemove(const OutboxRow& row, bool sent, int seconds, const QString& mobileSend)
{
    SqlTransaction tx(m_db);
    // Without an open transaction the statements below would take effect one by one, and a failure
    // in between could leave a message both logged and queued.
    if (!tx.isOpen())
        return dbMessage(m_db);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO S_SmsLog (isOk, OperateTime, SmsInfo, MobileNo, nodeName, CustomName, "
                             "MobileType, mobileSend) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Bound by position, so this list must keep the order of the INSERT's columns.
    for (const QVariant& v : {QVariant(sent ? QStringLiteral("是") : QStringLiteral("否")), QVariant(seconds),
                              QVariant(SmsSendRules::logText(row.SmsInfo)), QVariant(row.MobileNo),
                              QVariant(row.NodeName), QVariant(row.CustomName), QVariant(row.MobileType),
                              QVariant(mobileSend)})
        q.addBindValue(v);
    if (!q.exec())
        return dbMessage(q.lastError());
    q.prepare(QStringLiteral("DELETE FROM Ready_sms WHERE readySmsId = ?"));
    q.addBindValue(row.readySmsId);
    if (!q.exec())
        return dbMessage(q.lastError());
    // An unsent message is logged and removed as well, but leaves the customer's dates alone. A
    // number that belongs to no customer updates zero rows, which is no error.
    if (sent) {
        const QString today = sqlDate(Clock::today());
        q.prepare(QStringLiteral("UPDATE S_CustomInfo SET LastSmsDate = ?, AlarmDate = ? WHERE mobileNo = ?"));
        q.addBindValue(today);
        q.addBindValue(today);
        q.addBindValue(row.MobileNo);
        if (!q.exec())
            return dbMessage(q.lastError());
    }
    return tx.commit() ? QString() : dbMessage(m_db);
}
