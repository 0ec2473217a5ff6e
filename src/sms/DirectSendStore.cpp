/*
 * Looks up the customer behind a number in S_CustomInfo and hands texts for several numbers to
 * OutboxStore as one list. dealNum() fills the kind of NumberOwner that queueForOwners() expects
 * for each number, while queueNumbers() leaves those fields empty. Both queueing methods pass on
 * what queueAll() returns.
 */
#include "sms/DirectSendStore.h"

#include "data/DbMessage.h"
#include "data/SharedFunctions.h"

#include <QSqlQuery>

bool DirectSendStore::dealNum(const QString& number, NumberOwner* owner, QString* error) const
{
    *owner = NumberOwner();
    // A fallback for numbers of no customer: a found customer's stored MobileType replaces it
    // below.
    owner->mobileType = GetCarrierOfNumber(number);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT S_ClassType.nodeName, S_CustomInfo.CustomName, S_CustomInfo.MobileType "
                                  "FROM S_CustomInfo LEFT JOIN S_ClassType ON S_CustomInfo.nodeId = S_ClassType.ClassId "
                                  "WHERE S_CustomInfo.mobileNo = ? ORDER BY S_CustomInfo.CustomId LIMIT 1"))) {
        *error = dbMessage(q.lastError());
        return false;
    }
    q.addBindValue(number);
    if (!q.exec()) {
        *error = dbMessage(q.lastError());
        return false;
    }
    if (q.next()) {
        const auto clean = [](const QVariant& v) { return v.toString().remove(QLatin1Char(';')); };
        // The LEFT JOIN yields NULL for a customer whose directory does not exist; that becomes an
        // empty text, not "未知".
        owner->nodeName = clean(q.value(0));
        owner->customName = clean(q.value(1));
        owner->mobileType = clean(q.value(2));
    }
    return true;
}

QString DirectSendStore::queueForOwners(const QString& text, const QStringList& numbers,
                                        const QList<NumberOwner>& owners, const QString& whoSend)
{
    QList<OutboxRow> rows;
    rows.reserve(numbers.size());
    for (int i = 0; i < numbers.size(); ++i) {
        // Past the end of the list value(i) gives a default NumberOwner: with three numbers and
        // two owners, the third row carries "未知" in all three fields.
        const NumberOwner owner = owners.value(i);
        rows.append({0, text, numbers[i], owner.nodeName, owner.customName, owner.mobileType});
    }
    return OutboxStore(m_db).queueAll(rows, whoSend, 0);
}

QString DirectSendStore::queueNumbers(const QString& text, const QStringList& numbers)
{
    QList<OutboxRow> rows;
    rows.reserve(numbers.size());
    for (const QString& number : numbers)
        rows.append({0, text, number, QString(), QString(), QString()});
    return OutboxStore(m_db).queueAll(rows, QString());
}
