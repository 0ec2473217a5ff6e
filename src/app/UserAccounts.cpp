/*
 * Reads and changes the rows of S_User over the one connection in m_db. A UserRecord travels both
 * ways: fromQuery builds it from a row for list and load, and save writes it back, its id deciding
 * between insert and update. remove goes through canDelete, which combines count, load and
 * managerCount; changePassword goes through passwordMatches before it writes. The flags L1 to L30
 * mean "withheld", so 0 stands for a granted right throughout.
 */
#include "app/UserAccounts.h"

#include "app/PasswordHash.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace {
// The query must already stand on a row, so callers run next() first. Columns are found by name,
// which keeps "select *" independent of the column order in the table.
UserRecord fromQuery(const QSqlQuery& q)
{
    UserRecord r;
    const QSqlRecord rec = q.record();
    r.id = q.value(rec.indexOf(QStringLiteral("user_id"))).toLongLong();
    r.name = q.value(rec.indexOf(QStringLiteral("user_name"))).toString();
    for (int n = 1; n <= 30; ++n) {
        // L numbers count from 1 and the array from 0, so L11 lands in rights[10]. A column the
        // table lacks gives -1 here and leaves the right granted.
        const int at = rec.indexOf(QStringLiteral("L%1").arg(n));
        r.rights[n - 1] = at >= 0 && q.value(at).toInt() != 0;   // a Null reads as granted
    }
    return r;
}
} // namespace

UserAccounts::UserAccounts(QSqlDatabase db) : m_db(std::move(db)) {}

QVector<UserRecord> UserAccounts::list(QString* error) const
{
    QVector<UserRecord> users;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select * from S_User order by user_id"))) {
        // A failed read and an empty table both return an empty list; only the error text tells
        // them apart.
        if (error)
            *error = dbMessage(q.lastError());
        return users;
    }
    while (q.next())
        users << fromQuery(q);
    return users;
}

std::optional<UserRecord> UserAccounts::load(qint64 id) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select * from S_User where user_id = ?"));
    q.addBindValue(id);
    // A failed query and a missing row both give no record.
    if (!q.exec() || !q.next())
        return std::nullopt;
    return fromQuery(q);
}

// The order of columns fixes the order of the bound values: name, L1 to L30, the hash if there is
// one, then the id for an update. An update with a new password binds 1 + 30 + 1 + 1 = 33 values,
// an insert without one 31. A new column must be added at the same place in both sequences.
QString UserAccounts::save(UserRecord& record, const QString& password)
{
    QStringList columns{QStringLiteral("user_name")};
    for (int n = 1; n <= 30; ++n)
        columns << QStringLiteral("L%1").arg(n);
    // Without a new password the column is left out of the statement altogether, so an update
    // keeps the stored hash. The same flag guards the binding further down; the two must agree or
    // the marks and values no longer match.
    const bool newPassword = !PasswordHash::normalise(password).isEmpty();
    if (newPassword)
        columns << QStringLiteral("user_Pass");

    // Without its own transaction the statement would run inside whatever else is open on the
    // connection and stay there uncommitted, while the editor says it was saved.
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    QSqlQuery q(m_db);
    if (record.id < 0) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        q.prepare(QStringLiteral("insert into S_User (%1) values (%2)").arg(columns.join(QChar(',')), marks.join(QChar(','))));
    } else {
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral(" = ?");
        q.prepare(QStringLiteral("update S_User set %1 where user_id = ?").arg(sets.join(QChar(','))));
    }
    q.addBindValue(record.name);
    for (bool withheld : record.rights)
        q.addBindValue(withheld ? 1 : 0);
    if (newPassword) {
        const QString hash = PasswordHash::hash(password);
        // Leaves before the statement is run, so no row is written without its hash.
        if (hash.isEmpty())
            return QStringLiteral("无法生成密码摘要");
        q.addBindValue(hash);
    }
    if (record.id >= 0)
        q.addBindValue(record.id);
    if (!q.exec())
        return dbMessage(q.lastError());
    // The new key is read right after the insert but handed to the record only after the commit. A
    // save that fails leaves a new record at -1, and trying again inserts it rather than updating
    // a row that does not exist.
    const qint64 newId = record.id < 0 ? q.lastInsertId().toLongLong() : record.id;
    if (!tx.commit())
        return dbMessage(m_db);
    record.id = newId;
    return {};
}

// exceptId leaves the user's own row out, so saving a user under an unchanged name is no clash.
bool UserAccounts::nameTaken(const QString& name, qint64 exceptId) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select count(*) from S_User where user_name = ? and user_id <> ?"));
    q.addBindValue(name);
    q.addBindValue(exceptId);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

int UserAccounts::count() const
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("select count(*) from S_User")) && q.next() ? q.value(0).toInt() : 0;
}

// coalesce counts a Null L11 as granted, the same reading fromQuery gives it, so this count and
// rights[10] agree.
int UserAccounts::managerCount() const
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("select count(*) from S_User where coalesce(L11, 0) = 0")) && q.next()
        ? q.value(0).toInt()
        : 0;
}

// The user to be deleted is still among those managerCount counts, hence "< 2". With two users of
// whom one has L11 granted, deleting that one gives LastManager and deleting the other is allowed.
UserAccounts::DeleteCheck UserAccounts::canDelete(qint64 id) const
{
    if (count() == 1)
        return DeleteCheck::LastUser;
    const auto user = load(id);
    if (user && !user->rights[10] && managerCount() < 2)
        return DeleteCheck::LastManager;
    return DeleteCheck::Allowed;
}

// Asks canDelete itself, so the rule holds even if the caller did not ask. "refused" does not say
// which rule applied; canDelete does.
QString UserAccounts::remove(qint64 id)
{
    if (canDelete(id) != DeleteCheck::Allowed)
        return QStringLiteral("refused");
    return SqlTransaction::runOne(m_db, QStringLiteral("delete from S_User where user_id = ?"), {id});
}

bool UserAccounts::passwordMatches(qint64 id, const QString& typed) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select user_Pass from S_User where user_id = ?"));
    q.addBindValue(id);
    return q.exec() && q.next() && PasswordHash::matches(typed, q.value(0));
}

// The old password is checked before anything is hashed or opened. The conditions below stop at
// the first that fails, so an empty hash never reaches the update.
UserAccounts::PasswordChange UserAccounts::changePassword(qint64 id, const QString& oldPassword,
                                                          const QString& newPassword, QString* error)
{
    if (!passwordMatches(id, oldPassword))
        return PasswordChange::WrongOld;
    const QString hash = PasswordHash::hash(newPassword);
    SqlTransaction tx(m_db);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update S_User set user_Pass = ? where user_id = ?"));
    q.addBindValue(hash);
    q.addBindValue(id);
    if (!tx.isOpen() || hash.isEmpty() || !q.exec() || !tx.commit()) {
        if (error)
            *error = tx.isOpen() ? dbMessage(q.lastError()) : dbMessage(m_db);
        return PasswordChange::Failed;
    }
    return PasswordChange::Changed;
}
