/*
 * Reads go through run, which prepares, binds and executes a query that the caller owns and then
 * steps through. Writes use the SqlTransaction helpers, except removeCategory, which holds its own
 * transaction around a check and a delete. Values are bound to placeholders, not put into the SQL
 * text. Reads signal failure by false or an empty optional with error filled, writes by a
 * non-empty message or Removal::Failed.
 */
#include "sms/SmsLibStore.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values, QString* error)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        *error = dbMessage(q.lastError());
        return false;
    }
    // Binding is positional, so values must follow the order of the question marks in sql.
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = dbMessage(q.lastError());
        return false;
    }
    return true;
}
} // namespace

bool SmsLibStore::categories(QVector<SmsCategory>* out, QString* error) const
{
    out->clear();
    QSqlQuery q(m_db);
    if (!run(q, QStringLiteral("SELECT ClassId, ClassName FROM S_SmsClass ORDER BY ClassName, ClassId"), {}, error))
        return false;
    while (q.next())
        out->append({q.value(0).toLongLong(), q.value(1).toString()});
    return true;
}

QString SmsLibStore::textsSql(qint64 classId, QVariantList* values)
{
    values->clear();
    // This statement has no placeholder, so values stays empty.
    if (classId == -1)
        return QStringLiteral("SELECT SmsId, ClassId, SmsContent FROM S_Sms ORDER BY SmsId");
    *values << classId;
    return QStringLiteral("SELECT SmsId, ClassId, SmsContent FROM S_Sms WHERE ClassId = ? ORDER BY SmsId");
}

std::optional<bool> SmsLibStore::hasTexts(qint64 classId, QString* error) const
{
    QSqlQuery q(m_db);
    if (!run(q, QStringLiteral("SELECT 1 FROM S_Sms WHERE ClassId = ? LIMIT 1"), {classId}, error))
        return std::nullopt;
    // A row found means true; LIMIT 1 suffices because the number of texts does not matter.
    return q.next();
}

std::optional<bool> SmsLibStore::nameTaken(const QString& name, qint64 exceptId, QString* error) const
{
    QSqlQuery q(m_db);
    // The edited category's own row is left out: category 4 may keep its present name, since
    // ClassId <> 4 skips it.
    if (!run(q, QStringLiteral("SELECT 1 FROM S_SmsClass WHERE ClassName = ? AND ClassId <> ? LIMIT 1"),
             {name, exceptId}, error))
        return std::nullopt;
    return q.next();
}

SmsLibStore::Removal SmsLibStore::removeCategory(qint64 classId, QString* error)
{
    SqlTransaction tx(m_db);
    if (!tx.isOpen()) {
        *error = dbMessage(m_db);
        return Removal::Failed;
    }
    const std::optional<bool> texts = hasTexts(classId, error);
    // An empty optional is a database failure, not a category without texts, so it must stop the
    // delete before the value is read.
    if (!texts)
        return Removal::Failed;
    if (*texts)
        return Removal::HasTexts;
    QSqlQuery q(m_db);
    if (!run(q, QStringLiteral("DELETE FROM S_SmsClass WHERE ClassId = ?"), {classId}, error))
        return Removal::Failed;
    if (!tx.commit()) {
        *error = dbMessage(m_db);
        return Removal::Failed;
    }
    // An id that matches no row also ends here, since the affected rows are not counted.
    return Removal::Removed;
}

QString SmsLibStore::saveCategory(std::optional<qint64>* id, const QString& name)
{
    if (*id)
        return SqlTransaction::runOne(m_db, QStringLiteral("UPDATE S_SmsClass SET ClassName = ? WHERE ClassId = ?"),
                                      {name, **id});
    QVariant newId;
    const QString error =
        SqlTransaction::runOne(m_db, QStringLiteral("INSERT INTO S_SmsClass (ClassName) VALUES (?)"), {name}, &newId);
    // On failure id stays empty, so saving again is still an insert and not an update of a row
    // that was never stored.
    if (error.isEmpty())
        *id = newId.toLongLong();
    return error;
}

bool SmsLibStore::text(qint64 smsId, Text* out, QString* error) const
{
    QSqlQuery q(m_db);
    if (!run(q, QStringLiteral("SELECT ClassId, SmsContent FROM S_Sms WHERE SmsId = ?"), {smsId}, error))
        return false;
    // A missing row gets its own message, because the query itself succeeded and has no error to
    // report.
    if (!q.next()) {
        *error = QStringLiteral("该短信已经不存在。");
        return false;
    }
    *out = {q.value(0).toLongLong(), q.value(1).toString()};
    return true;
}

QString SmsLibStore::saveText(std::optional<qint64>* id, const Text& text)
{
    // Category and content are written together, so an edit can also move the text to another
    // category.
    if (*id)
        return SqlTransaction::runOne(m_db, QStringLiteral("UPDATE S_Sms SET ClassId = ?, SmsContent = ? WHERE SmsId = ?"),
                                      {text.classId, text.content, **id});
    QVariant newId;
    const QString error = SqlTransaction::runOne(
        m_db, QStringLiteral("INSERT INTO S_Sms (ClassId, SmsContent) VALUES (?, ?)"), {text.classId, text.content}, &newId);
    if (error.isEmpty())
        *id = newId.toLongLong();
    return error;
}

QString SmsLibStore::removeTexts(const QVector<qint64>& smsIds)
{
    QVector<QVariantList> rows;
    for (qint64 id : smsIds)
        rows << QVariantList{id};
    return SqlTransaction::runEach(m_db, QStringLiteral("DELETE FROM S_Sms WHERE SmsId = ?"), rows);
}

QString SmsLibStore::importTexts(qint64 classId, const QStringList& contents)
{
    QVector<QVariantList> rows;
    rows.reserve(contents.size());
    // The values of a row follow the column list of the INSERT: category first, then content.
    for (const QString& content : contents)
        rows << QVariantList{classId, content};
    return SqlTransaction::runEach(m_db, QStringLiteral("INSERT INTO S_Sms (ClassId, SmsContent) VALUES (?, ?)"), rows);
}
