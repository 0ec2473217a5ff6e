// The reminder pop-up driven as a user would: clearing, clearing all, snoozing with the chosen
// span, the buttons that follow the selected row, the forms it opens for the customer behind a
// reminder, and the group SMS to the customers of birthday reminders.
#include "common/CommandRegistry.h"
#include "common/ReminderHold.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TDlgEventEdit.h"
#include "calendar/TFMySch.h"
#include "calendar/TFNoticeWin.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "support/ProgramFolder.h"
#include "ScheduleFixture.h"
#include "support/SqlHelpers.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;

namespace {

bool exec(const QString& sql) { return testsupport::sqlExec(sql); }

QVariant scalar(const QString& sql) { return testsupport::sqlScalar(sql); }


// The grid is looked up afresh at each call because a test can see the pop-up freed and made anew.
// FNoticeWin must not be null here, so a test that expects the window gone checks FNoticeWin
// itself first.
QTableWidget* grid() { return FNoticeWin->findChild<QTableWidget*>("AdvSG_notice"); }
// A cell without an item reads as an empty string, so a missing row or cell fails the comparison
// instead of crashing the run.
QString cell(int row, int column) { return grid()->item(row, column) ? grid()->item(row, column)->text() : QString(); }
// Gives null for an unknown name; layoutAndSnoozeList checks that the five names used by the tests
// exist.
QPushButton* button(const char* name) { return FNoticeWin->findChild<QPushButton*>(name); }

// Column 1 holds the subject. Reading the rows top to bottom checks the order of the list as well
// as its content.
QStringList subjects()
{
    QStringList out;
    for (int r = 0; r < grid()->rowCount(); ++r)
        out << cell(r, 1);
    return out;
}

// Clicks a data row (0 is the first) as the user does, Ctrl held to add it to the selection.
void clickRow(int row, Qt::KeyboardModifiers mods = {})
{
    // Column 1 is used because column 0 is hidden and has no area to click.
    const QRect r = grid()->visualRect(grid()->model()->index(row, 1));
    // The click goes to the viewport, not the table: item views take mouse input there, and
    // visualRect() answers in viewport coordinates.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, r.center());
}

// One run of a registered form: its name, the arguments it was given, and whether the main window
// counted as dealing at that moment.
struct Call {
    QString name;
    QVariantMap args;
    // Taken inside the command itself, because the flag is already down again when the click
    // returns to the test.
    bool dealing = false;
};

// Stands in for the forms of the customer records, contact history and SMS until they exist.
class FakeForms {
public:
    FakeForms()
    {
        // The registered commands keep a pointer to this object, so it has to outlive any click
        // that may run them. Tests declare it as a local before they use the pop-up.
        for (const char* n : {"TFEditPerson", "TFCommList", "TFGroupSend"}) {
            const QString name = QLatin1String(n);
            // The name is captured by value; the loop's own variable is gone by the time the
            // command runs.
            CommandRegistry::add(name, [this, name](QWidget*, const QVariantMap& args) {
                calls.push_back({name, args, FMySch->dealing()});
            });
        }
    }
    ~FakeForms()
    {
        // Without this the registry would keep commands pointing at a dead object, and
        // dealWithoutFormSaysSo would find a form where it needs none.
        for (const char* n : {"TFEditPerson", "TFCommList", "TFGroupSend"})
            CommandRegistry::remove(QLatin1String(n));
    }
    // In the order the forms were run, so a test can check both how many opened and with what.
    QVector<Call> calls;
};
} // namespace

// Each test gets a fresh fixture from init(). The usual course is remind() to store reminders,
// showDue() to bring up the pop-up, then clicks, and last a look at the grid, the Events table and
// the engine's pending list, which must agree. The expected times count from noon on 2024-05-10.
class TestNoticeWin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAndSnoozeList();
    void clearingTheOnlyRowCloses();
    void snoozingTheOnlyRowHides();
    void clearSelectedRows();
    void clearWeeklyMovesAWeek();
    void clearSelectsTheNextRow();
    void failedWriteKeepsEveryRow_data();
    void failedWriteKeepsEveryRow();
    void dueTextIsNotCut();
    void clearAllAsksFirst();
    void snoozeForAWeek();
    void buttonsFollowTheRow_data();
    void buttonsFollowTheRow();
    void dealOpensTheCustomer_data();
    void dealOpensTheCustomer();
    void dealWithoutFormSaysSo();
    void dealLookUpErrorIsShown();
    void sendSmsToBirthdays();
    void lockFreesThePopup();

private:
    void remind(const QString& kind, const QString& key, const QString& description, const char* start);
    void showDue();
    // Owns the recorder and the program folder; the raw pointers below are borrowed from it and
    // hold from init() until cleanup().
    ScheduleFixture m_fx;
    MessageRecorder* m_messages = nullptr;
    ProgramFolder* m_folder = nullptr;
    TFMySch* m_window = nullptr;
};

void TestNoticeWin::init()
{
    // If the fixture does not open, the check leaves init() at once and Qt Test skips the test
    // function, so the pointers below are not used unset.
    QVERIFY(m_fx.open());
    m_messages = m_fx.messages.get();
    m_folder = m_fx.folder.get();
    m_window = m_fx.window;
}

void TestNoticeWin::cleanup()
{
    m_fx.window = m_window;   // a test may have made the window anew
    m_fx.close();
    m_window = nullptr;
}

// Stores a half-hour event (1800 seconds) through the main window. The key ends up in UserField1,
// which is how the tests find the row again. An empty kind makes a plain planner event. A failed
// check here leaves this helper, not the calling test.
void TestNoticeWin::remind(const QString& kind, const QString& key, const QString& description, const char* start)
{
    const QDateTime s = at(start);
    QVERIFY(m_window->DoMyEvent(kind, key, description, "", "", s, s.addSecs(1800), true, 0));
}

void TestNoticeWin::showDue()
{
    // One tick by hand replaces the wait for the timer. The timer is then stopped so that no
    // further tick alters the list while the test handles events.
    m_window->engine()->tick();
    m_window->engine()->alarmTimer()->stop();
    QVERIFY(FNoticeWin);
    // Clicks are placed by the geometry of the rows, so the window has to be on screen before the
    // test goes on.
    QVERIFY(QTest::qWaitForWindowExposed(FNoticeWin));
}

void TestNoticeWin::layoutAndSnoozeList()
{
    remind("1", "7", "回访张三", "2024-05-10 11:00:00");
    showDue();
    // Seven columns, of which four are hidden below. The last one is visible but has no title; it
    // takes up the space after the due time.
    const QStringList headers{" ", "主题", "到期时间", "", "", "", ""};
    for (int c = 0; c < 7; ++c)
        QCOMPARE(grid()->horizontalHeaderItem(c)->text(), headers[c]);
    for (int c : {0, 3, 4, 5})
        QVERIFY(grid()->isColumnHidden(c));
    for (int c : {1, 2, 6})
        QVERIFY(!grid()->isColumnHidden(c));
    QCOMPARE(grid()->columnWidth(1), 326);
    QCOMPARE(grid()->columnWidth(2), 217);
    auto* combo = FNoticeWin->findChild<QComboBox*>("SnoozeCombo");
    QCOMPARE(combo->count(), 20);
    QCOMPARE(combo->currentText(), QString("15 分钟"));
    QCOMPARE(combo->itemText(0), QString("5 分钟"));
    QCOMPARE(combo->itemText(13), QString("1 天"));
    QCOMPARE(combo->itemText(19), QString("1 周"));
    // The list starts on 15 minutes, which gives 15 * 60 = 900 seconds.
    QCOMPARE(FNoticeWin->snoozeSeconds(), 15 * 60);
    // Index 12 is the eight-hour entry: 8 * 3600 = 28800 seconds. The next entry, 13, is one day.
    combo->setCurrentIndex(12);
    QCOMPARE(FNoticeWin->snoozeSeconds(), 8 * 3600);
    for (const char* name : {"BB_clearAll", "BB_deal", "BB_OpenItem", "BB_clear", "BB_pause"})
        QVERIFY(button(name));
    QCOMPARE(button("BB_clear")->text(), QString("清除提醒(&D)"));
    QCOMPARE(FNoticeWin->findChild<QAction*>("N_SendSms")->text(), QString("发短信(&S)"));
}

void TestNoticeWin::clearingTheOnlyRowCloses()
{
    remind("1", "7", "回访张三", "2024-05-10 11:00:00");
    showDue();
    // FNoticeWin is a plain global that the window clears; the QPointer turns null when the object
    // is really destroyed. Watching both tells a closed pop-up from a leaked one.
    QPointer<TFNoticeWin> popup = FNoticeWin;
    // No row is clicked first, so this also needs the pop-up to come up with its row selected.
    QTest::mouseClick(button("BB_clear"), Qt::LeftButton);
    QVERIFY(!FNoticeWin);
    // The window may still exist right after the click, since its destruction can be deferred; the
    // pending deletes have to run before the next check.
    processDeletes();
    QVERIFY(!popup);
    QCOMPARE(scalar("SELECT AlarmSet FROM Events WHERE UserField1 = '7'").toInt(), 0);
    QVERIFY(m_window->engine()->pending().isEmpty());
    QVERIFY(!m_window->dealing());
}

void TestNoticeWin::snoozingTheOnlyRowHides()
{
    remind("1", "7", "回访张三", "2024-05-10 11:00:00");
    showDue();
    QPointer<TFNoticeWin> popup = FNoticeWin;
    QTest::mouseClick(button("BB_pause"), Qt::LeftButton);
    // Unlike clearing, snoozing keeps the window object and merely hides it, because the reminder
    // will come back.
    QVERIFY(FNoticeWin);
    QVERIFY(!FNoticeWin->isVisible());
    // Noon plus the default span of 15 minutes gives 12:15.
    QCOMPARE(scalar("SELECT SnoozeTime FROM Events WHERE UserField1 = '7'").toString(), QString("2024-05-10 12:15:00"));
    // The next reminder that falls due brings the same window back with that one only.
    remind("1", "8", "回访李四", "2024-05-10 12:16:00");
    // At 12:02 the snoozed reminder has 13 minutes to go, while the new one, 14 minutes before its
    // start, must already count as due.
    Clock::setFixed(at("2024-05-10 12:02:00"));
    showDue();
    QCOMPARE(FNoticeWin, popup.data());
    QVERIFY(FNoticeWin->isVisible());
    QCOMPARE(subjects(), QStringList{"回访李四"});
    QCOMPARE(FNoticeWin->windowTitle(), QString("1个提醒"));
}

void TestNoticeWin::clearSelectedRows()
{
    // Starts run from 11:01 to 11:04, so reminder i lands in row i - 1. The temporary holding the
    // time text lives until the end of the whole statement, which covers the call that reads it.
    for (int i = 1; i <= 4; ++i)
        remind("1", QString::number(i), QStringLiteral("回访%1").arg(i), QString("2024-05-10 11:0%1:00").arg(i).toLatin1().constData());
    showDue();
    QCOMPARE(FNoticeWin->windowTitle(), QString("4个提醒"));
    // Rows 0, 1 and 3 leave a gap on purpose: if rows were removed without allowing for the shift
    // in their numbers, the wrong reminder would go. Row 2, key 3, has to remain.
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    clickRow(3, Qt::ControlModifier);
    QTest::mouseClick(button("BB_clear"), Qt::LeftButton);
    QCOMPARE(subjects(), QStringList{"回访3"});
    QCOMPARE(FNoticeWin->windowTitle(), QString("1个提醒"));
    // Clearing keeps the events and just switches their alarm off: three rows at 0, the fourth
    // still at 1.
    QCOMPARE(scalar("SELECT COUNT(*) FROM Events WHERE AlarmSet = 0").toInt(), 3);
    QCOMPARE(scalar("SELECT AlarmSet FROM Events WHERE UserField1 = '3'").toInt(), 1);
    QCOMPARE(m_window->engine()->pending(), QStringList{"3"});
}

void TestNoticeWin::clearWeeklyMovesAWeek()
{
    // Written straight into the table because remind() has no way to set a repeat. RepeatCode 2
    // gives the weekly text checked below, and the 1899-12-30 date stands for a reminder that is
    // not snoozed.
    QVERIFY(exec("INSERT INTO Events (RecordID, StartTime, EndTime, ResourceID, Description, AllDayEvent, AlarmSet, "
                 "AlarmAdvance, AlarmAdvanceType, SnoozeTime, RepeatCode, RepeatRangeEnd, CustomInterval, UserField0, "
                 "UserField1, UserField4) VALUES (30, '2024-05-10 11:30:00', '2024-05-10 12:30:00', 1, '周例会', 0, 1, 15, "
                 "0, '1899-12-30 00:00:00', 2, '2025-12-30 00:00:00', 0, '', '', '')"));
    remind("1", "7", "回访张三", "2024-05-10 11:00:00");
    showDue();
    // The meeting was stored first but is listed second: the list goes by time, 11:00 before
    // 11:30.
    QCOMPARE(subjects(), (QStringList{"回访张三", "周例会"}));
    // From 11:30 to noon is 30 minutes overdue, and 2024-05-10 is a Friday, hence the weekday in
    // the text.
    QCOMPARE(cell(1, 2), QString("已过期 30 分钟(每周 星期五 11时30分 提醒)"));
    clickRow(1);
    QTest::mouseClick(button("BB_clear"), Qt::LeftButton);
    QCOMPARE(subjects(), QStringList{"回访张三"});
    // A repeating event is not switched off when cleared. Its start moves seven days, from the
    // 10th to the 17th, and the alarm stays set for that next occurrence.
    QCOMPARE(scalar("SELECT StartTime FROM Events WHERE RecordID = 30").toString(), QString("2024-05-17 11:30:00"));
    QCOMPARE(scalar("SELECT AlarmSet FROM Events WHERE RecordID = 30").toInt(), 1);
}

void TestNoticeWin::clearSelectsTheNextRow()
{
    for (int i = 1; i <= 4; ++i)
        remind("1", QString::number(i), QStringLiteral("回访%1").arg(i), QString("2024-05-10 11:0%1:00").arg(i).toLatin1().constData());
    showDue();
    auto* subject = FNoticeWin->findChild<QLabel*>("ST_subject");
    // With row 1 of four cleared, the third reminder slides up into row 1 and becomes the selected
    // one, so the selection keeps its row number.
    clickRow(1);
    QTest::mouseClick(button("BB_clear"), Qt::LeftButton);
    QCOMPARE(subjects(), (QStringList{"回访1", "回访3", "回访4"}));
    // The selected row, the current row and the subject label are separate pieces of state and
    // must move together, or the next click would clear something other than what the user reads.
    QCOMPARE(grid()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid()->currentRow(), 1);
    QCOMPARE(subject->text(), QString("回访3"));
    // A second click clears the row now selected; past the end the last row is taken.
    QTest::mouseClick(button("BB_clear"), Qt::LeftButton);
    QCOMPARE(subjects(), (QStringList{"回访1", "回访4"}));
    QCOMPARE(subject->text(), QString("回访4"));
    // The cleared row was again row 1, now the last of two. One row is left, so the selection
    // falls back to row 0.
    QTest::mouseClick(button("BB_clear"), Qt::LeftButton);
    QCOMPARE(subjects(), QStringList{"回访1"});
    QCOMPARE(subject->text(), QString("回访1"));
    QCOMPARE(grid()->currentRow(), 0);
}

void TestNoticeWin::failedWriteKeepsEveryRow_data()
{
    // The value is the object name of the button, handed to trigger() as it is; the row labels are
    // the captions the user sees.
    QTest::addColumn<QString>("action");
    QTest::newRow("清除提醒") << "BB_clear";
    QTest::newRow("全部清除") << "BB_clearAll";
    QTest::newRow("暂停") << "BB_pause";
}

void TestNoticeWin::failedWriteKeepsEveryRow()
{
    QFETCH(QString, action);
    for (int i = 1; i <= 3; ++i)
        remind("1", QString::number(i), QStringLiteral("回访%1").arg(i), QString("2024-05-10 11:0%1:00").arg(i).toLatin1().constData());
    showDue();
    // The database takes the first row's write and refuses the second's.
    QVERIFY(exec("CREATE TRIGGER refuse2 BEFORE UPDATE ON Events WHEN OLD.UserField1 = '2' "
                 "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    // The selection matters to clearing and snoozing, which need more than one row to show a write
    // that stops halfway.
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    // Set for all three actions, though just the clear-all button asks a question.
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(FNoticeWin, action));
    // Reading the texts also empties the recorder, so they are kept in a local list. For clear-all
    // the question comes first and is taken off, which leaves exactly one error in each case.
    QStringList shown = m_messages->texts();
    if (action == "BB_clearAll")
        QCOMPARE(shown.takeFirst(), QString("确定要清除所有提醒吗？"));
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].startsWith(action == "BB_pause" ? "暂停提醒出错：\n" : "清除提醒出错：\n"));
    QVERIFY(shown[0].contains("database or disk is full"));
    QVERIFY(FNoticeWin && FNoticeWin->isVisible());
    QCOMPARE(subjects(), (QStringList{"回访1", "回访2", "回访3"}));
    QCOMPARE(FNoticeWin->windowTitle(), QString("3个提醒"));
    // SQLite's ABORT undoes the failing statement alone, so the first row's earlier write has to
    // be rolled back with it. Three untouched rows show that the action is all or nothing.
    QCOMPARE(scalar("SELECT COUNT(*) FROM Events WHERE AlarmSet = 1 AND SnoozeTime = '1899-12-30 00:00:00'").toInt(), 3);
    // The engine's own list must not run ahead of the database: a reminder dropped here after a
    // failed write would not be shown again.
    QCOMPARE(m_window->engine()->pending().size(), 3);
    QVERIFY(!m_window->dealing());

    // Once the database takes it, the same click does the work.
    QVERIFY(exec("DROP TRIGGER refuse2"));
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(FNoticeWin, action));
    // Clearing frees the window and snoozing hides it, so either outcome counts as done.
    QVERIFY(!FNoticeWin || !FNoticeWin->isVisible());
    // Clearing changes AlarmSet and snoozing changes SnoozeTime, so a row handled by either one
    // drops out of this count.
    QCOMPARE(scalar("SELECT COUNT(*) FROM Events WHERE AlarmSet = 1 AND SnoozeTime = '1899-12-30 00:00:00'").toInt(), 0);
}

void TestNoticeWin::dueTextIsNotCut()
{
    // A monthly-by-weekday meeting: the longest due texts the pop-up shows.
    QVERIFY(exec("INSERT INTO Events (RecordID, StartTime, EndTime, ResourceID, Description, AllDayEvent, AlarmSet, "
                 "AlarmAdvance, AlarmAdvanceType, SnoozeTime, RepeatCode, RepeatRangeEnd, CustomInterval, UserField0, "
                 "UserField1, UserField4) VALUES (30, '2024-05-10 11:30:00', '2024-05-10 12:30:00', 1, '月例会', 0, 1, 15, "
                 "0, '1899-12-30 00:00:00', 3, '2025-12-30 00:00:00', 0, '', '', '')"));
    remind("1", "7", "回访张三", "2024-05-10 11:00:00");
    showDue();
    // The 3rd was the first Friday of May 2024, which makes the 10th the second.
    const QString due = "已过期 30 分钟(每月第 2周的 星期五 11时30分 提醒)";
    QCOMPARE(cell(1, 2), due);
    // Measured in the grid's own font, since the width needed differs from one system to another.
    // The column must be strictly wider than the text.
    const int needed = grid()->fontMetrics().horizontalAdvance(due);
    QVERIFY2(grid()->columnWidth(2) > needed, qPrintable(QString("%1 <= %2").arg(grid()->columnWidth(2)).arg(needed)));
    // All of it inside the visible part of the grid, the empty column after it.
    QVERIFY(grid()->columnViewportPosition(2) + grid()->columnWidth(2) <= grid()->viewport()->width());
    QVERIFY(grid()->columnViewportPosition(6) >= grid()->columnViewportPosition(2) + grid()->columnWidth(2));
    // The subject column must not have been narrowed to make room for the due time.
    QCOMPARE(grid()->columnWidth(1), 326);
}

void TestNoticeWin::clearAllAsksFirst()
{
    remind("1", "7", "回访张三", "2024-05-10 11:00:00");
    remind("1", "8", "回访李四", "2024-05-10 11:10:00");
    showDue();
    // Refused first: both reminders have to survive the question.
    m_messages->answer(QMessageBox::No);
    QTest::mouseClick(button("BB_clearAll"), Qt::LeftButton);
    // takeShown() gives the whole message, with caption, icon and buttons, where the recorder's
    // texts() gives the words alone.
    const QVector<ShownMessage> asked = MessageBox::takeShown();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QString("确定要清除所有提醒吗？"));
    QCOMPARE(asked[0].caption, QString("提示"));
    QCOMPARE(asked[0].icon, QMessageBox::Question);
    QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(grid()->rowCount(), 2);
    m_messages->answer(QMessageBox::Yes);
    QTest::mouseClick(button("BB_clearAll"), Qt::LeftButton);
    QVERIFY(!FNoticeWin);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Events WHERE AlarmSet = 1").toInt(), 0);
}

void TestNoticeWin::snoozeForAWeek()
{
    remind("1", "7", "回访张三", "2024-05-10 11:00:00");
    remind("1", "8", "回访李四", "2024-05-10 11:10:00");
    showDue();
    auto* combo = FNoticeWin->findChild<QComboBox*>("SnoozeCombo");
    // Chosen by its text rather than its index, so the test holds if entries are added before it.
    combo->setCurrentIndex(combo->findText("1 周"));
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    QTest::mouseClick(button("BB_pause"), Qt::LeftButton);
    // Seven days from noon on the 10th. Both selected rows get the same time, not just the current
    // one.
    QCOMPARE(scalar("SELECT COUNT(*) FROM Events WHERE SnoozeTime = '2024-05-17 12:00:00'").toInt(), 2);
    QVERIFY(!FNoticeWin->isVisible());
    QVERIFY(m_window->engine()->pending().isEmpty());
    Clock::setFixed(at("2024-05-17 12:00:00"));
    // showDue() cannot be used because it insists on a visible pop-up. At exactly the snoozed
    // time, noon on the 17th, this tick must leave the window hidden.
    m_window->engine()->tick();
    m_window->engine()->alarmTimer()->stop();
    QVERIFY(!FNoticeWin->isVisible());
}

void TestNoticeWin::buttonsFollowTheRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("deal");
    QTest::addColumn<bool>("openItem");
    QTest::addColumn<bool>("opensDialog");
    QTest::addColumn<int>("formsOpened");
    // A birthday's key is the customer number itself, so the form opens although no customer row
    // was stored.
    QTest::newRow("birthday") << "2" << true << false << false << 1;
    // Dealing goes first; its contact record does not exist, so nothing opens.
    QTest::newRow("follow-up") << "1" << true << true << false << 0;
    // With no kind there is no customer to deal with; the double click falls through to the event
    // dialog.
    QTest::newRow("planner event") << "" << false << true << true << 0;
}

void TestNoticeWin::buttonsFollowTheRow()
{
    QFETCH(QString, kind);
    QFETCH(bool, deal);
    QFETCH(bool, openItem);
    QFETCH(bool, opensDialog);
    QFETCH(int, formsOpened);
    FakeForms forms;
    // The same key, 15, is a customer for the birthday but a contact record for the follow-up, and
    // no such record exists.
    remind(kind, kind.isEmpty() ? QString() : QStringLiteral("15"), "提醒", "2024-05-10 11:00:00");
    showDue();
    QCOMPARE(button("BB_deal")->isEnabled(), deal);
    QCOMPARE(button("BB_OpenItem")->isEnabled(), openItem);
    // A double click deals when it can, else opens the planner event.
    bool dialogShown = false;
    // Queued before the double click because a modal dialog holds that call until it is closed.
    // The dialog's own event loop runs this and rejects it; otherwise the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<TDlgEventEdit*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            d->reject();
        }
    });
    const QRect r = grid()->visualRect(grid()->model()->index(0, 1));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
    // If no dialog came up, the queued call is still waiting. It has to run now, while the local
    // variables it refers to exist.
    QCoreApplication::processEvents();
    QCOMPARE(dialogShown, opensDialog);
    QCOMPARE(forms.calls.size(), formsOpened);
}

void TestNoticeWin::dealOpensTheCustomer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QVariantMap>("args");
    // Shared by the rows that lead straight to the customer editor; the notice kinds add one more
    // argument to a copy of it.
    const QVariantMap editor{{"caption", "客户信息编辑"}, {"role", "edit"}, {"customId", "15"}};
    QVariantMap notices = editor;
    notices.insert("pgcOther", 1);
    QTest::newRow("birthday") << "2" << "15" << "TFEditPerson" << editor;
    QTest::newRow("service end") << "3" << "15" << "TFEditPerson" << editor;
    // Here the key is a contact record, not a customer: 101 has to be looked up to reach customer
    // 15 and his name. The notice rows go through record 102 in the same way.
    QTest::newRow("follow-up") << "1" << "101" << "TFCommList"
                               << QVariantMap{{"caption", "联系记录"}, {"customId", "15"}, {"customName", "张三"}};
    QTest::newRow("notice once") << "4" << "102" << "TFEditPerson" << notices;
    QTest::newRow("notice yearly") << "5" << "102" << "TFEditPerson" << notices;
    // An empty form name means that nothing may open.
    QTest::newRow("record gone") << "1" << "999" << "" << QVariantMap();
}

void TestNoticeWin::dealOpensTheCustomer()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, form);
    QFETCH(QVariantMap, args);
    QVERIFY(exec("INSERT INTO S_CustomInfo (CustomId, CustomName) VALUES (15, '张三')"));
    QVERIFY(exec("INSERT INTO S_CustomHistory (CHistoryID, customId, recNo) VALUES (101, 15, '0000001')"));
    QVERIFY(exec("INSERT INTO S_CustomHistory (CHistoryID, customId, recNo) VALUES (102, 15, 'notice')"));
    FakeForms forms;
    remind(kind, key, "提醒", "2024-05-10 11:00:00");
    showDue();
    QTest::mouseClick(button("BB_deal"), Qt::LeftButton);
    // A record that no longer exists is passed over in silence: no form, but no message either.
    if (form.isEmpty()) {
        QVERIFY(forms.calls.isEmpty());
        QVERIFY(m_messages->texts().isEmpty());
        return;
    }
    QCOMPARE(forms.calls.size(), 1);
    QCOMPARE(forms.calls[0].name, form);
    // The whole map is compared, so an extra or missing argument fails as much as a wrong one.
    QCOMPARE(forms.calls[0].args, args);
    // The flag must be up while the form is open and down once the click is over, whichever form
    // it was.
    QVERIFY(forms.calls[0].dealing);
    QVERIFY(!m_window->dealing());
    // The reminder stays until the user clears it.
    QCOMPARE(grid()->rowCount(), 1);
    QCOMPARE(m_window->engine()->pending().size(), 1);
}

void TestNoticeWin::dealWithoutFormSaysSo()
{
    remind("2", "15", "张三：生日快乐", "2024-05-10 00:01:00");
    showDue();
    QTest::mouseClick(button("BB_deal"), Qt::LeftButton);
    // No form is registered in this test. The message names the form by its caption, and the
    // dealing flag must still be released on this path.
    QCOMPARE(m_messages->last(), QString("“客户信息编辑”在本版本中尚未提供。"));
    QVERIFY(!m_window->dealing());
}

void TestNoticeWin::dealLookUpErrorIsShown()
{
    FakeForms forms;
    remind("1", "101", "回访", "2024-05-10 11:00:00");
    showDue();
    // Renaming the table makes the look-up fail with a real database error, unlike a missing
    // record, which is silent.
    QVERIFY(exec("ALTER TABLE S_CustomHistory RENAME TO S_CustomHistory_away"));
    QTest::mouseClick(button("BB_deal"), Qt::LeftButton);
    const QString shown = m_messages->last();
    QVERIFY(shown.startsWith("查找客户出错：\n"));
    QVERIFY(shown.contains("S_CustomHistory"));
    QVERIFY(forms.calls.isEmpty());
    QVERIFY(!m_window->dealing());
    QVERIFY(exec("ALTER TABLE S_CustomHistory_away RENAME TO S_CustomHistory"));
}

void TestNoticeWin::sendSmsToBirthdays()
{
    QVERIFY(exec("INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (3, '老客户', 0)"));
    // Customer 15 has the fields checked below filled in, 16 has just a name and number, and 17
    // points at directory 99, which does not exist.
    QVERIFY(exec("INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, CustomSex, mobileNo, MobileType, CustomPosition) "
                 "VALUES (15, 3, '张三', '男', '13800000015', '移动', '经理')"));
    QVERIFY(exec("INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, mobileNo) VALUES (16, 3, '李四', '13900000016')"));
    QVERIFY(exec("INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, mobileNo) VALUES (17, 99, '王五', '13700000017')"));
    QVERIFY(exec("INSERT INTO Temp_Ready_sms (MobileNo, CustomName) VALUES ('13000000000', '上次的')"));
    FakeForms forms;
    // The start times, one minute apart, fix the rows: 0, 2 and 3 are birthdays, 1 is a follow-up.
    remind("2", "15", "张三：生日快乐", "2024-05-10 00:01:00");
    remind("1", "7", "回访", "2024-05-10 00:02:00");
    remind("2", "16", "李四：生日快乐", "2024-05-10 00:03:00");
    remind("2", "17", "王五：生日快乐", "2024-05-10 00:04:00");   // filed in no directory
    showDue();
    clickRow(0);
    for (int r = 1; r < 4; ++r)
        clickRow(r, Qt::ControlModifier);
    FNoticeWin->findChild<QAction*>("N_SendSms")->trigger();
    QCOMPARE(forms.calls.size(), 1);
    QCOMPARE(forms.calls[0].name, QString("TFGroupSend"));
    QVERIFY(forms.calls[0].dealing);
    // Four rows were selected. The follow-up and the customer without a directory drop out, and
    // the entry left from last time is gone, which leaves two.
    QCOMPARE(scalar("SELECT COUNT(*) FROM Temp_Ready_sms").toInt(), 2);
    QSqlQuery q(DM_ADOConn->ADOConn());
    // Ordered by the list's own number, so the rows come back in the order they were added.
    QVERIFY(q.exec("SELECT MobileNo, CustomName, MobileType, CustomPosition, CustomSex, NodeName FROM Temp_Ready_sms "
                   "ORDER BY TempReadySmsID"));
    QVERIFY(q.next());
    QCOMPARE((QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toString()}),
             (QStringList{"13800000015", "张三", "移动", "经理", "男", "老客户"}));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QString("李四"));
    // Nothing selected that is a birthday: the list is emptied and group send still opens.
    clickRow(1);
    FNoticeWin->findChild<QAction*>("N_SendSms")->trigger();
    QCOMPARE(forms.calls.size(), 2);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Temp_Ready_sms").toInt(), 0);
}

void TestNoticeWin::lockFreesThePopup()
{
    remind("1", "7", "回访张三", "2024-05-10 11:00:00");
    showDue();
    QPointer<TFNoticeWin> popup = FNoticeWin;
    // Static, so it can be called without knowing whether a pop-up exists. The global is null at
    // once; the object itself may go a little later.
    TFNoticeWin::freeNoticeWin();
    QVERIFY(!FNoticeWin);
    processDeletes();
    QVERIFY(!popup);
    // Still pending: the next minute makes a new one.
    Clock::setFixed(at("2024-05-10 12:01:00"));
    showDue();
    // Freeing the window must not touch the reminder: it was neither cleared nor snoozed, so it is
    // listed again.
    QCOMPARE(subjects(), QStringList{"回访张三"});
}

// Registers the class with the test program. The moc file is included after it because a Q_OBJECT
// class declared in a .cpp file needs its generated code in the same unit.
MOCHEL_TEST(TestNoticeWin);
#include "TestNoticeWin.moc"
