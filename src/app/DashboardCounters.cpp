/*
 * Counts database rows for the main window's figures and formats them as label texts. The counts
 * all run through countOf, which turns a failure into an exception, so a method returns complete
 * figures or none. Period turns a span and a day into two dates, and bounds turns those into bound
 * values for the statement. Nothing is kept between calls besides the connection handle.
 */
#include "app/DashboardCounters.h"

#include "data/DbMessage.h"
#include "data/SqlError.h"
#include "platform/Clock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// Special reminders and memos share the contact-record table; they are no contact with anyone.
const QString kNotice = QStringLiteral("notice");
const QString kRemark = QStringLiteral("remark");

// Values bind by position, so their order must follow the question marks in sql. A missing row
// counts as a failure too, since count(*) yields one row even for an empty table.
int countOf(QSqlQuery& q, const QString& sql, const QVariantList& values, const char* column)
{
    if (!q.prepare(sql))
        throw SqlError(dbMessage(q.lastError()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        throw SqlError(dbMessage(q.lastError()));
    const int n = q.value(QString::fromLatin1(column)).toInt();
    // Callers reuse one query object for several statements; this releases the finished one before
    // the next is prepared.
    q.finish();
    return n;
}

struct PeriodQuery {
    QString sql;            // with the two bounds as its first parameters
    QVariantList extra;     // further bound values
};

PeriodQuery periodQuery(DashboardCounters::Subject subject)
{
    switch (subject) {
    case DashboardCounters::Subject::NewCustomers:
        return {QStringLiteral("select count(*) as recNum from S_CustomInfo where curDate >= ? and curDate <= ?"), {}};
    case DashboardCounters::Subject::ContactRecords:
        // The bounds come first and the two excluded kinds after them, in the order in which count
        // joins the values.
        return {QStringLiteral("select count(*) as recNum from S_CustomHistory where recTime >= ? and recTime <= ?"
                               " and recNo <> ? and recNo <> ?"),
                {kNotice, kRemark}};
    case DashboardCounters::Subject::SentSms:
        return {QStringLiteral("select count(*) as recNum from S_SmsLog where CurTime >= ? and CurTime <= ?"), {}};
    }
    return {};
}

QVariantList bounds(const DashboardCounters::Period& period, const QVariantList& extra = {})
{
    return QVariantList{period.sqlBegin(), period.sqlEnd()} + extra;
}
} // namespace

// ---------------------------------------------------------------------------------------------

DashboardCounters::Period DashboardCounters::Period::of(Span span, const QDate& day)
{
    switch (span) {
    case Span::Today:
        return {day, day};
    case Span::Week: {
        // dayOfWeek is 1 for Monday to 7 for Sunday. Wednesday 15 May 2024 gives 1 - 3 = -2 days,
        // Monday the 13th, and the week ends on Sunday the 19th.
        const QDate monday = day.addDays(1 - day.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    case Span::Month: {
        const QDate first(day.year(), day.month(), 1);
        // The day before the next month's first, so month lengths and leap years need no table:
        // February 2024 ends on 1 March less one day, the 29th.
        return {first, first.addMonths(1).addDays(-1)};
    }
    }
    return {};
}

DashboardCounters::Period DashboardCounters::Period::of(Span span) { return of(span, Clock::today()); }

QString DashboardCounters::Period::sqlBegin() const { return sqlDate(first); }
// The bound is inclusive, so it names the last second; a bare date would cut the last day off at
// its midnight.
QString DashboardCounters::Period::sqlEnd() const { return sqlDateTime(QDateTime(last, QTime(23, 59, 59))); }

int DashboardCounters::PeriodCounts::of(Span span) const
{
    switch (span) {
    case Span::Today: return today;
    case Span::Week: return week;
    case Span::Month: return month;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------

DashboardCounters::DashboardCounters(const QSqlDatabase& db) : m_db(db) {}

DashboardCounters::PeriodCounts DashboardCounters::count(Subject subject) const
{
    const PeriodQuery pq = periodQuery(subject);
    // Read once, so that all three periods belong to the same day even if midnight passes between
    // the queries.
    const QDate today = Clock::today();
    QSqlQuery q(m_db);
    PeriodCounts c;
    c.month = countOf(q, pq.sql, bounds(Period::of(Span::Month, today), pq.extra), "recNum");
    // Queried even when the month has none, because a week can begin in the month before: on 1
    // August 2024 it starts on 29 July.
    c.week = countOf(q, pq.sql, bounds(Period::of(Span::Week, today), pq.extra), "recNum");
    if (c.week > 0)
        c.today = countOf(q, pq.sql, bounds(Period::of(Span::Today, today), pq.extra), "recNum");
    return c;
}

DashboardCounters::Totals DashboardCounters::totals() const
{
    QSqlQuery q(m_db);
    Totals t;
    t.customers = countOf(q, QStringLiteral("select count(*) as recNum from S_CustomInfo"), {}, "recNum");
    t.contactRecords = countOf(q, QStringLiteral("select count(*) as recNum from S_CustomHistory"), {}, "recNum");
    t.sentSms = countOf(q, QStringLiteral("select count(*) as recNum from S_SmsLog"), {}, "recNum");
    return t;
}

DashboardCounters::TodayCalls DashboardCounters::todayCalls() const
{
    const Period today = Period::of(Span::Today);
    QSqlQuery q(m_db);
    TodayCalls c;
    // The pattern is the first question mark in this statement, so it goes ahead of the bounds.
    c.incoming = countOf(q,
                         QStringLiteral("select count(*) as incallnum from S_TelRecord where (userDefField2 like ?)"
                                        " and userDefField10 >= ? and userDefField10 <= ?"),
                         QVariantList{QStringLiteral("%来电%")} + bounds(today), "incallnum");
    // The brackets around the two kinds matter: "and" binds tighter than "or", so without them the
    // first kind would be counted for every day.
    c.outgoing = countOf(q,
                         QStringLiteral("select count(*) as outcallnum from S_TelRecord"
                                        " where (userDefField2 = ? or userDefField2 = ?)"
                                        " and userDefField10 >= ? and userDefField10 <= ?"),
                         QVariantList{QStringLiteral("手机去电"), QStringLiteral("座机去电")} + bounds(today),
                         "outcallnum");
    return c;
}

// ---------------------------------------------------------------------------------------------

QString DashboardCounters::periodText(Subject subject, Span span, int n)
{
    // Indexed by enum value, so both arrays must keep the order of Span and Subject. Week is 1 and
    // NewCustomers is 0, which with n = 5 gives 本周新增客户（5）.
    static const char* const spans[] = {"今天", "本周", "本月"};
    static const char* const subjects[] = {"新增客户", "交流记录", "已发短信"};
    return QString::fromUtf8(spans[int(span)]) + QString::fromUtf8(subjects[int(subject)]) + QStringLiteral("（")
         + QString::number(n) + QStringLiteral("）");
}

QString DashboardCounters::totalCaption() { return QStringLiteral("到目前总共："); }
QString DashboardCounters::totalCustomersText(int n) { return QStringLiteral("客户：%1 人").arg(n); }
QString DashboardCounters::totalContactRecordsText(int n) { return QStringLiteral("交流：%1 次").arg(n); }
QString DashboardCounters::totalSentSmsText(int n) { return QStringLiteral("发送短信：%1 条").arg(n); }
QString DashboardCounters::todayIncomingText(int n) { return QStringLiteral("今日来电(%1)").arg(n); }
QString DashboardCounters::todayOutgoingText(int n) { return QStringLiteral("今日去电(%1)").arg(n); }
