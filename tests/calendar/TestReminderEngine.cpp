// The planner store and reminder engine on a real database: what DoMyEvent writes for each
// kind, how it fails without losing the earlier reminder, the alarm with its gates, clearing
// and snoozing reminders that no view has loaded, and the deferred reload of a batch.
#include "calendar/ReminderEngine.h"
#include "calendar/ReminderRules.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using testsupport::ProgramFolder;

namespace {
// The format is the one the table stores as text, so a parsed value and a stored one can be
// compared after formatting. Text that does not fit it gives an invalid QDateTime without any
// message.
QDateTime at(const char* text) { return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Asks the data module at every call, so it may be used only between openDataModule() in init()
// and the end of cleanup(). The handle shares the engine's connection, which is why the tests can
// see rows of a transaction that is not committed yet.
QSqlDatabase db() { return DM_ADOConn->ADOConn(); }

// Gives the outcome back instead of checking it; callers wrap it in QVERIFY so that a broken
// statement stops the test there.
bool exec(const QString& sql)
{
    QSqlQuery q(db());
    return q.exec(sql);
}

// A failed query and an empty result both end as an invalid QVariant, which toInt() turns into 0.
// An expected value other than 0 therefore also proves that the query ran.
QVariant scalar(const QString& sql)
{
    QSqlQuery q(db());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// The stored row as text, column by column.
QVariantMap row(const QString& where)
{
    QSqlQuery q(db());
    QVariantMap out;
    // The condition is pasted in as SQL and the first match wins, so callers name a condition that
    // fits one row. No match or an error leaves the map empty, and value() on it then reads as 0
    // or as empty text.
    if (!q.exec(QStringLiteral("SELECT * FROM Events WHERE ") + where) || !q.next())
        return out;
    for (int i = 0; i < q.record().count(); ++i)
        out.insert(q.record().fieldName(i), q.value(i));
    return out;
}

// Without a condition it counts the whole table, since 1 = 1 holds for each row.
int count(const QString& where = QStringLiteral("1 = 1"))
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM Events WHERE ") + where).toInt();
}

// A planner event written straight into the table, as the planner's own dialog leaves them.
void insertEvent(int id, const char* start, const char* end, int repeat = 0, const char* rangeEnd = "1899-12-30 00:00:00",
                 int advance = 15, int unit = 0, const char* kind = "")
{
    // Going around the engine means that neither its loaded events nor the id counter in RecordIDS
    // hears of the row. Tests that look at loaded events call reload() first, while tick() finds
    // the row in the table by itself. The row is armed and not snoozed, the date in 1899 standing
    // for no snooze.
    QSqlQuery q(db());
    q.prepare(QStringLiteral("INSERT INTO Events (RecordID, StartTime, EndTime, ResourceID, Description, Category, "
                             "AllDayEvent, AlarmSet, AlarmAdvance, AlarmAdvanceType, SnoozeTime, RepeatCode, "
                             "RepeatRangeEnd, CustomInterval, UserField0, UserField1, UserField4) "
                             "VALUES (?, ?, ?, 1, ?, 0, 0, 1, ?, ?, '1899-12-30 00:00:00', ?, ?, 0, ?, '', '')"));
    // Bound by position: the nine values must stay in the order of the nine question marks.
    // Resource, category, flags, snooze time and custom interval are fixed in the statement and
    // take no value here.
    for (const QVariant& v : QVariantList{id, QLatin1String(start), QLatin1String(end),
                                          QStringLiteral("事件%1").arg(id), advance, unit, repeat,
                                          QLatin1String(rangeEnd), QLatin1String(kind)})
        q.addBindValue(v);
    // QVERIFY2 returns from this helper, not from the test that called it. The test is marked as
    // failed but runs on without the row.
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}
} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each of
// them and around each data row. Every case thus starts with a new program folder, database and
// engine at the same fixed time, and no case may count on rows left by another.
class TestReminderEngine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void seedsCountersFromIdsInUse();
    // A slot ending in _data is not a test: Qt calls it first to fill the table of rows for the
    // slot of the same name without the ending.
    void doMyEventKinds_data();
    void doMyEventKinds();
    void switchedOffRemovesOnly();
    void replacementKeepsOtherKinds();
    void refusedTimesKeepEarlier();
    void failedWriteKeepsEarlier();
    void insideCallersTransaction();
    void survivesReconnect();
    void dueAtTheBoundary();
    void gatesHoldBackUntilNextMinute_data();
    void gatesHoldBackUntilNextMinute();
    void overdueFromMonthsAgo();
    void clearEachRepeatCode_data();
    void clearEachRepeatCode();
    void clearPastRangeEndStaysDisarmed();
    void repeatedClearsKeepTheirDay_data();
    void repeatedClearsKeepTheirDay();
    void severalClearsAreOneWrite_data();
    void severalClearsAreOneWrite();
    void failedAlarmQuerySaidOnceAndRetried();
    void failedReloadAndPendingLookUp();
    void failedResourceLookUp();
    void snoozeUntil();
    void unknownIdChangesNothing();
    void pendingDropsGoneEvents();
    void viewsLoadTheirRange();
    void batchReloadsOnce();
    void replacementMatchesReload();

private:
    void tick();
    // Declared before the engine so that it is destroyed after it, should cleanup() not have run:
    // the engine works on the database in this folder.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ReminderEngine> m_engine;
    // Read through the lambda given to setHoldBack, so a test changes the gate by setting this
    // flag, without installing another function.
    bool m_holdBack = false;
};

void TestReminderEngine::init()
{
    // The clock is fixed before the engine exists, so that connecting already sees this time.
    // Expected loads, alarms and next dates in the tests count from noon of Friday, 10 May 2024.
    Clock::setFixed(at("2024-05-10 12:00:00"));
    m_folder = std::make_unique<ProgramFolder>(ProgramFolder::Standard | ProgramFolder::Database);
    // Must come before the first db(), which goes through the data module opened here.
    QVERIFY(m_folder->openDataModule());
    m_holdBack = false;
    m_engine = std::make_unique<ReminderEngine>(db());
    m_engine->setHoldBack([this] { return m_holdBack; });
    QVERIFY(m_engine->connectStore());
    // From here on alarms ring when a test calls tick(). A timer left running could add an alert
    // of its own as soon as events are processed and upset the counts.
    m_engine->alarmTimer()->stop();
}

void TestReminderEngine::cleanup()
{
    // The engine goes first because it holds the connection to the database that the folder takes
    // away.
    m_engine.reset();
    m_folder.reset();
    Clock::reset();
}

// One minute of the alarm by hand. The engine starts its timer again in its own tick(), so it is
// stopped again here; a test that wants to look at the timer calls m_engine->tick() directly.
void TestReminderEngine::tick()
{
    m_engine->tick();
    m_engine->alarmTimer()->stop();
}

void TestReminderEngine::seedsCountersFromIdsInUse()
{
    // connectStore() in init() ran on a database without events: it leaves a single counter row,
    // and the first event id to be given out is 1.
    QCOMPARE(scalar("SELECT COUNT(*) FROM RecordIDS").toInt(), 1);
    QCOMPARE(scalar("SELECT ResourceID FROM RecordIDS").toInt(), 1);
    QCOMPARE(m_engine->resourceId(), 1);
    QCOMPARE(m_engine->store().nextId("Events"), 1);

    // A database whose events came from elsewhere: counting starts after the largest id.
    m_engine.reset();
    // With the counter row gone and no engine alive, the next connectStore() has to work the
    // counters out from the tables. The largest RecordID is 40, so the next event gets 41;
    // resource 1 exists, so the next resource gets 2.
    QVERIFY(exec("DELETE FROM RecordIDS"));
    insertEvent(40, "2024-05-01 09:00:00", "2024-05-01 10:00:00");
    m_engine = std::make_unique<ReminderEngine>(db());
    QVERIFY(m_engine->connectStore());
    m_engine->alarmTimer()->stop();
    QCOMPARE(m_engine->store().nextId("Events"), 41);
    QCOMPARE(m_engine->store().nextId("resources"), 2);
    // The counter row keeps the id given out last, not the next free one, and nextId() writes it
    // at once.
    QCOMPARE(scalar("SELECT EventID FROM RecordIDS").toInt(), 41);
}

void TestReminderEngine::doMyEventKinds_data()
{
    // The values of each row below follow the order of these columns. From advance on they are the
    // expected result, the ones before are what DoMyEvent is given, except allDay, which is
    // expected too.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("hzDate");
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("preDays");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<int>("advance");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QString>("rangeEnd");
    // For kind 1 the time of day decides allDay: 14:30 gives a timed event, 00:00 in the next row
    // a whole-day one. The later kinds are whole-day at whatever time they begin.
    QTest::newRow("follow-up at 14:30") << "1" << "" << at("2024-05-12 14:30:00") << at("2024-05-12 15:00:00") << 0
                                        << false << 15 << 0 << 0 << "1899-12-30 00:00:00";
    QTest::newRow("follow-up at 00:00") << "1" << "" << at("2024-05-12 00:00:00") << at("2024-05-12 00:30:00") << 0
                                        << true << 15 << 0 << 0 << "1899-12-30 00:00:00";
    // Days ahead turn into an advance in unit 2, which is days: 3 gives advance 3, unit 2. With 0
    // days ahead the advance falls back to 15 in unit 0, minutes, as the lunar row shows.
    QTest::newRow("birthday, 3 days ahead") << "2" << "" << at("2024-06-01 00:01:00") << at("2024-06-01 00:30:00") << 3
                                            << true << 3 << 2 << 6 << "2054-12-30 00:00:00";
    // The caller has already turned the lunar date into 17 September 2024. DoMyEvent stores that
    // start as given and keeps the lunar text in UserField4, where clearing later finds it to work
    // out the next year.
    QTest::newRow("lunar birthday") << "2" << "1990-8-15" << at("2024-09-17 00:01:00") << at("2024-09-17 00:30:00") << 0
                                    << true << 15 << 0 << 6 << "2054-12-30 00:00:00";
    QTest::newRow("service end") << "3" << "" << at("2024-07-01 07:00:00") << at("2024-07-01 07:30:00") << 0 << true
                                 << 15 << 0 << 0 << "1899-12-30 00:00:00";
    QTest::newRow("notice once") << "4" << "" << at("2024-05-20 09:15:00") << at("2024-05-20 09:45:00") << 0 << true
                                 << 15 << 0 << 0 << "1899-12-30 00:00:00";
    // Kinds 2 and 5 repeat yearly, code 6, and so need a range end far ahead. The kinds that ring
    // once carry code 0 and the empty date of 1899.
    QTest::newRow("notice yearly, 2 days") << "5" << "" << at("2024-08-01 00:01:00") << at("2024-08-01 00:30:00") << 2
                                           << true << 2 << 2 << 6 << "2054-12-30 00:00:00";
}

void TestReminderEngine::doMyEventKinds()
{
    QFETCH(QString, kind);
    QFETCH(QString, hzDate);
    QFETCH(QDateTime, begin);
    QFETCH(QDateTime, end);
    QFETCH(int, preDays);
    QFETCH(bool, allDay);
    QFETCH(int, advance);
    QFETCH(int, unit);
    QFETCH(int, repeat);
    QFETCH(QString, rangeEnd);
    QVERIFY(m_engine->DoMyEvent(kind, "15", "描述", "备注", hzDate, begin, end, true, preDays));
    // UserField1 holds the key passed as the second argument; together with the kind in UserField0
    // it identifies a reminder when it is saved again.
    const QVariantMap r = row("UserField1 = '15'");
    QCOMPARE(r.value("RecordID").toInt(), 1);
    QCOMPARE(r.value("StartTime").toString(), begin.toString("yyyy-MM-dd HH:mm:ss"));
    QCOMPARE(r.value("EndTime").toString(), end.toString("yyyy-MM-dd HH:mm:ss"));
    QCOMPARE(r.value("ResourceID").toInt(), 1);
    QCOMPARE(r.value("Description").toString(), QStringLiteral("描述"));
    QCOMPARE(r.value("Notes").toString(), QStringLiteral("备注"));
    QCOMPARE(r.value("Category").toInt(), 0);
    QCOMPARE(r.value("UserField0").toString(), kind);
    QCOMPARE(r.value("UserField4").toString(), hzDate);
    QCOMPARE(r.value("AlarmSet").toInt(), 1);
    QCOMPARE(r.value("AllDayEvent").toInt() != 0, allDay);
    QCOMPARE(r.value("AlarmAdvance").toInt(), advance);
    QCOMPARE(r.value("AlarmAdvanceType").toInt(), unit);
    QCOMPARE(r.value("RepeatCode").toInt(), repeat);
    QCOMPARE(r.value("RepeatRangeEnd").toString(), rangeEnd);
    QCOMPARE(r.value("CustomInterval").toInt(), 0);
    QCOMPARE(r.value("SnoozeTime").toString(), QStringLiteral("1899-12-30 00:00:00"));
    QCOMPARE(scalar("SELECT EventID FROM RecordIDS").toInt(), 1);

    // The alarm rings from the advance before the start on.
    std::optional<PlannerEvent> stored;
    // The read can succeed and still find no event, so both the result and the optional are
    // checked before it is used.
    QVERIFY(m_engine->store().readEvent(1, stored) && stored);
    const PlannerEvent e = *stored;
    // Unit 2 counts days and unit 0 minutes: 3 days are 259200 seconds, 15 minutes are 900.
    const qint64 ahead = unit == 2 ? qint64(advance) * 86400 : qint64(advance) * 60;
    // The limit itself is not yet due. For the follow-up at 14:30 that means 14:15:00 is still
    // quiet and 14:15:01 rings.
    QVERIFY(!ReminderRules::isDue(e, begin.addSecs(-ahead)));
    QVERIFY(ReminderRules::isDue(e, begin.addSecs(-ahead + 1)));
}

void TestReminderEngine::switchedOffRemovesOnly()
{
    QVERIFY(m_engine->DoMyEvent("2", "15", "张三：生日快乐", "生日快乐！", "", at("2024-06-01 00:01:00"),
                                at("2024-06-01 00:30:00"), true, 0));
    // With the reminder switched off the times do not matter: start and end are equal here, which
    // is refused for a reminder that is on. The other description does not matter either, since
    // the old row is found by kind and key.
    QVERIFY(m_engine->DoMyEvent("2", "15", "张三：生日提醒", "生日快乐！", "", at("1900-01-01 00:00:00"),
                                at("1900-01-01 00:00:00"), false, 0));
    QCOMPARE(count(), 0);
    // Removing takes no new id, so the counter stays at the one used by the first call.
    QCOMPARE(scalar("SELECT EventID FROM RecordIDS").toInt(), 1);
}

void TestReminderEngine::replacementKeepsOtherKinds()
{
    // All calls share these times, so what tells the reminders apart below is kind and key alone.
    const QDateTime b = at("2024-06-01 00:01:00"), e = at("2024-06-01 00:30:00");
    QVERIFY(m_engine->DoMyEvent("2", "15", "生日", "", "", b, e, true, 0));
    QVERIFY(m_engine->DoMyEvent("4", "15", "特别提醒", "", "", b, e, true, 0));
    QCOMPARE(count("UserField1 = '15'"), 2);
    // Saving the special reminder again replaces it; the birthday of customer 15 stays.
    QVERIFY(m_engine->DoMyEvent("4", "15", "特别提醒2", "", "", b, e, true, 0));
    QCOMPARE(count("UserField0 = '2' AND UserField1 = '15'"), 1);
    QCOMPARE(count("UserField0 = '4' AND UserField1 = '15'"), 1);
    // A special reminder changed from once to yearly takes the old kind with it.
    QVERIFY(m_engine->DoMyEvent("5", "15", "特别提醒[每年公历提醒]", "", "", b, e, true, 0));
    QCOMPARE(count("UserField0 = '4'"), 0);
    QCOMPARE(count("UserField0 = '5' AND UserField1 = '15'"), 1);
    QCOMPARE(count("UserField0 = '2'"), 1);
    // A key that merely ends the same is another reminder.
    QVERIFY(m_engine->DoMyEvent("2", "115", "生日", "", "", b, e, true, 0));
    QCOMPARE(count("UserField0 = '2'"), 2);
}

void TestReminderEngine::refusedTimesKeepEarlier()
{
    QVERIFY(m_engine->DoMyEvent("1", "7", "回访", "", "", at("2024-05-12 14:30:00"), at("2024-05-12 15:00:00"), true, 0));
    // An end equal to the start is refused: an event needs some length. The refusal must leave the
    // earlier row as it was, because the caller has no copy of it to put back.
    QVERIFY(!m_engine->DoMyEvent("1", "7", "回访", "", "", at("2024-05-13 14:30:00"), at("2024-05-13 14:30:00"), true, 0));
    QVERIFY(!m_engine->lastError().isEmpty());
    QCOMPARE(count("UserField1 = '7'"), 1);
    QCOMPARE(row("UserField1 = '7'").value("StartTime").toString(), QStringLiteral("2024-05-12 14:30:00"));
}

void TestReminderEngine::failedWriteKeepsEarlier()
{
    QVERIFY(m_engine->DoMyEvent("2", "15", "生日", "", "", at("2024-06-01 00:01:00"), at("2024-06-01 00:30:00"), true, 0));
    m_engine->tick();   // nothing due yet; the pending list stays empty
    // The description is too long for its column: the insert fails after the old row was removed.
    QVERIFY(!m_engine->DoMyEvent("2", "15", QString(300, QChar('x')), "", "", at("2025-06-01 00:01:00"),
                                 at("2025-06-01 00:30:00"), true, 0));
    QVERIFY(!m_engine->lastError().isEmpty());
    QCOMPARE(count("UserField1 = '15'"), 1);
    QCOMPARE(row("UserField1 = '15'").value("StartTime").toString(), QStringLiteral("2024-06-01 00:01:00"));
    // The id drawn for the failed insert is taken back together with the removal of the old row,
    // so the counter again says 1 and the next successful call gets 2 without a gap.
    QCOMPARE(scalar("SELECT EventID FROM RecordIDS").toInt(), 1);
    // The next call works again.
    QVERIFY(m_engine->DoMyEvent("2", "15", "生日", "", "", at("2025-06-01 00:01:00"), at("2025-06-01 00:30:00"), true, 0));
    QCOMPARE(row("UserField1 = '15'").value("RecordID").toInt(), 2);
}

void TestReminderEngine::insideCallersTransaction()
{
    const QDateTime b = at("2024-06-01 00:01:00"), e = at("2024-06-01 00:30:00");
    QVERIFY(m_engine->DoMyEvent("2", "1", "生日1", "", "", b, e, true, 0));
    // A batch tool wraps many reminders into its own transaction; rolling it back undoes them.
    QVERIFY(db().transaction());
    // SQLite does not nest transactions, so inside the caller's one DoMyEvent cannot simply begin
    // and roll back its own. It must be able to undo its own statements and leave the earlier ones
    // of the batch standing.
    QVERIFY(m_engine->DoMyEvent("2", "1", "生日1新", "", "", b, e, true, 0));
    QVERIFY(m_engine->DoMyEvent("2", "2", "生日2", "", "", b, e, true, 0));
    QVERIFY(!m_engine->DoMyEvent("2", "3", QString(300, QChar('x')), "", "", b, e, true, 0));
    QCOMPARE(count(), 2);   // the failed one took back only its own work
    // That the rollback succeeds shows the failed call left the caller's transaction open. It
    // brings back the first row of customer 1 and drops the one of customer 2.
    QVERIFY(db().rollback());
    QCOMPARE(count(), 1);
    QCOMPARE(row("UserField1 = '1'").value("Description").toString(), QStringLiteral("生日1"));

    // The same again with a commit: DoMyEvent must not have ended the transaction itself, or this
    // commit would have nothing to close.
    QVERIFY(db().transaction());
    QVERIFY(m_engine->DoMyEvent("2", "2", "生日2", "", "", b, e, true, 0));
    QVERIFY(db().commit());
    QCOMPARE(count(), 2);
}

void TestReminderEngine::survivesReconnect()
{
    const QDateTime b = at("2024-06-01 00:01:00"), e = at("2024-06-01 00:30:00");
    QVERIFY(m_engine->DoMyEvent("2", "1", "生日1", "", "", b, e, true, 0));
    // A restore closes the connection and opens it again on the restored file.
    QSqlDatabase conn = db();
    // The handle is a copy, but copies of a QSqlDatabase share one connection, so this closes it
    // under the engine as well. Anything the engine had prepared on it before is no longer usable.
    conn.close();
    QVERIFY(conn.open());
    QVERIFY2(m_engine->DoMyEvent("2", "2", "生日2", "", "", b, e, true, 0), qPrintable(m_engine->lastError()));
    // The argument is the RecordID, not the customer's key. Despite its name the call clears the
    // alarm and keeps the row, which is why two rows are still counted below.
    QVERIFY(m_engine->ToDeleteEvent("1"));
    QCOMPARE(count(), 2);
    QCOMPARE(row("RecordID = 2").value("Description").toString(), QStringLiteral("生日2"));
}

void TestReminderEngine::dueAtTheBoundary()
{
    QSignalSpy alerts(m_engine.get(), &ReminderEngine::alert);
    QVERIFY(m_engine->DoMyEvent("1", "7", "回访", "", "", at("2024-05-10 14:30:00"), at("2024-05-10 15:00:00"), true, 0));
    // The 15 minutes ahead of 14:30 end at 14:15:00. One tick before that and one exactly on it
    // must both stay silent; 14:16 is the first minute that rings.
    Clock::setFixed(at("2024-05-10 14:14:00"));
    tick();
    Clock::setFixed(at("2024-05-10 14:15:00"));
    tick();
    QCOMPARE(alerts.count(), 0);
    QVERIFY(m_engine->pending().isEmpty());
    Clock::setFixed(at("2024-05-10 14:16:00"));
    tick();
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(m_engine->pending(), QStringList{"1"});
    // Still due a minute later: it comes again, once in the list.
    Clock::setFixed(at("2024-05-10 14:17:00"));
    tick();
    // The alert is sent again while the event stays due, but its id is not added a second time.
    QCOMPARE(alerts.count(), 2);
    QCOMPARE(m_engine->pending(), QStringList{"1"});
}

void TestReminderEngine::gatesHoldBackUntilNextMinute_data()
{
    QTest::addColumn<bool>("dealing");
    QTest::newRow("dealing flag") << true;
    QTest::newRow("window gate") << false;
}

// Both gates must act alike: a tick that is held back sends no alert and puts nothing on the
// pending list, and the event is found by the next free tick because it is still due in the table.
void TestReminderEngine::gatesHoldBackUntilNextMinute()
{
    QFETCH(bool, dealing);
    QSignalSpy alerts(m_engine.get(), &ReminderEngine::alert);
    QVERIFY(m_engine->DoMyEvent("1", "7", "回访", "", "", at("2024-05-10 14:30:00"), at("2024-05-10 15:00:00"), true, 0));
    // Five minutes past the moment it became due, so silence here can come only from the gate.
    Clock::setFixed(at("2024-05-10 14:20:00"));
    if (dealing)
        m_engine->setDealing(true);
    else
        m_holdBack = true;
    tick();
    QCOMPARE(alerts.count(), 0);
    QVERIFY(m_engine->pending().isEmpty());
    // Both are released whichever one the row had set, which keeps the rest of the test the same
    // for the two rows.
    m_engine->setDealing(false);
    m_holdBack = false;
    Clock::setFixed(at("2024-05-10 14:21:00"));
    tick();
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(m_engine->pending(), QStringList{"1"});
}

void TestReminderEngine::overdueFromMonthsAgo()
{
    // Three months old and far outside what any view has loaded.
    insertEvent(5, "2024-02-05 09:00:00", "2024-02-05 09:30:00");
    m_engine->reload();
    // Proves the starting point: the views do not hold the event, so the tick, the snooze and the
    // clear below have to reach it through the database.
    QVERIFY(!m_engine->loadedEvent(5));
    tick();
    QCOMPARE(m_engine->pending(), QStringList{"5"});
    QCOMPARE(m_engine->pendingEvents()->size(), 1);
    // It can be snoozed and cleared like any other.
    QVERIFY(m_engine->calcSnooze("5", at("2024-05-10 12:30:00")));
    QVERIFY(m_engine->pending().isEmpty());
    // A snooze has to be past, not just reached, hence 12:31 for one set to 12:30.
    Clock::setFixed(at("2024-05-10 12:31:00"));
    tick();
    QCOMPARE(m_engine->pending(), QStringList{"5"});
    QVERIFY(m_engine->ToDeleteEvent("5"));
    QVERIFY(m_engine->pending().isEmpty());
    // An event without repetition is only disarmed when cleared. The row stays in the planner, and
    // the tick a minute later does not bring it back.
    QCOMPARE(row("RecordID = 5").value("AlarmSet").toInt(), 0);
    Clock::setFixed(at("2024-05-10 12:32:00"));
    tick();
    QVERIFY(m_engine->pending().isEmpty());
}

void TestReminderEngine::clearEachRepeatCode_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("clearedAt");   // empty: a minute after the start
    QTest::addColumn<QString>("nextStart");
    QTest::addColumn<bool>("armed");
    QTest::newRow("none") << 0 << "" << "2024-05-09 09:00:00" << "" << "2024-05-09 09:00:00" << false;
    // Cleared a minute after it started, a repeating event moves to its next date and stays armed,
    // unlike the single one above, which keeps its start and is disarmed.
    QTest::newRow("daily") << 1 << "" << "2024-05-09 09:00:00" << "" << "2024-05-10 09:00:00" << true;
    // One clear moves an overdue reminder past the days it missed.
    QTest::newRow("daily, five days overdue") << 1 << "" << "2025-06-05 09:00:00" << "2025-06-10 10:00:00"
                                              << "2025-06-11 09:00:00" << true;
    QTest::newRow("weekly") << 2 << "" << "2024-05-09 09:00:00" << "" << "2024-05-16 09:00:00" << true;
    // Code 3 keeps the weekday and its place in the month: 9 December 2024 is the second Monday,
    // and so is 13 January 2025.
    QTest::newRow("monthly by weekday") << 3 << "" << "2024-12-09 09:00:00" << "" << "2025-01-13 09:00:00" << true;
    // A month without a fifth Monday is skipped. January and February 2026 have four each, so the
    // next one is 30 March.
    QTest::newRow("fifth Monday") << 3 << "" << "2025-12-29 09:00:00" << "" << "2026-03-30 09:00:00" << true;
    // Code 4 keeps the day of the month and falls back to the last day where the month is shorter,
    // here from the 31st to 29 February.
    QTest::newRow("monthly by date") << 4 << "" << "2024-01-31 09:00:00" << "" << "2024-02-29 09:00:00" << true;
    // Code 5 counts days from the start of the year: 1 March 2023 is day 60, which in the leap
    // year 2024 is 29 February.
    QTest::newRow("yearly by day") << 5 << "" << "2023-03-01 09:00:00" << "" << "2024-02-29 09:00:00" << true;
    // Code 6 keeps month and day; 29 February becomes the 28th in a common year.
    QTest::newRow("yearly by date") << 6 << "" << "2024-02-29 00:01:00" << "" << "2025-02-28 00:01:00" << true;
    // With a lunar date in UserField4 the same code follows the lunar calendar: day 15 of month 8
    // falls on 29 September in 2023 and on 17 September in 2024.
    QTest::newRow("yearly lunar") << 6 << "1990-8-15" << "2023-09-29 00:01:00" << "" << "2024-09-17 00:01:00" << true;
    // Code 7 steps by CustomInterval, which the test sets to 10 for all rows; the other codes must
    // not be moved by it.
    QTest::newRow("every 10 days") << 7 << "" << "2025-06-10 09:00:00" << "" << "2025-06-20 09:00:00" << true;
}

void TestReminderEngine::clearEachRepeatCode()
{
    QFETCH(int, repeat);
    QFETCH(QString, lunar);
    QFETCH(QString, start);
    QFETCH(QString, clearedAt);
    QFETCH(QString, nextStart);
    QFETCH(bool, armed);
    const QDateTime s = at(start.toLatin1().constData());
    // The end lies 1740 seconds, 29 minutes, after the start, so that the check at the end can
    // tell whether clearing kept the length.
    insertEvent(9, start.toLatin1().constData(), s.addSecs(1740).toString("yyyy-MM-dd HH:mm:ss").toLatin1().constData(),
                repeat, repeat ? "2054-12-30 00:00:00" : "1899-12-30 00:00:00");
    QVERIFY(exec(QStringLiteral("UPDATE Events SET UserField4 = '%1', CustomInterval = 10 WHERE RecordID = 9").arg(lunar)));
    Clock::setFixed(clearedAt.isEmpty() ? s.addSecs(60) : at(clearedAt.toLatin1().constData()));
    // Rings first, so that the empty list after the clear shows the id was really taken off and
    // had not merely been missing.
    tick();
    QCOMPARE(m_engine->pending(), QStringList{"9"});
    QVERIFY(m_engine->ToDeleteEvent("9"));
    QVERIFY(m_engine->pending().isEmpty());
    const QVariantMap r = row("RecordID = 9");
    QCOMPARE(r.value("StartTime").toString(), nextStart);
    QCOMPARE(r.value("AlarmSet").toInt() != 0, armed);
    const QDateTime next = at(nextStart.toLatin1().constData());
    // Start and end must move together. A lunar event is expected to end at 00:30 of its new day,
    // which for a start at 00:01 is the same 29 minutes.
    QCOMPARE(r.value("EndTime").toString(),
             (lunar.isEmpty() ? next.addSecs(1740) : QDateTime(next.date(), QTime(0, 30))).toString("yyyy-MM-dd HH:mm:ss"));
}

void TestReminderEngine::clearPastRangeEndStaysDisarmed()
{
    // A week after 9 May is 16 May, one day past the range end, so no repetition is left: the
    // event is disarmed and keeps its old start. No tick comes before the clear, which works for
    // an id that is not pending as well.
    insertEvent(3, "2024-05-09 09:00:00", "2024-05-09 10:00:00", 2, "2024-05-15 00:00:00");
    QVERIFY(m_engine->ToDeleteEvent("3"));
    QVariantMap r = row("RecordID = 3");
    QCOMPARE(r.value("AlarmSet").toInt(), 0);
    QCOMPARE(r.value("StartTime").toString(), QStringLiteral("2024-05-09 09:00:00"));
    // On the range's last day the repetition still falls.
    insertEvent(4, "2024-05-09 09:00:00", "2024-05-09 10:00:00", 2, "2024-05-16 00:00:00");
    QVERIFY(m_engine->ToDeleteEvent("4"));
    r = row("RecordID = 4");
    QCOMPARE(r.value("AlarmSet").toInt(), 1);
    // The repetition starts at 09:00 and the range end says 00:00 of the same day, so the two have
    // to be compared by date. With the time included this one would be lost.
    QCOMPARE(r.value("StartTime").toString(), QStringLiteral("2024-05-16 09:00:00"));
}

void TestReminderEngine::repeatedClearsKeepTheirDay_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("starts");
    // Stepping from the shortened date alone would go from 28 February to 28 March. The expected
    // 31 March requires the wanted day to survive in the stored row, through as many short months
    // as come.
    QTest::newRow("31st of the month") << 4 << "2023-01-31 09:00:00"
                                       << QStringList{"2023-02-28 09:00:00", "2023-03-31 09:00:00", "2023-04-30 09:00:00",
                                                      "2023-05-31 09:00:00"};
    // The date wanders between the 1st and the 7th while the place in the month stays the first
    // Friday, for example from 1 November to 6 December.
    QTest::newRow("first Friday twelve times") << 3 << "2024-10-04 09:00:00"
        << QStringList{"2024-11-01 09:00:00", "2024-12-06 09:00:00", "2025-01-03 09:00:00", "2025-02-07 09:00:00",
                       "2025-03-07 09:00:00", "2025-04-04 09:00:00", "2025-05-02 09:00:00", "2025-06-06 09:00:00",
                       "2025-07-04 09:00:00", "2025-08-01 09:00:00", "2025-09-05 09:00:00", "2025-10-03 09:00:00"};
    // Three common years in a row give the 28th, and the leap year 2028 must still return to the
    // 29th.
    QTest::newRow("29 February") << 6 << "2024-02-29 00:01:00"
                                 << QStringList{"2025-02-28 00:01:00", "2026-02-28 00:01:00", "2027-02-28 00:01:00",
                                                "2028-02-29 00:01:00"};
}

void TestReminderEngine::repeatedClearsKeepTheirDay()
{
    QFETCH(int, repeat);
    QFETCH(QString, start);
    QFETCH(QStringList, starts);
    const QDateTime s = at(start.toLatin1().constData());
    insertEvent(9, start.toLatin1().constData(), s.addSecs(1740).toString("yyyy-MM-dd HH:mm:ss").toLatin1().constData(),
                repeat, "2054-12-30 00:00:00");
    // Each time cleared when it rings, the row read back from the table as the next clear finds it.
    QStringList got;
    for (int i = 0; i < starts.size(); ++i) {
        // The clock follows the stored start, one minute past it. Left at a later time, a single
        // clear would jump over several dates at once and the list would not match.
        Clock::setFixed(at(row("RecordID = 9").value("StartTime").toString().toLatin1().constData()).addSecs(60));
        QVERIFY(m_engine->ToDeleteEvent("9"));
        got << row("RecordID = 9").value("StartTime").toString();
        QCOMPARE(row("RecordID = 9").value("AlarmSet").toInt(), 1);
    }
    QCOMPARE(got, starts);
}

// Clearing and snoozing share the promise of all or nothing, so one test runs both ways and the
// flag picks the call.
void TestReminderEngine::severalClearsAreOneWrite_data()
{
    QTest::addColumn<bool>("snooze");
    QTest::newRow("clear") << false;
    QTest::newRow("snooze") << true;
}

void TestReminderEngine::severalClearsAreOneWrite()
{
    QFETCH(bool, snooze);
    insertEvent(6, "2024-05-10 11:00:00", "2024-05-10 11:30:00", 1, "2054-12-30 00:00:00");
    insertEvent(7, "2024-05-10 11:10:00", "2024-05-10 11:30:00");
    insertEvent(8, "2024-05-10 11:20:00", "2024-05-10 11:30:00");
    tick();
    QCOMPARE(m_engine->pending(), (QStringList{"6", "7", "8"}));
    // The complete row is kept, so the comparison after the failure covers each column and not
    // just the start or the alarm.
    const QVariantMap before = row("RecordID = 6");
    // The database refuses the second row's write, after the first went through.
    QVERIFY(exec("CREATE TRIGGER refuse7 BEFORE UPDATE ON Events WHEN OLD.RecordID = 7 "
                 "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    const QStringList ids{"6", "7", "8"};
    const QDateTime until = at("2024-05-10 12:15:00");
    // A failure on row 7 must make the whole call fail, with the database's own message kept in
    // lastError().
    QVERIFY(snooze ? !m_engine->calcSnoozes(ids, until) : !m_engine->ToDeleteEvents(ids));
    QVERIFY(m_engine->lastError().contains("disk I/O error"));
    // Row 6 had been written before the refusal came. That it is unchanged shows the group was
    // rolled back, not just stopped.
    QCOMPARE(row("RecordID = 6"), before);
    QCOMPARE(count("AlarmSet = 1 AND SnoozeTime = '1899-12-30 00:00:00'"), 3);
    // The list follows the table: nothing was saved, so nothing may leave it, or the user would
    // lose sight of reminders that are still armed.
    QCOMPARE(m_engine->pending(), ids);

    QVERIFY(exec("DROP TRIGGER refuse7"));
    int changed = 0;
    const QStringList withGone = ids + QStringList{"77"};
    QVERIFY(snooze ? m_engine->calcSnoozes(withGone, until, &changed) : m_engine->ToDeleteEvents(withGone, &changed));
    // The count gives the events really changed, three of the four ids passed. A missing id does
    // not make the call fail when others are found.
    QCOMPARE(changed, 3);   // the id without an event is passed over
    QVERIFY(m_engine->pending().isEmpty());
    if (snooze) {
        QCOMPARE(count("SnoozeTime = '2024-05-10 12:15:00'"), 3);
    } else {
        QCOMPARE(row("RecordID = 6").value("StartTime").toString(), QStringLiteral("2024-05-11 11:00:00"));
        // Events 7 and 8 ring once and are disarmed; the daily event 6 has moved to the next day
        // and is the one still armed.
        QCOMPARE(count("AlarmSet = 1"), 1);
    }
}

void TestReminderEngine::failedAlarmQuerySaidOnceAndRetried()
{
    QSignalSpy failures(m_engine.get(), &ReminderEngine::failed);
    QSignalSpy alerts(m_engine.get(), &ReminderEngine::alert);
    insertEvent(6, "2024-05-10 11:00:00", "2024-05-10 11:30:00");
    // Renaming the table makes the engine's queries fail while its rows are kept, so that the same
    // event can be found once the name is back.
    QVERIFY(exec("ALTER TABLE Events RENAME TO Events_away"));
    // Called directly, because the tick() helper would stop the timer whose state is checked
    // below.
    m_engine->tick();
    QCOMPARE(failures.count(), 1);
    QVERIFY(failures[0][0].toString().startsWith(QStringLiteral("读取提醒出错：\n")));
    QVERIFY(failures[0][0].toString().contains("Events"));
    // The next minute is still coming, and the failure is not said again.
    QVERIFY(m_engine->alarmTimer()->isActive());
    QCOMPARE(m_engine->alarmTimer()->remainingTime(), 60000);
    Clock::setFixed(at("2024-05-10 12:01:00"));
    tick();
    QCOMPARE(failures.count(), 1);
    QCOMPARE(alerts.count(), 0);

    QVERIFY(exec("ALTER TABLE Events_away RENAME TO Events"));
    Clock::setFixed(at("2024-05-10 12:02:00"));
    tick();
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(m_engine->pending(), QStringList{"6"});
    // Failing again after it worked is said again.
    QVERIFY(exec("ALTER TABLE Events RENAME TO Events_away"));
    tick();
    // The success in between resets what was said, so a new failure counts as new. Without that
    // reset the first error would silence all later ones.
    QCOMPARE(failures.count(), 2);
    QVERIFY(exec("ALTER TABLE Events_away RENAME TO Events"));
}

void TestReminderEngine::failedReloadAndPendingLookUp()
{
    QSignalSpy failures(m_engine.get(), &ReminderEngine::failed);
    insertEvent(6, "2024-05-10 11:00:00", "2024-05-10 11:30:00");
    // Three months ahead and so outside the first load; it comes into range when the active date
    // moves to August.
    insertEvent(7, "2024-08-20 09:00:00", "2024-08-20 10:00:00");
    m_engine->reload();
    tick();
    QCOMPARE(m_engine->pending(), QStringList{"6"});
    QVERIFY(exec("ALTER TABLE Events RENAME TO Events_away"));
    // The views keep what they showed; the pending list is not taken for empty.
    m_engine->setActiveDate(QDate(2024, 8, 10));
    QCOMPARE(failures.count(), 1);
    QVERIFY(failures[0][0].toString().startsWith(QStringLiteral("读取日程出错：\n")));
    QVERIFY(m_engine->loadedEvent(6));
    // No value means the look-up failed, which differs from a list with no entries. A caller that
    // mixed the two up would drop reminders that are still waiting.
    QVERIFY(!m_engine->pendingEvents());
    QVERIFY(!m_engine->prunePending());
    // The two failed look-ups of the pending list are reported once between them, the other
    // message being the one from the views.
    QCOMPARE(failures.count(), 2);
    QVERIFY(failures[1][0].toString().startsWith(QStringLiteral("读取提醒出错：\n")));
    QCOMPARE(m_engine->pending(), QStringList{"6"});
    // Here false comes with a message in lastError(), the sign of a failure. An id that simply has
    // no event gives false with the message empty.
    QVERIFY(!m_engine->ToDeleteEvent("6"));
    QVERIFY(!m_engine->lastError().isEmpty());

    // The next minute loads what the views asked for.
    QVERIFY(exec("ALTER TABLE Events_away RENAME TO Events"));
    Clock::setFixed(at("2024-05-10 12:01:00"));
    tick();
    // The tick makes up for the failed load, and for the date the views had asked for: event 7
    // lies in August although the clock is in May.
    QVERIFY(m_engine->loadedEvent(7));
    QCOMPARE(m_engine->pendingEvents()->size(), 1);
    QCOMPARE(failures.count(), 2);
}

void TestReminderEngine::failedResourceLookUp()
{
    // The engine from init() is already connected, so a new one is needed to meet the missing
    // table at connecting.
    m_engine.reset();
    insertEvent(6, "2024-05-10 11:00:00", "2024-05-10 11:30:00");
    QVERIFY(exec("ALTER TABLE Resources RENAME TO Resources_away"));
    m_engine = std::make_unique<ReminderEngine>(db());
    QSignalSpy failures(m_engine.get(), &ReminderEngine::failed);
    QSignalSpy alerts(m_engine.get(), &ReminderEngine::alert);
    QVERIFY(!m_engine->connectStore());
    QVERIFY(m_engine->lastError().startsWith(QStringLiteral("查找日程资源“Admin”出错：\n")));
    QVERIFY(m_engine->lastError().contains("Resources"));
    tick();   // tried again, and not said a second time
    // The caller of connectStore() has the error in hand from its return value and lastError();
    // the signal would only say the same thing twice.
    QCOMPARE(failures.count(), 0);
    QCOMPARE(alerts.count(), 0);
    QVERIFY(exec("ALTER TABLE Resources_away RENAME TO Resources"));
    Clock::setFixed(at("2024-05-10 12:01:00"));
    // One successful tick catches up on the whole connection: the resource is found, the due event
    // rings and the views are loaded, without another call to connectStore().
    tick();
    QCOMPARE(m_engine->resourceId(), 1);
    QCOMPARE(m_engine->pending(), QStringList{"6"});
    QVERIFY(m_engine->loadedEvent(6));
}

void TestReminderEngine::snoozeUntil()
{
    insertEvent(6, "2024-05-10 11:00:00", "2024-05-10 11:30:00");
    tick();
    QCOMPARE(m_engine->pending(), QStringList{"6"});
    QVERIFY(m_engine->calcSnooze("6", at("2024-05-17 12:00:00")));
    QCOMPARE(row("RecordID = 6").value("SnoozeTime").toString(), QStringLiteral("2024-05-17 12:00:00"));
    QVERIFY(m_engine->pending().isEmpty());
    // On the exact time the snooze still holds. The 15 minutes of advance play no part in it, or
    // the event would have been due again by now.
    Clock::setFixed(at("2024-05-17 12:00:00"));
    tick();
    QVERIFY(m_engine->pending().isEmpty());
    Clock::setFixed(at("2024-05-17 12:01:00"));
    tick();
    QCOMPARE(m_engine->pending(), QStringList{"6"});
}

void TestReminderEngine::unknownIdChangesNothing()
{
    insertEvent(6, "2024-05-10 11:00:00", "2024-05-10 11:30:00");
    QVERIFY(!m_engine->ToDeleteEvent("77"));
    QVERIFY(!m_engine->calcSnooze("", at("2024-05-17 12:00:00")));
    // Not finding an event is no error, so the message stays empty and a caller can tell the two
    // kinds of false apart.
    QVERIFY(m_engine->lastError().isEmpty());
    QCOMPARE(row("RecordID = 6").value("AlarmSet").toInt(), 1);
}

void TestReminderEngine::pendingDropsGoneEvents()
{
    insertEvent(6, "2024-05-10 11:00:00", "2024-05-10 11:30:00");
    insertEvent(7, "2024-05-10 11:10:00", "2024-05-10 11:30:00");
    insertEvent(8, "2024-05-10 11:20:00", "2024-05-10 11:30:00");
    tick();
    QCOMPARE(m_engine->pending(), (QStringList{"6", "7", "8"}));
    // The planner can change rows without the engine's knowledge; both changes here leave the
    // pending list out of date.
    QVERIFY(exec("DELETE FROM Events WHERE RecordID = 7"));
    QVERIFY(exec("UPDATE Events SET AlarmSet = 0 WHERE RecordID = 8"));
    QCOMPARE(m_engine->pendingEvents()->size(), 2);   // a disarmed one still shows until refreshed
    // Asking for pendingEvents() has already dropped the deleted id from the list, so the order of
    // these two checks matters. Event 8 needs prunePending(), which also looks at whether the
    // alarm is still set.
    QCOMPARE(m_engine->pending(), (QStringList{"6", "8"}));
    m_engine->prunePending();
    QCOMPARE(m_engine->pending(), QStringList{"6"});
}

void TestReminderEngine::viewsLoadTheirRange()
{
    insertEvent(1, "2024-05-20 09:00:00", "2024-05-20 10:00:00");              // in range
    insertEvent(2, "2024-08-20 09:00:00", "2024-08-20 10:00:00");              // too far
    // Its own date is four years back, but its repetitions reach into the loaded range, so the
    // range end has to be considered along with the start. Event 4 differs by its range end alone
    // and stays out.
    insertEvent(3, "2020-05-13 09:00:00", "2020-05-13 10:00:00", 2, "2030-12-30 00:00:00");   // weekly, still running
    insertEvent(4, "2020-05-13 09:00:00", "2020-05-13 10:00:00", 2, "2021-12-30 00:00:00");   // weekly, ended
    m_engine->reload();
    QVERIFY(m_engine->loadedEvent(1));
    QVERIFY(!m_engine->loadedEvent(2));
    QVERIFY(m_engine->loadedEvent(3));
    QVERIFY(!m_engine->loadedEvent(4));
    // 20 May is a Monday, so the weekly event that began on a Wednesday adds nothing here.
    QCOMPARE(m_engine->eventsOn(QDate(2024, 5, 20)).size(), 1);
    QCOMPARE(m_engine->eventsOn(QDate(2024, 5, 15)).size(), 1);   // a Wednesday: the weekly one
    m_engine->setActiveDate(QDate(2024, 8, 10));
    QVERIFY(m_engine->loadedEvent(2));
}

void TestReminderEngine::batchReloadsOnce()
{
    QSignalSpy reloads(m_engine.get(), &ReminderEngine::eventsReloaded);
    const QDateTime b = at("2024-05-20 00:01:00"), e = at("2024-05-20 00:30:00");
    QVERIFY(m_engine->DoMyEvent("2", "1", "生日", "", "", b, e, true, 0));
    // Outside a batch a saved reminder is announced at once, one signal for the call.
    QCOMPARE(reloads.count(), 1);
    {
        // The braces matter: the postponed reload is done when the batch object goes out of scope,
        // and the count after them depends on it.
        ReminderEngine::Batch batch(m_engine.get());
        for (int i = 2; i <= 5; ++i)
            QVERIFY(m_engine->DoMyEvent("2", QString::number(i), "生日", "", "", b, e, true, 0));
        QCOMPARE(reloads.count(), 1);
    }
    QCOMPARE(reloads.count(), 2);
    QCOMPARE(m_engine->eventsOn(QDate(2024, 5, 20)).size(), 5);
}

// DoMyEvent changes the loaded events in place; what the views then see must be what reading
// every event again would give.
void TestReminderEngine::replacementMatchesReload()
{
    // The id counter was seeded before these rows came, so DoMyEvent starts at 1 below. Ids above
    // 100 keep the two sets from meeting.
    insertEvent(101, "2024-05-20 09:00:00", "2024-05-20 10:00:00");
    insertEvent(102, "2020-05-13 09:00:00", "2020-05-13 10:00:00", 2, "2030-12-30 00:00:00");
    m_engine->reload();
    // Starts at 00:01; the 1740 seconds added below lead to an end at 00:30.
    const auto day = [](int d) { return QDateTime(QDate(2024, 5, d), QTime(0, 1)); };
    QVERIFY(m_engine->DoMyEvent("2", "7", "生日", "", "", day(20), day(20).addSecs(1740), true, 0));
    QVERIFY(m_engine->DoMyEvent("2", "8", "生日", "", "", day(15), day(15).addSecs(1740), true, 0));
    QVERIFY(m_engine->DoMyEvent("2", "7", "生日", "", "", day(22), day(22).addSecs(1740), true, 3));   // moved
    QVERIFY(m_engine->DoMyEvent("4", "9", "提醒", "", "", at("2024-05-15 09:00:00"), at("2024-05-15 09:30:00"), true, 0));
    QVERIFY(m_engine->DoMyEvent("5", "9", "提醒", "", "", day(15), day(15).addSecs(1740), true, 0));   // once -> yearly
    // August is outside the loaded range. Changing the loaded events in place must leave this one
    // out, just as a reload would.
    QVERIFY(m_engine->DoMyEvent("1", "3", "联系", "", "", at("2024-08-15 09:00:00"), at("2024-08-15 09:30:00"), true, 0));
    QVERIFY(m_engine->DoMyEvent("2", "8", "生日", "", "", QDateTime(), QDateTime(), false, 0));   // switched off

    // Copies the ids out, so that the comparison after the reload does not rest on pointers to
    // events the reload may have replaced.
    const auto ids = [](const QVector<const PlannerEvent*>& events) {
        QList<int> out;
        for (const PlannerEvent* e : events)
            out << e->RecordID;
        return out;
    };
    QList<int> loaded;
    for (const PlannerEvent& e : m_engine->loadedEvents())
        loaded << e.RecordID;
    QHash<QDate, QList<int>> shown;
    // A good month on either side of the fixed day, so that days left empty are compared as well
    // as those with events.
    for (QDate d = QDate(2024, 4, 9); d <= QDate(2024, 6, 10); d = d.addDays(1))
        shown.insert(d, ids(m_engine->eventsOn(d)));

    m_engine->reload();
    QList<int> reloaded;
    for (const PlannerEvent& e : m_engine->loadedEvents())
        reloaded << e.RecordID;
    // Compares the order too: an event put in the wrong place of the list would fail here even
    // though the set of ids is right.
    QCOMPARE(loaded, reloaded);
    QCOMPARE(loaded.size(), 4);   // the planner's two, birthday 7, notice 9; not the August follow-up
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        QCOMPARE(it.value(), ids(m_engine->eventsOn(it.key())));
    // The birthday of key 8 was also on this day until it was switched off; a third entry would
    // mean it had stayed in the loaded events.
    QCOMPARE(shown.value(QDate(2024, 5, 15)).size(), 2);   // the weekly one and notice 9
    QCOMPARE(shown.value(QDate(2024, 5, 22)).size(), 2);   // the weekly one and birthday 7
}

// The .moc file included next holds the meta-object code for Q_OBJECT, needed here because the
// class is declared in a .cpp file. Without it Qt could not find the slots to run.
MOCHEL_TEST(TestReminderEngine);
#include "TestReminderEngine.moc"
