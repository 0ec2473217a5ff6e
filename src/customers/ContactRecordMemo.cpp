/*
 * Writes a customer's contact records as one block of labelled lines. The query is prepared once
 * in the constructor and run again for each customer, so one object can serve a whole export.
 * Since text reuses that single query, its result is read to the end and closed before the next
 * call.
 */
#include "customers/ContactRecordMemo.h"

#include "customers/CustomerListModel.h"
#include "data/DbMessage.h"
#include "platform/LocaleFormats.h"

#include <QSqlError>
#include <QVariant>

namespace {
const QString kRule = QStringLiteral("==================");
const QString kBreak = QStringLiteral("\r\n");

// A stored time as the program shows it: the date alone at midnight.
QString shown(const QVariant& stored)
{
    const QString s = stored.toString();
    const QDateTime at = CustomerListModel::storedDateTime(s.toStdString());
    // A value that does not parse as a time is shown as it is stored, so nothing the user entered
    // is lost.
    if (!at.isValid())
        return s;
    // 00:00 stands for "no time given", so a record really made at midnight also shows only its
    // date.
    return at.time() == QTime(0, 0) ? LocaleFormats::formatDate(at.date()) : LocaleFormats::formatDateTime(at);
}
} // namespace

ContactRecordMemo::ContactRecordMemo(QSqlDatabase db) : m_query(db)
{
    // The null test is needed because "null not in (...)" is not true in SQL, and records without
    // recNo would drop out.
    m_query.prepare(QStringLiteral("select recTime, whoDo, recSubject, howDo, recContent, nextTime, NextContent "
                                   "from S_CustomHistory where customId = ? and (recNo is null or recNo not in "
                                   "('notice', 'remark')) order by recTime desc"));
}

QString ContactRecordMemo::text(qint64 customId, QString* error)
{
    // Positional binding starts over after each run, so this value again fills the one
    // placeholder.
    m_query.addBindValue(customId);
    if (!m_query.exec()) {
        if (error)
            *error = dbMessage(m_query.lastError());
        return {};
    }
    QString out;
    while (m_query.next()) {
        // The opening rule is written only with the first record, so a customer without records
        // gets an empty text. Each record adds its own closing rule: two records give three rules.
        if (out.isEmpty())
            out = kBreak + kRule + kBreak;
        out += QStringLiteral("记录时间：") + shown(m_query.value(0)) + kBreak;
        out += QStringLiteral("经办人：") + m_query.value(1).toString() + kBreak;
        out += QStringLiteral("记录摘要：") + m_query.value(2).toString() + kBreak;
        out += QStringLiteral("处理意见：") + m_query.value(3).toString() + kBreak;
        out += QStringLiteral("记录内容：") + m_query.value(4).toString() + kBreak;
        out += QStringLiteral("下次联系时间：") + shown(m_query.value(5)) + kBreak;
        out += QStringLiteral("下次联系内容：") + m_query.value(6).toString() + kBreak;
        out += kRule + kBreak;
    }
    // Releases the result while keeping the statement prepared for the next customer.
    m_query.finish();
    return out;
}
