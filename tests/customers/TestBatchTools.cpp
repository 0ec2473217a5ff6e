// The two batch tools of the customer manager on a real program folder. Batch edit: its columns,
// the layout it borrows and never saves, typing with Enter, one transaction for every change and
// deleted row. Birthdays: identity cards, the lunar fields both ways, the preparation written at
// opening, the bulk buttons, and a save whose customers and reminders go together or not at all.
#include "ManagerFixture.h"
#include "calendar/ReminderRules.h"
#include "customers/BirthdayFields.h"
#include "customers/CustomerEditGrid.h"
#include "customers/CustomerEditRows.h"
#include "customers/CustomerGrid.h"
#include "customers/TFBatchBirth.h"
#include "customers/TFBatchEdit.h"
#include "platform/GridLayout.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using customertest::exec;
using customertest::scalar;
using managertest::addCustomer;
using managertest::field;
using managertest::idOf;
using testsupport::trigger;

namespace {
// Compares the text the rows hold now, so after a rename in the grid a customer is found under the
// new name. With two equal names the upper row wins.
int rowOf(CustomerEditRows* rows, const QString& name)
{
    for (int r = 0; r < rows->rowCount(); ++r)
        if (rows->text(r, "CustomName") == name)
            return r;
    // Callers check for -1 or use names they have just added.
    return -1;
}

// A cell typed by the user, as the grid's editor hands it over.
void type(CustomerEditRows* rows, const QString& name, const char* column, const QVariant& value)
{
    const int row = rowOf(rows, name);
    // A failing check here leaves this helper and not the calling test, so the test runs on with
    // the edit missing. The customer's name in the message tells which call it was.
    QVERIFY2(row >= 0, qPrintable(name));
    // The refused identity cards and the impossible lunar month are typed through here too, so
    // setData has to return true even when the value merely raises a message.
    QVERIFY(rows->setData(rows->index(row, rows->columnOfField(QLatin1String(column))), value));
}

// Finds a reminder by the pair the tests also hand to DoMyEvent: '2' and the customer's number as
// text. Without a matching row, scalar gives an invalid QVariant and the result is an empty
// string, which is how birthSave tells that no reminder was made.
QString eventStart(const QString& name)
{
    return scalar("select StartTime from Events where UserField0 = '2' and UserField1 = ?", {QString::number(idOf(name))})
        .toString();
}
} // namespace

// Qt Test runs the private slots in order, with init and cleanup around each function and around
// each data row, so no customer, reminder or message carries over from one to the next. A slot
// ending in _data supplies the rows of the slot named before the suffix.
class TestBatchTools : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cardBirthday_data();
    void cardBirthday();
    void leadDays_data();
    void leadDays();

    void batchEditColumns();
    void batchEditLayoutIsBorrowed();
    void batchEditTypingAndEnter();
    void batchEditSavesAllOrNothing();
    void batchEditDeletesRows();

    void birthPreparation();
    void birthCardTyped();
    void birthLunarBothWays();
    void birthBulkButtons();
    void birthSave();
    void birthSaveRollsBackWhole();

private:
    // Both openers return a pointer that stays valid until the next call of either, which deletes
    // the dialog, or until cleanup. They return null when the condition cannot be loaded.
    TFBatchEdit* openEdit(const CustomerCondition& condition = {});
    TFBatchBirth* openBirth(const CustomerCondition& condition = {});

    managertest::Folder m_env;
    // A QPointer, because stop() deletes leftover dialogs by itself: once the dialog is gone this
    // reads null and a further delete does nothing.
    QPointer<QDialog> m_tool;
};

void TestBatchTools::init()
{
    // start() also fixes the clock at 15 June 2024, 10:00. The year choices and the dates of the
    // next reminders depend on that day.
    QVERIFY(m_env.start());
    // The directory that the customers of these tests are filed in, as nodeId 1.
    QVERIFY(customertest::addDirectory(1, "客户"));
}

void TestBatchTools::cleanup()
{
    // The dialog goes first, while the database and the reminder engine that stop() takes down are
    // still there.
    delete m_tool;
    m_env.stop();
}

TFBatchEdit* TestBatchTools::openEdit(const CustomerCondition& condition)
{
    // One tool at a time. Pointers to the previous dialog, its grid or its rows are dangling from
    // here on.
    delete m_tool;
    auto* tool = new TFBatchEdit;
    // Kept before the query runs, so that a dialog whose query fails is still deleted later.
    m_tool = tool;
    if (!tool->SetAdoSql(condition))
        return nullptr;
    tool->show();
    // Reading the texts empties the recorder, so a test sees just the messages of its own steps.
    m_env.messages->texts();
    return tool;
}

// Unlike openEdit, this leaves messages from the opening in the recorder, because birthPreparation
// checks that there are none. Tests that don't care empty it themselves.
TFBatchBirth* TestBatchTools::openBirth(const CustomerCondition& condition)
{
    delete m_tool;
    auto* tool = new TFBatchBirth;
    m_tool = tool;
    if (!tool->setBirthSql(condition))
        return nullptr;
    tool->show();
    return tool;
}

// ---------------------------------------------------------------------------------------------
// The rules

void TestBatchTools::cardBirthday_data()
{
    using O = BirthdayFields::CardOutcome;
    QTest::addColumn<QString>("card");
    // The birthday the customer already has; an invalid date stands for none.
    QTest::addColumn<QDate>("stored");
    // True when a user has just entered the number, false when the tool reads it while preparing
    // its rows.
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("outcome");
    // The date the card should yield. An invalid date here means that the result's date is not
    // compared.
    QTest::addColumn<QDate>("birth");
    QTest::newRow("no number") << "" << QDate() << true << int(O::Nothing) << QDate();
    // In 15 digits the birthday is six digits after the area code, with a two-digit year: 110101
    // 800101 123 gives 1980-01-01.
    QTest::newRow("15 digits, 800101") << "110101800101123" << QDate() << false << int(O::BirthdaySet)
                                       << QDate(1980, 1, 1);
    // In 18 characters the year has four digits: 110101 19900615 123X gives 1990-06-15. The
    // closing X is part of a valid form.
    QTest::newRow("18 digits") << "11010119900615123X" << QDate() << false << int(O::BirthdaySet) << QDate(1990, 6, 15);
    // The length is right, but 19901301 is no date, so this is Invalid and not WrongLength.
    QTest::newRow("month 13") << "110101199013011234" << QDate() << true << int(O::Invalid) << QDate();
    QTest::newRow("16 characters") << "1101011990061512" << QDate() << true << int(O::WrongLength) << QDate();
    QTest::newRow("the same birthday") << "11010119900615123X" << QDate(1990, 6, 15) << true << int(O::Same)
                                       << QDate(1990, 6, 15);
    // The card and the stored birthday disagree in this row and the next, and the typed flag alone
    // decides: a number just typed replaces the birthday, while preparation keeps it. The card's
    // date is returned both times.
    QTest::newRow("another birthday, typed") << "11010119900615123X" << QDate(1985, 5, 5) << true << int(O::Replaced)
                                             << QDate(1990, 6, 15);
    QTest::newRow("another birthday, prepared") << "11010119900615123X" << QDate(1985, 5, 5) << false
                                                << int(O::KeptDiffering) << QDate(1990, 6, 15);
}

void TestBatchTools::cardBirthday()
{
    QFETCH(QString, card);
    QFETCH(QDate, stored);
    QFETCH(bool, typed);
    QFETCH(int, outcome);
    QFETCH(QDate, birth);
    const BirthdayFields::Card result = BirthdayFields::fromCard(card, stored, typed);
    // The outcome travels as an int because the data column is declared as one.
    QCOMPARE(int(result.outcome), outcome);
    if (birth.isValid())
        QCOMPARE(result.birth, birth);
}

void TestBatchTools::leadDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("days");   // -1: refused
    // 0 and 18 are the ends of the accepted range and both belong to it.
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("18") << "18" << 18;
    QTest::newRow("19") << "19" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("not a number") << "三" << -1;
    QTest::newRow("a fraction") << "2.5" << -1;
}

void TestBatchTools::leadDays()
{
    QFETCH(QString, text);
    QFETCH(int, days);
    // A refusal comes back as an empty optional and is mapped to -1 to fit the int column; 0
    // remains an accepted answer.
    QCOMPARE(BirthdayFields::leadDays(text).value_or(-1), days);
}

// ---------------------------------------------------------------------------------------------
// Batch edit

void TestBatchTools::batchEditColumns()
{
    // The caption is changed before the tool opens, as the header is expected to carry it from the
    // start.
    QVERIFY(exec("update S_MyField set MyFieldShow = '车型' where MyFieldName = 'MyField1'"));
    QVERIFY(addCustomer({{"CustomName", "张三"}, {"nodeId", 1}, {"mobileNo", "13900000001"}, {"MyInt1", 1},
                         {"fee", 12.5}}));
    TFBatchEdit* tool = openEdit();
    QVERIFY(tool);
    QCOMPARE(tool->windowTitle(), QString("批量修改客户资料"));
    CustomerEditRows* rows = tool->rows();
    // A fixed count, so a column added to or dropped from the tool has to be matched here; index
    // 44 below is the last one.
    QCOMPARE(rows->columnCount(), 45);
    QStringList readOnly;
    // Gathers the captions of the columns without the editable flag, in model order. A column that
    // wrongly became editable, or stopped being so, changes the list.
    for (int c = 0; c < rows->columnCount(); ++c)
        if (!(rows->flags(rows->index(0, c)) & Qt::ItemIsEditable))
            readOnly << rows->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(readOnly, QStringList({"登记日期", "最后交流日期", "入会结束日期", "客户生日"}));
    QCOMPARE(rows->headerData(rows->columnOfField("MyField1"), Qt::Horizontal).toString(), QString("车型"));
    QCOMPARE(rows->headerData(44, Qt::Horizontal).toString(), QString("淘宝旺旺"));
    // The display text is checked, not the stored value: price level 1 appears by its name, and
    // 12.5 with two decimals.
    QCOMPARE(rows->data(rows->index(0, rows->columnOfField("MyInt1"))).toString(), QString("批发价"));
    QCOMPARE(rows->data(rows->index(0, rows->columnOfField("fee"))).toString(), QString("12.50"));
    QCOMPARE(tool->findChild<QLabel*>("lblCount")->text(), QString("记录数：1"));
    tool->grid()->scrollTo(rows->index(0, rows->columnOfField("AlarmDate")));
    managertest::screenshot(tool, "TFBatchEdit");
    // A user who may not see numbers does not see them here.
    m_env.withhold("L14");
    // Opened anew after the fresh login that withhold() does. The rows pointer from above belongs
    // to the deleted tool and must not be used any more.
    tool = openEdit();
    for (const char* f : {"mobileNo", "ContactTel"})
        QVERIFY(tool->grid()->isColumnHidden(tool->rows()->columnOfField(QLatin1String(f))));
}

void TestBatchTools::batchEditLayoutIsBorrowed()
{
    QVERIFY(addCustomer({{"CustomName", "张三"}, {"nodeId", 1}}));
    // The customer grid's layout: 姓名 first, 省份 hidden.
    GridLayout layout;
    // Each entry is a field, its width and whether it shows; the order of the list is the order on
    // screen.
    layout.columns = {{"CustomName", 150, true}, {"CustomProvince", 80, false}};
    const QString file = m_env.folder->file(CustomerGrid::layoutFileName());
    QVERIFY(layout.save(file, CustomerGrid::layoutSection()));
    // The raw bytes are kept, so that any rewriting of the file shows, even one that leaves its
    // meaning alone.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    TFBatchEdit* tool = openEdit();
    QHeaderView* header = tool->grid()->horizontalHeader();
    // logicalIndex turns a place on screen into a model column: the leftmost place must hold 姓名,
    // wherever the model has it.
    QCOMPARE(header->logicalIndex(0), tool->rows()->columnOfField("CustomName"));
    QCOMPARE(header->sectionSize(tool->rows()->columnOfField("CustomName")), 150);
    // Every column shows, whatever the layout hid.
    QVERIFY(!tool->grid()->isColumnHidden(tool->rows()->columnOfField("CustomProvince")));
    // Gives the tool a changed layout that it could save. Without the move, an unchanged file
    // would prove little.
    header->moveSection(3, 7);
    // Closed before the file is read again, so that a save at closing would be caught as well.
    tool->close();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestBatchTools::batchEditTypingAndEnter()
{
    QVERIFY(addCustomer({{"CustomName", "张三"}, {"nodeId", 1}}));
    TFBatchEdit* tool = openEdit();
    CustomerEditGrid* grid = tool->grid();
    CustomerEditRows* rows = tool->rows();
    const QModelIndex name = rows->index(0, rows->columnOfField("CustomName"));
    grid->setFocus();
    grid->setCurrentIndex(name);
    grid->edit(name);
    // For a cell being edited, indexWidget returns the open editor.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(name));
    QVERIFY(editor);
    QCOMPARE(editor->maxLength(), 40);   // the column's width
    // With the old name selected, the typed text replaces it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "Li Si");
    // The first Return goes to the editor and commits its text; the one further down goes to the
    // grid itself, where no editor is open.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(rows->text(0, "CustomName"), QString("Li Si"));
    // Enter went on to the next cell; outside an editor too.
    QCOMPARE(grid->currentIndex().column(), rows->columnOfField("CustomSex"));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), rows->columnOfField("CustomAge"));
    // Nothing is written before the save.
    QCOMPARE(field("张三", "CustomName"), QString("张三"));
}

void TestBatchTools::batchEditSavesAllOrNothing()
{
    QVERIFY(addCustomer({{"CustomName", "张三"}, {"nodeId", 1}, {"CustomCity", "上海"}}));
    QVERIFY(addCustomer({{"CustomName", "李四"}, {"nodeId", 1}}));
    // Makes one customer's update fail inside the database while the other's would succeed. If 张三
    // were written on his own, the city read back after the failed save would be 杭州.
    QVERIFY(exec("create trigger refuse before update on S_CustomInfo when new.CustomCity = '拒绝' "
                 "begin select raise(abort, 'refused'); end"));
    TFBatchEdit* tool = openEdit();
    CustomerEditRows* rows = tool->rows();
    type(rows, "张三", "CustomCity", "杭州");
    type(rows, "张三", "MyInt1", 1);
    // The fee is entered as text, as an editor would deliver it, and has to come back from the
    // database as the number 8.5.
    type(rows, "张三", "fee", "8.5");
    type(rows, "李四", "CustomCity", "拒绝");
    QVERIFY(trigger(tool, "btnBB_Save"));
    // takeShown gives the icon along with the text and empties the record, so the later check
    // finds the success message alone.
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    // Just the opening is fixed; what follows it is left open.
    QVERIFY(shown[0].text.startsWith("无法保存。\n\r\n\r"));
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    // Nothing written, the tool still open with the edits.
    QCOMPARE(field("张三", "CustomCity"), QString("上海"));
    QVERIFY(tool->isVisible());
    QCOMPARE(rows->text(rowOf(rows, "张三"), "CustomCity"), QString("杭州"));

    // Only the refused value is corrected. The second save must still carry the three edits to 张三
    // from before the failure.
    type(rows, "李四", "CustomCity", "苏州");
    QVERIFY(trigger(tool, "btnBB_Save"));
    QCOMPARE(m_env.messages->texts(), QStringList{"保存完成！"});
    // A successful save ends this tool with Accepted, whereas the birthday tool stays open after
    // its save.
    QCOMPARE(tool->result(), int(QDialog::Accepted));
    QCOMPARE(field("张三", "CustomCity"), QString("杭州"));
    QCOMPARE(field("张三", "MyInt1").toInt(), 1);
    QCOMPARE(field("张三", "fee").toDouble(), 8.5);
    QCOMPARE(field("李四", "CustomCity"), QString("苏州"));
}

void TestBatchTools::batchEditDeletesRows()
{
    QVERIFY(addCustomer({{"CustomName", "张三"}, {"nodeId", 1}}));
    QVERIFY(addCustomer({{"CustomName", "李四"}, {"nodeId", 1}}));
    // A sale on record is what keeps 李四 from being deleted.
    QVERIFY(exec("insert into S_SaleMaster (SaleNo, CustomID) values ('S1', ?)", {idOf("李四")}));
    ReminderEngine* engine = m_env.schedule->engine();
    const QDateTime start(QDate(2024, 7, 1), QTime(0, 1)), end(QDate(2024, 7, 1), QTime(0, 30));
    // A reminder tied to 张三 by his number, to see whether it goes along with him.
    QVERIFY(engine->DoMyEvent("2", QString::number(idOf("张三")), "张三:生日快乐", "生日快乐！", "", start, end, true, 0));
    TFBatchEdit* tool = openEdit();
    CustomerEditGrid* grid = tool->grid();
    CustomerEditRows* rows = tool->rows();
    auto deleteRow = [&](const QString& name) {
        grid->setFocus();
        // The row is looked up at each call, since a deletion moves the rows below it up. The
        // column plays no part in what is deleted.
        grid->setCurrentIndex(rows->index(rowOf(rows, name), 3));
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    };
    // The answer has to be ready beforehand, because the question comes up while the key press is
    // still being handled.
    m_env.messages->answer(QMessageBox::Yes);
    deleteRow("李四");
    // The order matters: the user is asked first, and the sales are checked after the Yes.
    QCOMPARE(m_env.messages->texts(), QStringList({"删除记录吗？", "客户：李四 有销售记录，不能删除！"}));
    QCOMPARE(rows->rowCount(), 2);
    m_env.messages->answer(QMessageBox::Yes);
    deleteRow("张三");
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(tool->findChild<QLabel*>("lblCount")->text(), QString("记录数：1"));
    // Gone at the save, with its reminder.
    QCOMPARE(scalar("select count(*) from S_CustomInfo").toInt(), 2);
    QVERIFY(trigger(tool, "btnBB_Save"));
    QCOMPARE(scalar("select count(*) from S_CustomInfo").toInt(), 1);
    QCOMPARE(scalar("select count(*) from Events").toInt(), 0);
    // The shell has been recording since init, so this also shows that opening the tool and
    // removing the row asked for no new totals; the save did, in this order.
    QCOMPARE(m_env.shell->calls, (QStringList{"statCustom", "StatTotal"}));
    // 禁止删除客户资料: not even asked.
    m_env.withhold("L1");
    tool = openEdit();
    m_env.messages->texts();
    tool->grid()->setFocus();
    tool->grid()->setCurrentIndex(tool->rows()->index(0, 3));
    QTest::keyClick(tool->grid(), Qt::Key_Delete, Qt::ControlModifier);
    // The refusal stands alone, without the question before it, and no answer was prepared for
    // one.
    QCOMPARE(m_env.messages->texts(), QStringList{"您没有此项操作的权限（禁止删除客户资料）。"});
    QCOMPARE(tool->rows()->rowCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Birthdays

void TestBatchTools::birthPreparation()
{
    // A card and no birthday; a birthday and no card; a card and another typed birthday with its
    // lunar fields; a card that names month 13.
    QVERIFY(addCustomer({{"CustomName", "张三"}, {"nodeId", 1}, {"PersonId", "110101800101123"}}));
    // 10 February 2024 is a lunar New Year's day, so the lunar fields to be filled in are 2024, 1,
    // 1.
    QVERIFY(addCustomer({{"CustomName", "李四"}, {"nodeId", 1}, {"CustomBirth", "2024-02-10 00:00:00"}}));
    QVERIFY(addCustomer({{"CustomName", "王五"}, {"nodeId", 1}, {"PersonId", "11010119900615123X"},
                         {"CustomBirth", "1985-05-05 00:00:00"}, {"CnBirthYear", 1985}, {"CnBirthMonth", 3},
                         {"CnBirthDay", 16}}));
    QVERIFY(addCustomer({{"CustomName", "赵六"}, {"nodeId", 1}, {"PersonId", "110101199013011234"}}));
    TFBatchBirth* tool = openBirth();
    QVERIFY(tool);
    QCOMPARE(tool->windowTitle(), QString("批量修改生日"));
    // Written at once, before anything is saved, and silently.
    QVERIFY(m_env.messages->texts().isEmpty());
    QCOMPARE(field("张三", "CustomBirth"), QString("1980-01-01 00:00:00"));
    // 1 January 1980 lies before the lunar New Year of 16 February 1980, so its lunar year is
    // still 1979: day 14 of month 11.
    QCOMPARE(field("张三", "CnBirthYear").toInt(), 1979);
    QCOMPARE(field("张三", "CnBirthMonth").toInt(), 11);
    QCOMPARE(field("张三", "CnBirthDay").toInt(), 14);
    QCOMPARE(field("李四", "CnBirthYear").toInt(), 2024);
    QCOMPARE(field("李四", "CnBirthMonth").toInt(), 1);
    QCOMPARE(field("李四", "CnBirthDay").toInt(), 1);
    // The case of a differing card during preparation: the stored birthday and its lunar fields
    // stay, although the card says 1990-06-15.
    QCOMPARE(field("王五", "CustomBirth"), QString("1985-05-05 00:00:00"));
    QCOMPARE(field("王五", "CnBirthDay").toInt(), 16);
    // A card that gives no date leaves the birthday empty, and the customer is still listed and
    // counted.
    QVERIFY(field("赵六", "CustomBirth").isEmpty());
    // What the preparation wrote does not count as an edit, so a freshly opened tool has nothing
    // to save.
    QVERIFY(!tool->rows()->hasChanges());
    QCOMPARE(tool->findChild<QLabel*>("lblCount")->text(), QString("记录数：4"));
    // The year choices run from this year down to 1901.
    const CustomerEditRows::Column& years = tool->rows()->columns()[tool->rows()->columnOfField("CnBirthYear")];
    // This year is the fixed clock's 2024, not the year in which the test runs.
    QCOMPARE(years.choices.first().text, QString("2024"));
    QCOMPARE(years.choices.last().text, QString("1901"));
    managertest::screenshot(tool, "TFBatchBirth");
}

void TestBatchTools::birthCardTyped()
{
    QVERIFY(addCustomer({{"CustomName", "王五"}, {"nodeId", 1}, {"PersonId", "11010119900615123X"},
                         {"CustomBirth", "1985-05-05 00:00:00"}}));
    TFBatchBirth* tool = openBirth();
    CustomerEditRows* rows = tool->rows();
    m_env.messages->texts();
    // Right in length but with month 13, so it raises the message about a wrong number; the ten
    // digits after it raise the one about length.
    type(rows, "王五", "PersonId", "110101199013011234");
    QCOMPARE(m_env.messages->texts(), QStringList{"身份证号码输入有误！"});
    type(rows, "王五", "PersonId", "1101011990");
    QCOMPARE(m_env.messages->texts(), QStringList{"身份证号码必须是15位或者18位数字，请检查！"});
    // Neither refused number may touch the birthday.
    QCOMPARE(rows->text(0, "CustomBirth"), QString("1985-05-05 00:00:00"));
    // The same number typed again: the card's birthday wins, after saying so.
    type(rows, "王五", "PersonId", "11010119900615123X");
    // The two dates are written differently, the card's with leading zeros and the entered one
    // without. The text is compared whole, line breaks included.
    QCOMPARE(m_env.messages->texts(), QStringList{"根据身份证号码自动计算的生日是：1990-06-15\n\r您已经录入的生日是：1985-5-5\n\r"
                                                  "系统将以身份证生日为准。"});
    QCOMPARE(rows->text(0, "CustomBirth"), QString("1990-06-15 00:00:00"));
    // 1990-06-15 is the 23rd day of the fifth lunar month of 1990.
    QCOMPARE(rows->value(0, "CnBirthMonth").toInt(), 5);
    QCOMPARE(rows->value(0, "CnBirthDay").toInt(), 23);
}

void TestBatchTools::birthLunarBothWays()
{
    QVERIFY(addCustomer({{"CustomName", "张三"}, {"nodeId", 1}}));
    TFBatchBirth* tool = openBirth();
    CustomerEditRows* rows = tool->rows();
    // 2024-02-10 is lunar New Year's day of 2024, for the lunar fields and for the planner alike.
    type(rows, "张三", "CustomBirth", QDate(2024, 2, 10));
    // Setting the birthday fills all three lunar fields, which were empty until now.
    QCOMPARE(rows->value(0, "CnBirthYear").toInt(), 2024);
    QCOMPARE(rows->value(0, "CnBirthMonth").toInt(), 1);
    QCOMPARE(rows->value(0, "CnBirthDay").toInt(), 1);
    int y = 0, m = 0, d = 0;
    // The planner's own conversion fills y, m and d by reference. It must agree with the fields
    // above, or reminders would fall on other days than the tool shows.
    ReminderRules::gLToNL(QDate(2024, 2, 10), y, m, d);
    QCOMPARE(QList<int>({y, m, d}), QList<int>({2024, 1, 1}));
    // Back: lunar New Year's day of 1980 is 16 February 1980.
    type(rows, "张三", "CnBirthYear", 1980);
    // Only the year was typed. Month 1 and day 1 still stand from the step before, so the three
    // fields together name 1980-1-1.
    QCOMPARE(rows->text(0, "CustomBirth"), QString("1980-02-16 00:00:00"));
    m_env.messages->texts();
    // There is no lunar month 0. The birthday keeps the value of the last valid combination.
    type(rows, "张三", "CnBirthMonth", 0);
    QCOMPARE(m_env.messages->texts(), QStringList{"该日期不是个合法的农历日期："});
    QCOMPARE(rows->text(0, "CustomBirth"), QString("1980-02-16 00:00:00"));
}

void TestBatchTools::birthBulkButtons()
{
    QVERIFY(addCustomer({{"CustomName", "张三"}, {"nodeId", 1}, {"CustomBirth", "1990-03-01 00:00:00"}}));
    QVERIFY(addCustomer({{"CustomName", "李四"}, {"nodeId", 1}}));
    TFBatchBirth* tool = openBirth();
    CustomerEditRows* rows = tool->rows();
    // The two buttons write the same field, so the later one wins.
    QVERIFY(trigger(tool, "btnAllCnNl"));
    QCOMPARE(rows->text(rowOf(rows, "张三"), "userDefField5"), QString("农历提醒"));
    QVERIFY(trigger(tool, "btnAllGl"));
    QCOMPARE(rows->text(rowOf(rows, "张三"), "userDefField5"), QString("公历提醒"));
    // Going through all customers must leave the current cell on the first row again.
    QCOMPARE(tool->grid()->currentIndex().row(), 0);
    m_env.messages->texts();
    // One answer for each of the three presses below: 19 is out of range and brings a message, an
    // empty answer changes nothing, and 0 is accepted.
    for (const char* answer : {"19", "", "0"})
        InputBox::setNextAnswer(QString::fromUtf8(answer));
    QVERIFY(trigger(tool, "btnPreday"));
    QCOMPARE(InputBox::takePrompts(), QStringList{"批量赋值\t请输入提前提醒的天数(0-18)\t"});
    QCOMPARE(m_env.messages->texts(), QStringList{"请输入0-18之间的数字！"});
    QVERIFY(rows->text(rowOf(rows, "张三"), "userDefField4").isEmpty());
    QVERIFY(trigger(tool, "btnPreday"));
    QVERIFY(rows->text(rowOf(rows, "张三"), "userDefField4").isEmpty());
    QVERIFY(trigger(tool, "btnPreday"));
    // Stored as the text 0, which is different from the empty field of a customer without a lead
    // time.
    QCOMPARE(rows->text(rowOf(rows, "张三"), "userDefField4"), QString("0"));
    // A customer without birthday is left as he was.
    QVERIFY(rows->text(rowOf(rows, "李四"), "userDefField5").isEmpty());
    QVERIFY(rows->text(rowOf(rows, "李四"), "userDefField4").isEmpty());
}

void TestBatchTools::birthSave()
{
    // Today is 15 June 2024.
    QVERIFY(addCustomer({{"CustomName", "闰日"}, {"nodeId", 1}, {"CustomBirth", "2000-02-29 00:00:00"}}));
    QVERIFY(addCustomer({{"CustomName", "今天"}, {"nodeId", 1}, {"CustomBirth", "1990-06-15 00:00:00"}}));
    // 5 February 2000 is the lunar New Year's day of 2000, so the reminder has to follow lunar 1-1
    // and not 5 February.
    QVERIFY(addCustomer({{"CustomName", "农历"}, {"nodeId", 1}, {"CustomBirth", "2000-02-05 00:00:00"}}));
    // Has a birthday but is given no kind of reminder below, so the save must make no event for
    // him.
    QVERIFY(addCustomer({{"CustomName", "不提醒"}, {"nodeId", 1}, {"CustomBirth", "1990-01-01 00:00:00"}}));
    TFBatchBirth* tool = openBirth();
    CustomerEditRows* rows = tool->rows();
    // userDefField5 chooses the calendar that the reminder follows; userDefField4 is the number of
    // days it comes ahead.
    type(rows, "闰日", "userDefField5", "公历提醒");
    type(rows, "今天", "userDefField5", "公历提醒");
    type(rows, "今天", "userDefField4", "3");
    type(rows, "农历", "userDefField5", "农历提醒");
    // Set up before the save, as a spy counts just what is emitted after its creation. Three new
    // reminders must cause a single reload.
    QSignalSpy reloads(m_env.schedule->engine(), &ReminderEngine::eventsReloaded);
    QVERIFY(trigger(tool, "btnSave"));
    QCOMPARE(m_env.messages->texts(), QStringList{"保存完成！"});
    QCOMPARE(reloads.size(), 1);
    QCOMPARE(field("今天", "userDefField4"), QString("3"));
    // 29 February falls on 28 February in 2025; today's birthday is this year's.
    QCOMPARE(eventStart("闰日"), QString("2025-02-28 00:01:00"));
    // The start of 00:01 has already passed at the fixed 10:00, yet the reminder stays on today:
    // the day decides, not the hour.
    QCOMPARE(eventStart("今天"), QString("2024-06-15 00:01:00"));
    QCOMPARE(scalar("select AlarmAdvance from Events where UserField1 = ?", {QString::number(idOf("今天"))}).toInt(), 3);
    // Lunar New Year's day: this lunar year's (10 February 2024) is past, so 29 January 2025.
    QCOMPARE(eventStart("农历"), QString("2025-01-29 00:01:00"));
    // The lunar birthday is kept with the reminder as year, month and day without leading zeros.
    QCOMPARE(scalar("select UserField4 from Events where UserField1 = ?", {QString::number(idOf("农历"))}).toString(),
             QString("2000-1-1"));
    QVERIFY(eventStart("不提醒").isEmpty());
    // The tool stays, its save done.
    QVERIFY(tool->isVisible());
    // With everything saved there is nothing left to save, so the button is off.
    QVERIFY(!tool->findChild<QPushButton*>("btnSave")->isEnabled());
    tool->close();
    // The dialog reports Accepted once it is closed, because a save took place while it was open.
    QCOMPARE(tool->result(), int(QDialog::Accepted));
}

void TestBatchTools::birthSaveRollsBackWhole()
{
    QVERIFY(addCustomer({{"CustomName", "张三"}, {"nodeId", 1}, {"CustomBirth", "1990-07-01 00:00:00"}}));
    QVERIFY(addCustomer({{"CustomName", "李四"}, {"nodeId", 1}, {"CustomBirth", "1991-07-01 00:00:00"}}));
    ReminderEngine* engine = m_env.schedule->engine();
    const QDateTime start(QDate(2024, 7, 1), QTime(0, 1)), end(QDate(2024, 7, 1), QTime(0, 30));
    // An older reminder of 张三 that a successful save would replace. Finding it unchanged
    // afterwards shows that its removal was undone too.
    QVERIFY(engine->DoMyEvent("2", QString::number(idOf("张三")), "张三:旧提醒", "生日快乐！", "", start, end, true, 0));
    // Reminder descriptions begin with the customer's name, so this refuses the reminder of 李四
    // alone and lets that of 张三 pass.
    QVERIFY(exec("create trigger refuse before insert on Events when new.Description like '李四%' "
                 "begin select raise(abort, 'planner refused'); end"));
    TFBatchBirth* tool = openBirth();
    // Gives both customers a reminder, so the save has to write two customers and two events.
    QVERIFY(trigger(tool, "btnAllGl"));
    QVERIFY(trigger(tool, "btnSave"));
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    // The database's own words must reach the user; on failure the whole text is printed.
    QVERIFY2(shown[0].text.startsWith("保存出错。\r\n") && shown[0].text.contains("planner refused"),
             qPrintable(shown[0].text));
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    // Customers and reminders as they were; the tool open to try again.
    QVERIFY(field("张三", "userDefField5").isEmpty());
    QCOMPARE(scalar("select Description from Events").toString(), QString("张三:旧提醒"));
    // Exactly one event: the old one was not lost, and no new one for 张三 was left behind.
    QCOMPARE(scalar("select count(*) from Events").toInt(), 1);
    QVERIFY(tool->findChild<QPushButton*>("btnSave")->isEnabled());
    // The edits survive the failed save, and with them the enabled button, so the same save can be
    // tried again.
    QVERIFY(tool->rows()->hasChanges());
    tool->close();
    // No save succeeded, so closing reports Rejected.
    QCOMPARE(tool->result(), int(QDialog::Rejected));
}

// Registers the class with the test program. As a Q_OBJECT class defined in a .cpp file, it also
// needs its moc output included below.
MOCHEL_TEST(TestBatchTools);
#include "TestBatchTools.moc"
