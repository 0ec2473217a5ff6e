#pragma once
// The directories in S_ClassType and the customers filed in them. Each change is one transaction
// and answers the database's own message when it fails (empty on success).
#include "customers/DirectoryTree.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class DirectoryStore {
public:
    explicit DirectoryStore(QSqlDatabase db);

    // "select * from S_ClassType" in the table's order; empty with an error when it fails.
    QVector<DirectoryRow> load(QString* error = nullptr) const;
    DirectoryTree tree(DirectoryTree::Order order, QString* error = nullptr) const;

    // A new directory under parent (none: top level); its ClassId goes to newId.
    QString insert(const QString& name, std::optional<qint64> parent, qint64* newId = nullptr);
    QString rename(qint64 id, const QString& name);

    // Makes id a child of target, checked against the table as it stands in the transaction; a
    // refused move writes nothing and answers its reason in check.
    QString move(qint64 id, qint64 target, DirectoryTree::MoveCheck* check);

    enum class RemoveCheck { Removed, HasChildren, HasCustomers, Failed };
    // Deletes an empty leaf: a child directory (a row naming itself as parent does not count) or a
    // customer filed in it stops the delete. Entries in MyDbField3 do not count.
    RemoveCheck remove(qint64 id, QString* error = nullptr);

    int childCount(qint64 id, QString* error = nullptr) const;
    int customerCount(qint64 id, QString* error = nullptr) const;

    // The further directories of one customer, as MyDbField3 holds them.
    std::optional<QString> furtherDirectories(qint64 customId, QString* error = nullptr) const;
    QString setFurtherDirectories(qint64 customId, const QString& belongText);

private:
    QSqlDatabase m_db;
};
