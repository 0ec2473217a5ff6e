/*
 * Reads S_ClassType into rows for a DirectoryTree and writes single changes back over the one
 * connection it holds. Insert, rename and the MyDbField3 update hand their single statement to
 * SqlTransaction. Move and remove open a transaction themselves, because they read the tables
 * first and decide from that whether to write. Nothing is cached, so a tree built earlier does not
 * show a later change until it is loaded again.
 */
#include "customers/DirectoryStore.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

DirectoryStore::DirectoryStore(QSqlDatabase db) : m_db(std::move(db)) {}

QVector<DirectoryRow> DirectoryStore::load(QString* error) const
{
    QVector<DirectoryRow> rows;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from S_ClassType"))) {
        setError(error, dbMessage(q.lastError()));
        return rows;
    }
    const QSqlRecord rec = q.record();
    // "select *" leaves the column order to the table, so the positions are looked up by name,
    // once for all rows.
    const int idAt = rec.indexOf(QStringLiteral("ClassId"));
    const int nameAt = rec.indexOf(QStringLiteral("nodeName"));
    const int parentAt = rec.indexOf(QStringLiteral("prentId"));
    while (q.next()) {
        DirectoryRow r;
        r.id = q.value(idAt).toLongLong();
        r.name = q.value(nameAt).toString();
        // NULL has to stay "no parent": toLongLong would turn it into 0, which reads as the id of
        // a directory.
        if (!q.isNull(parentAt))
            r.parentId = q.value(parentAt).toLongLong();
        rows << r;
    }
    return rows;
}

DirectoryTree DirectoryStore::tree(DirectoryTree::Order order, QString* error) const
{
    // A failed load still gives a tree, an empty one; only the error text tells it from an empty
    // table.
    return DirectoryTree(load(error), order);
}

QString DirectoryStore::insert(const QString& name, std::optional<qint64> parent, qint64* newId)
{
    QVariant id;
    // Without a parent a typed null is bound. It stores NULL in prentId, which load reads back as
    // a top-level directory.
    const QString error = SqlTransaction::runOne(
        m_db, QStringLiteral("insert into S_ClassType (nodeName, prentId) values (?, ?)"),
        {name, parent ? QVariant(*parent) : QVariant(QMetaType(QMetaType::LongLong))}, &id);
    if (error.isEmpty() && newId)
        *newId = id.toLongLong();
    return error;
}

QString DirectoryStore::rename(qint64 id, const QString& name)
{
    return SqlTransaction::runOne(m_db, QStringLiteral("update S_ClassType set nodeName = ? where ClassId = ?"),
                                  {name, id});
}

QString DirectoryStore::move(qint64 id, qint64 target, DirectoryTree::MoveCheck* check)
{
    // Opened before the load, so that the rows checked and the row updated belong to the same
    // transaction.
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    QString error;
    // The check follows parent links only, so the stored order does and the sorting is saved.
    const DirectoryTree current(load(&error), DirectoryTree::Order::AsStored);
    if (!error.isEmpty())
        return error;
    const DirectoryTree::MoveCheck verdict = current.checkMove(id, target);
    if (check)
        *check = verdict;
    // A refusal answers an empty text just as a finished move does, so the caller must look at
    // check to tell them apart. If opening or loading fails, check keeps the value it had.
    if (verdict != DirectoryTree::MoveCheck::Allowed)
        return {};
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update S_ClassType set prentId = ? where ClassId = ?"));
    q.addBindValue(target);
    q.addBindValue(id);
    if (!q.exec())
        return dbMessage(q.lastError());
    if (!tx.commit())
        return dbMessage(m_db);
    return {};
}

int DirectoryStore::childCount(qint64 id, QString* error) const
{
    QSqlQuery q(m_db);
    // Without the second condition a row naming itself as parent would count as its own child and
    // could never be removed.
    q.prepare(QStringLiteral("select count(*) from S_ClassType where prentId = ? and prentId <> ClassId"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) {
        setError(error, dbMessage(q.lastError()));
        // -1 keeps a failed count apart from 0, which remove takes as leave to go on.
        return -1;
    }
    return q.value(0).toInt();
}

int DirectoryStore::customerCount(qint64 id, QString* error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select count(*) from S_CustomInfo where nodeId = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) {
        setError(error, dbMessage(q.lastError()));
        return -1;
    }
    return q.value(0).toInt();
}

DirectoryStore::RemoveCheck DirectoryStore::remove(qint64 id, QString* error)
{
    SqlTransaction tx(m_db);
    if (!tx.isOpen()) {
        setError(error, dbMessage(m_db));
        return RemoveCheck::Failed;
    }
    // Both counts run on the connection of the open transaction, ahead of the delete. They fill
    // error only when they fail; HasChildren and HasCustomers leave it untouched, and the caller
    // words those refusals.
    const int children = childCount(id, error);
    if (children < 0)
        return RemoveCheck::Failed;
    if (children > 0)
        return RemoveCheck::HasChildren;
    const int customers = customerCount(id, error);
    if (customers < 0)
        return RemoveCheck::Failed;
    if (customers > 0)
        return RemoveCheck::HasCustomers;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from S_ClassType where ClassId = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        setError(error, dbMessage(q.lastError()));
        return RemoveCheck::Failed;
    }
    if (!tx.commit()) {
        setError(error, dbMessage(m_db));
        return RemoveCheck::Failed;
    }
    return RemoveCheck::Removed;
}

std::optional<QString> DirectoryStore::furtherDirectories(qint64 customId, QString* error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select MyDbField3 from S_CustomInfo where CustomId = ?"));
    q.addBindValue(customId);
    if (!q.exec()) {
        setError(error, dbMessage(q.lastError()));
        return std::nullopt;
    }
    // An unknown customer gives none with error untouched, while a failed query gives none with
    // error set. A customer whose field is NULL gives an empty text.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

QString DirectoryStore::setFurtherDirectories(qint64 customId, const QString& belongText)
{
    return SqlTransaction::runOne(m_db, QStringLiteral("update S_CustomInfo set MyDbField3 = ? where CustomId = ?"),
                                  {belongText, customId});
}
