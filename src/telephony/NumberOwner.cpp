/*
 * Resolves a number to one customer id in two steps. CallerLookup supplies candidates, which are
 * filtered again here against the trimmed number. Only when several landline owners remain and an
 * area code is given is the customer table asked to decide between them.
 */
#include "telephony/NumberOwner.h"

#include "data/DbMessage.h"
#include "phonelink/CallerLookup.h"

#include <QSqlQuery>
#include <QVariant>

NumberOwner::Found NumberOwner::find(QSqlDatabase db, const PickedNumber& number)
{
    Found found;
    const QString n = number.telNum.trimmed();
    const std::optional<QVector<CallerMatch>> matches = CallerLookup::find(db, n, &found.error);
    if (!matches) {
        found.ok = false;
        return found;
    }
    const bool mobile = number.telType == ScreenPickRules::mobileType();
    QVector<qint64> owners;
    for (const CallerMatch& m : *matches)
        if (m.telephone.contains(n) || (mobile && m.mobile.trimmed() == n))
            owners << m.customId;
    if (owners.isEmpty())
        return found;
    found.customId = owners.first();
    // Two cities can share a local number; the one of the number's own area code is meant.
    const QString code = number.telCode.trimmed();
    if (mobile || code.isEmpty() || owners.size() == 1)
        return found;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT userDefField3 FROM S_CustomInfo WHERE CustomId = ?"));
    // One prepared query, run again for each id until a code matches; with no match the first
    // owner stays.
    for (const qint64 id : owners) {
        q.addBindValue(id);
        if (!q.exec()) {
            // customId already holds the first owner here, so ok must be read before it.
            found.ok = false;
            found.error = dbMessage(q.lastError());
            return found;
        }
        if (q.next() && q.value(0).toString().trimmed() == code) {
            found.customId = id;
            break;
        }
    }
    return found;
}
