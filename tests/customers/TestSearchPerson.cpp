// The customer query window and its dialogs on a real program folder: the tree and its counts,
// the filter search, the quick lists, the threshold, the grid's layout file, hidden columns,
// the default sort, the custom-field search, rights, the picker roles and the openers' roles.
#include "SearchFixture.h"
#include "common/CommandRegistry.h"
#include "customers/CustomerCommands.h"
#include "customers/CustomerGrid.h"
#include "customers/DirectoryDropDown.h"
#include "customers/TFEditPerson.h"
#include "customers/TFSaveAsNode.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFDefaultCol.h"
#include "customers/TFExpExcelType.h"
#include "customers/TFSearchField.h"
#include "customers/TFSearchPerson.h"
#include "customers/TFShowHideCol.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace searchtest;
using customertest::whenModal;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;

// A stand-in for the send-one-SMS form, known to the window by its class name, whatever its case.
class TFSENDONESMS : public QWidget {
    Q_OBJECT
public:
    // Appended to on each call, so a test comparing it with a one-element list also proves that
    // the numbers were handed over exactly once.
    QStringList received;
public slots:
    void dealBook(const QString& numbers) { received << numbers; }
};

// Qt Test runs the private slots in the order declared here, with init() before and cleanup()
// after each test and once per row of a _data() slot. No test can therefore build on the database,
// files or window of another one. Most tests arrange their rows first and call open() after,
// because the window reads its settings, captions and counts while it opens.
class TestSearchPerson : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opening();
    void treeCounts();
    void treeClick();
    void filterSearch_data();
    void filterSearch();
    void customFieldSearch();
    void ageIsANumber();
    void quickLists();
    void threshold();
    void otherDirectoryNames();
    void rights_data();
    void rights();
    void customFieldCaptions();
    void hideColumns();
    void hideEveryColumnRefused();
    void defaultSortRoundTrip();
    void defaultSortRefusals();
    void defaultSortFromFile_data();
    void defaultSortFromFile();
    void layoutSavedAtClose();
    void titleClickSorts();
    void pickerForSendOneSms();
    void menuFollowsTheList();
    void openersByCommand();
    void ownersHandBack();
    void excelChoice();

private:
    TFSearchPerson* open(QWidget* owner = nullptr);
    QStringList shown();   // the names listed, in order
    QString nodeText(qint64 id);
    void type(const char* name, const QString& text);

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    // A QPointer because the window can go away without this class deleting it, for instance
    // together with its owner in pickerForSendOneSms(). It then reads as null, and the deletes in
    // open() and cleanup() do nothing.
    QPointer<TFSearchPerson> m_window;
};

// The order matters. The clock is fixed before anything can ask for today's date, since the
// overdue, expired and age checks all count from 2024-06-15. The recorder is in place before code
// that could show a message, and the data module must be open before the login and the customers,
// which need its database.
void TestSearchPerson::init()
{
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    QVERIFY(addStandardCustomers());
}

// Takes things down in the reverse order of use: the window and any dialog a failed test left open
// go first, while the folder and its database still exist, then the folder, then the recorder. The
// clock returns to real time last, so the fixed date does not leak into other test classes.
void TestSearchPerson::cleanup()
{
    delete m_window;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w))
            delete w;
    m_folder.reset();
    m_messages.reset();
    Clock::reset();
}

// Replaces the window instead of adding a second one, so a test can call it again to see what a
// new window reads back from disk. Grid, list and header pointers taken from the earlier window
// are dead after the call and must be fetched again.
TFSearchPerson* TestSearchPerson::open(QWidget* owner)
{
    delete m_window;
    m_window = new TFSearchPerson(owner);
    m_window->show();
    return m_window;
}

// Reads the window's current list, so open() must have been called. Tests about content wrap it in
// sorted(), while tests about sorting compare it as it is.
QStringList TestSearchPerson::shown() { return names(m_window->grid()->list()); }

// The item's text carries the count, as in 上海(2). The id must exist in the tree, because the item
// found is used without a check.
QString TestSearchPerson::nodeText(qint64 id) { return m_window->tree()->itemOf(id)->text(0); }

// Sets the text in one go instead of key by key, so filters on single keystrokes are not
// exercised; customertest::typeText() is used for those. A failed check returns from this helper
// only, and the calling test runs on.
void TestSearchPerson::type(const char* name, const QString& text)
{
    auto* edit = m_window->findChild<QLineEdit*>(name);
    QVERIFY2(edit, name);
    edit->setText(text);
}

void TestSearchPerson::opening()
{
    open();
    QCOMPARE(m_window->windowTitle(), QString("查询客户信息"));
    // Every customer with a directory, none without.
    QCOMPARE(sorted(shown()), sorted({"张三", "李四", "王五", "赵六", "钱七"}));
    // The standard data holds six customers, but 孤儿 has no directory, so the list and its count
    // stop at five.
    QCOMPARE(m_window->findChild<QLabel*>("ST_num")->text(), QString("记录数：5"));
    // The 44 columns in order, starting with the row number.
    CustomerListModel* list = m_window->grid()->list();
    QCOMPARE(list->columnCount(), 44);
    QCOMPARE(list->headerData(0, Qt::Horizontal).toString(), QString("序号"));
    QCOMPARE(list->headerData(1, Qt::Horizontal).toString(), QString("最后跟踪日期"));
    QCOMPARE(list->headerData(43, Qt::Horizontal).toString(), QString("最近通话"));
    // Row index 1 is the second row. Its number is padded with spaces to three characters, so the
    // expected text has two spaces before the 2.
    QCOMPARE(list->data(list->index(1, 0)).toString(), QString("  2"));
    const int registered = CustomerColumns::ofField("curDate");
    const int row = list->rowOfCustomer(customertest::scalar("select CustomId from S_CustomInfo where CustomName = '李四'").toLongLong());
    QCOMPARE(list->data(list->index(row, registered)).toString(), QString("2024-3-15 9:30:00"));
    QCOMPARE(list->data(list->index(row, registered), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignHCenter | Qt::AlignVCenter);
    // The first node highlighted, yet no directory chosen.
    QCOMPARE(m_window->tree()->selectedId(), std::optional<qint64>(1));
    // The highlight and the chosen directory are separate: only a click sets the latter, and -1
    // stands for none. Adding a customer needs a chosen directory, so it is refused here although
    // 华东 looks selected.
    QCOMPARE(m_window->currentDirectoryId(), qint64(-1));
    QVERIFY(trigger(m_window, "N_Append"));
    QCOMPARE(m_messages->texts(), QStringList{"请选择目录。"});
    QCOMPARE(m_window->lastQuery(), CustomerCondition());
    // A test run may have no active window and so no focus widget at all. The check asks for focus
    // on the name box only when the application has a focus widget.
    QVERIFY(m_window->findChild<QLineEdit*>("E_name")->hasFocus() || !QApplication::focusWidget());
}

void TestSearchPerson::treeCounts()
{
    // The plain count takes in the directories below: the one customer of 浦东 is among the two of
    // 上海, and both are among the two of 华东. The top-level numbers 2, 2 and 1 add up to the five
    // customers that have a directory.
    open();
    // Filed in the directory or below it.
    QCOMPARE(nodeText(1), QString("华东(2)"));
    QCOMPARE(nodeText(2), QString("上海(2)"));
    QCOMPARE(nodeText(3), QString("浦东(1)"));
    QCOMPARE(nodeText(4), QString("华北(2)"));
    QCOMPARE(nodeText(5), QString("老客户(1)"));
    // Only the top level is open.
    QVERIFY(m_window->tree()->itemOf(1)->isExpanded());
    QVERIFY(!m_window->tree()->itemOf(2)->isExpanded());
    // The full count adds the customers listed under a directory.
    QVERIFY(trigger(m_window, "N_RefreshTree"));
    QCOMPARE(nodeText(2), QString("上海(3)"));
    QCOMPARE(nodeText(3), QString("浦东(2)"));
    QCOMPARE(nodeText(4), QString("华北(4)"));
    // The listed customers are not passed up to the parent: 上海 goes from 2 to 3, yet 华东 above it
    // stays at 2.
    QCOMPARE(nodeText(1), QString("华东(2)"));
    // Relabelling is no rename.
    QCOMPARE(customertest::scalar("select nodeName from S_ClassType where ClassId = 2").toString(), QString("上海"));
}

void TestSearchPerson::treeClick()
{
    open();
    QTreeWidgetItem* shanghai = m_window->tree()->itemOf(2);
    m_window->DBTreeView1Click(shanghai);
    QCOMPARE(m_window->currentDirectoryId(), qint64(2));
    QCOMPARE(m_window->currentDirectoryName(), QString("上海"));
    // Three names, matching the full count of 上海 and not the plain count of 2: a click also lists
    // 王五, for whom 上海 is only one of the other directories, as otherDirectoryNames() shows.
    QCOMPARE(sorted(shown()), sorted({"张三", "李四", "王五"}));
    QCOMPARE(m_window->lastQuery(), CustomerCondition::inDirectory(m_window->tree()->tree(), 2));
    // The same click again does not reopen the list: a customer added meanwhile shows only
    // after another search.
    QVERIFY(addCustomer({{"CustomName", "新客户"}, {"nodeId", 2}}));
    m_window->DBTreeView1Click(shanghai);
    QCOMPARE(sorted(shown()), sorted({"张三", "李四", "王五"}));
    // Clicking another directory in between makes the next click on 上海 a new choice, so the list
    // is read again and the added customer appears.
    m_window->DBTreeView1Click(m_window->tree()->itemOf(3));
    m_window->DBTreeView1Click(shanghai);
    QCOMPARE(sorted(shown()), sorted({"张三", "李四", "王五", "新客户"}));
}

// Each row fills one field and names the customers it must find. The test compares with a sorted
// list, so a row expecting several names has to pass them through sorted().
void TestSearchPerson::filterSearch_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // The percent sign is an ordinary character here and has to occur in the company itself.
    // customFieldSearch() types the same text where it acts as a wildcard.
    QTest::newRow("company literally") << "E_customCompany" << "阿里%巴巴" << QStringList{"张三"};
    // Taken as a pattern, an underscore would match any position of at least one character. Taken
    // literally, it finds only the customer whose position contains one.
    QTest::newRow("position literally") << "E_customPosition" << "_" << QStringList{"王五"};
    // The city field does take patterns: the underscore stands for one character, so 上_ matches
    // 上海.
    QTest::newRow("city as a pattern") << "E_customCity" << "上_" << sorted({"张三", "李四"});
    QTest::newRow("mobile or telephone") << "E_num" << "1390000000" << sorted({"张三", "李四", "赵六"});
    QTest::newRow("sex equals") << "E_Sex" << "男" << QStringList{"张三"};
    QTest::newRow("directory name") << "E_nodeName" << "上海" << sorted({"张三", "王五"});
    QTest::newRow("QQ") << "E_QQ" << "234" << QStringList{"钱七"};
    // The whole number is needed for this row to mean something: 13900000099 does not contain the
    // 1390000000 of the row above, so that search would not reach it with or without a directory.
    QTest::newRow("the orphan is never found") << "E_num" << "13900000099" << QStringList();
}

void TestSearchPerson::filterSearch()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    open();
    type(field.toLatin1().constData(), text);
    QVERIFY(trigger(m_window, "BQuery"));
    QCOMPARE(sorted(shown()), expected);
    QCOMPARE(m_window->findChild<QLabel*>("ST_num")->text(), QString("记录数：%1").arg(expected.size()));
    // 清除 empties the fields and does not search.
    QVERIFY(trigger(m_window, "BB_Clear"));
    QCOMPARE(m_window->findChild<QLineEdit*>(field)->text(), QString());
    QCOMPARE(sorted(shown()), expected);
    QVERIFY(trigger(m_window, "BQuery"));
    // Empty fields put no condition on the search, so it brings back the five customers with a
    // directory and not an empty list.
    QCOMPARE(shown().size(), 5);
}

// The dialog's fields are joined to the window's with "and": 张三 and 王五 have the card, but only 张三
// also matches the company.
void TestSearchPerson::customFieldSearch()
{
    QVERIFY(customertest::exec("update S_CustomInfo set MyField2 = '金卡' where CustomName in ('张三', '王五')"));
    open();
    // The window's fields come along, company as a pattern here; the dialog adds its fields.
    type("E_customCompany", "阿里%巴巴");
    // The handler must be registered before the trigger, because the trigger does not return until
    // the modal dialog is closed. The handler therefore also has to end the dialog itself, here
    // with its query button.
    whenModal<TFSearchField>([](TFSearchField* d) {
        d->findChild<QLineEdit*>("DB_MyField2")->setText("金");
        d->findChild<QPushButton*>("BB_query")->click();
    });
    QVERIFY(trigger(m_window, "SB_SearchField"));
    QCOMPARE(shown(), QStringList{"张三"});
    // The last query is still the one before: the refinement adds to it, not to this list.
    QVERIFY(trigger(m_window, "N_OnlyMobile"));
    // 李四 has no card and is listed all the same, which shows that the refinement started from the
    // earlier query and not from the one-row list on screen.
    QCOMPARE(sorted(shown()), sorted({"张三", "李四", "王五"}));
    // Closing the dialog leaves the list.
    whenModal<TFSearchField>([](TFSearchField* d) { d->findChild<QPushButton*>("BB_exit")->click(); });
    QVERIFY(trigger(m_window, "SB_SearchField"));
    QCOMPARE(sorted(shown()), sorted({"张三", "李四", "王五"}));
}

// Age is the difference of calendar years. On 2024-06-15 both customers are 40 by their birthdays,
// but 2024 - 1984 = 40 keeps 乙 within 30 to 40, while 2024 - 1983 = 41 puts 甲 outside, although
// they were born one day apart.
void TestSearchPerson::ageIsANumber()
{
    QVERIFY(addCustomer({{"CustomName", "乙"}, {"nodeId", 5}, {"CustomBirth", "1984-01-01 00:00:00"}}));
    QVERIFY(addCustomer({{"CustomName", "甲"}, {"nodeId", 5}, {"CustomBirth", "1983-12-31 00:00:00"}}));
    open();
    TFSearchField dialog(m_window);
    auto* from = dialog.findChild<QLineEdit*>("edtBegin");
    auto* to = dialog.findChild<QLineEdit*>("edtEnd");
    dialog.show();
    // Letters typed are dropped.
    customertest::typeText(from, "3x0");
    QCOMPARE(from->text(), QString("30"));
    // setText() stands in for pasting: it gets past the filter that dropped the x above, so the
    // query button has to check the number again.
    to->setText("4o");   // pasted
    dialog.findChild<QPushButton*>("BB_query")->click();
    QCOMPARE(m_messages->texts(), QStringList{"年龄不是数字，请检查！"});
    QVERIFY(dialog.isVisible());
    // Rejected is also the result a dialog has before it is finished, so this line only shows that
    // it was not accepted. The visibility check before it shows that it is still open for a
    // correction.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    to->setText("40");
    dialog.findChild<QPushButton*>("BB_query")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // This dialog was not opened by the window, so accepting it searches nothing. The same limits
    // are therefore turned into a condition here and given to the list directly.
    QVERIFY(m_window->grid()->list()->open(DM_ADOConn->ADOConn(), [&] {
        CustomFieldFilters f;
        f.olderThan = 30;
        f.youngerThan = 40;
        return f.condition(Clock::today());
    }()));
    QCOMPARE(shown(), QStringList{"乙"});
}

// With today at 2024-06-15, the alarm dates lie 14 days back for 张三 and 王五 and one day back for
// 李四. The threshold is stored as 0 so that the first clicks run without one.
void TestSearchPerson::quickLists()
{
    QVERIFY(customertest::exec("update S_CustomInfo set AlarmDate = '2024-06-01 10:00:00' where CustomName in ('张三', '王五')"));
    QVERIFY(customertest::exec("update S_CustomInfo set AlarmDate = '2024-06-14 10:00:00' where CustomName = '李四'"));
    QVERIFY(customertest::exec("update S_CustomInfo set endDate = '2024-06-01 00:00:00' where CustomName in ('赵六', '孤儿')"));
    QVERIFY(customertest::exec("update S_ComSetup set userDefField1 = '0'"));
    open();
    // N = 0: green lists do nothing.
    QCOMPARE(m_window->threshold(), 0);
    // The label counts 赵六 and 孤儿, but the list opened from it below shows 赵六 alone, because a
    // customer without a directory is counted here and never listed.
    QCOMPARE(m_window->findChild<QLabel*>("lblExpired")->text(), QString("蓝色标示为已经过期的客户(2)"));
    m_window->DBTreeView1Click(m_window->tree()->itemOf(4));
    m_window->lblNotContactClick();
    // Still the four customers of 华北 from the tree click: with N = 0 the click on the label leaves
    // the list alone instead of emptying it.
    QCOMPARE(sorted(shown()), sorted({"王五", "赵六", "李四", "钱七"}));
    m_window->lblExpiredClick();
    QCOMPARE(shown(), QStringList{"赵六"});
    QVERIFY(trigger(m_window, "N_mobileallcustom"));
    QCOMPARE(shown(), QStringList{"李四"});
    // The list refinements build on the last tree click.
    QVERIFY(trigger(m_window, "N_OnlyMobile"));
    // 张三 has a mobile number too, as customFieldSearch() shows, but is not in 华北. His absence
    // proves that the base is the tree click, although two quick lists were opened since.
    QCOMPARE(sorted(shown()), sorted({"王五", "李四"}));
    QVERIFY(trigger(m_window, "N_mobilelistcustom"));
    QCOMPARE(shown(), QStringList{"李四"});
    m_window->findChild<QLineEdit*>("cxTE_MaxDays")->setText("10");
    QVERIFY(trigger(m_window, "N_notContact"));
    // The menu entry stays within 华北, where only 王五 is more than 10 days back. The label click
    // after it searches all directories with the same N and so adds 张三.
    QCOMPARE(shown(), QStringList{"王五"});
    m_window->lblNotContactClick();
    QCOMPARE(sorted(shown()), sorted({"张三", "王五"}));
}

// The dates put 张三 14 days back and 李四 5 days back. N = 7 counts one of them and N = 3 counts
// both, so the label's number shows which N was used.
void TestSearchPerson::threshold()
{
    QVERIFY(customertest::exec("update S_ComSetup set userDefField1 = '7'"));
    QVERIFY(customertest::exec("update S_CustomInfo set AlarmDate = '2024-06-01 10:00:00' where CustomName = '张三'"));
    QVERIFY(customertest::exec("update S_CustomInfo set AlarmDate = '2024-06-10 10:00:00' where CustomName = '李四'"));
    open();
    auto* days = m_window->findChild<QLineEdit*>("cxTE_MaxDays");
    QCOMPARE(days->text(), QString("7"));
    QCOMPARE(m_window->findChild<QLabel*>("lblNotContact")->text(), QString("天没联系的客户(1)"));
    CustomerGrid* grid = m_window->grid();
    const int zhang = grid->list()->rowOfCustomer(customertest::scalar("select CustomId from S_CustomInfo where CustomName = '张三'").toLongLong());
    QCOMPARE(grid->rowText(zhang, false), CustomerRowColours::Text::Green);
    // A new number is stored and recounted.
    days->selectAll();
    customertest::typeText(days, "3");
    QCOMPARE(customertest::scalar("select userDefField1 from S_ComSetup").toString(), QString("3"));
    QCOMPARE(m_window->findChild<QLabel*>("lblNotContact")->text(), QString("天没联系的客户(2)"));
    // No number: N is 0, and the box is asked for again.
    days->clear();
    QCOMPARE(m_messages->texts(), QStringList{"请填写数值。"});
    QCOMPARE(m_window->threshold(), 0);
    // The row index taken above still points at 张三 because changing N recolours and recounts but
    // does not reopen or reorder the list.
    QCOMPARE(grid->rowText(zhang, false), CustomerRowColours::Text::Normal);
    customertest::typeText(days, "x");
    QCOMPARE(days->text(), QString());
}

// The column joins the names of a customer's other directories with slashes. 钱七 has two, one of
// them deleted: the deleted one gives an empty name, which leaves /华北. One directory gives no
// slash, and none gives an empty text.
void TestSearchPerson::otherDirectoryNames()
{
    open();
    CustomerListModel* list = m_window->grid()->list();
    const int column = CustomerColumns::ofField("MyDbField3");
    QCOMPARE(list->headerData(column, Qt::Horizontal).toString(), QString("其它目录"));
    auto cell = [&](const char* name) {
        const qint64 id = customertest::scalar("select CustomId from S_CustomInfo where CustomName = ?", {QString::fromUtf8(name)}).toLongLong();
        return list->data(list->index(list->rowOfCustomer(id), column)).toString();
    };
    // A deleted directory leaves an empty name before its slash.
    QCOMPARE(cell("钱七"), QString("/华北"));
    QCOMPARE(cell("王五"), QString("上海"));
    QCOMPARE(cell("张三"), QString());
}

void TestSearchPerson::rights_data()
{
    QTest::addColumn<QString>("right");
    QTest::newRow("none") << "";
    QTest::newRow("L1 禁止删除客户资料") << "L1";
    QTest::newRow("L3 禁止导出和打印客户资料") << "L3";
    QTest::newRow("L14 禁止查看联系电话") << "L14";
}

// Each row sets one right in the user's record and compares every control, so a right that also
// switched off something unrelated would fail as well.
void TestSearchPerson::rights()
{
    QFETCH(QString, right);
    if (!right.isEmpty()) {
        QVERIFY(customertest::exec(QString("update S_User set %1 = 1").arg(right)));
        // init() has already logged in with the old record, so the changed right takes effect only
        // after a second login. The window opened below must come after it.
        m_folder->logIn();
    }
    open();
    auto action = [this](const char* name) { return m_window->findChild<QAction*>(name); };
    auto button = [this](const char* name) { return m_window->findChild<QPushButton*>(name); };
    CustomerGrid* grid = m_window->grid();
    const bool l1 = right == "L1", l3 = right == "L3", l14 = right == "L14";
    QCOMPARE(action("N_delete")->isVisible(), !l1);
    QCOMPARE(button("BB_report")->isEnabled(), !l3);
    QCOMPARE(button("BB_print")->isEnabled(), !l3);
    QCOMPARE(action("N_ExportMobieNo")->isEnabled(), !l3 && !l14);
    // The column dialog is off under L14 because unticking a title there shows its column again,
    // which would bring back the two telephone columns hidden below.
    QCOMPARE(action("N_hideCol")->isEnabled(), !l14);
    QCOMPARE(grid->isColumnHidden(CustomerColumns::ofField("ContactTel")), l14);
    QCOMPARE(grid->isColumnHidden(CustomerColumns::ofField("mobileNo")), l14);
    QVERIFY(!grid->isColumnHidden(CustomerColumns::ofField("CustomName")));
}

void TestSearchPerson::customFieldCaptions()
{
    QVERIFY(customertest::exec("update S_MyField set MyFieldShow = '会员卡号' where MyFieldName = 'MyField1'"));
    QVERIFY(customertest::exec("update S_MyField set IsShow = 0 where MyFieldName in ('MyField8', 'MyField9')"));
    open();
    CustomerGrid* grid = m_window->grid();
    const int first = CustomerColumns::ofField("MyField1");
    QCOMPARE(grid->list()->headerData(first, Qt::Horizontal).toString(), QString("会员卡号"));
    QVERIFY(!grid->isColumnHidden(first));
    QVERIFY(grid->isColumnHidden(CustomerColumns::ofField("MyField8")));
    QVERIFY(grid->isColumnHidden(CustomerColumns::ofField("MyField9")));
    QCOMPARE(m_window->getColNamebyCap("会员卡号"), QString("MyField1"));
    // The lookup goes by the captions in use. Once a field is renamed its standard caption finds
    // nothing, and the answer is an empty name.
    QCOMPARE(m_window->getColNamebyCap("自定义字段1"), QString());
    // The custom-field dialog shows the captions too.
    TFSearchField dialog(m_window);
    QCOMPARE(dialog.findChild<QLabel*>("lblMyField1")->text(), QString("会员卡号"));
}

// A tick means hidden. The test starts with 身份证号码 hidden, swaps it for 备注 in the dialog, and then
// checks both the file, which has one hidden title per line, and the grid.
void TestSearchPerson::hideColumns()
{
    open();
    CustomerGrid* grid = m_window->grid();
    grid->setColumnHidden(CustomerColumns::ofField("PersonId"), true);
    whenModal<TFShowHideCol>([](TFShowHideCol* d) {
        auto* list = d->findChild<QListWidget*>("CLB_Title");
        // One entry per column but 序号, the hidden one ticked.
        QCOMPARE(list->count(), 43);
        QCOMPARE(list->item(0)->text(), QString("最后跟踪日期"));
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            // Each entry is compared before the lines below change it, so the single pass sees the
            // state the dialog opened with.
            QCOMPARE(item->checkState() == Qt::Checked, item->text() == "身份证号码");
            if (item->text() == "备注" || item->text() == "身份证号码")
                item->setCheckState(item->text() == "备注" ? Qt::Checked : Qt::Unchecked);
        }
        d->findChild<QPushButton*>("BB_ok")->click();
    });
    QVERIFY(trigger(m_window, "N_hideCol"));
    QCOMPARE(TextFile::readLines(m_folder->file("temp.ini")), QStringList{"备注"});
    QVERIFY(grid->isColumnHidden(CustomerColumns::ofField("CustomMemo")));
    QVERIFY(!grid->isColumnHidden(CustomerColumns::ofField("PersonId")));
    // Nothing changed: cancel, the file as it was.
    whenModal<TFShowHideCol>([](TFShowHideCol* d) { d->findChild<QPushButton*>("BB_ok")->click(); });
    QVERIFY(trigger(m_window, "N_hideCol"));
    QVERIFY(grid->isColumnHidden(CustomerColumns::ofField("CustomMemo")));
    QCOMPARE(TextFile::readLines(m_folder->file("temp.ini")), QStringList{"备注"});
}

void TestSearchPerson::hideEveryColumnRefused()
{
    TFShowHideCol dialog;
    for (const char* title : {"姓名", "手机号码", "备注"})
        dialog.addTitle(QString::fromUtf8(title), false);
    dialog.show();
    dialog.findChild<QPushButton*>("SB_All")->click();
    dialog.findChild<QPushButton*>("BB_ok")->click();
    QCOMPARE(m_messages->texts(), QStringList{"您选择了全部隐藏列，无法保存。"});
    QVERIFY(dialog.isVisible());
    QVERIFY(!QFile::exists(m_folder->file("temp.ini")));
    // All but one is accepted.
    dialog.findChild<QListWidget*>("CLB_Title")->item(1)->setCheckState(Qt::Unchecked);
    dialog.findChild<QPushButton*>("BB_ok")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The extra parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    QCOMPARE(TextFile::readLines(m_folder->file("temp.ini")), (QStringList{"姓名", "备注"}));
}

void TestSearchPerson::defaultSortRoundTrip()
{
    open();
    whenModal<TFDefaultCol>([](TFDefaultCol* d) {
        auto* first = d->findChild<QComboBox*>("CB_Sort1");
        QCOMPARE(first->itemText(0), QString("无"));
        QCOMPARE(first->itemText(1), QString("最后跟踪日期"));
        // With no default sort saved, the box selects nothing at all, which differs from choosing
        // 无 at index 0.
        QCOMPARE(first->currentIndex(), -1);
        first->setCurrentText("性别");
        d->findChild<QRadioButton*>("RBSORT1_down")->setChecked(true);
        d->findChild<QComboBox*>("CB_Sort2")->setCurrentText("姓名");
        d->findChild<QPushButton*>("BB_save")->click();
    });
    QVERIFY(trigger(m_window, "N_DefaultSort"));
    const IniFile ini(m_folder->file("defaultsort.ini"));
    // Each section keeps the caption for display, the field name for sorting and the direction,
    // where 1 is descending and 0 ascending. The second column was left at its ascending default.
    QCOMPARE(ini.readString("SORT1", "FIELDHZ"), QString("性别"));
    QCOMPARE(ini.readString("SORT1", "FIELDNAME"), QString("CustomSex"));
    QCOMPARE(ini.readString("SORT1", "SORTTYPE"), QString("1"));
    QCOMPARE(ini.readString("SORT2", "FIELDHZ"), QString("姓名"));
    QCOMPARE(ini.readString("SORT2", "FIELDNAME"), QString("CustomName"));
    QCOMPARE(ini.readString("SORT2", "SORTTYPE"), QString("0"));
    QCOMPARE(DM_ADOConn->getSortFieldName1(), QString("CustomSex"));
    // Applied at once, and to every search after.
    QCOMPARE(shown(), (QStringList{"李四", "王五", "张三", "钱七", "赵六"}));
    QVERIFY(trigger(m_window, "BQuery"));
    QCOMPARE(shown(), (QStringList{"李四", "王五", "张三", "钱七", "赵六"}));
    // The dialog shows what it saved.
    whenModal<TFDefaultCol>([](TFDefaultCol* d) {
        QCOMPARE(d->findChild<QComboBox*>("CB_Sort1")->currentText(), QString("性别"));
        QVERIFY(d->findChild<QRadioButton*>("RBSORT1_down")->isChecked());
        QCOMPARE(d->findChild<QComboBox*>("CB_Sort2")->currentText(), QString("姓名"));
        QVERIFY(d->findChild<QRadioButton*>("RBSORT2_up")->isChecked());
        d->findChild<QPushButton*>("BB_exit")->click();
    });
    QVERIFY(trigger(m_window, "N_DefaultSort"));
}

// The same column twice is refused with the dialog left open, so one visit covers both the refusal
// and the clearing. 无 in both boxes is not a duplicate: it is saved with an empty field name.
void TestSearchPerson::defaultSortRefusals()
{
    open();
    whenModal<TFDefaultCol>([this](TFDefaultCol* d) {
        d->findChild<QComboBox*>("CB_Sort1")->setCurrentText("姓名");
        d->findChild<QComboBox*>("CB_Sort2")->setCurrentText("姓名");
        d->findChild<QPushButton*>("BB_save")->click();
        QCOMPARE(m_messages->texts(), QStringList{"两个默认排序列不能相同！"});
        QVERIFY(d->isVisible());
        // "无" twice clears the default sort.
        d->findChild<QComboBox*>("CB_Sort1")->setCurrentText("无");
        d->findChild<QComboBox*>("CB_Sort2")->setCurrentText("无");
        d->findChild<QPushButton*>("BB_save")->click();
    });
    QVERIFY(trigger(m_window, "N_DefaultSort"));
    // The recorder gives up its messages when read, so after the read inside the handler an empty
    // list means that saving 无 twice raised no new message.
    QVERIFY(m_messages->texts().isEmpty());
    const IniFile ini(m_folder->file("defaultsort.ini"));
    QCOMPARE(ini.readString("SORT1", "FIELDHZ"), QString("无"));
    QCOMPARE(ini.readString("SORT1", "FIELDNAME"), QString());
    QCOMPARE(DM_ADOConn->getSortFieldName1(), QString());
    QCOMPARE(DM_ADOConn->getSortFieldName2(), QString());
}

void TestSearchPerson::defaultSortFromFile_data()
{
    QTest::addColumn<QString>("field1");
    QTest::addColumn<QString>("field2");
    QTest::addColumn<QStringList>("expected");   // empty: the query's order
    QTest::newRow("A DESC, B") << "CustomSex" << "CustomName" << QStringList{"李四", "王五", "张三", "钱七", "赵六"};
    QTest::newRow("second alone") << "" << "CustomName" << QStringList{"李四", "钱七", "王五", "张三", "赵六"};
    // One unusable field drops the whole sort: CustomName alone would be valid, yet the list gets
    // no sort key.
    QTest::newRow("a field the grid does not show") << "CustomWork" << "CustomName" << QStringList();
    QTest::newRow("text that is no field") << "CustomName; drop table S_CustomInfo" << "" << QStringList();
}

void TestSearchPerson::defaultSortFromFile()
{
    QFETCH(QString, field1);
    QFETCH(QString, field2);
    QFETCH(QStringList, expected);
    QVERIFY(m_folder->writeFile("defaultsort.ini", QString("[SORT1]\r\nFIELDHZ=x\r\nFIELDNAME=%1\r\nSORTTYPE=1\r\n"
                                                           "[SORT2]\r\nFIELDHZ=y\r\nFIELDNAME=%2\r\nSORTTYPE=0\r\n")
                                                       .arg(field1, field2)
                                                       .toUtf8()));
    // The data module was opened in init(), before this file was written, so it has to read the
    // default sort again before the window opens.
    DM_ADOConn->setMyCustomsort();
    open();
    // A row without an expected order passes here whatever the order is; its real checks are the
    // empty sort keys and the six customers still in the table, 孤儿 included.
    QCOMPARE(shown(), expected.isEmpty() ? names(m_window->grid()->list()) : expected);
    if (expected.isEmpty()) {
        QVERIFY(m_window->grid()->list()->sortKeys().isEmpty());
        QCOMPARE(customertest::scalar("select count(*) from S_CustomInfo").toInt(), 6);
    }
    // Every tree click sorts alike.
    m_window->DBTreeView1Click(m_window->tree()->itemOf(4));
    // The filter removes 张三, who is not in 华北, and keeps the order of the others, so one expected
    // list serves both the full list and the directory.
    if (!expected.isEmpty())
        QCOMPARE(shown(), expected.filter(QRegularExpression("李四|王五|赵六|钱七")));
}

void TestSearchPerson::layoutSavedAtClose()
{
    open();
    CustomerGrid* grid = m_window->grid();
    QHeaderView* header = grid->horizontalHeader();
    const int name = CustomerColumns::ofField("CustomName");
    const int memo = CustomerColumns::ofField("CustomMemo");
    // Position 0 belongs to the row number, so 1 is the first place a data column can take.
    // moveSection() takes visual positions, hence the conversion from the column's own index.
    header->moveSection(header->visualIndex(name), 1);
    header->resizeSection(memo, 333);
    grid->setColumnHidden(CustomerColumns::ofField("PersonId"), true);
    QVERIFY(grid->layoutModified());
    m_messages->answer(QMessageBox::Yes);
    m_window->close();
    QCOMPARE(m_messages->texts(), QStringList{"客户列表布局已经改变，保存当前布局吗？"});
    QVERIFY(QFile::exists(m_folder->file("GLCustomInfo.ini")));
    QVERIFY(IniFile(m_folder->file("GLCustomInfo.ini")).sectionExists("Sec_mc"));
    // A new window restores it.
    open();
    grid = m_window->grid();
    header = grid->horizontalHeader();
    QCOMPARE(header->logicalIndex(1), name);
    QCOMPARE(header->sectionSize(memo), 333);
    QVERIFY(grid->isColumnHidden(CustomerColumns::ofField("PersonId")));
    // Applying the saved layout moves and resizes columns as well, but must not count as a change,
    // or each close would ask again.
    QVERIFY(!grid->layoutModified());
    // An unchanged layout is not asked about; No keeps the file as it was.
    m_window->close();
    QVERIFY(m_messages->texts().isEmpty());
    open();
    m_window->grid()->horizontalHeader()->resizeSection(memo, 50);
    m_messages->answer(QMessageBox::No);
    m_window->close();
    QCOMPARE(m_messages->texts().size(), 1);
    open();
    QCOMPARE(m_window->grid()->horizontalHeader()->sectionSize(memo), 333);
}

void TestSearchPerson::titleClickSorts()
{
    open();
    CustomerGrid* grid = m_window->grid();
    const int name = CustomerColumns::ofField("CustomName");
    const int sex = CustomerColumns::ofField("CustomSex");
    const qint64 wang = customertest::scalar("select CustomId from S_CustomInfo where CustomName = '王五'").toLongLong();
    grid->selectRow(grid->list()->rowOfCustomer(wang));
    grid->titleClicked(name, false);
    // The names follow their pronunciation: Li, Qian, Wang, Zhang, Zhao. By character code 张三
    // would come first. A second click on the same title reverses the order.
    QCOMPARE(shown(), (QStringList{"李四", "钱七", "王五", "张三", "赵六"}));
    grid->titleClicked(name, false);
    QCOMPARE(shown(), (QStringList{"赵六", "张三", "王五", "钱七", "李四"}));
    // Ctrl+click adds a column; the selection stays with its customer.
    grid->titleClicked(sex, false);
    grid->titleClicked(name, true);
    // Sex leads and names decide ties. 钱七 and 赵六 tie, and they stand in ascending order although
    // the last plain click on the name title had left it descending, so a column added with Ctrl
    // starts ascending.
    QCOMPARE(shown(), (QStringList{"钱七", "赵六", "张三", "王五", "李四"}));
    QCOMPARE(grid->selectedRowsInOrder(), QVector<int>{grid->list()->rowOfCustomer(wang)});
    // The row number is no sort.
    grid->titleClicked(0, false);
    QCOMPARE(grid->list()->sortKeys().size(), 2);
}

// The form owns the window, so the window is destroyed with it when the test ends. A double click
// on a row passes that customer's mobile field to the form and closes the window.
void TestSearchPerson::pickerForSendOneSms()
{
    TFSENDONESMS form;
    open(&form);
    const qint64 li = customertest::scalar("select CustomId from S_CustomInfo where CustomName = '李四'").toLongLong();
    CustomerGrid* grid = m_window->grid();
    grid->setCurrentIndex(grid->list()->index(grid->list()->rowOfCustomer(li), 3));
    m_window->DBGE_listDblClick();
    // The whole mobile field, both numbers.
    QCOMPARE(form.received, QStringList{"13900000002,13900000003"});
    QVERIFY(!m_window || !m_window->isVisible());
}

void TestSearchPerson::menuFollowsTheList()
{
    open();
    // The menu's entries follow the list, and address-book mode.
    auto* menu = m_window->findChild<QMenu*>("PM_list");
    QVERIFY(menu);
    m_window->setBookFlag(true);
    // The entries are brought up to date when the menu pops up, so the handler must run again
    // after each change of mode or list before they are checked.
    m_window->PM_listPopup();
    QVERIFY(!m_window->findChild<QAction*>("N_sms")->isEnabled());
    QVERIFY(m_window->findChild<QAction*>("N_edit")->isEnabled());
    m_window->grid()->list()->close();
    m_window->PM_listPopup();
    for (const char* name : {"N_edit", "N_delete", "N_MoveNode", "N_PrintExpress"})
        QVERIFY2(!m_window->findChild<QAction*>(name)->isEnabled(), name);
}

// Each command opens the window modally and returns after it has closed. The handlers therefore
// copy what they need into local variables and close the window themselves, and the comparisons
// follow outside.
void TestSearchPerson::openersByCommand()
{
    CustomerCommands::registerAll();
    // The dashboard's new customers of a period.
    QStringList listed;
    whenModal<TFSearchPerson>([&listed](TFSearchPerson* w) {
        listed = sorted(names(w->grid()->list()));
        QCOMPARE(w->lastQuery(), CustomerCondition());
        w->close();
    });
    QVERIFY(CommandRegistry::run("TFSearchPerson", nullptr,
                                 {{"kind", "customers"}, {"first", QDate(2024, 3, 15)}, {"last", QDate(2024, 3, 31)}}));
    // 李四 registered on 2024-3-15 at 9:30, so the first day of the period is included.
    QCOMPARE(listed, sorted({"李四", "王五"}));
    // An incoming call that matched several customers.
    QString incall, kind;
    whenModal<TFSearchPerson>([&](TFSearchPerson* w) {
        listed = sorted(names(w->grid()->list()));
        incall = w->recIncall();
        kind = w->recFromto();
        QCOMPARE(w->findChild<QLineEdit*>("E_num")->text(), QString("1390000000"));
        QVERIFY(!w->parentWidget());
        w->close();
    });
    QWidget main;
    // Two forms of the number travel together: the lookup, without the leading 0, fills the number
    // box and drives the search, while the number as it came in is kept for the call record.
    QVERIFY(CommandRegistry::run("TFSearchPerson", &main,
                                 {{"role", "incoming"}, {"lookup", "1390000000"}, {"number", "01390000000"},
                                  {"kind", "手机来电"}, {"autoLoad", "否"}}));
    QCOMPARE(listed, sorted({"张三", "李四", "赵六"}));
    QCOMPARE(incall, QString("01390000000"));
    QCOMPARE(kind, QString("手机来电"));
    // The main window's own role: owned by it, every customer.
    whenModal<TFSearchPerson>([&](TFSearchPerson* w) {
        listed = sorted(names(w->grid()->list()));
        QCOMPARE(w->parentWidget(), &main);
        QVERIFY(!w->bookFlag());
        w->close();
    });
    QVERIFY(CommandRegistry::run("TFSearchPerson", &main, {{"role", "normal"}}));
    QCOMPARE(listed.size(), 5);
    QVERIFY(!TFSearchPerson::current());
}

void TestSearchPerson::ownersHandBack()
{
    open();
    // The directory picker hands its choice to the window by name.
    auto* picker = new TFSaveAsNode(m_window);
    // The picker is not shown: directory 4 is selected in its tree and the confirmation is
    // answered in advance, because the move button asks before it reports back.
    picker->treeView()->selectId(4);
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(picker, "BB_move"));
    QCOMPARE(m_window->moveNodeId(), 4);
    delete picker;
    // The editor opened from the window tells it the customer it saved, and that it moved it.
    auto* editor = new TFEditPerson(m_window);
    editor->newCustomer(2, "上海");
    editor->show();
    editor->findChild<QLineEdit*>("DBE_name")->setText("新客户");
    auto* box = editor->findChild<DirectoryDropDown*>("E_className");
    // The popup has to be open before the click, since an item has a usable rectangle only once it
    // is laid out and visible. The customer starts in directory 2 and 3 is picked, which is what
    // makes the window note a changed directory.
    box->showPopup();
    QTest::mouseClick(box->treeView()->viewport(), Qt::LeftButton, {},
                      box->treeView()->visualItemRect(box->treeView()->itemOf(3)).center());
    QVERIFY(trigger(editor, "BB_save"));
    QCOMPARE(m_window->addCustomId(), editor->currentCustomId());
    // Equal ids alone would also pass if neither had been set, so the id must be a real one too.
    QVERIFY(m_window->addCustomId() > 0);
    QVERIFY(m_window->nodeChanged());
    delete editor;
}

void TestSearchPerson::excelChoice()
{
    TFExpExcelType dialog;
    QCOMPARE(dialog.windowTitle(), QString("导出Excel"));
    QVERIFY(dialog.findChild<QRadioButton*>("rbQuick")->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox*>("chkMemo")->isEnabled());
    QVERIFY(dialog.quick());
    dialog.setMemoEnabled(true);
    dialog.findChild<QRadioButton*>("rbSlow")->setChecked(true);
    dialog.findChild<QCheckBox*>("chkMemo")->setChecked(true);
    QVERIFY(!dialog.quick());
    QVERIFY(dialog.memo());
    // The box is still ticked when it is disabled, yet memo() must answer no: a choice the user
    // can no longer change does not count.
    dialog.setMemoEnabled(false);
    QVERIFY(!dialog.memo());
}

// The moc file is included after this line because classes with Q_OBJECT are declared in this
// source file and not in a header; without it their meta-object code would be missing at link
// time.
MOCHEL_TEST(TestSearchPerson);
#include "TestSearchPerson.moc"
