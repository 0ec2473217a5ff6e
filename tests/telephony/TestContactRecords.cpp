// The rules and the store of the contact records: numbering, quick dates and the bar, the typed
// next time, the follow-up day warnings, and the delete of several records with their reminders.
#include "HistoryRig.h"
#include "customers/CustomerRemoval.h"
#include "support/TestRegistry.h"
#include "telephony/ContactHistoryStore.h"
#include "telephony/ContactRecordRules.h"

#include <QTest>

using historytest::HistoryRig;
using historytest::at;

// Checks the pure rules in ContactRecordRules with plain values, and the numbering and the delete
// against a database through the DM_ADOConn connection. init() starts a new HistoryRig and
// cleanup() drops it around every test function and every data row, so no row sees the records of
// another. The rule tests follow a next time from a quick button or typed text through
// parseNextTime to the bar or the stored form. The delete test compares the tables with the events
// the reminder engine holds in memory.
class TestContactRecords : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_rig.emplace().start()); }
    void cleanup() { m_rig.reset(); }

    void numbering_data();
    void numbering();
    void quickDatesAndBar_data();
    void quickDatesAndBar();
    void typedNextTime_data();
    void typedNextTime();
    void warnings_data();
    void warnings();
    void deleteIsOneTransaction();

private:
    // Optional so that the rig can be built and torn down per row. It holds a value only between
    // init() and cleanup().
    std::optional<HistoryRig> m_rig;
};

void TestContactRecords::numbering_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("next");
    QTest::newRow("empty table") << QStringList{} << "0000001";
    // The highest number counts, not the last one stored or the count of rows: 41 + 1 gives
    // 0000042.
    QTest::newRow("after 0000041") << QStringList{"0000007", "0000041", "0000012"} << "0000042";
    QTest::newRow("notices and memos never count") << QStringList{"0000003", "notice", "remark"} << "0000004";
    // Taken as a plain number it would be the highest, and the next would be 200801011235.
    QTest::newRow("a twelve-character number is passed over") << QStringList{"0000005", "200801011234"} << "0000006";
    QTest::newRow("not a number counts as 0") << QStringList{"abc"} << "0000001";
}

// The older twelve-character numbers stay as the lists show them.
void TestContactRecords::numbering()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, next);
    const qint64 customer = HistoryRig::addCustomer("张三");
    for (const QString& n : stored)
        HistoryRig::addHistory(customer, n, "2024-01-01 00:00:00");
    // value_or makes a failed query show as a wrong number instead of reading an empty optional.
    QCOMPARE(ContactHistoryStore(DM_ADOConn->ADOConn()).nextRecNo().value_or("failed"), next);
    QStringList after;
    QSqlQuery q(DM_ADOConn->ADOConn());
    // Reads the numbers back by id to show that asking for the next number changes no stored one.
    QVERIFY(q.exec("select recNo from S_CustomHistory order by CHistoryID"));
    while (q.next())
        after << q.value(0).toString();
    QCOMPARE(after, stored);
}

void TestContactRecords::quickDatesAndBar_data()
{
    QTest::addColumn<QDate>("recorded");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("nextText");
    // A month is 30 days here and not a calendar month: 1 March + 30 is 31 March, where a calendar
    // month would give 1 April.
    QTest::newRow("1月 from 2024-03-01") << QDate(2024, 3, 1) << 3 << "2024-3-31 09:00:00";
    // 2024 has a 29 February, so the three days are 29 February, 1 March and 2 March.
    QTest::newRow("3天 over a month end") << QDate(2024, 2, 28) << 0 << "2024-3-2 09:00:00";
    // 365 days fall one day short of the same date, because 29 February 2024 lies between.
    QTest::newRow("1年 over a leap day") << QDate(2024, 2, 1) << 7 << "2025-1-31 09:00:00";
}

void TestContactRecords::quickDatesAndBar()
{
    QFETCH(QDate, recorded);
    QFETCH(int, button);
    QFETCH(QString, nextText);
    QCOMPARE(ContactRecordRules::quickNextText(recorded, button), nextText);
    // Feeds the button's own text back through the parser, so that the date it makes must lead to
    // the same button and bar position again.
    const auto next = ContactRecordRules::parseNextTime(nextText);
    QVERIFY(next);
    const auto shown = ContactRecordRules::interval(recorded, *next);
    QCOMPARE(shown.checkedButton, button);
    QCOMPARE(shown.position, ContactRecordRules::quickDays(button));
    QCOMPARE(shown.maximum, 365);
    // Past a year the bar grows to the days; before the record date it stays empty.
    const auto far = ContactRecordRules::interval(QDate(2024, 3, 1), at("2025-04-04 09:00:00"));
    // 1 March 2024 to 1 March 2025 is 365 days, and 34 more reach 4 April: 399, which is no
    // button's distance. One day later the maximum is 400.
    QCOMPARE(far.checkedButton, -1);
    QCOMPARE(far.maximum, 399);
    QCOMPARE(ContactRecordRules::interval(QDate(2024, 3, 1), at("2025-04-05 09:00:00")).maximum, 400);
    // 20 February is ten days before the record date. The position is held at 0 rather than -10,
    // and the maximum is 30 instead of 365.
    const auto before = ContactRecordRules::interval(QDate(2024, 3, 1), at("2024-02-20 09:00:00"));
    QCOMPARE(before.checkedButton, -1);
    QCOMPARE(before.maximum, 30);
    QCOMPARE(before.position, 0);
}

void TestContactRecords::typedNextTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // empty: not a time
    QTest::newRow("date alone") << "2024-5-6" << "2024-05-06 09:00:00";
    QTest::newRow("at 00:00") << "2024-05-06 0:00" << "2024-05-06 09:00:00";
    // The whole first minute of the day counts as no time given, so the 30 seconds are lost too.
    QTest::newRow("at 00:00:30") << "2024-05-06 00:00:30" << "2024-05-06 09:00:00";
    QTest::newRow("a time kept") << "2024/5/6 14:30" << "2024-05-06 14:30:00";
    // An impossible day is refused, not rolled over to 1 March.
    QTest::newRow("no such day") << "2024-2-30" << "";
    QTest::newRow("words") << "下周一" << "";
}

void TestContactRecords::typedNextTime()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const auto parsed = ContactRecordRules::parseNextTime(typed);
    // An empty expected value means the parse must fail; the guard below then keeps the empty
    // optional from being read.
    QCOMPARE(parsed.has_value(), !stored.isEmpty());
    if (parsed)
        QCOMPARE(sqlDateTime(ContactRecordRules::withDefaultHour(*parsed)), stored);
}

void TestContactRecords::warnings_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("due");
    QTest::addColumn<int>("num");
    QTest::addColumn<bool>("sat");
    QTest::addColumn<bool>("sun");
    QTest::addColumn<QStringList>("shown");
    const QDate friday(2024, 3, 8), saturday(2024, 3, 9), sunday(2024, 3, 10);
    // The warning comes as soon as the count equals the limit: 2 due with a limit of 2.
    QTest::newRow("NUM reached") << friday << 2 << 2 << false << false
                                 << QStringList{"2024-03-08已经有提醒2条，超过了您设置的数量： 2"};
    QTest::newRow("NUM not reached") << friday << 1 << 2 << false << false << QStringList{};
    // A limit of 0 switches the check off; otherwise 9 due would be over it.
    QTest::newRow("NUM off") << friday << 9 << 0 << false << false << QStringList{};
    // The Saturday text quotes what the user typed, while the count and Sunday texts format the
    // day themselves.
    QTest::newRow("Saturday as typed") << saturday << 0 << 0 << true << true << QStringList{"2024-3-9 9:00是星期六。"};
    // Both warnings appear, the count first. The Saturday flag is set too but has no effect on a
    // Sunday.
    QTest::newRow("Sunday with NUM on") << sunday << 3 << 2 << true << true
                                        << QStringList{"2024-03-10已经有提醒3条，超过了您设置的数量： 2",
                                                       "2024-03-10是星期日。"};
    QTest::newRow("Sunday not asked") << sunday << 0 << 0 << true << false << QStringList{};
}

void TestContactRecords::warnings()
{
    QFETCH(QDate, day);
    QFETCH(int, due);
    QFETCH(int, num);
    QFETCH(bool, sat);
    QFETCH(bool, sun);
    QFETCH(QStringList, shown);
    // The typed text is the same for every row, so a Sunday warning built from it would name the
    // 9th instead of the 10th.
    QCOMPARE(ContactRecordRules::warnings(day, "2024-3-9 9:00", due, num, sat, sun), shown);
}

// Three records go with their follow-ups; a failure on the way keeps every row and reminder.
void TestContactRecords::deleteIsOneTransaction()
{
    const qint64 customer = HistoryRig::addCustomer("张三");
    QVector<qint64> ids;
    ReminderEngine* engine = m_rig->schedule->engine();
    for (int i = 0; i < 4; ++i) {
        ids << HistoryRig::addHistory(customer, QStringLiteral("000000%1").arg(i + 1), "2024-01-01 00:00:00");
        // Gives each record one follow-up, tied to it by the record id passed as text.
        QVERIFY(engine->DoMyEvent("1", QString::number(ids.last()), "回访", "", "", at("2024-03-15 09:00:00"),
                                  at("2024-03-15 09:30:00"), true, 0));
    }
    CustomerRemoval removal(DM_ADOConn->ADOConn(), engine);
    // Makes the database refuse the last of the three records asked for. If they go one by one in
    // that order, two are already deleted by then and must come back.
    QVERIFY(historytest::exec("create trigger refuse before delete on S_CustomHistory when old.recNo = '0000003' "
                              "begin select raise(abort, 'refused'); end"));
    QVERIFY(!removal.removeContactRecords({ids[0], ids[1], ids[2]}).isEmpty());
    for (qint64 id : ids)
        QCOMPARE(HistoryRig::followUps(id), 1);
    QCOMPARE(historytest::scalar("select count(*) from S_CustomHistory").toInt(), 4);
    // The engine's own list must keep its events as well, or reminders would stop although their
    // rows are still stored.
    QCOMPARE(engine->loadedEvents().size(), 4);

    QVERIFY(historytest::exec("drop trigger refuse"));
    // The same object succeeds once the trigger is gone, so the failed attempt leaves it and the
    // connection usable.
    QCOMPARE(removal.removeContactRecords({ids[0], ids[1], ids[2]}), QString());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(HistoryRig::followUps(ids[i]), i == 3 ? 1 : 0);
    // group_concat joins all remaining numbers, so this equals 0000004 only if the fourth record
    // alone is left.
    QCOMPARE(historytest::scalar("select group_concat(recNo) from S_CustomHistory").toString(), QString("0000004"));
}

MOCHEL_TEST(TestContactRecords);
#include "TestContactRecords.moc"
