/*
 * Turns the search filter into a list query and a count query. The constructor gathers SQL
 * conditions in m_where and their values in m_values, in step, so the nth "?" belongs to the nth
 * value. Both statements share the same tables and conditions, and open and count bind the same
 * values in order. After construction the object no longer changes, so one instance can serve
 * both.
 */
#include "telephony/ContactHistoryQuery.h"

#include "data/DbMessage.h"
#include "platform/Clock.h"

#include <QSqlError>
#include <QStringList>

namespace {
// This order must equal that of the Column enum and of the select list in kSelect, because rows
// are read by enum position. A column added to one has to be added at the same place in the
// others.
const char* const kFields[ContactHistoryQuery::ColumnCount] = {
    "CHistoryID", "customId",   "recNo",         "recTime",   "recSubject", "recContent",     "howDo",
    "whoDo",      "isDone",     "nextTime",      "NextContent", "THEDT",    "THETM",          "CustomName",
    "CustomCompany", "mobileNo", "ContactTel",   "CustomNo",  "CompanyAddress", "CustomProvince", "CustomCity"};

// The reminder date and time as text, "yyyy-m-d" and "h:mm:ss", from the stored next time.
const QString kSelect = QStringLiteral(
    "select h.CHistoryID, h.customId, h.recNo, h.recTime, h.recSubject, h.recContent, h.howDo, h.whoDo, h.isDone, "
    "h.nextTime, h.NextContent, "
    "cast(strftime('%Y', h.nextTime) as integer) || '-' || cast(strftime('%m', h.nextTime) as integer) || '-' || "
    "cast(strftime('%d', h.nextTime) as integer) as THEDT, "
    "cast(strftime('%H', h.nextTime) as integer) || strftime(':%M:%S', h.nextTime) as THETM, "
    "c.CustomName, c.CustomCompany, c.mobileNo, c.ContactTel, c.CustomNo, c.CompanyAddress, c.CustomProvince, "
    "c.CustomCity ");
// The inner join leaves out records whose customer does not exist, and the comparisons also drop
// rows with a null recNo. The where clause is already open, so each further condition can start
// with " and ".
const QString kFrom = QStringLiteral(
    "from S_CustomInfo c join S_CustomHistory h on c.CustomId = h.customId "
    "where h.recNo <> 'notice' and h.recNo <> 'remark'");
} // namespace

QString ContactHistoryQuery::field(int column)
{
    return column >= 0 && column < ColumnCount ? QLatin1String(kFields[column]) : QString();
}

QString ContactHistoryQuery::containsPattern(const QString& text)
{
    QString escaped = text;
    // The backslash goes first; done later, it would double the ones added before "%" and "_". For
    // example 50%_a becomes %50\%\_a%.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The condition must hold exactly as many "?" as times says, since the same pattern is bound that
// often. A blank text adds neither condition nor value.
void ContactHistoryQuery::add(const QString& condition, const QString& text, int times)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return;
    // The alias at the start of the condition tells listSql that the customer table is being
    // narrowed; a customer condition that begins otherwise would go unnoticed.
    if (condition.startsWith(QLatin1String("c.")) || condition.startsWith(QLatin1String("(c.")))
        m_customerFiltered = true;
    m_where += QStringLiteral(" and ") + condition;
    for (int i = 0; i < times; ++i)
        m_values << containsPattern(typed);
}

ContactHistoryQuery::ContactHistoryQuery(const ContactHistoryFilter& f) : m_byReminder(f.byReminder)
{
    const QString like = QStringLiteral(" like ? escape '\\'");
    add(QStringLiteral("h.NextContent") + like, f.nextContent);
    add(QStringLiteral("c.CustomCompany") + like, f.company);
    add(QStringLiteral("c.CustomName") + like, f.customName);
    add(QStringLiteral("h.recSubject") + like, f.subject);
    add(QStringLiteral("c.CustomProvince") + like, f.province);
    add(QStringLiteral("c.CompanyAddress") + like, f.address);
    add(QStringLiteral("c.CustomCity") + like, f.city);
    add(QStringLiteral("h.whoDo") + like, f.whoDo);
    add(QStringLiteral("h.howDo") + like, f.howDo);
    // The number is looked for in two columns, so it is bound twice. The parentheses keep the "or"
    // from loosening the conditions joined around it.
    add(QStringLiteral("(c.mobileNo") + like + QStringLiteral(" or c.ContactTel") + like + QLatin1Char(')'), f.number, 2);
    const QString dated = f.byReminder ? QStringLiteral("h.nextTime") : QStringLiteral("h.recTime");
    // The dates are compared rather than matched by pattern, so they bypass add. Both ends are
    // inclusive: the same day as from and to runs from 00:00:00 to 23:59:59. Either bound also
    // drops rows whose date is null.
    if (f.from) {
        m_where += QStringLiteral(" and ") + dated + QStringLiteral(" >= ?");
        m_values << sqlDateTime(QDateTime(*f.from, QTime(0, 0)));
    }
    if (f.to) {
        m_where += QStringLiteral(" and ") + dated + QStringLiteral(" <= ?");
        m_values << sqlDateTime(QDateTime(*f.to, QTime(23, 59, 59)));
    }
}

QString ContactHistoryQuery::listSql() const
{
    // Without a condition on the customer the records are read in date order from the index, so
    // the first rows come at once. A customer condition picks few customers: they are found
    // first and their records sorted (the "+" keeps the date index out of the plan), rather than
    // every record walked in date order looking for them.
    const QString sorted = m_customerFiltered ? QStringLiteral("+h.") : QStringLiteral("h.");
    // CHistoryID settles the order of records with equal dates. With a company filter in the
    // record-date view the end reads "order by +h.recTime desc, h.CHistoryID desc"; the unary plus
    // does not change the value sorted by.
    return kSelect + kFrom + m_where + QStringLiteral(" order by ") + sorted
           + (m_byReminder ? QStringLiteral("nextTime desc, h.CHistoryID desc") : QStringLiteral("recTime desc, h.CHistoryID desc"));
}

QString ContactHistoryQuery::countSql() const { return QStringLiteral("select count(*) ") + kFrom + m_where; }

bool ContactHistoryQuery::open(QSqlDatabase db, QSqlQuery* query, QString* error) const
{
    *query = QSqlQuery(db);
    // The query ends up in a QSqlQueryModel, which refuses forward-only queries because a grid
    // moves back and forth.
    query->setForwardOnly(false);
    query->prepare(listSql());
    for (const QVariant& v : m_values)
        query->addBindValue(v);
    if (query->exec())
        return true;
    if (error)
        *error = dbMessage(query->lastError());
    return false;
}

std::optional<int> ContactHistoryQuery::count(QSqlDatabase db, QString* error) const
{
    QSqlQuery q(db);
    q.prepare(countSql());
    for (const QVariant& v : m_values)
        q.addBindValue(v);
    // A search without hits still yields one row holding 0, so an empty optional means that the
    // query failed.
    if (q.exec() && q.next())
        return q.value(0).toInt();
    if (error)
        *error = dbMessage(q.lastError());
    return std::nullopt;
}
