// The special-reminder dialog on a real program folder with the schedule window's engine, the
// clock at 2024-05-10 12:00: what a save stores in S_CustomHistory and Events for each type, the
// refusals, a failure in either step, the lunar lists in step with the Gregorian date, and the
// perpetual calendar handing its date back.
#include "ScheduleFixture.h"
#include "calendar/CalendarCommands.h"
#include "calendar/OptionalDateEdit.h"
#include "calendar/TFCnCal.h"
#include "calendar/TFEditSNotice.h"
#include "common/CommandRegistry.h"
#include "platform/MessageBox.h"
#include "support/SqlHelpers.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

using testsupport::sqlExec;
using testsupport::sqlScalar;

namespace {
// Finds a child widget by type and object name. A miss logs the name and returns null, and most
// callers use the result at once, so a renamed widget shows as this warning just before the test
// crashes.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Returns the new customer's id, or -1 when the insert fails, which init() catches with its check
// for an id above 0. The statement runs on the program's own connection, so the dialog sees the
// row.
qint64 addCustomer(const QString& name)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare("insert into S_CustomInfo (nodeId, CustomName) values (1, ?)");
    q.addBindValue(name);
    return q.exec() ? q.lastInsertId().toLongLong() : -1;
}

// The reminder events of a special reminder's row: kind|description|lunar|start|end|advance|unit.
QStringList eventsOf(qint64 historyId)
{
    // A null UserField4 becomes empty text, which keeps the number of parts fixed: an event
    // without a lunar date shows two bars in a row. The id is bound as text here, while rowOf()
    // binds the number.
    return testsupport::sqlRows("select UserField0, Description, ifnull(UserField4, ''), StartTime, EndTime, "
                                "AlarmAdvance, AlarmAdvanceType from Events where UserField1 = ? order by RecordID",
                                {QString::number(historyId)});
}

// The stored row: recNo|isDone|recTime|nextTime|whoDo|howDo|recSubject|recContent.
QString rowOf(qint64 historyId)
{
    // With no matching row value(0) gives an empty string, so a missing reminder fails the
    // comparison instead of indexing past the end.
    return testsupport::sqlRows("select recNo, isDone, recTime, nextTime, whoDo, howDo, recSubject, recContent "
                                "from S_CustomHistory where CHistoryID = ?",
                                {historyId})
        .value(0);
}

// The highest id is the reminder just saved, since the tests store one row at a time. On an empty
// table the null maximum converts to 0.
qint64 lastHistoryId() { return sqlScalar("select max(CHistoryID) from S_CustomHistory").toLongLong(); }
} // namespace

// Qt Test runs init() and cleanup() around each data row as well as each plain test, so the cases
// share neither the opened folder nor the customer. The helpers drive the dialog through its
// widgets, and the checks read the tables and the planner's engine directly.
class TestSpecialNotices : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saves_data();
    void saves();
    void typeChangeKeepsOneEvent();
    void refusesWithoutDateOrType_data();
    void refusesWithoutDateOrType();
    void failedStepKeepsRowAndEvent_data();
    void failedStepKeepsRowAndEvent();
    void failedCommitLeavesNoEventInThePlanner();
    void openedByName();
    void lunarListsFollowTheDate();
    void lunarListsSetTheDate();
    void invalidLunarDateRefused();
    void perpetualCalendarHandsBack();

private:
    // The dialog has no parent and is put into append mode for m_customer; tests that open a
    // second dialog or check the planner delete it themselves.
    TFEditSNotice* newNotice();
    void fill(TFEditSNotice* dlg, const QString& type, const QDate& date, int daysAhead, const QString& subject);
    // Opened and closed around each test. It supplies the recorded messages and the schedule
    // window whose engine holds the planner's loaded events.
    ScheduleFixture m_fx;
    // Stays -1 until init() has inserted the customer of the current test.
    qint64 m_customer = -1;
};

void TestSpecialNotices::init()
{
    // A failed check in init() makes Qt Test skip the test function, so no test runs against a
    // folder that did not open.
    QVERIFY(m_fx.open());
    m_customer = addCustomer("张三");
    QVERIFY(m_customer > 0);
}

void TestSpecialNotices::cleanup()
{
    m_fx.close();
    // openedByName() registers commands through CalendarCommands::registerAll(). The names are
    // taken out after every test, also after those that registered nothing, so no test depends on
    // what an earlier one left in the registry.
    for (const char* name : {"FMySch", "TFEditSNotice", "TFEditSRemark", "TFSearchRemark"})
        CommandRegistry::remove(QLatin1String(name));
}

TFEditSNotice* TestSpecialNotices::newNotice()
{
    auto* dlg = new TFEditSNotice;
    dlg->setCustomId(m_customer);
    // Append mode is entered after the customer is set. saves() then expects the customer's name
    // in the dialog before any field has been filled.
    dlg->BB_appendClick();
    return dlg;
}

// Enters a whole reminder the way the dialog's fields hold it, without saving. It can be called
// again on the same dialog, as failedStepKeepsRowAndEvent() does, because each field is
// overwritten.
void TestSpecialNotices::fill(TFEditSNotice* dlg, const QString& type, const QDate& date, int daysAhead,
                              const QString& subject)
{
    auto* types = child<QComboBox>(dlg, "cbbBirhAlarm");
    // A text that matches no entry gives index -1, which clears the selection; the rows without a
    // type rely on this.
    types->setCurrentIndex(types->findText(type));
    // An invalid QDate stands for "no date" and leaves the edit empty.
    child<OptionalDateEdit>(dlg, "cxDBDE_birth")->setDateOrEmpty(date);
    auto* ahead = child<QSpinBox>(dlg, "cxDBSE_preDay");
    // Starting from 0 keeps a second call from adding to the first one's count. stepUp() stops at
    // the maximum, so the data row with 31 days also shows that the range reaches that far.
    ahead->setValue(0);
    for (int i = 0; i < daysAhead; ++i)
        ahead->stepUp();
    child<QLineEdit>(dlg, "DBE_subject")->setText(subject);
    child<QPlainTextEdit>(dlg, "DBMemo1")->setPlainText("带上合同");
}

void TestSpecialNotices::saves_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<QString>("event");
    // The three prefixes cover kind, description and the bar after it. The once and yearly rows
    // add another bar straight away, leaving the lunar part empty; the lunar rows put the lunar
    // date there first.
    const QString once = "4|张三：续签|";
    const QString yearly = "5|张三：续签[每年公历提醒]|";
    const QString lunar = "5|张三：续签[每年农历提醒]|";
    // A one-time event starts at 00:00:00, the yearly ones at 00:01:00; both kinds end at
    // 00:30:00. The last two parts are advance and unit: 15|0 is a quarter of an hour.
    QTest::newRow("once: 15 minutes ahead") << "只提醒一次" << QDate(2024, 6, 1) << 0
                                            << once + "|2024-06-01 00:00:00|2024-06-01 00:30:00|15|0";
    // The 3 days are still stored in the reminder's howDo, which saves() checks, but the event
    // keeps 15|0.
    QTest::newRow("once ignores the days ahead") << "只提醒一次" << QDate(2024, 6, 1) << 3
                                                 << once + "|2024-06-01 00:00:00|2024-06-01 00:30:00|15|0";
    // 20 August lies after 10 May, so the year 1990 is replaced by 2024. Three days ahead give
    // 3|2, where unit 2 counts days.
    QTest::newRow("Gregorian, still to come this year") << "每年公历提醒" << QDate(1990, 8, 20) << 3
                                                        << yearly + "|2024-08-20 00:01:00|2024-08-20 00:30:00|3|2";
    // Whole days are compared: the event starts at 00:01, before the clock's 12:00, and still
    // falls in 2024 rather than 2025.
    QTest::newRow("Gregorian, today") << "每年公历提醒" << QDate(2000, 5, 10) << 0
                                      << yearly + "|2024-05-10 00:01:00|2024-05-10 00:30:00|15|0";
    // 1 March is before 10 May, so the event moves on to 2025.
    QTest::newRow("Gregorian, passed this year") << "每年公历提醒" << QDate(1990, 3, 1) << 31
                                                 << yearly + "|2025-03-01 00:01:00|2025-03-01 00:30:00|31|2";
    // 2024 has a 29 February, but it is over by 10 May. 2025 has none, so the event falls back to
    // the 28th instead of rolling into March.
    QTest::newRow("29 February passed, next year not leap") << "每年公历提醒" << QDate(2020, 2, 29) << 1
                                                            << yearly + "|2025-02-28 00:01:00|2025-02-28 00:30:00|1|2";
    // Lunar 2023-2-30; the second month of lunar 2025 has 29 days.
    QTest::newRow("lunar day 30 on day 29") << "每年农历提醒" << QDate(2023, 3, 21) << 2
                                            << lunar + "2023-2-30|2025-03-28 00:01:00|2025-03-28 00:30:00|2|2";
    // Lunar 2023-4-3; today is lunar 2024-4-3.
    QTest::newRow("lunar, today") << "每年农历提醒" << QDate(2023, 5, 21) << 0
                                  << lunar + "2023-4-3|2024-05-10 00:01:00|2024-05-10 00:30:00|15|0";
}

void TestSpecialNotices::saves()
{
    QFETCH(QString, type);
    QFETCH(QDate, date);
    QFETCH(int, daysAhead);
    QFETCH(QString, event);
    TFEditSNotice* dlg = newNotice();
    QCOMPARE(child<QLineEdit>(dlg, "DBE_customName")->text(), QString("张三"));
    fill(dlg, type, date, daysAhead, "续签");
    child<QPushButton>(dlg, "BB_save")->click();
    // Comparing the whole list also proves that no warning or error came besides the success
    // message.
    QCOMPARE(m_fx.messages->texts(), QStringList{"保存完成！"});

    const qint64 id = lastHistoryId();
    // nextTime holds the date as entered, not the next occurrence: for 1990-08-20 the row keeps
    // 1990 while the event is in 2024. The first arg() call fills %1 and %2 together, leaving %3
    // for the days.
    QCOMPARE(rowOf(id), QString("notice|1|2024-05-10 00:00:00|%1 00:00:00|%2|%3|续签|带上合同")
                            .arg(date.toString(Qt::ISODate), type)
                            .arg(daysAhead));
    // A one-element list also fails if the save wrote a second event for the row.
    QCOMPARE(eventsOf(id), QStringList{event});
    // The query has no condition, so it relies on this save's event being the one in the table.
    QCOMPARE(sqlScalar("select Notes from Events").toString(), QString("带上合同"));
    // Saved, the dialog answers OK however it is closed.
    dlg->reject();
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
}

void TestSpecialNotices::typeChangeKeepsOneEvent()
{
    TFEditSNotice* dlg = newNotice();
    fill(dlg, "只提醒一次", QDate(2024, 6, 1), 0, "续签");
    child<QPushButton>(dlg, "BB_save")->click();
    const qint64 id = lastHistoryId();
    // The first dialog is gone before the row is opened again, so what the second one shows comes
    // from storage and not from leftover field values.
    delete dlg;

    dlg = new TFEditSNotice;
    QVERIFY(dlg->EditState(id));
    QCOMPARE(child<OptionalDateEdit>(dlg, "cxDBDE_birth")->date(), QDate(2024, 6, 1));
    auto* types = child<QComboBox>(dlg, "cbbBirhAlarm");
    QCOMPARE(types->currentText(), QString("只提醒一次"));
    // Only the type changes; date, subject and days ahead are those that EditState() loaded.
    types->setCurrentIndex(types->findText("每年公历提醒"));
    child<QPushButton>(dlg, "BB_save")->click();
    QCOMPARE(m_fx.messages->texts(), (QStringList{"保存完成！", "保存完成！"}));
    QCOMPARE(sqlScalar("select count(*) from S_CustomHistory").toInt(), 1);
    // Still under the same history id, the event has gone from kind 4 to 5, its description has
    // gained the suffix and its start has moved from 00:00 to 00:01.
    QCOMPARE(eventsOf(id), QStringList{"5|张三：续签[每年公历提醒]||2024-06-01 00:01:00|2024-06-01 00:30:00|15|0"});
    // The planner shows the new event alone.
    int shown = 0;
    // Each match adds 1. If the old event stayed in the engine's memory the sum would be 2, even
    // though the table holds a single event.
    for (const PlannerEvent& e : m_fx.window->engine()->loadedEvents())
        shown += e.key() == QString::number(id);
    QCOMPARE(shown, 1);
    delete dlg;
}

void TestSpecialNotices::refusesWithoutDateOrType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focused");
    QTest::newRow("no date") << "每年公历提醒" << QDate() << "请填写提醒日期。" << "cxDBDE_birth";
    QTest::newRow("no type") << "" << QDate(2024, 6, 1) << "请选择提醒类型。" << "cbbBirhAlarm";
    // With both missing, one warning is expected, not two: the date is checked first and ends the
    // save.
    QTest::newRow("neither: the date first") << "" << QDate() << "请填写提醒日期。" << "cxDBDE_birth";
}

void TestSpecialNotices::refusesWithoutDateOrType()
{
    QFETCH(QString, type);
    QFETCH(QDate, date);
    TFEditSNotice* dlg = newNotice();
    dlg->show();
    // Being exposed is not enough here, because hasFocus() is true only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    fill(dlg, type, date, 0, "续签");
    child<QPushButton>(dlg, "BB_save")->click();
    // takeShown() gives the caption along with the text.
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QTEST(shown.first().text, "warning");
    QCOMPARE(shown.first().caption, QString("提示"));
    QFETCH(QString, focused);
    // The expected widget is a date edit in some rows and a combo box in another, so it is looked
    // up as a plain QWidget.
    QVERIFY(dlg->findChild<QWidget*>(focused)->hasFocus());
    QCOMPARE(sqlScalar("select count(*) from S_CustomHistory").toInt(), 0);
    QCOMPARE(sqlScalar("select count(*) from Events").toInt(), 0);
    dlg->reject();
    // The counterpart of saves(): without a successful save, rejecting the dialog keeps the
    // Rejected result.
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
}

// A reminder saved once, then changed; the change fails in the row step or in the event step.
void TestSpecialNotices::failedStepKeepsRowAndEvent_data()
{
    QTest::addColumn<QString>("trigger");
    // The reminder exists already, so the second save updates its row and a trigger on update
    // stops it there.
    QTest::newRow("row step") << "create trigger fail before update on S_CustomHistory "
                                 "begin select raise(abort, '不能写入'); end";
    // The changed reminder gets its event through an insert, so this trigger fires in the event
    // step. The row must come out unchanged here too.
    QTest::newRow("event step") << "create trigger fail before insert on Events "
                                   "begin select raise(abort, '不能写入'); end";
}

void TestSpecialNotices::failedStepKeepsRowAndEvent()
{
    QFETCH(QString, trigger);
    TFEditSNotice* dlg = newNotice();
    fill(dlg, "只提醒一次", QDate(2024, 6, 1), 0, "续签");
    child<QPushButton>(dlg, "BB_save")->click();
    const qint64 id = lastHistoryId();
    const QString row = rowOf(id);
    const QStringList events = eventsOf(id);
    m_fx.messages->texts();

    // The trigger is created after the first save, which therefore succeeds and provides the state
    // to compare with.
    QVERIFY(sqlExec(trigger));
    // Type, date, days and subject all change, so a partly written row or event would differ from
    // the copies taken above.
    fill(dlg, "每年农历提醒", QDate(2023, 3, 21), 2, "改过的摘要");
    child<QPushButton>(dlg, "BB_save")->click();
    const QString error = m_fx.messages->last();
    // The message must carry the database's own reason, the text raised by the trigger, after the
    // fixed opening.
    QVERIFY2(error.startsWith("无法保存特别提醒。\n\r\n\r保存出错。") && error.contains("不能写入"), qPrintable(error));
    QCOMPARE(rowOf(id), row);
    QCOMPARE(eventsOf(id), events);

    // The row stays in edit mode and saves once the database takes it again.
    QVERIFY(sqlExec("drop trigger fail"));
    // Nothing is filled in again: the fields must still hold the refused change, which the event's
    // new subject and lunar date then confirm.
    child<QPushButton>(dlg, "BB_save")->click();
    QCOMPARE(m_fx.messages->last(), QString("保存完成！"));
    QCOMPARE(sqlScalar("select count(*) from S_CustomHistory").toInt(), 1);
    QCOMPARE(eventsOf(id).size(), 1);
    QVERIFY(eventsOf(id).first().startsWith("5|张三：改过的摘要[每年农历提醒]|2023-2-30|"));
    delete dlg;
}

// The event is written, then the commit fails: the row and the event are gone, and the planner,
// which had taken the event in, reads its events again.
void TestSpecialNotices::failedCommitLeavesNoEventInThePlanner()
{
    // SQLite leaves foreign keys unenforced unless the connection turns them on; without this the
    // commit would succeed and the test would prove nothing.
    QVERIFY(sqlExec("pragma foreign_keys = on"));
    // A deferred constraint is checked at commit. An immediate one would already fail the event's
    // insert, which is the case failedStepKeepsRowAndEvent() covers.
    QVERIFY(sqlExec("create table Dangling (id integer references S_CustomInfo (CustomId) deferrable initially deferred)"));
    // No customer has the id -1, so every inserted event leaves a dangling reference behind.
    QVERIFY(sqlExec("create trigger dangle after insert on Events begin insert into Dangling values (-1); end"));
    TFEditSNotice* dlg = newNotice();
    // This day is one the planner has loaded, as the count of 1 after the second save shows. The
    // empty list before it is therefore a real result and not a matter of range.
    fill(dlg, "只提醒一次", QDate(2024, 5, 12), 0, "续签");
    child<QPushButton>(dlg, "BB_save")->click();
    QVERIFY(m_fx.messages->last().startsWith("无法保存特别提醒。"));
    QCOMPARE(sqlScalar("select count(*) from S_CustomHistory").toInt(), 0);
    QCOMPARE(sqlScalar("select count(*) from Events").toInt(), 0);
    QVERIFY(m_fx.window->engine()->loadedEvents().isEmpty());
    // No transaction is left open: the next save goes through.
    QVERIFY(sqlExec("drop trigger dangle"));
    // Dropping the trigger is enough. The Dangling table may stay, because the rollback removed
    // its one bad row.
    child<QPushButton>(dlg, "BB_save")->click();
    QCOMPARE(m_fx.messages->last(), QString("保存完成！"));
    QCOMPARE(m_fx.window->engine()->loadedEvents().size(), 1);
    delete dlg;
}

// The customer editor runs the dialog by name, for a new reminder of a customer or for one of
// its rows.
void TestSpecialNotices::openedByName()
{
    CalendarCommands::registerAll();
    QString name, title;
    // The handler is set up before run(), which shows the dialog and comes back after it has
    // closed. It writes to locals of this test, so they have to outlive that call.
    testsupport::whenShown<TFEditSNotice>([&](TFEditSNotice* dlg) {
        name = child<QLineEdit>(dlg, "DBE_customName")->text();
        title = dlg->windowTitle();
        fill(dlg, "每年公历提醒", QDate(1990, 8, 20), 0, "生日");
        child<QPushButton>(dlg, "BB_save")->click();
        child<QPushButton>(dlg, "BB_close")->click();
    });
    // The role decides which id is read: "new" comes with a customer, "edit" below with a history
    // row.
    QVERIFY(CommandRegistry::run("TFEditSNotice", nullptr,
                                 {{"caption", "添加特别提醒"}, {"role", "new"}, {"customId", m_customer}}));
    QCOMPARE(name, QString("张三"));
    QCOMPARE(title, QString("添加特别提醒"));
    const qint64 id = lastHistoryId();
    QVERIFY(rowOf(id).startsWith("notice|1|2024-05-10 00:00:00|1990-08-20 00:00:00|每年公历提醒|"));

    QString subject;
    testsupport::whenShown<TFEditSNotice>([&](TFEditSNotice* dlg) {
        subject = child<QLineEdit>(dlg, "DBE_subject")->text();
        dlg->reject();
    });
    // run() gives true although the handler rejects the dialog, so its result does not tell
    // whether anything was saved.
    QVERIFY(CommandRegistry::run("TFEditSNotice", nullptr, {{"caption", "修改特别提醒"}, {"role", "edit"}, {"historyId", id}}));
    QCOMPARE(subject, QString("生日"));
    // Pending deletions are carried out first, so that the check sees the state after the closed
    // dialogs are freed.
    processDeletes();
    QVERIFY(!testsupport::visibleWindow<TFEditSNotice>());
}

void TestSpecialNotices::lunarListsFollowTheDate()
{
    TFEditSNotice* dlg = newNotice();
    auto* years = child<QComboBox>(dlg, "cbbHzYear");
    // 1901 to 2099 inclusive: 2099 - 1901 + 1 = 199.
    QCOMPARE(years->count(), 199);
    QCOMPARE(years->itemText(0), QString("1901"));
    // The day list has 30 entries whatever the month, which is why a choice can name a day that
    // the month lacks.
    QCOMPARE(child<QComboBox>(dlg, "cbbHZDay")->count(), 30);
    QCOMPARE(years->currentIndex(), -1);   // no date yet
    // The last day of the ordinary second month of lunar 2023; the leap second month starts the
    // day after.
    child<OptionalDateEdit>(dlg, "cxDBDE_birth")->setDateOrEmpty(QDate(2023, 3, 21));
    QCOMPARE(years->currentText(), QString("2023"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHzMonth")->currentText(), QString("2"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHZDay")->currentText(), QString("30"));
    delete dlg;
}

void TestSpecialNotices::lunarListsSetTheDate()
{
    TFEditSNotice* dlg = newNotice();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    auto* date = child<OptionalDateEdit>(dlg, "cxDBDE_birth");
    date->setDateOrEmpty(QDate(2024, 5, 10));   // lunar 2024-4-3
    // One choice recomputes the date from all three lists: year 2024 and day 3 stay, the month
    // goes from 4 to 8. The year chosen next likewise keeps month 8 and day 3.
    testsupport::chooseInDropDown(child<QComboBox>(dlg, "cbbHzMonth"), "8");
    QCOMPARE(date->date(), QDate(2024, 9, 5));   // lunar 2024-8-3
    testsupport::chooseInDropDown(child<QComboBox>(dlg, "cbbHzYear"), "1990");
    QCOMPARE(date->date(), QDate(1990, 9, 21));  // lunar 1990-8-3
    QVERIFY(m_fx.messages->texts().isEmpty());
    delete dlg;
}

void TestSpecialNotices::invalidLunarDateRefused()
{
    TFEditSNotice* dlg = newNotice();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    auto* date = child<OptionalDateEdit>(dlg, "cxDBDE_birth");
    date->setDateOrEmpty(QDate(2023, 1, 22));   // lunar 2023-1-1; that month has 29 days
    // The list offers 30 although this month ends at 29, so the check happens after the choice,
    // and a refusal must leave the date as it was.
    testsupport::chooseInDropDown(child<QComboBox>(dlg, "cbbHZDay"), "30");
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QString("该日期不是个合法的农历日期："));
    QCOMPARE(shown.first().caption, QString("提示"));
    QCOMPARE(date->date(), QDate(2023, 1, 22));

    delete dlg;

    // A new reminder has no date and its lists no value: a single list checks nothing.
    dlg = newNotice();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QCOMPARE(child<QComboBox>(dlg, "cbbHzYear")->currentIndex(), -1);
    // With year and month unset there is no full lunar date to check, so neither a warning nor a
    // date may result.
    testsupport::chooseInDropDown(child<QComboBox>(dlg, "cbbHZDay"), "30");
    QVERIFY(m_fx.messages->texts().isEmpty());
    QVERIFY(child<OptionalDateEdit>(dlg, "cxDBDE_birth")->isEmpty());
    delete dlg;
}

void TestSpecialNotices::perpetualCalendarHandsBack()
{
    TFEditSNotice* dlg = newNotice();
    auto* date = child<OptionalDateEdit>(dlg, "cxDBDE_birth");
    QDate preset;
    // Set up before the click that opens the calendar. The preset is read before the handler
    // overwrites the edit, as it would otherwise be lost.
    testsupport::whenShown<TFCnCal>([&](TFCnCal* calendar) {
        preset = child<OptionalDateEdit>(calendar, "cxDE_Birth")->date();
        child<OptionalDateEdit>(calendar, "cxDE_Birth")->setDateOrEmpty(QDate(2024, 9, 17));
        child<QPushButton>(calendar, "btnReturn")->click();
    });
    child<QPushButton>(dlg, "btnCnCal")->click();
    QCOMPARE(preset, QDate(2024, 5, 10));   // no date yet: today
    // The date comes back through the return button, and the lunar lists follow it as they do for
    // a typed date: 2024-09-17 is lunar 2024-8-15.
    QCOMPARE(date->date(), QDate(2024, 9, 17));
    QCOMPARE(child<QComboBox>(dlg, "cbbHzMonth")->currentText(), QString("8"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHZDay")->currentText(), QString("15"));

    // Preset to the dialog's date; closed without a choice, it leaves the date alone.
    testsupport::whenShown<TFCnCal>([&](TFCnCal* calendar) {
        preset = child<OptionalDateEdit>(calendar, "cxDE_Birth")->date();
        calendar->reject();
    });
    child<QPushButton>(dlg, "btnCnCal")->click();
    QCOMPARE(preset, QDate(2024, 9, 17));
    QCOMPARE(date->date(), QDate(2024, 9, 17));
    delete dlg;
}

// The include below brings in the moc output, which a Q_OBJECT class defined in a .cpp file needs.
MOCHEL_TEST(TestSpecialNotices);
#include "TestSpecialNotices.moc"
