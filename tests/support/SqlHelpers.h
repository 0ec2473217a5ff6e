#pragma once
// One-line statements against the data module's connection, for arranging and reading fixtures.
#include "data/TDM_ADOConn.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace testsupport {

inline bool sqlExec(const QString& sql)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    const bool ok = q.exec(sql);
    if (!ok)
        qWarning() << q.lastError().text();
    return ok;
}

inline QVariant sqlScalar(const QString& sql)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

} // namespace testsupport
