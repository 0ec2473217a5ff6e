#pragma once
// The running counts the main window shows: new customers, contact records and sent SMS of
// today, this week and this month; the three totals; today's incoming and outgoing calls. Also
// the texts of their labels and the periods that a click on a count presets in its list.
//
// A failed statement throws SqlError (with the database's text) before any result is handed
// back, so a caller that sets its labels from the result keeps their previous texts. Qt does not
// carry exceptions through its event loop: a caller on an event path catches SqlError and shows it.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

class DashboardCounters {
public:
    enum class Span { Today, Week, Month };
    enum class Subject { NewCustomers, ContactRecords, SentSms };

    // Whole days: from the first at 00:00:00 to the last at 23:59:59. Weeks run Monday to Sunday.
    struct Period {
        QDate first;
        QDate last;

        static Period of(Span span, const QDate& day);
        static Period of(Span span);           // around Clock::today()
        static Period today() { return of(Span::Today); }
        static Period thisWeek() { return of(Span::Week); }
        static Period thisMonth() { return of(Span::Month); }

        QString sqlBegin() const;              // bound values for "column >= ? and column <= ?"
        QString sqlEnd() const;
        bool operator==(const Period&) const = default;
    };

    struct PeriodCounts {
        int today = 0;
        int week = 0;
        int month = 0;
        int of(Span span) const;
        bool operator==(const PeriodCounts&) const = default;
    };
    struct Totals {
        int customers = 0;
        int contactRecords = 0;   // special reminders and memos included
        int sentSms = 0;
    };
    struct TodayCalls {
        int incoming = 0;         // every kind containing "来电", missed calls too
        int outgoing = 0;         // "手机去电" and "座机去电"
    };

    explicit DashboardCounters(const QSqlDatabase& db);

    // Month, week and today, in that order; today is counted only when the week has any, since
    // today lies inside the week. Contact records leave out special reminders and memos.
    PeriodCounts count(Subject subject) const;
    PeriodCounts newCustomers() const { return count(Subject::NewCustomers); }
    PeriodCounts contactRecords() const { return count(Subject::ContactRecords); }
    PeriodCounts sentSms() const { return count(Subject::SentSms); }
    Totals totals() const;
    TodayCalls todayCalls() const;

    // Label texts: the dashboard closes with a full-width bracket, the call counters with an ASCII one.
    static QString periodText(Subject subject, Span span, int n);   // "本周新增客户（n）", ...
    static QString totalCaption();                                  // "到目前总共："
    static QString totalCustomersText(int n);                       // "客户：n 人"
    static QString totalContactRecordsText(int n);                  // "交流：n 次"
    static QString totalSentSmsText(int n);                         // "发送短信：n 条"
    static QString todayIncomingText(int n);                        // "今日来电(n)"
    static QString todayOutgoingText(int n);                        // "今日去电(n)"

private:
    QSqlDatabase m_db;
};
