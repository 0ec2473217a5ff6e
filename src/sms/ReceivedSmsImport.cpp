/*
 * Stores downloaded messages in the Receive_sms table. messageOf turns a parsed record into a
 * message, run writes a list of them inside one transaction, and resultText words the counts for
 * the user. Three statements are prepared once and reused for each message: the duplicate check,
 * the customer lookup and the insert.
 */
#include "sms/ReceivedSmsImport.h"

#include "data/DbMessage.h"
#include "data/SharedFunctions.h"
#include "data/SqlSavepoint.h"
#include "data/SqlTransaction.h"
#include "platform/Clock.h"
#include "sms/PhoneRecords.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

std::optional<ReceivedSmsImport::Message> ReceivedSmsImport::messageOf(const QHash<QString, QString>& record)
{
    Message m;
    m.number = PhoneRecords::smsNumber(record.value(QStringLiteral("mobileno")).trimmed());
    m.time = PhoneRecords::programDateTime(record.value(QStringLiteral("smstime")));
    // Number and time together identify a message in the duplicate check, so neither may be
    // missing. An undecodable text is no obstacle and becomes empty.
    if (m.number.isEmpty() || !m.time.isValid())
        return std::nullopt;
    m.text = PhoneRecords::smsText(record.value(QStringLiteral("smsinfo"))).value_or(QString());
    return m;
}

ReceivedSmsImport::Result ReceivedSmsImport::run(const QVector<Message>& messages) const
{
    Result result;
    // Clears the counts gathered so far, since leaving before the commit means none of those rows
    // count as imported.
    auto failed = [&](const QSqlError& error) {
        result = Result();
        result.error = dbMessage(error);
        return result;
    };
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return failed(m_db.lastError());
    QSqlQuery customer(m_db), existing(m_db), insert(m_db);
    // If several customers share a number, the one with the lowest CustomId wins. The inner join
    // finds only customers whose directory exists; others are treated as unknown senders.
    if (!customer.prepare(QStringLiteral(
            "select a.MobileType, b.nodeName, a.CustomName, a.CustomCompany from S_CustomInfo a "
            "inner join S_ClassType b on b.ClassId = a.nodeId where a.mobileNo = ? order by a.CustomId limit 1")))
        return failed(customer.lastError());
    if (!existing.prepare(QStringLiteral("select 1 from Receive_sms where MobileNo = ? and sms_time = ? limit 1")))
        return failed(existing.lastError());
    if (!insert.prepare(QStringLiteral("insert into Receive_sms (MobileNo, sms_time, sms_content, MobileType, "
                                       "nodeName, CustomName, CustomCompany) values (?, ?, ?, ?, ?, ?, ?)")))
        return failed(insert.lastError());

    const QString unknown = QStringLiteral("未知");
    for (const Message& m : messages) {
        const QString time = sqlDateTime(m.time);
        // The text is not compared. The check runs on the connection that inserts, so it also sees
        // rows added earlier in this run: the same message twice in the list gives one added and
        // one duplicate.
        existing.bindValue(0, m.number);
        existing.bindValue(1, time);
        if (!existing.exec())
            return failed(existing.lastError());
        const bool duplicate = existing.next();
        // Ends the open result so the statement can be bound again for the next message.
        existing.finish();
        if (duplicate) {
            ++result.duplicates;
            continue;
        }
        customer.bindValue(0, m.number);
        if (!customer.exec())
            return failed(customer.lastError());
        // Seven values in the order of the insert's columns: three from the message, then four
        // from the customer or the fallback. They are copied out before customer.finish() discards
        // the row.
        QVariantList values = {m.number, time, m.text.left(kMaxText)};
        if (customer.next())
            values << customer.value(0) << customer.value(1) << customer.value(2) << customer.value(3);
        else
            values << GetCarrierOfNumber(m.number) << unknown << unknown << unknown;
        customer.finish();

        QSqlError error;
        const SqlSavepoint::Row written = SqlSavepoint::runRow(m_db, insert, values, &error);
        // Failed gives up the whole import, while Refused costs only this row and the loop goes
        // on.
        if (written == SqlSavepoint::Row::Failed)
            return failed(error);
        if (written == SqlSavepoint::Row::Refused) {
            ++result.refused;
            continue;
        }
        ++result.added;
    }
    if (!tx.commit())
        return failed(m_db.lastError());
    return result;
}

// The last two parts appear only when not zero. With 3 added, 1 duplicate, 2 unrecognized and none
// refused the text is "下载完成，新短信：3，重复短信：1，无法识别：2".
QString ReceivedSmsImport::resultText(const Result& r, int unrecognized)
{
    QString text = QStringLiteral("下载完成，新短信：%1，重复短信：%2").arg(r.added).arg(r.duplicates);
    if (unrecognized > 0)
        text += QStringLiteral("，无法识别：%1").arg(unrecognized);
    if (r.refused > 0)
        text += QStringLiteral("，无法保存：%1").arg(r.refused);
    return text;
}
