// The main window's running counts on a real database: the period bounds (Monday to Sunday,
// whole days, whole months), the contact records that are no contact, the call directions,
// the label texts and a failing statement.
#include "app/DashboardCounters.h"
#include "data/SqlError.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using testsupport::ProgramFolder;
using Subject = DashboardCounters::Subject;
using Span = DashboardCounters::Span;
using Period = DashboardCounters::Period;

// The test tables carry these enums in QVariants, which needs them known to the meta-type system.
// The macro has to stand outside any namespace, and before the first use.
Q_DECLARE_METATYPE(DashboardCounters::Subject)
Q_DECLARE_METATYPE(DashboardCounters::Span)

// Readable failures.
char* toString(const DashboardCounters::PeriodCounts& c)
{
    // QCOMPARE prints this text when values differ and releases it with delete[], so it must come
    // from qstrdup. The overloads stay out of the unnamed namespace below, where the lookup by
    // argument type would not find them.
    return qstrdup(QStringLiteral("today %1, week %2, month %3").arg(c.today).arg(c.week).arg(c.month).toUtf8());
}
char* toString(const DashboardCounters::Period& p)
{
    return qstrdup((p.first.toString(Qt::ISODate) + QStringLiteral(" to ") + p.last.toString(Qt::ISODate)).toUtf8());
}

namespace {
// Runs one statement on the open data module with the values bound in order. It needs init() to
// have opened the module.
void exec(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    // A failing prepare shows up here as well. QFAIL marks the test as failed but returns from
    // this helper only; the caller goes on.
    if (!q.exec())
        QFAIL(qPrintable(q.lastError().text()));
}

// One row of the subject's table stamped with that stored text.
void addRow(Subject subject, const QString& stamp, const QString& recNo = QStringLiteral("0000001"))
{
    // Each subject has its own table and its own date column: curDate, recTime or CurTime. The
    // stamp goes in as text exactly as given, so a test can hit the first or last second of a
    // period; a null string gives a row without a date.
    switch (subject) {
    case Subject::NewCustomers:
        exec("insert into S_CustomInfo (CustomName, curDate) values (?, ?)", {"张三", stamp});
        break;
    case Subject::ContactRecords:
        // recNo matters for this subject alone; the default is an ordinary number, so the record
        // counts as a contact.
        exec("insert into S_CustomHistory (customId, recNo, recTime) values (1, ?, ?)", {recNo, stamp});
        break;
    case Subject::SentSms:
        exec("insert into S_SmsLog (isOk, MobileNo, CurTime) values ('是', '13800000000', ?)", {stamp});
        break;
    }
}

// The kind of call goes into userDefField2 and its start into userDefField10. Both are QVariants
// so that a row can also leave them NULL.
void addCall(const QVariant& kind, const QVariant& start)
{
    exec("insert into S_TelRecord (CustomId, userDefField1, userDefField2, userDefField10) values (1, '13800000000', ?, ?)",
         {kind, start});
}

// The clock stands still at 10:00 of that day until it is set again or cleanup() resets it, so no
// test depends on the real date or runs over midnight.
void setToday(const QDate& day) { Clock::setFixed(QDateTime(day, QTime(10, 0))); }

// Its week, 14 to 20 December, lies wholly inside the month. Cases where week and month overlap
// only in part set another day.
const QDate kWednesday(2026, 12, 16);
} // namespace

class TestDashboardCounters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void periods_data();
    void periods();
    void periodsFollowTheClock();
    void periodCounts_data();
    void periodCounts();
    void remindersAndMemosAreNoContact();
    void totals_data();
    void totals();
    void todayCalls_data();
    void todayCalls();
    void emptyDatabase();
    void periodTexts_data();
    void periodTexts();
    void failedStatementThrows_data();
    void failedStatementThrows();

private:
    std::unique_ptr<ProgramFolder> m_folder;
};

void TestDashboardCounters::init()
{
    // Runs before every data row, so each one starts with an empty database and counts only what
    // it adds itself.
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    setToday(kWednesday);
}

void TestDashboardCounters::cleanup()
{
    // Without this the fixed day would still hold for whatever runs next in the same process.
    Clock::reset();
    m_folder.reset();
}

void TestDashboardCounters::periods_data()
{
    QTest::addColumn<Span>("span");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::newRow("today") << Span::Today << kWednesday << kWednesday << kWednesday;
    // The same week is asked for from its middle, its Monday and its Sunday. The last one would
    // fail if the week began on Sunday: 20 December would then open the next week.
    QTest::newRow("week of a Wednesday") << Span::Week << kWednesday << QDate(2026, 12, 14) << QDate(2026, 12, 20);
    QTest::newRow("week of its Monday") << Span::Week << QDate(2026, 12, 14) << QDate(2026, 12, 14) << QDate(2026, 12, 20);
    QTest::newRow("week of its Sunday") << Span::Week << QDate(2026, 12, 20) << QDate(2026, 12, 14) << QDate(2026, 12, 20);
    // 1 January 2027 is a Friday, so its Monday is four days back, in the old year.
    QTest::newRow("week across the year") << Span::Week << QDate(2027, 1, 1) << QDate(2026, 12, 28) << QDate(2027, 1, 3);
    QTest::newRow("month of 31 days") << Span::Month << kWednesday << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    // 2028 is a leap year, so the month ends on the 29th; in 2027 it ends on the 28th, and that
    // row asks from the last day itself.
    QTest::newRow("February, leap year") << Span::Month << QDate(2028, 2, 10) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
    QTest::newRow("February") << Span::Month << QDate(2027, 2, 28) << QDate(2027, 2, 1) << QDate(2027, 2, 28);
}

void TestDashboardCounters::periods()
{
    QFETCH(Span, span);
    QFETCH(QDate, day);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    // The parentheses around the braces keep the macro from taking the comma inside as the end of
    // an argument.
    QCOMPARE(Period::of(span, day), (Period{first, last}));
}

void TestDashboardCounters::periodsFollowTheClock()
{
    QCOMPARE(Period::today(), (Period{kWednesday, kWednesday}));
    const Period week = Period::thisWeek();
    // The limits are texts in the same form as the stored stamps. Both belong to the period, so
    // the end must be 23:59:59 and not the next midnight.
    QCOMPARE(week.sqlBegin(), QString("2026-12-14 00:00:00"));
    QCOMPARE(week.sqlEnd(), QString("2026-12-20 23:59:59"));
    // Moving the clock must change the answer of the next call; a day remembered from the first
    // call would still give December.
    setToday(QDate(2027, 1, 1));
    QCOMPARE(Period::thisMonth(), (Period{QDate(2027, 1, 1), QDate(2027, 1, 31)}));
}

void TestDashboardCounters::periodCounts_data()
{
    QTest::addColumn<Subject>("subject");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("stamps");
    // The expected numbers stand in the order month, week, day, here and in Case. PeriodCounts
    // lists them as today, week, month, so take care when adding a case.
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("day");

    struct Case {
        const char* name;
        QDate today;
        QStringList stamps;
        int month, week, day;
    };
    // Stamps sit in pairs just outside and just inside a limit. In the first case all four lie in
    // December, two lie within 14 to 20 December and none on the 16th: 4, 2, 0. With Sunday 3
    // January 2027 as today, 28 December counts for the week only, 3 January for all three and 4
    // January for the month only: 2, 2, 1.
    const Case cases[] = {
        {"Monday 0:00:00 to Sunday 23:59:59", kWednesday,
         {"2026-12-13 23:59:59", "2026-12-14 00:00:00", "2026-12-20 23:59:59", "2026-12-21 00:00:00"}, 4, 2, 0},
        {"the whole of today", kWednesday,
         {"2026-12-15 23:59:59", "2026-12-16 00:00:00", "2026-12-16 23:59:59", "2026-12-17 00:00:00"}, 4, 4, 2},
        {"first to last of the month", kWednesday,
         {"2026-11-30 23:59:59", "2026-12-01 00:00:00", "2026-12-31 23:59:59", "2027-01-01 00:00:00"}, 2, 0, 0},
        {"same day of another year", kWednesday, {"2025-12-16 10:00:00", "2027-12-16 00:00:00"}, 0, 0, 0},
        {"month begins mid-week: the week has last month's days", QDate(2027, 1, 1),
         {"2026-12-27 23:59:59", "2026-12-28 00:00:00", "2026-12-31 23:59:59"}, 0, 2, 0},
        {"today a Sunday", QDate(2027, 1, 3),
         {"2026-12-28 00:00:00", "2027-01-03 23:59:59", "2027-01-04 00:00:00"}, 2, 2, 1},
        {"today a Monday", QDate(2026, 12, 14), {"2026-12-13 23:59:59", "2026-12-14 00:00:00"}, 2, 1, 1},
        {"nothing", kWednesday, {}, 0, 0, 0},
    };
    const std::pair<Subject, const char*> subjects[] = {
        {Subject::NewCustomers, "customers"}, {Subject::ContactRecords, "contacts"}, {Subject::SentSms, "sms"}};
    // Every case runs for each subject, 24 rows in all, since each subject is counted from another
    // table and date column. The row is named after both.
    for (const auto& [subject, subjectName] : subjects)
        for (const Case& c : cases)
            QTest::addRow("%s: %s", subjectName, c.name) << subject << c.today << c.stamps << c.month << c.week << c.day;
}

void TestDashboardCounters::periodCounts()
{
    QFETCH(Subject, subject);
    QFETCH(QDate, today);
    QFETCH(QStringList, stamps);
    QFETCH(int, month);
    QFETCH(int, week);
    QFETCH(int, day);
    for (const QString& stamp : stamps)
        addRow(subject, stamp);
    addRow(subject, QString());   // a row without a date is in no period
    // Replaces the Wednesday set by init(). It has to come before count(), which takes its periods
    // from the clock.
    setToday(today);
    const DashboardCounters counters(DM_ADOConn->ADOConn());
    // Here the order turns round: day first, month last.
    const DashboardCounters::PeriodCounts expected{day, week, month};
    QCOMPARE(counters.count(subject), expected);
    // of() must pick the same number out of the result that the struct comparison has just
    // checked.
    QCOMPARE(counters.count(subject).of(Span::Week), week);
}

void TestDashboardCounters::remindersAndMemosAreNoContact()
{
    // Two of the five are contacts. "NOTICE" in capitals is left out as well, so the comparison
    // ignores case. All five are stamped today, which makes day, week and month equal.
    for (const char* recNo : {"0000001", "notice", "remark", "0000002", "NOTICE"})
        addRow(Subject::ContactRecords, "2026-12-16 00:00:00", recNo);
    const DashboardCounters counters(DM_ADOConn->ADOConn());
    QCOMPARE(counters.contactRecords(), (DashboardCounters::PeriodCounts{2, 2, 2}));
    // The total has no such exception and counts all five records.
    QCOMPARE(counters.totals().contactRecords, 5);
}

void TestDashboardCounters::totals_data()
{
    QTest::addColumn<int>("customers");
    QTest::addColumn<QStringList>("recNos");
    QTest::addColumn<int>("sms");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("empty") << 0 << QStringList() << 0 << QStringList{"客户：0 人", "交流：0 次", "发送短信：0 条"};
    QTest::newRow("any date, reminders and memos included")
        << 3 << QStringList{"0000001", "notice", "remark", "0000002"} << 2
        << QStringList{"客户：3 人", "交流：4 次", "发送短信：2 条"};
}

void TestDashboardCounters::totals()
{
    QFETCH(int, customers);
    QFETCH(QStringList, recNos);
    QFETCH(int, sms);
    QFETCH(QStringList, texts);
    // The stamps are dealt out in turn, so four records get 2001, none, 2026 and 2001 again. The
    // totals must count them all, whatever the date and even without one.
    const QStringList stamps{"2001-01-01 00:00:00", QString(), "2026-12-16 12:00:00"};
    for (int i = 0; i < customers; ++i)
        addRow(Subject::NewCustomers, stamps.at(i % stamps.size()));
    for (int i = 0; i < recNos.size(); ++i)
        addRow(Subject::ContactRecords, stamps.at(i % stamps.size()), recNos.at(i));
    for (int i = 0; i < sms; ++i)
        addRow(Subject::SentSms, stamps.at(i % stamps.size()));
    const DashboardCounters::Totals t = DashboardCounters(DM_ADOConn->ADOConn()).totals();
    // Comparing the finished texts checks the number and the wording in one go, and three numbers
    // in the wrong order would show up too.
    QCOMPARE(QStringList({DashboardCounters::totalCustomersText(t.customers),
                          DashboardCounters::totalContactRecordsText(t.contactRecords),
                          DashboardCounters::totalSentSmsText(t.sentSms)}),
             texts);
}

void TestDashboardCounters::todayCalls_data()
{
    QTest::addColumn<QVariant>("kind");
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<int>("incoming");
    QTest::addColumn<int>("outgoing");
    // A null value that still has the type QString; bound to the insert it leaves the column NULL.
    const QVariant noText(QMetaType::fromType<QString>());
    QTest::newRow("landline in, at midnight") << QVariant("座机来电") << QVariant("2026-12-16 00:00:00") << 1 << 0;
    QTest::newRow("mobile in") << QVariant("手机来电") << QVariant("2026-12-16 10:00:00") << 1 << 0;
    // A missed call counts as incoming, and 23:59:59 still belongs to today.
    QTest::newRow("missed mobile in, last second") << QVariant("未接手机来电") << QVariant("2026-12-16 23:59:59") << 1 << 0;
    QTest::newRow("mobile out") << QVariant("手机去电") << QVariant("2026-12-16 09:00:00") << 0 << 1;
    QTest::newRow("landline out") << QVariant("座机去电") << QVariant("2026-12-16 09:00:00") << 0 << 1;
    QTest::newRow("in, yesterday") << QVariant("手机来电") << QVariant("2026-12-15 23:59:59") << 0 << 0;
    QTest::newRow("out, tomorrow") << QVariant("手机去电") << QVariant("2026-12-17 00:00:00") << 0 << 0;
    QTest::newRow("out, same day last year") << QVariant("座机去电") << QVariant("2025-12-16 09:00:00") << 0 << 0;
    // 去电 is the ending of both outgoing kinds, but alone it is neither of them and must not count.
    QTest::newRow("out is matched whole") << QVariant("去电") << QVariant("2026-12-16 09:00:00") << 0 << 0;
    QTest::newRow("no kind") << noText << QVariant("2026-12-16 09:00:00") << 0 << 0;
    QTest::newRow("no start") << QVariant("手机来电") << noText << 0 << 0;
}

void TestDashboardCounters::todayCalls()
{
    QFETCH(QVariant, kind);
    QFETCH(QVariant, start);
    QFETCH(int, incoming);
    QFETCH(int, outgoing);
    // One call per row, with both directions checked, so a call that counted on both sides or on
    // the wrong one would fail.
    addCall(kind, start);
    const DashboardCounters::TodayCalls calls = DashboardCounters(DM_ADOConn->ADOConn()).todayCalls();
    QCOMPARE(calls.incoming, incoming);
    QCOMPARE(calls.outgoing, outgoing);
}

void TestDashboardCounters::emptyDatabase()
{
    const DashboardCounters counters(DM_ADOConn->ADOConn());
    // No rows must give zeros and not an error or a leftover value.
    for (Subject subject : {Subject::NewCustomers, Subject::ContactRecords, Subject::SentSms})
        QCOMPARE(counters.count(subject), DashboardCounters::PeriodCounts{});
    const DashboardCounters::TodayCalls calls = counters.todayCalls();
    // The call texts use plain brackets, while the period texts in periodTexts_data() use the
    // full-width ones. The comparison is exact, so the two are not interchangeable.
    QCOMPARE(DashboardCounters::todayIncomingText(calls.incoming), QString("今日来电(0)"));
    QCOMPARE(DashboardCounters::todayOutgoingText(calls.outgoing), QString("今日去电(0)"));
    QCOMPARE(DashboardCounters::totalCaption(), QString("到目前总共："));
}

void TestDashboardCounters::periodTexts_data()
{
    QTest::addColumn<Subject>("subject");
    QTest::addColumn<Span>("span");
    QTest::addColumn<QString>("text");
    // The span chooses the first word, 本月, 本周 or 今天, and the subject the rest. All nine pairs are
    // listed, because a mix-up in one of them would not show in the others.
    QTest::newRow("customers, month") << Subject::NewCustomers << Span::Month << "本月新增客户（12）";
    QTest::newRow("customers, week") << Subject::NewCustomers << Span::Week << "本周新增客户（12）";
    QTest::newRow("customers, today") << Subject::NewCustomers << Span::Today << "今天新增客户（12）";
    QTest::newRow("contacts, month") << Subject::ContactRecords << Span::Month << "本月交流记录（12）";
    QTest::newRow("contacts, week") << Subject::ContactRecords << Span::Week << "本周交流记录（12）";
    QTest::newRow("contacts, today") << Subject::ContactRecords << Span::Today << "今天交流记录（12）";
    QTest::newRow("sms, month") << Subject::SentSms << Span::Month << "本月已发短信（12）";
    QTest::newRow("sms, week") << Subject::SentSms << Span::Week << "本周已发短信（12）";
    QTest::newRow("sms, today") << Subject::SentSms << Span::Today << "今天已发短信（12）";
}

void TestDashboardCounters::periodTexts()
{
    QFETCH(Subject, subject);
    QFETCH(Span, span);
    QFETCH(QString, text);
    // The number is handed in directly, so this test adds no rows and checks the wording alone.
    QCOMPARE(DashboardCounters::periodText(subject, span, 12), text);
}

void TestDashboardCounters::failedStatementThrows_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("customers") << "S_CustomInfo";
    QTest::newRow("contact records") << "S_CustomHistory";
    QTest::newRow("sent sms") << "S_SmsLog";
    QTest::newRow("calls") << "S_TelRecord";
}

void TestDashboardCounters::failedStatementThrows()
{
    QFETCH(QString, table);
    // With its table gone the next select has to fail. The database belongs to this row only, as
    // init() makes a new one for the next.
    exec("drop table " + table);
    const DashboardCounters counters(DM_ADOConn->ADOConn());
    // Calls the one method that reads the dropped table. The constructor above stands outside the
    // checks, so an exception from there would fail the test.
    auto run = [&] {
        if (table == "S_TelRecord")
            counters.todayCalls();
        else if (table == "S_CustomInfo")
            counters.newCustomers();
        else if (table == "S_CustomHistory")
            counters.contactRecords();
        else
            counters.sentSms();
    };
    QVERIFY_THROWS_EXCEPTION(SqlError, run());
    // totals() covers customers, contact records and messages but no calls, so a missing
    // S_TelRecord does not concern it.
    if (table != "S_TelRecord")
        QVERIFY_THROWS_EXCEPTION(SqlError, counters.totals());
    // The macro above does not hand over the exception, so the call is repeated to read its text.
    // A run without an exception would already have failed there.
    try {
        run();
    } catch (const SqlError& e) {
        // "no such table" is SQLite's own wording. Finding it shows that the cause from the
        // database reaches the caller and is not replaced by a general message.
        QVERIFY2(e.text().contains("no such table", Qt::CaseInsensitive), qPrintable(e.text()));
    }
}

MOCHEL_TEST(TestDashboardCounters);
#include "TestDashboardCounters.moc"
