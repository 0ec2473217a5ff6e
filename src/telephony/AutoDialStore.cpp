/*
 * Books a finished call: the call's row and the customer's stamps are written over one connection
 * inside one transaction, and the first failing step ends the work before the commit with its
 * error text.
 */
#include "telephony/AutoDialStore.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "telephony/CallRecordRow.h"

#include <QSqlQuery>

QString AutoDialStore::finishCall(CallRecordRow& row, qint64 customId, std::optional<qint64> nodeId, qint64 seconds,
                                  const QDateTime& at)
{
    if (!DM_ADOConn)
        return QStringLiteral("没有打开数据库。");
    QSqlDatabase db = DM_ADOConn->ADOConn();
    SqlTransaction tx(db);
    if (!tx.isOpen())
        return dbMessage(db);
    QString error = row.writeIn(db);
    if (!error.isEmpty())
        return error;
    QSqlQuery q(db);
    const QString when = sqlDateTime(at);
    // The directory's placeholder stands first in its statement, so its value is bound before the
    // shared ones. The loop below then serves both statements, as long as their remaining
    // placeholders keep the same order.
    if (nodeId) {
        q.prepare(QStringLiteral("UPDATE S_CustomInfo SET nodeId = ?, LastTraceDate = ?, AlarmDate = ?, MyInt2 = ? WHERE CustomId = ?"));
        q.addBindValue(*nodeId);
    } else {
        q.prepare(QStringLiteral("UPDATE S_CustomInfo SET LastTraceDate = ?, AlarmDate = ?, MyInt2 = ? WHERE CustomId = ?"));
    }
    for (const QVariant& v : {QVariant(when), QVariant(when), QVariant(seconds), QVariant(customId)})
        q.addBindValue(v);
    if (!q.exec())
        return dbMessage(q.lastError());
    if (!tx.commit())
        return dbMessage(db);
    // Cleared only after the commit, so a failure on the way leaves the row's changes held.
    row.clearChanges();
    return {};
}
