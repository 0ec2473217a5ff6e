#pragma once
// One-line statements against the data module's connection, for arranging and reading fixtures.
#include "data/TDM_ADOConn.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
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

// The rows a bound query reads, each as its values joined by "|" (a null as an empty text).
inline QStringList sqlRows(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        return {QStringLiteral("query failed")};
    }
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace testsupport
