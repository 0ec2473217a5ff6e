/*
 * Updates a single customer's row in S_CustomInfo over the shared DM_ADOConn connection. Both
 * functions test that connection first and hand back an error text without running anything when
 * it is missing.
 */
#include "telephony/CustomerCallStamp.h"

#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"

namespace {
QString noDatabase() { return QStringLiteral("没有打开数据库。"); }
} // namespace

QString CustomerCallStamp::stamp(qint64 customId, qint64 seconds, const QDateTime& at)
{
    if (!DM_ADOConn)
        return noDatabase();
    const QString when = sqlDateTime(at);
    // Values bind by position, so their order must follow the question marks, with customId last
    // for the WHERE.
    return SqlTransaction::runOne(
        DM_ADOConn->ADOConn(),
        QStringLiteral("UPDATE S_CustomInfo SET LastTraceDate = ?, AlarmDate = ?, MyInt2 = ? WHERE CustomId = ?"),
        {when, when, seconds, customId});
}

QString CustomerCallStamp::moveToDirectory(qint64 customId, qint64 nodeId)
{
    if (!DM_ADOConn)
        return noDatabase();
    return SqlTransaction::runOne(DM_ADOConn->ADOConn(),
                                  QStringLiteral("UPDATE S_CustomInfo SET nodeId = ? WHERE CustomId = ?"),
                                  {nodeId, customId});
}
