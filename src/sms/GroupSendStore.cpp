/*
 * Selects customers for a group text, holds the chosen ones in Temp_Ready_sms and moves them to
 * the outbox Ready_sms. stage() fills the staging table, rows can be taken out by id, and queue()
 * gives each remaining row its text, copies them all and empties the table. Numbers that are
 * staged, queued or recently logged drop out of the candidate query. stage(), unstage() and
 * queue() each work in one transaction and return an empty string only after its commit.
 */
#include "sms/GroupSendStore.h"

#include "customers/SqliteRowReader.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "platform/Clock.h"
#include "sms/SmsSalutation.h"
#include "telephony/DialRules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {
QString fromUtf8(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }

// Binds by position from 0, so the list must follow the order of the question marks. The loops
// below run one prepared statement again with each row's values.
bool execBound(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    return q.exec();
}
} // namespace

QString GroupSendStore::candidateSql(const CandidateQuery& query, QVariantList* values)
{
    values->clear();
    // length(NULL) is NULL, so customers without a number are dropped like those with an empty
    // one. The inner join drops those whose directory does not exist.
    QString sql = QStringLiteral(
        "SELECT c.NodeName, a.CustomName, a.CustomSex, a.CustomPosition, a.CustomAge, a.MyField10, a.mobileNo, "
        "a.curDate, a.CustomCompany, a.MobileType, a.ContactTel, a.customType, a.NowPoint, a.beginDate, a.endDate, "
        "a.fee, a.CustomId FROM S_CustomInfo a INNER JOIN S_ClassType c ON a.nodeId = c.ClassId "
        "WHERE length(a.mobileNo) > 0");
    // An empty list means no filter by directory, not an empty result.
    if (!query.directories.isEmpty()) {
        QStringList marks;
        for (qint64 id : query.directories) {
            marks << QStringLiteral("?");
            *values << id;
        }
        sql += QStringLiteral(" AND a.nodeId IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    if (query.carrier != SmsCarrier::All) {
        sql += QStringLiteral(" AND a.MobileType = ?");
        *values << (query.carrier == SmsCarrier::Mobile ? QStringLiteral("移动") : QStringLiteral("联通"));
    }
    // The first minute still inside the window, computed by the database from now: a log time at
    // or after it lies at most `hours` × 60 minute boundaries before now. As one bound, the
    // comparison runs on the index of (MobileNo, curTime).
    sql += QStringLiteral(
        " AND NOT EXISTS (SELECT 1 FROM Temp_Ready_sms t WHERE t.MobileNo = a.mobileNo)"
        " AND NOT EXISTS (SELECT 1 FROM Ready_sms r WHERE r.MobileNo = a.mobileNo)"
        " AND NOT EXISTS (SELECT 1 FROM S_SmsLog l WHERE l.MobileNo = a.mobileNo"
        " AND l.curTime >= strftime('%Y-%m-%d %H:%M:00', ?, printf('-%d minutes', ?)))"
        " ORDER BY a.CustomId");
    *values << sqlDateTime(query.now) << qint64(query.hours) * 60;
    // The values stand in the order of their marks: directories 3 and 7, Mobile and 1 hour give 3,
    // 7, "移动", now, 60. With now at 10:30:45 the bound is 09:30:00, so a log at 09:30:10 excludes
    // the number and one at 09:29:59 does not.
    return sql;
}

// StrDef1 holds the nickname and StrDef2 the points, as stage() stores them. The order is the one
// in which queue() copies to the outbox.
QString GroupSendStore::stagedSql()
{
    return QStringLiteral("SELECT TempReadySmsID, MobileNo, NodeName, CustomName, CustomSex, CustomPosition, StrDef1, "
                          "StrDef2, MobileType FROM Temp_Ready_sms ORDER BY TempReadySmsID");
}

bool GroupSendStore::isOneMobile(const QString& mobileNo) { return DialRules::isMobile(mobileNo); }

QString GroupSendStore::pointsText(const QString& stored)
{
    // "12.5" becomes "12.50"; an empty value or text that is not a number becomes "0.00".
    return QString::number(stored.trimmed().toDouble(), 'f', 2);
}

QString GroupSendStore::stage(const QVector<StagedRecipient>& recipients)
{
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("INSERT INTO Temp_Ready_sms (MobileNo, NodeName, CustomName, MobileType, "
                                  "CustomPosition, CustomSex, StrDef1, StrDef2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
        return dbMessage(q.lastError());
    for (const StagedRecipient& r : recipients)
        if (!execBound(q, {r.mobileNo, r.nodeName, r.customName, r.mobileType, r.customPosition, r.customSex,
                           r.nickname, r.points}))
            return dbMessage(q.lastError());
    return tx.commit() ? QString() : dbMessage(m_db);
}

QString GroupSendStore::unstage(const QVector<qint64>& ids)
{
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("DELETE FROM Temp_Ready_sms WHERE TempReadySmsID = ?")))
        return dbMessage(q.lastError());
    // An id that is no longer staged deletes nothing and is not an error.
    for (qint64 id : ids)
        if (!execBound(q, {id}))
            return dbMessage(q.lastError());
    return tx.commit() ? QString() : dbMessage(m_db);
}

QString GroupSendStore::emptyStaging()
{
    return SqlTransaction::runOne(m_db, QStringLiteral("DELETE FROM Temp_Ready_sms"), {});
}

QString GroupSendStore::queue(const QString& text, int salutation, bool preferNickname, const QString& whoSend,
                              Queued* result)
{
    *result = Queued();
    // With neither a salutation nor the points placeholder, all recipients get the same text and a
    // single UPDATE can set it.
    const bool personal = salutation > SmsSalutation::None || text.contains(SmsSalutation::pointsPlaceholder());
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);

    struct Row {
        qint64 id;
        QString text;
    };
    QVector<Row> rows;
    QVector<qint64> dropped;
    Queued counts;
    {
        // The block ends the reader before the writes below change the table it reads.
        SqliteRowReader reader;
        QString error;
        if (!reader.start(m_db,
                          QStringLiteral("SELECT TempReadySmsID, MobileNo, CustomName, CustomPosition, CustomSex, "
                                         "StrDef1, StrDef2 FROM Temp_Ready_sms ORDER BY TempReadySmsID"),
                          {}, &error))
            return error;
        // A return here ends only the current row. The indexes of v follow the SELECT above: 0 is
        // the id, 1 the number, 2 to 6 the fields for the personal text. Rows that cannot be sent
        // are counted by reason and their ids kept for deletion.
        const auto sink = [&](const std::string_view* v) {
            const qint64 id = QByteArray(v[0].data(), qsizetype(v[0].size())).toLongLong();
            const QString mobile = fromUtf8(v[1]);
            if (mobile.trimmed().isEmpty()) {
                ++counts.blank;
                dropped << id;
                return;
            }
            if (!isOneMobile(mobile)) {
                ++counts.notOneMobile;
                dropped << id;
                return;
            }
            if (!personal) {
                rows.push_back({id, QString()});
                return;
            }
            const SmsRecipient r{fromUtf8(v[2]), fromUtf8(v[3]), fromUtf8(v[4]), fromUtf8(v[5]), fromUtf8(v[6])};
            QString own = SmsSalutation::personalised(text, salutation, r, preferNickname);
            if (own.isEmpty()) {
                ++counts.emptyText;
                dropped << id;
                return;
            }
            rows.push_back({id, std::move(own)});
        };
        if (reader.read(sink, 0, 0, &error) == SqliteRowReader::Step::Failed)
            return error;
    }

    QSqlQuery q(m_db);
    // Dropped rows must go first, because the copy to Ready_sms takes whatever is still staged: of
    // five rows, one blank and one not a mobile, three are queued.
    if (!dropped.isEmpty()) {
        if (!q.prepare(QStringLiteral("DELETE FROM Temp_Ready_sms WHERE TempReadySmsID = ?")))
            return dbMessage(q.lastError());
        for (qint64 id : dropped)
            if (!execBound(q, {id}))
                return dbMessage(q.lastError());
    }
    if (personal) {
        if (!q.prepare(QStringLiteral("UPDATE Temp_Ready_sms SET SmsInfo = ? WHERE TempReadySmsID = ?")))
            return dbMessage(q.lastError());
        for (const Row& r : rows)
            if (!execBound(q, {r.text, r.id}))
                return dbMessage(q.lastError());
    } else {
        if (!q.prepare(QStringLiteral("UPDATE Temp_Ready_sms SET SmsInfo = ?")) || !execBound(q, {text}))
            return dbMessage(q.lastError());
    }
    // Copies the SmsInfo just written, so it must follow the updates above.
    if (!q.prepare(QStringLiteral("INSERT INTO Ready_sms (SmsInfo, MobileNo, NodeName, CustomName, MobileType, whoSend) "
                                  "SELECT SmsInfo, MobileNo, NodeName, CustomName, MobileType, ? FROM Temp_Ready_sms "
                                  "ORDER BY TempReadySmsID"))
        || !execBound(q, {whoSend}))
        return dbMessage(q.lastError());
    // Read before the next exec(), which would replace the count of the INSERT.
    counts.queued = q.numRowsAffected();
    if (!q.exec(QStringLiteral("DELETE FROM Temp_Ready_sms")))
        return dbMessage(q.lastError());
    // The counts reach result only after the commit; on a failure it stays as reset at the start.
    if (!tx.commit())
        return dbMessage(m_db);
    *result = counts;
    return QString();
}
