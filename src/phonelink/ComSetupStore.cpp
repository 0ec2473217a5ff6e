/*
 * Reads the first row of S_ComSetup into a map and writes a map back with one bound statement.
 * load remembers the rowid it found; save updates that row or, when none is remembered, inserts
 * one and remembers its id. load therefore has to run before save, or an existing row gets a
 * second one beside it.
 */
#include "phonelink/ComSetupStore.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

std::optional<QVariantMap> ComSetupStore::load(QString* error)
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select rowid as ComSetupRow, * from S_ComSetup order by rowid limit 1"))) {
        *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    QVariantMap row;
    m_rowId.reset();
    if (q.next()) {
        const QSqlRecord r = q.record();
        m_rowId = q.value(0).toLongLong();
        for (int i = 1; i < r.count(); ++i)
            row.insert(r.fieldName(i), q.value(i));
    }
    return row;
}

QString ComSetupStore::save(const QVariantMap& values)
{
    QStringList names;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << it.key();
        bound << it.value();
    }
    QString sql;
    if (m_rowId) {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        sql = QStringLiteral("update S_ComSetup set %1 where rowid = ?").arg(sets.join(QStringLiteral(", ")));
        // The rowid is bound last because its mark follows those of the columns, whose names and
        // values were gathered in the same map order.
        bound << *m_rowId;
    } else {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("insert into S_ComSetup (%1) values (%2)")
                  .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    QVariant newId;
    const QString error = SqlTransaction::runOne(m_db, sql, bound, &newId);
    if (error.isEmpty() && !m_rowId)
        m_rowId = newId.toLongLong();
    return error;
}
