/*
 * Runs one bound statement, once or for many rows, between opening and committing a
 * SqlTransaction. Each early return leaves the rollback to the destructor, which runs after the
 * error text has been read.
 */
#include "data/SqlTransaction.h"

#include "data/DbMessage.h"

#include <QSqlQuery>
#include <QVariant>

QString SqlTransaction::runOne(QSqlDatabase db, const QString& sql, const QVariantList& values, QVariant* lastId)
{
    SqlTransaction tx(db);
    if (!tx.isOpen())
        return dbMessage(db);
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return dbMessage(q.lastError());
    const QVariant id = q.lastInsertId();
    if (!tx.commit())
        return dbMessage(db);
    // Set only after the commit, so a caller never gets the key of a row that was rolled back.
    if (lastId)
        *lastId = id;
    return {};
}

QString SqlTransaction::runEach(QSqlDatabase db, const QString& sql, const QVector<QVariantList>& rows)
{
    SqlTransaction tx(db);
    if (!tx.isOpen())
        return dbMessage(db);
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return dbMessage(q.lastError());
    for (const QVariantList& values : rows) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return dbMessage(q.lastError());
    }
    if (!tx.commit())
        return dbMessage(db);
    return {};
}
