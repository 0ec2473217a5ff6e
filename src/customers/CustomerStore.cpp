/*
 * Reads and writes customer rows in SQLite and builds the queries for duplicate and company
 * lookups. save writes the row and hands its data on to received messages and call records within
 * one transaction, so they are stored together or not at all. The static query builders run
 * nothing: they return SQL with its values, which hasRows or another caller executes. Failures
 * come back as a text or as no value, with the message taken from the query or connection that
 * failed.
 */
#include "customers/CustomerStore.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {
// Returns at once when prepare fails, so the caller still finds that error in q. Rows are read
// from the same q.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}
} // namespace

CustomerStore::CustomerStore(QSqlDatabase db) : m_db(std::move(db)) {}

QStringList CustomerStore::columns(QString* error) const
{
    QSqlQuery q(m_db);
    QStringList out;
    if (!q.exec(QStringLiteral("PRAGMA table_info(S_CustomInfo)"))) {
        if (error)
            *error = dbMessage(q.lastError());
        return out;
    }
    // Field 1 of table_info is the column's name, and the rows come in table order.
    while (q.next())
        out << q.value(1).toString();
    // SQLite answers table_info for an unknown table with no rows and no error, so the message is
    // made here.
    if (out.isEmpty() && error)
        *error = dbMessage(QSqlError(QString(), QStringLiteral("no such table: S_CustomInfo")));
    return out;
}

std::optional<QVariantMap> CustomerStore::load(qint64 customId, QString* error) const
{
    QSqlQuery q(m_db);
    if (!run(q, QStringLiteral("select * from S_CustomInfo where customid = ?"), {customId})) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    // No value has two meanings: with an empty error the customer does not exist, with a text the
    // query failed. A caller that passes no error cannot tell them apart.
    if (error)
        error->clear();
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i), q.value(i));
    return row;
}

// A customId below 0 inserts a row, any other updates that one. Every early return leaves the
// transaction uncommitted, so nothing of the earlier steps is kept.
QString CustomerStore::save(qint64 customId, const QVariantMap& values, const CustomerSideRows& side, qint64* savedId,
                            const std::function<void(qint64)>& alongside)
{
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    QSqlQuery q(m_db);
    QVariantList bound;
    QStringList names;
    // names and bound are filled in the same order, which the positional question marks rely on.
    // CustomId is left out in any spelling: an insert lets the database assign it, and an update
    // uses it only to find the row.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(QLatin1String("CustomId"), Qt::CaseInsensitive) == 0)
            continue;
        names << it.key();
        bound << it.value();
    }
    qint64 id = customId;
    if (customId < 0) {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        // SQL does not accept an empty column list, so a row without values needs the default
        // values form.
        const QString sql = names.isEmpty()
            ? QStringLiteral("insert into S_CustomInfo default values")
            : QStringLiteral("insert into S_CustomInfo (%1) values (%2)").arg(names.join(QStringLiteral(", ")),
                                                                                marks.join(QStringLiteral(", ")));
        if (!run(q, sql, bound))
            return dbMessage(q.lastError());
        id = q.lastInsertId().toLongLong();
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        // The id goes last, as its question mark stands in the where clause. Two changed columns
        // for customer 12 give two set marks and three bound values, 12 being the third.
        bound << customId;
        if (!run(q, QStringLiteral("update S_CustomInfo set %1 where CustomId = ?").arg(sets.join(QStringLiteral(", "))),
                 bound))
            return dbMessage(q.lastError());
        // SQLite counts a matched row even if its values stay the same, so 0 means that no row has
        // this id. Without this test the edit would seem saved.
        if (q.numRowsAffected() == 0)
            return QStringLiteral("该客户资料已不存在，可能已被删除。");
    }
    if (side.giveMessages
        && !run(q, QStringLiteral("update Receive_sms set nodeName = ?, CustomName = ?, CustomCompany = ?, "
                                  "MobileType = ? where MobileNo = ?"),
                {side.nodeName, side.customName, side.customCompany, side.mobileType, side.mobile}))
        return dbMessage(q.lastError());
    // Only calls still carrying -1 are taken, so those already given to a customer keep theirs.
    // For a new row, id is the one just assigned.
    if (side.giveMobileCalls
        && !run(q, QStringLiteral("update S_TelRecord set CustomId = ? where CustomId = -1 and userDefField5 = ?"),
                {id, side.mobile}))
        return dbMessage(q.lastError());
    if (!side.landlineForms.isEmpty()) {
        QStringList marks;
        // id comes first because the set clause stands before the list. Two forms give in (?, ?)
        // and three values.
        QVariantList v{id};
        for (const QString& form : side.landlineForms) {
            marks << QStringLiteral("?");
            v << form;
        }
        if (!run(q, QStringLiteral("update S_TelRecord set CustomId = ? where CustomId = -1 and userDefField4 in (%1)")
                        .arg(marks.join(QStringLiteral(", "))),
                 v))
            return dbMessage(q.lastError());
    }
    // Called before the commit, with the final id even for a new row. That id does not last if the
    // commit then fails.
    if (alongside)
        alongside(id);
    if (!tx.commit())
        return dbMessage(m_db);
    // Set only once the commit succeeded; after a failure the caller's value is untouched.
    if (savedId)
        *savedId = id;
    return {};
}

CustomerQuery CustomerStore::duplicates(Duplicate by, const QString& text)
{
    // instr, not like: a typed % or _ is a character, not a pattern.
    switch (by) {
    // Mobile and telephone match anywhere in the field, name and email only as a whole. In SQLite
    // an empty text is found in every string, so for the first two it matches each row whose field
    // is not null.
    case Duplicate::Mobile:
        return {QStringLiteral("select * from S_CustomInfo where instr(mobileNo, ?) > 0"), {text}};
    case Duplicate::Telephone:
        return {QStringLiteral("select * from S_CustomInfo where instr(ContactTel, ?) > 0"), {text}};
    case Duplicate::Name:
        return {QStringLiteral("select * from S_CustomInfo where CustomName = ?"), {text}};
    case Duplicate::Email:
        return {QStringLiteral("select * from S_CustomInfo where ContactEmail = ?"), {text}};
    }
    return {};
}

std::optional<bool> CustomerStore::hasRows(const CustomerQuery& query, QString* error) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!run(q, query.sql, query.values)) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    // Fetching one row is enough to answer; the rest are not read.
    return q.next();
}

CustomerQuery CustomerStore::allCompanies()
{
    // length of a null is null, which is not above 0, so unset companies drop out together with
    // empty ones.
    return {QStringLiteral("select distinct customCompany from S_CustomInfo where length(customCompany) > 0 "
                           "order by customCompany"),
            {}};
}

CustomerQuery CustomerStore::companiesContaining(const QString& text)
{
    if (text.isEmpty())
        return allCompanies();
    return {QStringLiteral("select distinct customCompany from S_CustomInfo where length(customCompany) > 0 "
                           "and instr(customCompany, ?) > 0 order by customCompany"),
            {text}};
}

// Finds names that contain the typed one or are contained in it, ignoring the case of ASCII
// letters. Excluding equal lengths drops the typed name itself: North Sea finds North and NORTH
// SEA TRADE, but not north sea. The text is bound three times, once for each question mark.
CustomerQuery CustomerStore::similarCompanies(const QString& typed)
{
    return {QStringLiteral("select distinct customCompany from S_CustomInfo where length(customCompany) > 0 "
                           "and (instr(lower(customCompany), lower(?)) > 0 or instr(lower(?), lower(customCompany)) > 0) "
                           "and length(customCompany) <> length(?) order by customCompany"),
            {typed, typed, typed}};
}

QString CustomerStore::saveFacenum(int page)
{
    // There is no where clause, so every row of s_comsetup receives the page.
    return SqlTransaction::runOne(m_db, QStringLiteral("update s_comsetup set facenum = ?"), {page});
}
