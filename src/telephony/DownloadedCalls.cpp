/*
 * Turns the lines of a phone's call log into call record rows, one take per line and one save at
 * the end. take parses the line, drops calls already known, classifies the number, looks up its
 * customer and holds the row in memory; save hands all held rows over together. The private
 * lookups report a failed query through their error text, which take checks afterwards, so that
 * such a line counts as bad.
 */
#include "telephony/DownloadedCalls.h"

#include "data/DbMessage.h"
#include "phonelink/CallerLookup.h"
#include "platform/Clock.h"

#include <QSqlQuery>
#include <QVariant>

DownloadedCalls::DownloadedCalls(QSqlDatabase db, QSet<QString> areaCodes)
    : m_db(std::move(db)), m_areaCodes(std::move(areaCodes))
{
}

DownloadedCalls::Outcome DownloadedCalls::take(const QString& line, QString* error)
{
    QString why;
    auto bad = [&] {
        ++m_bad;
        if (error)
            *error = why;
        return Outcome::Bad;
    };
    const std::optional<PhoneCall> call = PhoneCallRecord::parse(line, &why);
    if (!call)
        return bad();
    // A false result can also mean that the query failed; the check of why below tells that apart
    // from a new call.
    if (alreadyThere(call->number, call->at, &why)) {
        ++m_duplicates;
        return Outcome::Duplicate;
    }
    if (!why.isEmpty())
        return bad();
    const CallNumber kind = PhoneCallRecord::classify(call->number, [this](const QString& code) {
        return m_areaCodes.contains(code);
    });
    const qint64 customId = customerOf(call->number, kind, &why);
    if (!why.isEmpty())
        return bad();

    CallRecordRow::Values row;
    row.customId = customId;
    row.number = call->number;
    row.kind = PhoneCallRecord::kindOf(*call);
    switch (kind.kind) {
    case CallNumber::Landline:
        row.areaCode = kind.areaCode;
        row.landline = kind.local;
        break;
    case CallNumber::Mobile:
        row.mobile = kind.mobile;
        break;
    case CallNumber::Other:
        // A number that is neither landline nor mobile is stored whole, without an area code.
        row.landline = call->number;
        break;
    }
    row.start = call->at;
    row.fromPhoneLog = QStringLiteral("1");
    row.recordTime = PhoneCallRecord::recordTimeOf(*call);
    m_rows.push_back(row);
    // Held calls are not in the table yet, so later lines are compared with these starts as well.
    m_taken[call->number].push_back(call->at);
    if (error)
        error->clear();
    return Outcome::Taken;
}

// Both limits are exclusive: for a call at 10:00:00, one at 10:01:07 is 67 seconds off and counts
// as the same, one at 10:01:08 does not. The query keeps the same window, 09:58:52 to 10:01:08.
bool DownloadedCalls::alreadyThere(const QString& number, const QDateTime& at, QString* error) const
{
    for (const QDateTime& taken : m_taken.value(number))
        if (qAbs(taken.secsTo(at)) < kSameCallSeconds)
            return true;
    // Starts are stored as "yyyy-MM-dd HH:mm:ss", which sorts as the times do.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select 1 from S_TelRecord where userDefField1 = ? and userDefField10 > ? "
                             "and userDefField10 < ? limit 1"));
    q.addBindValue(number);
    q.addBindValue(sqlDateTime(at.addSecs(-kSameCallSeconds)));
    q.addBindValue(sqlDateTime(at.addSecs(kSameCallSeconds)));
    if (!q.exec()) {
        *error = dbMessage(q.lastError());
        return false;
    }
    return q.next();
}

qint64 DownloadedCalls::firstHolding(const QString& number, QString* error) const
{
    const auto matches = CallerLookup::find(m_db, number, error);
    return matches && !matches->isEmpty() ? matches->first().customId : -1;
}

qint64 DownloadedCalls::customerOf(const QString& number, const CallNumber& kind, QString* error) const
{
    if (kind.kind == CallNumber::Mobile)
        return firstHolding(kind.mobile, error);
    if (kind.kind == CallNumber::Other)
        return firstHolding(number, error);
    // A landline: the customer of that area whose telephone holds the local number, else anyone
    // whose mobile or telephone holds it. The search index finds the candidates.
    if (kind.local.size() >= 3) {
        // Quotes are doubled and the whole is wrapped in quotes below, so that match takes the
        // number as one phrase and not as query syntax: 12"34 is bound as "12""34".
        QString phrase = kind.local;
        phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        // The match only narrows the candidates; instr then confirms that ContactTel itself holds
        // the number. Among several customers the lowest CustomId wins.
        q.prepare(QStringLiteral("select CustomId from S_CustomInfo where CustomId in "
                                 "(select rowid from S_CustomInfo_Numbers where S_CustomInfo_Numbers match ?) "
                                 "and trim(userDefField3) = ? and instr(ContactTel, ?) > 0 "
                                 "order by CustomId limit 1"));
        q.addBindValue(QLatin1Char('"') + phrase + QLatin1Char('"'));
        q.addBindValue(kind.areaCode);
        q.addBindValue(kind.local);
        if (!q.exec()) {
            *error = dbMessage(q.lastError());
            return -1;
        }
        if (q.next())
            return q.value(0).toLongLong();
    }
    // Reached when the local number has fewer than three characters or no customer of that area
    // holds it.
    return firstHolding(kind.local, error);
}

QString DownloadedCalls::save() const
{
    if (m_rows.isEmpty())
        return {};
    return CallRecordRow::appendAll(m_rows);
}
