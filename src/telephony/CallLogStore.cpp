/*
 * Reads the call log with its customer and directory columns, adds up talk times and changes or
 * deletes calls. A CustomerCondition carries its SQL and its values side by side: where() puts the
 * SQL into the statement and the values are bound in the same order. Both search() and
 * ofCustomer() go through load(), while the statistics run their own query over the same joins.
 * Changes are handed to SqlTransaction, whose error text is passed on.
 */
#include "telephony/CallLogStore.h"

#include "customers/SqliteRowReader.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "platform/Clock.h"
#include "telephony/CallDuration.h"

#include <QMap>
#include <QSqlQuery>
#include <QVariant>

namespace {
using C = CustomerCondition;

// Left joins keep a call whose customer or directory is not found; its joined columns are then
// null. The directory is reached through the customer, so a call without a customer has none.
const QString kFrom = QStringLiteral(
    " from (S_TelRecord t left join S_CustomInfo c on t.CustomId = c.CustomId)"
    " left join S_ClassType k on c.nodeId = k.ClassId");

// Both days count in full: with the same day as begin and end, the range runs from 00:00:00 to
// 23:59:59 of that day. An invalid date leaves its side open.
C dateBounds(const QString& column, const QDate& begin, const QDate& end)
{
    C c;
    if (begin.isValid())
        c = c && C::onOrAfter(column, QDateTime(begin, QTime(0, 0, 0)));
    if (end.isValid())
        c = c && C::onOrBefore(column, QDateTime(end, QTime(23, 59, 59)));
    return c;
}

// An empty condition yields no where clause at all, so the query covers the whole log.
QString where(const C& condition) { return condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition.sql(); }
} // namespace

CustomerCondition CallLogFilter::condition() const
{
    C c = dateBounds(QStringLiteral("t.userDefField10"), begin, end);
    if (!direction.isEmpty() && direction != QStringLiteral("所有"))
        c = c && C::contains(QStringLiteral("t.userDefField2"), direction);
    // The coalesce makes a null file name count as no recording. Any text other than "是" leaves
    // recorded and unrecorded calls in the list.
    if (recorded == QStringLiteral("是"))
        c = c && C(QStringLiteral("coalesce(t.FileName, '') <> ''"), {});
    // The columns carry their table alias because the joined tables share column names. Each text
    // that is filled in narrows the result further, since the parts are joined with and.
    const std::pair<const char*, const QString*> texts[] = {
        {"t.userDefField1", &number},   {"c.CustomName", &customName}, {"c.CustomCompany", &company},
        {"t.userDefField6", &subject},  {"c.CustomCity", &city},       {"c.CustomProvince", &province},
    };
    for (const auto& [column, text] : texts)
        if (!text->isEmpty())
            c = c && C::contains(QLatin1String(column), *text);
    return c;
}

// Talk times of 65, 0 and 10 seconds give count 3, notConnected 1 and seconds 75, so connected()
// answers 2.
void CallTotals::add(const QString& recordTime)
{
    const qint64 s = CallDuration::seconds(recordTime);
    ++count;
    seconds += s;
    if (s == 0)
        ++notConnected;
}

CallTotals CallTotals::of(const QVector<CallLogRow>& rows)
{
    CallTotals t;
    for (const CallLogRow& r : rows)
        t.add(r.recordTime);
    return t;
}

QString CallTotals::countText() const
{
    return QStringLiteral("记录数：%1（未接通：%2，已接通：%3）").arg(count).arg(notConnected).arg(connected());
}

QString CallTotals::keepTimeText() const { return QStringLiteral("通话时长：") + CallDuration::totalText(seconds); }

QString CallTotals::connectedText() const
{
    return QStringLiteral("未接通：%1，已接通：%2").arg(notConnected).arg(connected());
}

QString CallLogStore::listSql()
{
    // The order is a contract with load(), which reads by position: 0 and 1 are the keys, 2 to 18
    // the texts. A column added or moved here must be moved there too.
    return QStringLiteral(
               "select t.TelRecordID, t.CustomId, t.userDefField1, t.userDefField2, t.userDefField3, "
               "t.userDefField4, t.userDefField5, t.userDefField6, t.userDefField7, t.userDefField10, "
               "t.RecordTime, t.FileName, k.nodeName, c.CustomName, c.CustomPosition, c.CustomCompany, "
               "c.CompanyAddress, c.CustomProvince, c.CustomCity")
           + kFrom;
}

std::optional<QVector<CallLogRow>> CallLogStore::load(const CustomerCondition& condition, QString* error) const
{
    // Read straight from SQLite: a list of a hundred thousand calls comes several times faster
    // than through QSqlQuery, since no value goes through a QVariant.
    SqliteRowReader reader;
    // The key as second sort field gives calls with the same start a fixed order, the later key
    // first.
    if (!reader.start(m_db, listSql() + where(condition) + QStringLiteral(" order by t.userDefField10 desc, t.TelRecordID desc"),
                      condition.values(), error))
        return std::nullopt;
    QVector<CallLogRow> rows;
    auto text = [](std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); };
    // fromRawData wraps the bytes without copying them, which is fine because they are used only
    // within this statement. Text that is not a number, such as an empty one, gives the fallback:
    // 0 for the call's key, -1 for the customer.
    auto number = [](std::string_view v, qint64 none) {
        bool ok = false;
        const qint64 n = QByteArray::fromRawData(v.data(), qsizetype(v.size())).toLongLong(&ok);
        return ok ? n : none;
    };
    const auto sink = [&](const std::string_view* v) {
        CallLogRow r;
        r.telRecordId = number(v[0], 0);
        r.customId = number(v[1], -1);
        // Lists the targets in the order of the select, so entry i takes column 2 + i: the first,
        // number, takes column 2 and the last, city, column 18.
        QString* texts[] = {&r.number,       &r.kind,  &r.areaCode,   &r.landline, &r.mobile,   &r.summary,
                            &r.fromPhoneLog, &r.start, &r.recordTime, &r.fileName, &r.nodeName, &r.customName,
                            &r.position,     &r.company, &r.address,  &r.province, &r.city};
        for (int i = 0; i < int(std::size(texts)); ++i)
            *texts[i] = text(v[2 + i]);
        rows.push_back(std::move(r));
    };
    // A read that ends in any other way drops the rows gathered so far, so a caller does not get a
    // partial list.
    if (reader.read(sink, 0, 0, error) != SqliteRowReader::Step::Done)
        return std::nullopt;
    return rows;
}

std::optional<QVector<CallLogRow>> CallLogStore::search(const CallLogFilter& filter, QString* error) const
{
    return load(filter.condition(), error);
}

std::optional<QVector<CallLogRow>> CallLogStore::ofCustomer(qint64 customId, QString* error) const
{
    return load(C(QStringLiteral("t.CustomId = ?"), {customId}), error);
}

QString CallLogStore::remove(const QVector<qint64>& telRecordIds) const
{
    QVector<QVariantList> rows;
    for (qint64 id : telRecordIds)
        rows.push_back({id});
    return SqlTransaction::runEach(m_db, QStringLiteral("delete from S_TelRecord where TelRecordID = ?"), rows);
}

QString CallLogStore::setSummary(qint64 telRecordId, const QString& summary) const
{
    return SqlTransaction::runOne(m_db, QStringLiteral("update S_TelRecord set userDefField6 = ? where TelRecordID = ?"),
                                  {summary, telRecordId});
}

std::optional<QVector<CallStatRow>> CallLogStore::outgoingByDirectory(const QDate& begin, const QDate& end,
                                                                       QString* error) const
{
    // The pattern matches "座机去电" and "手机去电" but none of the incoming kinds. Its value comes before
    // those of the dates, as its mark does in the SQL.
    const C condition = C(QStringLiteral("t.userDefField2 like ?"), {QStringLiteral("%去电")})
                        && dateBounds(QStringLiteral("t.userDefField10"), begin, end);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Calls without a directory and calls whose directory name is empty fall into the same group,
    // under the empty name.
    q.prepare(QStringLiteral("select coalesce(k.nodeName, ''), t.RecordTime") + kFrom + where(condition));
    for (const QVariant& v : condition.values())
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    // The map creates a zeroed group at the first call of a name and keeps the names sorted, which
    // gives the result its order. Directories that share a name share a group.
    QMap<QString, CallStatRow> groups;
    while (q.next()) {
        const QString name = q.value(0).toString();
        CallStatRow& g = groups[name];
        g.nodeName = name;
        g.totals.add(q.value(1).toString());
    }
    return QVector<CallStatRow>(groups.cbegin(), groups.cend());
}
