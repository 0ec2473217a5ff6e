// The customer manager on a real program folder: the customers handed to the batch tools, the
// red repeat list, the place of mobile numbers from a small nowhere.bd, the tree edited in place
// with its refusals, the actions on the list, the rights, and the commands that open it.
#include "ManagerFixture.h"
#include "common/CommandRegistry.h"
#include "customers/CustomerCommands.h"
#include "customers/CustomerGrid.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFBatchBirth.h"
#include "customers/TFBatchEdit.h"
#include "customers/CustomerEditRows.h"
#include "customers/TFCompanyUser.h"
#include "customers/TFEditPerson.h"
#include "customers/TFExpExcelType.h"
#include "customers/TFManPerson.h"
#include "customers/TFNewImport.h"
#include "customers/TFViewRepeat.h"
#include "customers/DirectoryDropDown.h"
#include "sms/SmsCommands.h"
#include "sms/TFSendOneSms.h"
#include "support/TestRegistry.h"
#include "support/XlsxReadBack.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

using customertest::exec;
using customertest::scalar;
using customertest::whenModal;
using managertest::addCustomer;
using managertest::field;
using managertest::idOf;
using testsupport::trigger;

namespace {
// Directories: 1 A, 2 华东 with 3 上海 below it, 4 空目录, 5 老客户.
// 张三 and 李四 share a mobile number; 王五's field holds it among two numbers.
bool addManagerCustomers()
{
    using customertest::addDirectory;
    // The chain stops at the first insert that fails, and the false makes init() fail before a
    // test body runs. The ids of the directories are fixed here because the tests click and delete
    // by them. 王五 is filed in 5, but his MyDbField3 holds "2", with its quotes and comma, which
    // makes him a further member of directory 2.
    return addDirectory(1, "A") && addDirectory(2, "华东") && addDirectory(3, "上海", 2) && addDirectory(4, "空目录")
           && addDirectory(5, "老客户")
           && addCustomer({{"CustomName", "张三"}, {"nodeId", 2}, {"mobileNo", "13900000001"}})
           && addCustomer({{"CustomName", "李四"}, {"nodeId", 3}, {"mobileNo", "13900000001"}, {"userDefField5", "公历提醒"},
                           {"userDefField3", "021"}})
           && addCustomer({{"CustomName", "王五"}, {"nodeId", 5}, {"mobileNo", "13900000001,13700000005"},
                           {"MyDbField3", "\"2\","}, {"userDefField5", "农历提醒"}})
           && addCustomer({{"CustomName", "赵六"}, {"nodeId", 1}, {"mobileNo", "13700000005"}, {"userDefField5", "不提醒"},
                           {"userDefField3", "02"}})
           && addCustomer({{"CustomName", "钱七"}, {"nodeId", 5}, {"mobileNo", "13600000006"}, {"userDefField5", ""},
                           {"AlarmDate", "2024-01-02 00:00:00"}});
}

// Runs a condition against the table itself, so a test checks the SQL a batch tool would get and
// not what the grid shows. An empty condition drops the where clause, which yields all customers.
// A query that fails gives an empty list and shows up as a mismatch in the caller's comparison.
// Rows come by CustomId, so expected names are written in the order they were added.
QStringList namesWhere(const CustomerCondition& condition)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(QStringLiteral("select CustomName from S_CustomInfo")
              + (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition.sql())
              + QStringLiteral(" order by CustomId"));
    // The values are bound by position, so values() has to follow the order of the placeholders in
    // sql().
    for (const QVariant& v : condition.values())
        q.addBindValue(v);
    QStringList names;
    if (q.exec())
        while (q.next())
            names << q.value(0).toString();
    return names;
}

// Reads the names from the list model after fetching all of it, so a partly loaded list can't pass
// for a short one. The names are sorted by character code, which makes the result independent of
// the grid's order; expected lists must be written in that order: 张, 李, 王, 赵, 钱.
QStringList listed(CustomerGrid* grid)
{
    CustomerListModel* list = grid->list();
    list->fetchAll();
    QStringList names;
    for (int r = 0; r < list->rowCount(); ++r)
        names << list->text(r, CustomerColumns::ofField(QStringLiteral("CustomName")));
    names.sort();
    return names;
}
} // namespace

// Qt Test calls init() before and cleanup() after each test function and each data row, so the
// tests share no customers, rights or messages. The window is not built in init(): several tests
// first change the database or withhold a right and then call open().
class TestManPerson : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opening();
    void batchCustomers_data();
    void batchCustomers();
    void repeatList();
    void locationFill();
    void locationFillIsOneTransaction();
    void treeEdits();
    void deleteKeepsSalesAndRebuildsRepeatList();
    void newCustomerNeedsDirectory();
    void smsToSelection();
    void notContactedList();
    void exportKeepsFurtherDirectoriesAsStored();
    void duplicateListAndImport();
    void batchToolsKeepLayoutFlag();
    void rights_data();
    void rights();
    void openedByName();

private:
    TFManPerson* open();
    void select(const QStringList& names);

    // Holds the program folder, the message recorder, the shell and the schedule that the tests
    // look into. It has to be started before a window is built and stopped after the window is
    // gone.
    managertest::Folder m_env;
    // The QPointer turns null when the window is destroyed, so the deletes in open() and cleanup()
    // are also right for a test that has built no window.
    QPointer<TFManPerson> m_window;
};

void TestManPerson::init()
{
    // Each row is a seven-digit prefix, province, city, post code and area code. 13900000001 is
    // found under 1390000 and 13700000005 under 1370000; 钱七's 13600000006 has no row here, which
    // locationFill() relies on.
    QVERIFY(m_env.start({{"1390000", "北京", "北京", "100000", "010"}, {"1370000", "广东", "广州", "510000", "020"}}));
    QVERIFY(addManagerCustomers());
}

void TestManPerson::cleanup()
{
    delete m_window;
    m_env.stop();
}

// Replaces an earlier window with a new one, so a test sees the rights and data as they are at
// this call. Changes made directly in the database beforehand are therefore in the list.
TFManPerson* TestManPerson::open()
{
    delete m_window;
    m_window = new TFManPerson;
    m_window->show();
    // All rows are loaded at once because the tests look customers up by row, and a row not yet
    // fetched couldn't be found.
    m_window->grid()->list()->fetchAll();
    // Reading the texts also empties the recorder, so messages from before or during opening don't
    // turn up in a test's later comparison.
    m_env.messages->texts();
    return m_window;
}

// Selects whole rows by customer name, in the order given, which smsToSelection() depends on.
// Needs at least one name, since the first one also becomes the current row, and a window from
// open().
void TestManPerson::select(const QStringList& names)
{
    CustomerGrid* grid = m_window->grid();
    grid->clearSelection();
    for (const QString& n : names)
        grid->selectionModel()->select(grid->list()->index(grid->list()->rowOfCustomer(idOf(n)), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current cell without touching the selection just made; a plain change of
    // the current index could replace it.
    grid->selectionModel()->setCurrentIndex(grid->list()->index(grid->list()->rowOfCustomer(idOf(names.first())), 3),
                                            QItemSelectionModel::NoUpdate);
}

void TestManPerson::opening()
{
    open();
    QCOMPARE(m_window->windowTitle(), QString("客户管理"));
    QCOMPARE(listed(m_window->grid()), QStringList({"张三", "李四", "王五", "赵六", "钱七"}));
    QCOMPARE(m_window->findChild<QLabel*>("ST_num")->text(), QString("记录数：5"));
    // Plain directory names, the top level open.
    QCOMPARE(m_window->tree()->itemOf(2)->text(0), QString("华东"));
    QVERIFY(m_window->tree()->itemOf(2)->isExpanded());
    // The value for no directory clicked; the batch rows below use the same -1.
    QCOMPARE(m_window->currentDirectoryId(), qint64(-1));
    managertest::screenshot(m_window, "TFManPerson");
}

// The expected names follow from addManagerCustomers(). Without a directory, the birthday rows
// leave out 李四 (公历提醒) and 王五 (农历提醒). They keep 张三 with no setting, 赵六 with 不提醒 and 钱七 with an
// empty one, so an unset, an empty and a declined reminder all count as none.
void TestManPerson::batchCustomers_data()
{
    QTest::addColumn<qint64>("directory");
    QTest::addColumn<bool>("birthday");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("nothing clicked") << qint64(-1) << false << QStringList{"张三", "李四", "王五", "赵六", "钱七"};
    // 张三 is filed in 2 itself, 李四 in 3 below it, and 王五 comes in through his MyDbField3 although
    // he is filed in 5.
    QTest::newRow("a directory, its sub-directory and further members") << qint64(2) << false
                                                                        << QStringList{"张三", "李四", "王五"};
    QTest::newRow("nothing clicked, no reminder set") << qint64(-1) << true << QStringList{"张三", "赵六", "钱七"};
    // 李四 is filed below the directory with a reminder, 王五 listed in it with one: neither.
    QTest::newRow("a directory, no reminder set") << qint64(2) << true << QStringList{"张三"};
}

void TestManPerson::batchCustomers()
{
    QFETCH(qint64, directory);
    QFETCH(bool, birthday);
    QFETCH(QStringList, names);
    open();
    // A row with -1 skips the click, so the condition is taken from a window in which no directory
    // has been chosen.
    if (directory >= 0)
        m_window->DBTreeView1Click(m_window->tree()->itemOf(directory));
    QCOMPARE(namesWhere(birthday ? m_window->birthdayCondition() : m_window->batchCondition()), names);
}

void TestManPerson::repeatList()
{
    open();
    auto* label = m_window->findChild<QLabel*>("lblRepeat");
    // The number in brackets counts customers, not numbers: one mobile number shared by 张三 and 李四
    // gives 2.
    QCOMPARE(label->text(), QString("红色标识为手机号码重复的客户(2)"));
    CustomerGrid* grid = m_window->grid();
    // Finds the row by customer id on each call, so the check holds whatever order the grid shows.
    auto colourOf = [grid](const QString& name) { return grid->rowText(grid->list()->rowOfCustomer(idOf(name)), false); };
    using Text = CustomerRowColours::Text;
    QCOMPARE(colourOf("张三"), Text::Red);
    QCOMPARE(colourOf("李四"), Text::Red);
    // Two numbers in one field are no duplicate of either, nor is a number found inside them.
    QCOMPARE(colourOf("王五"), Text::Normal);
    QCOMPARE(colourOf("赵六"), Text::Normal);
    // With no duplicates left nobody is red, and the label keeps what it said.
    QVERIFY(exec("update S_CustomInfo set mobileNo = '13900000009' where CustomName = '李四'"));
    // The update above went straight to the database, past the window, so the repeat list has to
    // be rebuilt by hand before the colours can change.
    m_window->buildRepeatList();
    QVERIFY(m_window->repeatList().isEmpty());
    QCOMPARE(colourOf("张三"), Text::Normal);
    QCOMPARE(label->text(), QString("红色标识为手机号码重复的客户(2)"));
}

void TestManPerson::locationFill()
{
    open();
    // The answer is set before the command is triggered, because the question is asked and
    // answered inside that call.
    m_env.messages->answer(QMessageBox::No);
    QVERIFY(trigger(m_window, "N_updateNowhere"));
    QCOMPARE(m_env.messages->texts(), QStringList{"确定要将列表中没有填写城市和区号的记录根据手机号码归属地填充吗？"});
    QVERIFY(field("张三", "CustomCity").isEmpty());

    // While it works through the rows the window paints, but takes no command and does not close.
    bool busy = false, stillOpen = false;
    // The timer can fire only when events are processed. If the fill didn't do that while busy,
    // the flag would still be false after the command and the check below would fail. The handler
    // tries both to close the window and to start a second fill.
    QTimer::singleShot(0, m_window, [&] {
        busy = m_window->busy();
        m_window->close();
        stillOpen = m_window->isVisible();
        trigger(m_window, "N_updateNowhere");
    });
    m_env.messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "N_updateNowhere"));
    QVERIFY(busy);
    QVERIFY(stillOpen);
    // The question appears once, so the second fill started from the timer asked nothing. The two
    // filled records are 张三, who has no area code, and 赵六, whose "02" is shorter than three
    // characters.
    QCOMPARE(m_env.messages->texts(), QStringList({"确定要将列表中没有填写城市和区号的记录根据手机号码归属地填充吗？",
                                                   "操作完成。\r\n共填充2条记录。"}));
    // Eleven characters and an area code shorter than three: filled, in the list as well.
    QCOMPARE(field("张三", "userDefField3"), QString("010"));
    QCOMPARE(field("张三", "CustomProvince"), QString("北京"));
    QCOMPARE(field("张三", "CustomCity"), QString("北京"));
    QCOMPARE(field("张三", "postCode"), QString("100000"));
    QCOMPARE(field("赵六", "CustomCity"), QString("广州"));
    QCOMPARE(field("赵六", "userDefField3"), QString("020"));
    // Reads the model's own text as well as the table, since a fill that wrote only to the
    // database would leave the open list showing an empty city.
    CustomerListModel* list = m_window->grid()->list();
    QCOMPARE(list->text(list->rowOfCustomer(idOf("张三")), CustomerColumns::ofField("CustomCity")), QString("北京"));
    // An area code of three characters stays, even without a city; so do several numbers and an
    // unknown prefix.
    QCOMPARE(field("李四", "userDefField3"), QString("021"));
    QVERIFY(field("李四", "CustomCity").isEmpty());
    QVERIFY(field("王五", "CustomCity").isEmpty());
    QVERIFY(field("钱七", "CustomCity").isEmpty());
}

void TestManPerson::locationFillIsOneTransaction()
{
    // The trigger lets 张三's row be written and aborts the update of 赵六. Both would be filled
    // otherwise, so the empty city of 张三 afterwards shows that one refused row takes back the
    // whole fill.
    QVERIFY(exec("create trigger refuse before update on S_CustomInfo when new.CustomName = '赵六' "
                 "begin select raise(abort, 'refused'); end"));
    open();
    m_env.messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "N_updateNowhere"));
    const QString shown = m_env.messages->last();
    QVERIFY2(shown.startsWith("无法保存。\n\r\n\r") && shown.contains("refused"), qPrintable(shown));
    QVERIFY(field("张三", "CustomCity").isEmpty());
    // The busy state has to end on the failing path too, or the window would go on refusing
    // commands and closing.
    QVERIFY(!m_window->busy());
}

void TestManPerson::treeEdits()
{
    open();
    DirectoryTreeView* tree = m_window->tree();
    tree->selectId(1);
    // The new directory goes below the selected one, takes its name from it (A gives A的子目录) and
    // becomes the selected node.
    QVERIFY(trigger(m_window, "N_addChild"));
    const qint64 child = scalar("select ClassId from S_ClassType where nodeName = 'A的子目录'").toLongLong();
    QVERIFY(child > 0);
    QCOMPARE(customertest::parentOf(child).toLongLong(), qint64(1));
    QCOMPARE(tree->selectedId(), std::optional<qint64>(child));
    tree->selectId(4);
    QVERIFY(trigger(m_window, "N_addCur"));
    const qint64 sibling = scalar("select ClassId from S_ClassType where nodeName = '新目录'").toLongLong();
    // The sibling of directory 4 is a top-level directory like 4 itself, which is stored as a null
    // parent.
    QVERIFY(customertest::parentOf(sibling).isNull());

    // A name typed in place is written; a blank one is refused and the old name comes back.
    tree->itemOf(sibling)->setText(0, "北区");
    // The edit may be written after setText() has returned, so table and tree are polled while
    // events run instead of being compared at once.
    QTRY_COMPARE(scalar("select nodeName from S_ClassType where ClassId = ?", {sibling}).toString(), QString("北区"));
    QTRY_COMPARE(tree->itemOf(sibling)->text(0), QString("北区"));
    tree->itemOf(sibling)->setText(0, "  ");
    QStringList blank;
    // The macro evaluates its expression repeatedly, and each texts() call empties the recorder.
    // The texts are therefore collected with +=; a message seen in one pass would otherwise be
    // lost to the comparison below.
    QTRY_VERIFY((blank += m_env.messages->texts()).size() > 0);
    QCOMPARE(blank, QStringList{"目录名称不能为空。"});
    QCOMPARE(scalar("select nodeName from S_ClassType where ClassId = ?", {sibling}).toString(), QString("北区"));

    struct Refusal {
        qint64 id;
        const char* name;
        const char* text;
    };
    // Directory 2 holds both the sub-directory 3 and the customer 张三, so its case also fixes which
    // refusal comes first. Directory 5 has no sub-directory, but 王五 and 钱七 are filed in it. In
    // both cases the question is answered with Yes and the refusal follows it.
    for (const Refusal& r : {Refusal{2, "华东", "该目录下有子目录，请先删除该目录下的所有子目录。"},
                             Refusal{5, "老客户", "该目录下有人员数据，请先删除该目录下的人员数据。"}}) {
        tree->selectId(r.id);
        m_env.messages->answer(QMessageBox::Yes);
        QVERIFY(trigger(m_window, "N_deleteNode"));
        QCOMPARE(m_env.messages->texts(),
                 QStringList({QString("确定要删除目录:%1？").arg(QString::fromUtf8(r.name)), QString::fromUtf8(r.text)}));
        QCOMPARE(scalar("select count(*) from S_ClassType where ClassId = ?", {r.id}).toInt(), 1);
    }
    // Directory 4 has neither customers nor sub-directories, so it goes from the table and from
    // the tree.
    tree->selectId(4);
    m_env.messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "N_deleteNode"));
    QCOMPARE(scalar("select count(*) from S_ClassType where ClassId = 4").toInt(), 0);
    QVERIFY(!tree->itemOf(4));
}

void TestManPerson::deleteKeepsSalesAndRebuildsRepeatList()
{
    const qint64 zhang = idOf("张三"), li = idOf("李四");
    // The sale blocks the deletion of 张三, while 李四 gets a reminder event that has to disappear
    // with him. Both are set up before the window opens.
    QVERIFY(exec("insert into S_SaleMaster (SaleNo, CustomID) values ('S1', ?)", {zhang}));
    ReminderEngine* engine = m_env.schedule->engine();
    const QDateTime start(QDate(2024, 7, 1), QTime(0, 1)), end(QDate(2024, 7, 1), QTime(0, 30));
    QVERIFY(engine->DoMyEvent("2", QString::number(li), "李四:生日快乐", "生日快乐！", "", start, end, true, 0));
    open();
    select({"李四", "张三"});
    m_env.messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "BB_delete"));
    const QStringList shown = m_env.messages->texts();
    // One question for the whole selection and one refusal for 张三. The refusal doesn't stop the
    // run: 李四 is deleted all the same.
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].startsWith("确定要删除所选记录吗？？？"));
    QCOMPARE(shown[1], QString("客户：张三 有销售记录，不能删除！"));
    QCOMPARE(scalar("select count(*) from S_CustomInfo where CustomId = ?", {li}).toInt(), 0);
    QCOMPARE(scalar("select count(*) from Events").toInt(), 0);
    QCOMPARE(listed(m_window->grid()), QStringList({"张三", "王五", "赵六", "钱七"}));
    // 张三's number is his alone now.
    QVERIFY(m_window->repeatList().isEmpty());
    // Compares the complete record of calls, so a repeated or additional call to the shell, or
    // another order, fails here.
    QCOMPARE(m_env.shell->calls, (QStringList{"statCustom", "StatTotal"}));
}

void TestManPerson::newCustomerNeedsDirectory()
{
    open();
    QVERIFY(trigger(m_window, "B_add"));
    QCOMPARE(m_env.messages->texts(), QStringList{"请从左边树中选择目录。"});
    m_window->DBTreeView1Click(m_window->tree()->itemOf(5));
    QString caption, directory;
    // The handler is set before the command because the editor runs modally and holds up trigger()
    // until it closes. Captions are carried out in variables and compared afterwards, since a
    // failing QCOMPARE inside the lambda would leave just the lambda.
    whenModal<TFEditPerson>([&](TFEditPerson* editor) {
        caption = editor->windowTitle();
        directory = editor->findChild<DirectoryDropDown*>("E_className")->text();
        editor->findChild<QLineEdit*>("DBE_name")->setText("孙八");
        trigger(editor, "btnSaveClose");
    });
    QVERIFY(trigger(m_window, "N_Append"));
    QCOMPARE(caption, QString("新增客户资料"));
    QCOMPARE(directory, QString("老客户"));
    const qint64 sun = idOf("孙八");
    QCOMPARE(scalar("select nodeId from S_CustomInfo where CustomId = ?", {sun}).toInt(), 5);
    CustomerGrid* grid = m_window->grid();
    // The new customer is in the list and is its current row, without a reload by the test.
    QCOMPARE(grid->list()->customId(grid->currentIndex().row()), sun);
}

void TestManPerson::smsToSelection()
{
    SmsCommands::registerAll();
    QStringList opened;
    // Set before the first attempt on purpose: if that one opened a form, its texts would come
    // first in the list and the number check at the end would fail.
    whenModal<TFSendOneSms>([&opened](TFSendOneSms* form) {
        opened << form->findChild<QLineEdit*>("E_num")->text() << form->findChild<QLineEdit*>("E_name")->text();
        form->close();
    });
    open();
    // Nothing selected: no form.
    m_window->grid()->selectionModel()->setCurrentIndex(m_window->grid()->list()->index(0, 3), QItemSelectionModel::NoUpdate);
    QVERIFY(trigger(m_window, "N_sms"));
    // The numbers of the selection, in the order it was made, looked up by the form.
    select({"赵六", "张三"});
    QVERIFY(trigger(m_window, "N_sms"));
    // 赵六 was selected first, so his number leads although he was added after 张三. value() gives an
    // empty string when no form was opened, so the comparison fails instead of reading past the
    // end.
    QCOMPARE(opened.value(0), QString("13700000005;13900000001"));
    QVERIFY(opened.value(1).contains("赵六"));
}

void TestManPerson::notContactedList()
{
    QVERIFY(exec("update S_ComSetup set userDefField1 = '30'"));
    open();
    // Of the five customers just 钱七 was given an AlarmDate, 2024-01-02, which makes the count 1.
    QCOMPARE(m_window->findChild<QLabel*>("lblNotContact")->text(), QString("天没联系的客户(1)"));
    auto* label = m_window->findChild<QLabel*>("Label4");
    // The label is no button, so a mouse release is built by hand. sendEvent() delivers it before
    // returning, and the list can be checked on the next line.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &click);
    QCOMPARE(listed(m_window->grid()), QStringList{"钱七"});
    // The batch tools still work on every customer.
    QCOMPARE(m_window->batchCondition(), CustomerCondition());
}

void TestManPerson::exportKeepsFurtherDirectoriesAsStored()
{
    open();
    QTemporaryDir out;
    // The next file dialog returns this path without an extension; the file is read back as
    // 名单.xlsx, so the export has to add the ending.
    FileDialog::setNextPath(out.filePath("名单"), 0);
    bool memoEnabled = true;
    whenModal<TFExpExcelType>([&memoEnabled](TFExpExcelType* choice) {
        // The state is read while the dialog is open, because the dialog may be gone once
        // trigger() returns.
        memoEnabled = choice->findChild<QCheckBox*>("chkMemo")->isEnabled();
        choice->findChild<QRadioButton*>("rbSlow")->setChecked(true);
        choice->accept();
    });
    QVERIFY(trigger(m_window, "BB_report"));
    QVERIFY(!memoEnabled);
    const testsupport::XlsxBook book = testsupport::readXlsx(out.filePath("名单.xlsx"));
    QVERIFY2(book.read, qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{"客户资料"});
    // The columns are located by their headings in row 0, so the check doesn't depend on the
    // column order of the layout. -1 means the heading wasn't found.
    int further = -1, name = -1;
    for (int c = 0; c < book.rows[0].size(); ++c) {
        if (book.cell(0, c).value.toString() == "其它目录")
            further = c;
        if (book.cell(0, c).value.toString() == "姓名")
            name = c;
    }
    QVERIFY(further >= 0 && name >= 0);
    // Without this flag the loop would pass unnoticed if 王五 were missing from the sheet.
    bool found = false;
    for (int r = 1; r < book.rows.size(); ++r)
        if (book.cell(r, name).value.toString() == "王五") {
            found = true;
            QCOMPARE(book.cell(r, further).value.toString(), QString("\"2\","));
        }
    QVERIFY(found);
}

void TestManPerson::duplicateListAndImport()
{
    open();
    QString repeatTitle, importTitle;
    whenModal<TFViewRepeat>([&repeatTitle](TFViewRepeat* view) {
        repeatTitle = view->windowTitle();
        view->close();
    });
    auto* label = m_window->findChild<QLabel*>("lblRepeat");
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    // The list of duplicates opens modally out of the label's click, so this call returns after
    // the handler above has closed it and the title is filled.
    QApplication::sendEvent(label, &click);
    QCOMPARE(repeatTitle, QString("重复记录列表"));
    whenModal<TFNewImport>([&importTitle](TFNewImport* dialog) {
        importTitle = dialog->windowTitle();
        dialog->close();
    });
    QVERIFY(trigger(m_window, "btnImport"));
    QCOMPARE(importTitle, QString("导入客户资料"));
}

void TestManPerson::batchToolsKeepLayoutFlag()
{
    open();
    m_window->DBTreeView1Click(m_window->tree()->itemOf(2));
    int edited = -1;
    whenModal<TFBatchEdit>([&edited](TFBatchEdit* tool) {
        // Three rows are 张三, 李四 and 王五, the same customers that batchCustomers() expects for
        // directory 2. Rejecting leaves the data as it was.
        edited = tool->rows()->rowCount();
        tool->reject();
    });
    QVERIFY(trigger(m_window, "N_batchEdit"));
    QCOMPARE(edited, 3);
    // Opening and leaving the tool must not mark the layout as changed by the user; the second
    // half checks that it doesn't clear such a mark either.
    QVERIFY(!m_window->grid()->layoutModified());
    // A layout changed before stays changed.
    m_window->grid()->horizontalHeader()->moveSection(2, 4);
    QVERIFY(m_window->grid()->layoutModified());
    int birthdays = -1;
    whenModal<TFBatchBirth>([&birthdays](TFBatchBirth* tool) {
        birthdays = tool->rows()->rowCount();
        tool->reject();
    });
    QVERIFY(trigger(m_window, "N_BatchBirth"));
    // In directory 2 just 张三 is without a reminder.
    QCOMPARE(birthdays, 1);
    QVERIFY(m_window->grid()->layoutModified());
}

// Each row names the right withheld, the objects that must then be disabled and those that must be
// hidden. A hidden entry is either the name of an action or, as for L14, the field of a grid
// column.
void TestManPerson::rights_data()
{
    QTest::addColumn<QString>("right");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("L1 禁止删除客户资料") << "L1" << QStringList{"BB_delete"} << QStringList{"N_delete"};
    QTest::newRow("L2 禁止修改客户资料") << "L2"
                                   << QStringList{"N_batchEdit", "N_BatchBirth", "N_MoveNode", "N_updateNowhere"}
                                   << QStringList{};
    QTest::newRow("L3 禁止导出和打印客户资料") << "L3" << QStringList{"BB_report"} << QStringList{};
    QTest::newRow("L14 禁止查看联系电话") << "L14" << QStringList{"N_hideCol"} << QStringList{"mobileNo", "ContactTel"};
}

void TestManPerson::rights()
{
    QFETCH(QString, right);
    QFETCH(QStringList, disabled);
    QFETCH(QStringList, hidden);
    // Withheld before open(), so that the window is built under the reduced rights.
    m_env.withhold(right.toLatin1().constData());
    open();
    // popup() shows the menu and returns at once, unlike exec(), so whatever the menu adjusts on
    // being shown is in place for the checks below.
    m_window->findChild<QMenu*>("PM_list")->popup(QPoint(0, 0));
    for (const QString& name : disabled) {
        QObject* o = m_window->findChild<QObject*>(name);
        QVERIFY2(o, qPrintable(name));
        // Read as a property because the names belong to widgets as well as actions, and both have
        // "enabled" without sharing a class that declares it.
        QVERIFY2(!o->property("enabled").toBool(), qPrintable(name));
    }
    for (const QString& name : hidden) {
        // A name without a matching action is taken as a field name, and its grid column is
        // checked instead.
        if (auto* a = m_window->findChild<QAction*>(name))
            QVERIFY(!a->isVisible());
        else
            QVERIFY(m_window->grid()->isColumnHidden(CustomerColumns::ofField(name)));
    }
    m_window->findChild<QMenu*>("PM_list")->hide();
    // The paths themselves refuse as well.
    if (right == "L1") {
        select({"赵六"});
        // Calls the handler directly, past the disabled button, and all five customers must still
        // be there.
        m_window->BB_deleteClick();
        QCOMPARE(scalar("select count(*) from S_CustomInfo").toInt(), 5);
    } else if (right == "L2") {
        m_window->N_updateNowhereClick();
        QVERIFY(field("张三", "CustomCity").isEmpty());
        QCOMPARE(m_env.messages->texts().size(), 1);
    }
}

void TestManPerson::openedByName()
{
    CustomerCommands::registerAll();
    QString manager, company;
    whenModal<TFManPerson>([&manager](TFManPerson* w) {
        manager = w->windowTitle();
        w->reject();
    });
    // The caption passed in becomes the title of the customer manager. TFCompanyUser below is
    // given one too, but shows its own title.
    QVERIFY(CommandRegistry::run("TFManPerson", nullptr, {{"caption", "客户资料维护"}}));
    QCOMPARE(manager, QString("客户资料维护"));
    whenModal<TFCompanyUser>([&company](TFCompanyUser* w) {
        company = w->windowTitle();
        w->reject();
    });
    QVERIFY(CommandRegistry::run("TFCompanyUser", nullptr, {{"caption", "按企业分类"}}));
    QCOMPARE(company, QString("按企业管理客户"));
}

// The include after this is needed because a class with Q_OBJECT is defined in a .cpp file: its
// generated code must be compiled where the class is visible.
MOCHEL_TEST(TestManPerson);
#include "TestManPerson.moc"
