#pragma once
// One statement with bound values, for work that stops at the first failure (the schema upgrade):
// a failure throws SqlError with the database's text.
#include "data/DbMessage.h"
#include "data/SqlError.h"

#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

inline QSqlQuery runOrThrow(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);   // also statements that cannot be prepared with others, such as PRAGMA
    } else if (q.prepare(sql)) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        throw SqlError(dbMessage(q.lastError()));
    return q;
}
