// The contact-record editor on a real program folder: quick dates and the bar, the typed next
// time, the crowded-day warning, the save with the customer's stamp and the follow-up reminder
// (all or nothing), edits that leave the reminder alone or clear it, closing with changes, the
// warnings settings, and the customer's record list of the reminder pop-up.
#include "HistoryRig.h"
#include "common/CommandRegistry.h"
#include "support/TestRegistry.h"
#include "telephony/TFCommList.h"
#include "telephony/TFEditHis.h"
#include "telephony/TFSetupHis.h"
#include "telephony/TelephonyCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using historytest::HistoryRig;
using historytest::at;
using historytest::child;
using historytest::exec;
using historytest::scalar;

namespace {
// Replaces what the next-time box holds by real key presses, so the editor sees the same focus and
// key events as from a user. An empty text is a valid argument: it leaves the box blank, which is
// how the tests remove a reminder time.
void typeNext(QWidget* editor, const QString& text)
{
    auto* next = child<QLineEdit>(editor, "cxDBDE_next");
    next->setFocus();
    next->selectAll();
    // The old value goes by its own key press, because with an empty text there is nothing to type
    // over the selection.
    QTest::keyClick(next, Qt::Key_Backspace);
    customertest::typeText(next, text);
    // Leaving the box takes the time (Enter would save the record: the save is the default).
    QTest::keyClick(next, Qt::Key_Tab);
}

// Collects the names of the checked buttons among rb1 to rb8. Returning a list lets a test tell
// "none" from "one" and would also show two buttons checked together.
QStringList checkedQuickButtons(QWidget* editor)
{
    QStringList on;
    for (int b = 1; b <= 8; ++b)
        if (child<QRadioButton>(editor, qPrintable(QStringLiteral("rb%1").arg(b)))->isChecked())
            on << QStringLiteral("rb%1").arg(b);
    return on;
}
} // namespace

// Each test runs on its own rig and customer, built in init and torn down in cleanup. The rig's
// day is Friday 2024-03-01, from which the expected dates are reckoned. Reading the recorded
// messages also empties the record, so each check of the texts covers just what was shown since
// the check before it.
class TestEditHis : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A failed start leaves init at once, so no customer is added to a folder that did not
        // open.
        QVERIFY(m_rig.emplace().start());
        m_customer = HistoryRig::addCustomer("张三", "甲公司", "13800138000");
    }
    void cleanup()
    {
        // The editor goes before the rig, whose database, schedule and message recorder it works
        // with. The pointer is null when a test made no editor or has already deleted it, and
        // deleting null does nothing.
        delete m_editor.data();
        // The registry is reached through static calls and outlives the rig, so the two editor
        // commands are taken out here to keep them from reaching the next test.
        CommandRegistry::remove("TFEditHis");
        CommandRegistry::remove("TFEditPerson");
        m_rig.reset();
    }

    void quickDatesAndTypedTime();
    void crowdedDayWarned();
    void saveWritesRowStampAndFollowUp();
    void failedSaveLeavesNothing();
    void editKeepsOrClearsTheReminder();
    void closingWithChanges();
    void warningSettings();
    void recordListOfTheReminderPopUp();

private:
    // Opens the editor on the rig's customer and starts a new record. The customer is set before
    // BB_appendClick, as the new record is filled from it, and the window is shown and activated
    // so that typed keys and focus changes reach its boxes. The editor stays owned by m_editor; a
    // second call without deleting the first would lose track of it.
    TFEditHis* newRecord()
    {
        m_editor = new TFEditHis;
        m_editor->setCustomId(m_customer);
        m_editor->show();
        QApplication::setActiveWindow(m_editor);
        m_editor->BB_appendClick();
        return m_editor;
    }

    // Held as an optional so that the rig can be destroyed and built anew between tests while the
    // test object itself lives on.
    std::optional<HistoryRig> m_rig;
    qint64 m_customer = -1;
    // Becomes null by itself when the editor is deleted, which lets a test delete its editor early
    // without cleanup deleting it twice.
    QPointer<TFEditHis> m_editor;
};

// Follows one next time through the box, the quick buttons, the bar and the prompt, which have to
// agree whether the time came from a button or from typing.
void TestEditHis::quickDatesAndTypedTime()
{
    TFEditHis* e = newRecord();
    QCOMPARE(child<QLineEdit>(e, "DBCB_customId")->text(), QString("张三"));
    QCOMPARE(child<QLineEdit>(e, "DBEdit1")->text(), QString("甲公司"));
    QCOMPARE(child<QLineEdit>(e, "DBEdit2")->text(), QString("华东客户"));
    // The history table is still empty, so numbering starts at 1, padded to seven digits.
    QCOMPARE(child<QLineEdit>(e, "DBE_recNo")->text(), QString("0000001"));
    QCOMPARE(child<QLineEdit>(e, "DBE_whoDO")->text(), QString("管理员"));

    // rb4 stands for 30 days: 2024-03-01 plus 30 is 2024-03-31, at nine o'clock. The box shows
    // month and day without leading zeros, unlike the stored form.
    child<QRadioButton>(e, "rb4")->click();
    QCOMPARE(child<QLineEdit>(e, "cxDBDE_next")->text(), QString("2024-3-31 09:00:00"));
    QCOMPARE(checkedQuickButtons(e), QStringList{"rb4"});
    auto* bar = child<QProgressBar>(e, "cxPBQuick");
    // The bar's scale is 365 days for a nearer date and grows with a farther one: 30 days show as
    // 30 of 365, 400 days as 400 of 400.
    QCOMPARE(bar->maximum(), 365);
    QCOMPARE(bar->value(), 30);
    QCOMPARE(child<QLabel>(e, "ST_showPrompt")->text(), QString("系统将于2024-3-31 09:00:00到期提醒"));

    // 400 days on: no button, the bar as long as the days.
    typeNext(e, "2025-4-5");
    QCOMPARE(child<QLineEdit>(e, "cxDBDE_next")->text(), QString("2025-4-5 09:00:00"));
    QCOMPARE(checkedQuickButtons(e), QStringList{});
    QCOMPARE(bar->maximum(), 400);
    QCOMPARE(bar->value(), 400);
    // A time at 00:00 is that day at nine; a time of day stays.
    typeNext(e, "2024-3-8 00:00");
    QCOMPARE(child<QLineEdit>(e, "cxDBDE_next")->text(), QString("2024-3-8 09:00:00"));
    // 8 March is 7 days on, the distance of rb2, so a typed date checks the matching button just
    // as a click would.
    QCOMPARE(checkedQuickButtons(e), QStringList{"rb2"});
    typeNext(e, "2024-3-8 14:30");
    QCOMPARE(child<QLineEdit>(e, "cxDBDE_next")->text(), QString("2024-3-8 14:30:00"));
    typeNext(e, "");
    QCOMPARE(child<QLabel>(e, "ST_showPrompt")->text(), QString());
    // 31 March 2024 is a Sunday and 5 April 2025 a Saturday, so the empty list also shows that
    // weekends go unmentioned under the settings the rig starts with.
    QCOMPARE(m_rig->messages->texts(), QStringList{});
}

// The three stored reminders probe the edges of a day: 09:00 and 23:59:59 on 9 March count for
// that day, midnight of 10 March counts for the next. That gives 2 on the Saturday and 1 on the
// Sunday.
void TestEditHis::crowdedDayWarned()
{
    // Written before the editor exists, so the settings are in place whenever it reads them. The
    // warning already comes when the day holds as many reminders as NUM: 2 stored with NUM=2.
    QVERIFY(m_rig->folder->writeFile("hissetup.ini", "[HISSETUP]\r\nNUM=2\r\nSAT=1\r\nSUN=0\r\n"));
    HistoryRig::addHistory(m_customer, "0000001", "2024-02-01 00:00:00", "", "2024-03-09 09:00:00");
    // A record numbered "notice" counts towards the day like a numbered one.
    HistoryRig::addHistory(m_customer, "notice", "2024-02-01 00:00:00", "", "2024-03-09 23:59:59");
    HistoryRig::addHistory(m_customer, "0000002", "2024-02-01 00:00:00", "", "2024-03-10 00:00:00");
    TFEditHis* e = newRecord();
    typeNext(e, "2024-3-9 10:00");
    QCOMPARE(m_rig->messages->texts(),
             (QStringList{"2024-03-09已经有提醒2条，超过了您设置的数量： 2", "2024-03-09是星期六。"}));
    // The day with one reminder and a Sunday, which is not asked about, stays silent.
    typeNext(e, "2024-3-10 10:00");
    QCOMPARE(m_rig->messages->texts(), QStringList{});
}

// Opened by name as the customer editor and the dial window open it.
void TestEditHis::saveWritesRowStampAndFollowUp()
{
    // The command has to be registered before run can find the editor by its name.
    TelephonyCommands::registerAll();
    // Set up before the run, because the command shows the editor modally and does not return
    // until it closes; the filling and saving happen inside that call.
    customertest::whenModal<TFEditHis>([](TFEditHis* e) {
        QCOMPARE(e->windowTitle(), QString("添加客户跟踪记录"));
        child<QComboBox>(e, "cbbSubject")->setCurrentText("报价");
        child<QComboBox>(e, "cbbNext")->setCurrentText("回访报价");
        child<QRadioButton>(e, "rb1")->click();
        child<QPushButton>(e, "BB_save")->click();
    });
    QVERIFY(CommandRegistry::run("TFEditHis", nullptr,
                                 {{"caption", "添加客户跟踪记录"}, {"role", "new"}, {"customId", m_customer}}));
    QCOMPARE(m_rig->messages->texts(), QStringList{"保存完成。"});
    // The columns are joined into one text to compare the row at once. In SQL a NULL in any of
    // them makes the whole text NULL, so a column left unset fails the comparison too. The next
    // time is rb1's 3 days: 1 March to 4 March, nine o'clock.
    QCOMPARE(scalar("select recNo || '|' || recTime || '|' || recSubject || '|' || whoDo || '|' || isDone || '|' || "
                    "nextTime || '|' || NextContent from S_CustomHistory")
                 .toString(),
             QString("0000001|2024-03-01 00:00:00|报价|管理员|1|2024-03-04 09:00:00|回访报价"));
    // Both dates of the customer take the record's own time, not the time of the reminder.
    QCOMPARE(scalar("select LastTraceDate || '|' || AlarmDate from S_CustomInfo where CustomId = ?", {m_customer}).toString(),
             QString("2024-03-01 00:00:00|2024-03-01 00:00:00"));
    const qint64 id = historytest::lastId("S_CustomHistory", "CHistoryID");
    QCOMPARE(HistoryRig::followUps(id), 1);
    QCOMPARE(HistoryRig::followUpStart(id), QString("2024-03-04 09:00:00"));
    // The reminder is marked with '1' in UserField0, and its text is company, then name, then the
    // fixed words.
    QCOMPARE(scalar("select Description from Events where UserField0 = '1'").toString(), QString("甲公司张三：提醒您联系"));
    // The schedule keeps loaded events beside the table, so the new reminder has to be in both.
    QCOMPARE(m_rig->schedule->engine()->loadedEvents().size(), 1);
}

// A failure after the row was written takes the row, the stamp and the reminder back.
void TestEditHis::failedSaveLeavesNothing()
{
    // The trigger refuses the customer's stamp. SQLite's abort undoes just the refused statement
    // and leaves earlier ones of the transaction standing, so the history row disappears only if
    // the save rolls back.
    QVERIFY(exec("create trigger refuse before update on S_CustomInfo begin select raise(abort, 'disk full'); end"));
    TFEditHis* e = newRecord();
    child<QRadioButton>(e, "rb2")->click();
    child<QPushButton>(e, "BB_save")->click();
    const QStringList shown = m_rig->messages->texts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith("无法保存客户交流记录。\n\r\n\r保存出错。"), qPrintable(shown[0]));
    QVERIFY(shown[0].contains("disk full"));
    // The editor stays open with its entries, which is what makes the second try below possible.
    QVERIFY(e->isVisible());
    QCOMPARE(scalar("select count(*) from S_CustomHistory").toInt(), 0);
    QCOMPARE(scalar("select count(*) from Events").toInt(), 0);
    QVERIFY(scalar("select LastTraceDate from S_CustomInfo").isNull());
    // The loaded events are checked as well: a rollback of the database alone would not take an
    // event out of memory.
    QCOMPARE(m_rig->schedule->engine()->loadedEvents().size(), 0);

    // Once the database takes it, the same record saves with its reminder.
    QVERIFY(exec("drop trigger refuse"));
    // Nothing is entered again; the date from rb2 must have survived the failed save.
    child<QPushButton>(e, "BB_save")->click();
    QCOMPARE(m_rig->messages->texts(), QStringList{"保存完成。"});
    QCOMPARE(HistoryRig::followUps(historytest::lastId("S_CustomHistory", "CHistoryID")), 1);
    QVERIFY(!e->isVisible());
    QCOMPARE(e->result(), int(QDialog::Accepted));
}

void TestEditHis::editKeepsOrClearsTheReminder()
{
    const qint64 id = HistoryRig::addHistory(m_customer, "0000005", "2024-02-01 00:00:00", "初次", "2024-03-20 09:00:00", "回访");
    // The reminder is made directly with a text the editor would not write and with the time of
    // the record. If a save rebuilt it, the text or the RecordID would differ from what is noted
    // in "before".
    QVERIFY(m_rig->schedule->engine()->DoMyEvent("1", QString::number(id), "旧的提醒", "回访", "", at("2024-03-20 09:00:00"),
                                                 at("2024-03-20 09:30:00"), true, 0));
    const QString before = scalar("select RecordID || Description from Events").toString();

    m_editor = new TFEditHis;
    // An existing record is loaded by its id before the window is shown, in place of the customer
    // and append steps of a new record.
    QVERIFY(m_editor->EditState(id));
    m_editor->show();
    QApplication::setActiveWindow(m_editor);
    QCOMPARE(child<QLabel>(m_editor, "ST_showPrompt")->text(), QString("系统将于2024-3-20 09:00:00到期提醒"));
    QVERIFY(!child<QCheckBox>(m_editor, "chkUpload")->isEnabled());
    child<QComboBox>(m_editor, "cbbSubject")->setCurrentText("再次");
    child<QPushButton>(m_editor, "BB_save")->click();
    QCOMPARE(m_rig->messages->texts(), QStringList{"保存完成。"});
    QCOMPARE(scalar("select recSubject from S_CustomHistory").toString(), QString("再次"));
    QCOMPARE(scalar("select RecordID || Description from Events").toString(), before);
    // An edit is no new contact: the customer's dates stay.
    QVERIFY(scalar("select LastTraceDate from S_CustomInfo").isNull());
    // The first editor is deleted before m_editor takes the second one, since the pointer does not
    // delete what it held.
    delete m_editor.data();

    m_editor = new TFEditHis;
    QVERIFY(m_editor->EditState(id));
    m_editor->show();
    QApplication::setActiveWindow(m_editor);
    typeNext(m_editor, "");
    child<QPushButton>(m_editor, "BB_save")->click();
    QCOMPARE(m_rig->messages->texts(), QStringList{"保存完成。"});
    // A cleared time is stored as NULL, not as an empty text, and the reminder goes with it in the
    // same save.
    QVERIFY(scalar("select nextTime from S_CustomHistory").isNull());
    QCOMPARE(HistoryRig::followUps(id), 0);
}

// One editor object goes through the whole sequence: closing only hides it, so it can be shown
// again and start another record.
void TestEditHis::closingWithChanges()
{
    TFEditHis* e = newRecord();
    // Nothing typed into the new record yet: it closes without asking.
    e->reject();
    QVERIFY(!e->isVisible());
    QCOMPARE(m_rig->messages->texts(), QStringList{});
    e->show();
    e->BB_appendClick();
    child<QComboBox>(e, "cbbSubject")->setCurrentText("报价");
    // Another record cannot be started over it.
    e->BB_appendClick();
    QCOMPARE(m_rig->messages->texts(), QStringList{"交流记录已修改，请保存！"});
    // The answer is set before the close, because reject asks its question and acts on the reply
    // within the same call.
    m_rig->messages->answer(QMessageBox::No);
    e->reject();
    QCOMPARE(m_rig->messages->texts(), QStringList{"交流记录已修改，不保存退出吗？"});
    QVERIFY(e->isVisible());
    m_rig->messages->answer(QMessageBox::Yes);
    e->reject();
    QVERIFY(!e->isVisible());
    QCOMPARE(e->result(), int(QDialog::Rejected));
    // The record lived only in the editor until a save, so leaving without one puts no row in the
    // table.
    QCOMPARE(scalar("select count(*) from S_CustomHistory").toInt(), 0);
}

void TestEditHis::warningSettings()
{
    {
        // The block destroys the first dialog before the second is made, so the values found below
        // come from what was saved and not from a living widget.
        TFSetupHis setup;
        child<QSpinBox>(&setup, "edt_nextnum")->setValue(3);
        child<QCheckBox>(&setup, "chk_sun")->setChecked(true);
        child<QPushButton>(&setup, "BB_save")->click();
        QCOMPARE(m_rig->messages->texts(), QStringList{"设置完成！"});
        QCOMPARE(setup.result(), int(QDialog::Accepted));
    }
    TFSetupHis again;
    QCOMPARE(child<QSpinBox>(&again, "edt_nextnum")->value(), 3);
    QVERIFY(!child<QCheckBox>(&again, "chk_sat")->isChecked());
    QVERIFY(child<QCheckBox>(&again, "chk_sun")->isChecked());
    // The editor reads them: a Sunday is now told.
    TFEditHis* e = newRecord();
    // 10 March has no reminder in this test, below the limit of 3, so the weekday message comes
    // alone.
    typeNext(e, "2024-3-10 10:00");
    QCOMPARE(m_rig->messages->texts(), QStringList{"2024-03-10是星期日。"});
}

// Four records are stored and two are listed: the "notice" record and the other customer's are
// left out. The order is by record time, so 0000010 of 5 January stands before 0000002 of 20
// February.
void TestEditHis::recordListOfTheReminderPopUp()
{
    const qint64 older = HistoryRig::addHistory(m_customer, "0000002", "2024-02-20 00:00:00", "第二次");
    HistoryRig::addHistory(m_customer, "0000010", "2024-01-05 00:00:00", "第十号");
    HistoryRig::addHistory(m_customer, "notice", "2024-02-25 00:00:00", "特别提醒");
    HistoryRig::addHistory(HistoryRig::addCustomer("李四"), "0000011", "2024-02-25 00:00:00", "别人的");
    TFCommList list;
    list.setCusomInf(m_customer, "张三");
    list.show();
    QCOMPARE(child<QLabel>(&list, "lblCaption")->text(), QString("张三历史联系记录："));
    auto* grid = child<QTableView>(&list, "DBGE_slave");
    QCOMPARE(grid->model()->rowCount(), 2);
    // The index turns the first visible column into the model's column, so the check follows what
    // the user sees even where the two orders differ.
    const int recNo = grid->horizontalHeader()->logicalIndex(0);
    QCOMPARE(grid->model()->headerData(recNo, Qt::Horizontal).toString(), QString("记录编号"));
    QCOMPARE(grid->model()->index(0, recNo).data().toString(), QString("0000010"));
    QCOMPARE(grid->model()->index(1, recNo).data().toString(), QString("0000002"));

    grid->selectRow(1);
    // Prepared before the click, which does not return until the modal editor is closed.
    customertest::whenModal<TFEditHis>([](TFEditHis* e) {
        QCOMPARE(e->windowTitle(), QString("客户交流记录编辑"));
        QVERIFY(child<QLabel>(e, "lblHint1")->isVisible());
        child<QComboBox>(e, "cbbSubject")->setCurrentText("第二次（改）");
        child<QPushButton>(e, "BB_save")->click();
    });
    child<QPushButton>(&list, "BB_editComm")->click();
    QCOMPARE(scalar("select recSubject from S_CustomHistory where CHistoryID = ?", {older}).toString(), QString("第二次（改）"));
    // The list is refreshed after the edit but the selection stays on the same row, so the user
    // does not lose the place.
    QCOMPARE(grid->currentIndex().row(), 1);
    const int subject = grid->horizontalHeader()->logicalIndex(5);
    QCOMPARE(grid->model()->index(1, subject).data().toString(), QString("第二次（改）"));
}

MOCHEL_TEST(TestEditHis);
#include "TestEditHis.moc"
