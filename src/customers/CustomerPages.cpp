/*
 * Runs select statements on one database connection and returns lists of column maps or row
 * counts. history() and sameCompany() compose their statement and pass it to rows(), while
 * counts() calls count() up to three times. An empty optional means failure; a query that matches
 * nothing gives an empty list or 0.
 */
#include "customers/CustomerPages.h"

#include "data/DbMessage.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

CustomerPages::CustomerPages(QSqlDatabase db) : m_db(std::move(db)) {}

std::optional<QVector<QVariantMap>> CustomerPages::rows(const QString& sql, const QVariantList& values,
                                                        QString* error) const
{
    QSqlQuery q(m_db);
    // The result is walked once from front to back, so the driver need not keep rows already
    // passed.
    q.setForwardOnly(true);
    q.prepare(sql);
    // Values go to the question marks by position, so the list must follow their order in the
    // statement.
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    QVector<QVariantMap> out;
    // The names are the same for the whole result and are taken once. Being map keys, they must
    // differ: of two columns with one name, only the later value would remain.
    const QSqlRecord r = q.record();
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), q.value(i));
        out.push_back(row);
    }
    return out;
}

std::optional<QVector<QVariantMap>> CustomerPages::history(History page, qint64 customId, QString* error) const
{
    QString sql = QStringLiteral("select * from S_CustomHistory where customId = ? and ");
    // Each case completes the 'and' that ends the text above. CHistoryID settles the order of
    // records with the same recTime.
    switch (page) {
    case History::Trace:
        sql += QStringLiteral("recNo <> 'notice' and recNo <> 'remark' order by recTime desc, CHistoryID desc");
        break;
    case History::Notice:
        sql += QStringLiteral("recNo = 'notice' order by CHistoryID");
        break;
    case History::Remark:
        sql += QStringLiteral("recNo = 'remark' order by recTime desc, CHistoryID desc");
        break;
    }
    return rows(sql, {customId}, error);
}

std::optional<QVector<QVariantMap>> CustomerPages::sameCompany(const QString& company, const QString& name,
                                                               QString* error) const
{
    return rows(QStringLiteral("select CustomId, CustomName, CustomSex, CustomAge, CustomPosition, CustomPart, "
                               "customType, mobileNo, ContactTel, ContactEmail from S_CustomInfo "
                               "where CustomCompany = ? and CustomName <> ? order by CustomId"),
                {company, name}, error);
}

// The statement needs exactly one question mark and its number in the first column.
std::optional<int> CustomerPages::count(const QString& sql, const QVariant& value, QString* error) const
{
    QSqlQuery q(m_db);
    q.prepare(sql);
    q.addBindValue(value);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toInt();
}

std::optional<CustomerPages::Counts> CustomerPages::counts(qint64 customId, const QString& mobileNo, QString* error) const
{
    Counts c;
    // Without a mobile number both message counts stay 0, instead of counting log rows whose
    // number is empty.
    if (!mobileNo.isEmpty()) {
        const auto sent = count(QStringLiteral("select count(*) from S_SmsLog where mobileNo = ?"), mobileNo, error);
        const auto received = count(QStringLiteral("select count(*) from Receive_sms where mobileNo = ?"), mobileNo, error);
        // Both queries have run by now; if both failed, error holds the second one's message.
        if (!sent || !received)
            return std::nullopt;
        c.sentSms = *sent;
        c.receivedSms = *received;
    }
    const auto calls = count(QStringLiteral("select count(*) from S_TelRecord where CustomId = ?"), customId, error);
    if (!calls)
        return std::nullopt;
    c.calls = *calls;
    return c;
}
