#pragma once
// The customer counts that the directory tree of the customer windows shows beside each name.
// Normally a directory counts the customers filed in it and in every directory below it; the
// full count ("统计全目录") counts what a click on the directory lists, so customers that name
// the directory among their further directories are counted too. Customers whose directory is
// missing belong to no directory.
#include "customers/DirectoryTree.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

class DirectoryCounts {
public:
    explicit DirectoryCounts(QSqlDatabase db);

    // The directory and every directory below it in the shown tree, the directory first; empty
    // when the tree does not hold it.
    static QVector<qint64> subtree(const DirectoryTree& tree, qint64 id);
    // From the customers filed directly in each directory: each directory's total with the
    // directories below it.
    static QHash<qint64, int> totals(const DirectoryTree& tree, const QHash<qint64, int>& direct);

    // The customers filed directly in each directory (one grouped count); none on an error.
    QHash<qint64, int> direct(QString* error = nullptr) const;
    QHash<qint64, int> totals(const DirectoryTree& tree, QString* error = nullptr) const;
    // For every directory the number of customers a click on it lists: filed in it or below it,
    // or naming the directory itself in MyDbField3. Read in one pass over the customers.
    QHash<qint64, int> listed(const DirectoryTree& tree, QString* error = nullptr) const;

    // "名称(n)"
    static QString label(const QString& name, int count);

private:
    QSqlDatabase m_db;
};
