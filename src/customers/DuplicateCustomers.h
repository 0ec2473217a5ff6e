#pragma once
// The customers that share a value with another customer, by one of five criteria, and what the
// duplicate list does to them. Values are compared whole, without letter case as the database
// compares text; an empty or missing value is never a duplicate. Name and telephone are compared
// as a pair, so "张三" with "1234" is no duplicate of "张三1" with "234". No widgets.
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

class DuplicateCustomers {
public:
    enum class Criterion { Mobile, NameAndTelephone, Name, Telephone, Email };

    // The query of a criterion for the given select list, in the list's order: by the shared
    // value(s), the first entered first.
    static QString selectText(Criterion criterion, const QString& selectList);

    explicit DuplicateCustomers(QSqlDatabase db);

    // The customers whose mobile number another customer has too (the same text, not empty), by
    // number; none with the database's text when the query fails.
    std::optional<QVector<qint64>> sharedMobileIds(QString* error = nullptr) const;

    // Files every customer in the directory, one update per customer, in one transaction.
    QString moveAll(const QVector<qint64>& customIds, qint64 nodeId);

private:
    QSqlDatabase m_db;
};
