/*
 * Inserts call rows and later updates the one row an object stands for. append() stores the new
 * key in m_id, the setters collect column values in m_pending, and write() turns them into a
 * single UPDATE of that row. appendAll() is static and leaves no keys behind, so its rows cannot
 * be changed through this class afterwards.
 */
#include "telephony/CallRecordRow.h"

#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"

QString CallRecordRow::startText(const QDateTime& at) { return sqlDateTime(at.isValid() ? at : Clock::now()); }

void CallRecordRow::setStart(const QDateTime& start) { set(QStringLiteral("userDefField10"), startText(start)); }

QString CallRecordRow::insertSql()
{
    return QStringLiteral("INSERT INTO S_TelRecord (CustomId, userDefField1, userDefField2, userDefField3, "
                          "userDefField4, userDefField5, userDefField6, userDefField7, userDefField10, RecordTime, "
                          "FileName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

// The eleven values follow the column order of insertSql(); the two must change together.
QVariantList CallRecordRow::insertValues(const Values& v)
{
    return {v.customId, v.number, v.kind, v.areaCode, v.landline, v.mobile, v.summary, v.fromPhoneLog,
            startText(v.start), v.recordTime, v.fileName};
}

QString CallRecordRow::append(const Values& v)
{
    if (!DM_ADOConn)
        return QStringLiteral("没有打开数据库。");
    QVariant id;
    const QString error = SqlTransaction::runOne(DM_ADOConn->ADOConn(), insertSql(), insertValues(v), &id);
    if (!error.isEmpty())
        return error;
    // Changes held before the insert are dropped once it succeeds; after a failure they stay, as
    // does the old key.
    m_id = id.toLongLong();
    m_pending.clear();
    return {};
}

QString CallRecordRow::appendAll(const QVector<Values>& rows)
{
    if (!DM_ADOConn)
        return QStringLiteral("没有打开数据库。");
    QVector<QVariantList> values;
    values.reserve(rows.size());
    for (const Values& v : rows)
        values.push_back(insertValues(v));
    return SqlTransaction::runEach(DM_ADOConn->ADOConn(), insertSql(), values);
}

QString CallRecordRow::write()
{
    // Without a row or a database the held changes stay in place, and hasChanges() still tells of
    // them.
    if (m_pending.isEmpty() || m_id <= 0 || !DM_ADOConn)
        return {};
    QStringList sets;
    QVariantList values;
    // One pass fills names and values in the same order, and the key goes last for the WHERE mark.
    // With a summary and a file name held, the statement sets FileName, then userDefField6, and
    // binds file, summary, key.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        sets << it.key() + QStringLiteral(" = ?");   // column names of this class only, never input
        values << it.value();
    }
    values << m_id;
    const QString error = SqlTransaction::runOne(
        DM_ADOConn->ADOConn(),
        QStringLiteral("UPDATE S_TelRecord SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE TelRecordID = ?"),
        values);
    if (error.isEmpty())
        m_pending.clear();
    return error;
}
