/*
 * Reads, saves and deletes customer types. Reading turns rows into records through one shared
 * helper; save and remove each handle their whole list in one transaction and stop at the first
 * error, before the commit. A negative typeId marks a record that has no row yet, and save
 * replaces it with the new id. The changing methods answer an error text, empty on success.
 */
#include "customers/CustomTypeStore.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
CustomTypeRecord fromQuery(const QSqlQuery& q)
{
    // The queries select *, so columns are found by name and do not depend on the table's column
    // order.
    const QSqlRecord rec = q.record();
    CustomTypeRecord r;
    r.typeId = q.value(rec.indexOf(QStringLiteral("TypeId"))).toLongLong();
    r.customType = q.value(rec.indexOf(QStringLiteral("CustomType"))).toString();
    r.remark = q.value(rec.indexOf(QStringLiteral("remark"))).toString();
    const QVariant fee = q.value(rec.indexOf(QStringLiteral("fee")));
    // A null fee stays a null value, so "no fee" is not confused with a fee of 0.
    r.fee = fee.isNull() ? QVariant() : QVariant(fee.toDouble());
    return r;
}

QVariant feeValue(const QVariant& fee)
{
    // Binds a null that still has the type double, so a missing fee is stored as null and not as
    // 0.
    return fee.isNull() || !fee.isValid() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(fee.toDouble());
}
} // namespace

CustomTypeStore::CustomTypeStore(QSqlDatabase db) : m_db(std::move(db)) {}

QVector<CustomTypeRecord> CustomTypeStore::list(QString* error) const
{
    QVector<CustomTypeRecord> out;
    QSqlQuery q(m_db);
    // The table's order: the first type is the first row the plain query gives.
    if (!q.exec(QStringLiteral("select * from S_CustomType order by TypeId"))) {
        if (error)
            *error = dbMessage(q.lastError());
        return out;
    }
    while (q.next())
        out << fromQuery(q);
    return out;
}

std::optional<CustomTypeRecord> CustomTypeStore::load(qint64 typeId, QString* error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select * from S_CustomType where TypeId = ?"));
    q.addBindValue(typeId);
    if (!q.exec()) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    // No row gives none without touching error; a failed query gives none and sets it, which is
    // how a caller tells the two apart.
    if (!q.next())
        return std::nullopt;
    return fromQuery(q);
}

// The pointers must not be null, and the records must outlive the call, because new ids are
// written back into them.
QString CustomTypeStore::save(QVector<CustomTypeRecord*> records)
{
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    // -1 means that no row was inserted for the record at this index.
    QVector<qint64> newIds(records.size(), -1);
    for (int i = 0; i < records.size(); ++i) {
        const CustomTypeRecord& r = *records[i];
        QSqlQuery q(m_db);
        if (r.typeId < 0)
            q.prepare(QStringLiteral("insert into S_CustomType (CustomType, remark, fee) values (?, ?, ?)"));
        else
            q.prepare(QStringLiteral("update S_CustomType set CustomType = ?, remark = ?, fee = ? where TypeId = ?"));
        // Both statements take these three values in the same order; only the update has a fourth
        // placeholder, for the id.
        q.addBindValue(r.customType);
        q.addBindValue(r.remark);
        q.addBindValue(feeValue(r.fee));
        if (r.typeId >= 0)
            q.addBindValue(r.typeId);
        if (!q.exec())
            return dbMessage(q.lastError());
        // An update that meets no row means the type has been deleted since it was loaded. Saving
        // {new, 7} when 7 is gone therefore ends here without a commit, and the new record keeps
        // its negative id, so a later save inserts it again.
        if (r.typeId >= 0 && q.numRowsAffected() == 0)
            return goneText();
        // Held aside until the commit succeeds, since an id from an uncommitted insert may never
        // exist.
        if (r.typeId < 0)
            newIds[i] = q.lastInsertId().toLongLong();
    }
    if (!tx.commit())
        return dbMessage(m_db);
    // Only a committed row has its id.
    for (int i = 0; i < records.size(); ++i)
        if (newIds[i] >= 0)
            records[i]->typeId = newIds[i];
    return {};
}

QString CustomTypeStore::remove(const QVector<qint64>& typeIds)
{
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    for (qint64 id : typeIds) {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("delete from S_CustomType where TypeId = ?"));
        q.addBindValue(id);
        // Only a failing statement stops the run; an id that has no row deletes nothing and is no
        // error, unlike in save.
        if (!q.exec())
            return dbMessage(q.lastError());
    }
    if (!tx.commit())
        return dbMessage(m_db);
    return {};
}
