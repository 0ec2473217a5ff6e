/*
 * Finds customers that share a mobile number, name, telephone, e-mail or name and telephone
 * together, and files chosen customers in another directory. The search is built as SQL text
 * around the caller's select list, so one condition can serve both a listing and a plain list of
 * ids. Every customer of a group is selected, the first included, and nothing is changed until
 * moveAll is given ids.
 */
#include "customers/DuplicateCustomers.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlQuery>

#include <QVariant>

namespace {
// One column shared by more than one customer with a value in it.
QString sharedValue(const QString& column, const QString& selectList)
{
    // The inner query finds the values that occur more than once, the outer one the customers
    // holding them. length is 0 for an empty text and NULL for NULL, so neither makes customers
    // alike. Ordering by the value puts the sharers side by side. Both arguments become part of
    // the SQL itself, so they must be column names or expressions.
    return QStringLiteral("select %2 from S_CustomInfo where length(%1) > 0 and %1 in "
                          "(select %1 from S_CustomInfo where length(%1) > 0 group by %1 having count(*) > 1) "
                          "order by %1, CustomId")
        .arg(column, selectList);
}
} // namespace

QString DuplicateCustomers::selectText(Criterion criterion, const QString& selectList)
{
    switch (criterion) {
    case Criterion::Mobile:
        return sharedValue(QStringLiteral("mobileNo"), selectList);
    case Criterion::NameAndTelephone:
        // The pair, not the two texts run together: "张三" + "1234" is not "张三1" + "234".
        return QStringLiteral("select %1 from S_CustomInfo where length(CustomName) > 0 and length(ContactTel) > 0 "
                              "and (CustomName, ContactTel) in (select CustomName, ContactTel from S_CustomInfo "
                              "where length(CustomName) > 0 and length(ContactTel) > 0 "
                              "group by CustomName, ContactTel having count(*) > 1) "
                              "order by CustomName, ContactTel, CustomId")
            .arg(selectList);
    case Criterion::Name:
        return sharedValue(QStringLiteral("CustomName"), selectList);
    case Criterion::Telephone:
        return sharedValue(QStringLiteral("ContactTel"), selectList);
    case Criterion::Email:
        return sharedValue(QStringLiteral("ContactEmail"), selectList);
    }
    return {};
}

DuplicateCustomers::DuplicateCustomers(QSqlDatabase db) : m_db(std::move(db)) {}

std::optional<QVector<qint64>> DuplicateCustomers::sharedMobileIds(QString* error) const
{
    QSqlQuery q(m_db);
    if (!q.exec(selectText(Criterion::Mobile, QStringLiteral("CustomId")))) {
        if (error)
            *error = dbMessage(q.lastError());
        // None means the query failed; an empty list means that no number is shared.
        return std::nullopt;
    }
    QVector<qint64> ids;
    // If customers 5 and 9 share a number and 7 has its own, the result is 5, 9.
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QString DuplicateCustomers::moveAll(const QVector<qint64>& customIds, qint64 nodeId)
{
    QVector<QVariantList> rows;
    for (qint64 id : customIds)
        rows.push_back({nodeId, id});
    return SqlTransaction::runEach(m_db, QStringLiteral("update S_CustomInfo set nodeId = ? where CustomId = ?"), rows);
}
