#include "phonelink/CallerLookup.h"

#include "data/DbMessage.h"

#include <QSqlQuery>
#include <QVariant>

std::optional<QVector<CallerMatch>> CallerLookup::find(QSqlDatabase db, const QString& number, QString* error)
{
    QVector<CallerMatch> matches;
    // The trigram index knows nothing shorter than three characters.
    if (number.size() < 3)
        return matches;
    // One phrase of the number's characters: its trigrams one after another, which is the number
    // as a substring of either column.
    QString phrase = number;
    phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT c.CustomId, c.CustomName, c.CustomCompany, c.mobileNo, c.ContactTel "
                             "FROM S_CustomInfo c WHERE c.CustomId IN "
                             "(SELECT rowid FROM S_CustomInfo_Numbers WHERE S_CustomInfo_Numbers MATCH ?) "
                             "ORDER BY c.CustomId"));
    q.addBindValue(QLatin1Char('"') + phrase + QLatin1Char('"'));
    if (!q.exec()) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    while (q.next())
        matches.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString()});
    return matches;
}
