// "按企业管理客户" on a real program folder: lines per directory and company (missing and empty
// companies together as "未知", two directories of one name apart), the filter, the customers of
// a line, adding from a line, editing, deleting with and without sales, and the shared layout.
#include "ManagerFixture.h"
#include "customers/CustomerRecord.h"
#include "customers/CustomerRowsModel.h"
#include "customers/DirectoryDropDown.h"
#include "customers/TFCompanyUser.h"
#include "customers/TFEditPerson.h"
#include "platform/GridLayout.h"
#include "support/TestRegistry.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using customertest::exec;
using customertest::scalar;
using customertest::whenModal;
using managertest::addCustomer;
using managertest::idOf;
using testsupport::trigger;

// Drives the window that groups customers by directory and company, against a fresh program folder
// for each test function. init() files seven customers in three directories, which the window
// shows as four lines; the row numbers the tests choose, 0 to 3, rest on exactly that data. A test
// opens the window through open(), prepares answers for the boxes and dialogs to come, presses
// buttons by object name, and then compares both lists, the messages and the database. Reading the
// messages also takes them, so a comparison sees just those shown since the previous reading.
class TestCompanyUser : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lines();
    void filter_data();
    void filter();
    void addFromLine();
    void edit();
    void deleteWithAndWithoutSales();
    void layoutShared();

private:
    TFCompanyUser* open();
    QStringList lineTexts() const;
    void chooseLine(int line);
    QStringList customers() const;

    managertest::Folder m_env;
    // Turns null by itself when the window is destroyed, so open() and cleanup() can delete it
    // without knowing whether it still exists.
    QPointer<TFCompanyUser> m_window;
};

void TestCompanyUser::init()
{
    // The folder has to run before the directories and customers can be written. A QVERIFY that
    // fails in init() makes Qt Test skip the test function.
    QVERIFY(m_env.start());
    using customertest::addDirectory;
    // 10 and 11 share one name on purpose: grouping by name instead of id would merge 戊 into the
    // line of 甲 and 乙.
    QVERIFY(addDirectory(10, "销售") && addDirectory(11, "销售") && addDirectory(12, "服务"));
    // The one customer with area code, address and web site; addFromLine() expects these values in
    // the new customer's editor.
    QVERIFY(addCustomer({{"CustomName", "甲"}, {"nodeId", 10}, {"CustomCompany", "星光"}, {"userDefField3", "021"},
                         {"CustomProvince", "上海"}, {"CustomCity", "上海"}, {"postCode", "200000"},
                         {"CompanyAddress", "南京路1号"}, {"customweb", "http://xg.example"}}));
    QVERIFY(addCustomer({{"CustomName", "乙"}, {"nodeId", 10}, {"CustomCompany", "星光"}}));
    // 丙 has an empty company and 丁 is given none; both must end up in the same line.
    QVERIFY(addCustomer({{"CustomName", "丙"}, {"nodeId", 10}, {"CustomCompany", ""}}));
    QVERIFY(addCustomer({{"CustomName", "丁"}, {"nodeId", 10}}));
    QVERIFY(addCustomer({{"CustomName", "戊"}, {"nodeId", 11}, {"CustomCompany", "星光"}}));
    QVERIFY(addCustomer({{"CustomName", "己"}, {"nodeId", 12}, {"CustomCompany", "月亮"}}));
    QVERIFY(addCustomer({{"CustomName", "庚"}, {"nodeId", 12}, {"CustomCompany", "月亮"}}));
}

void TestCompanyUser::cleanup()
{
    // The window goes first, while the folder it works on is still running.
    delete m_window;
    m_env.stop();
}

TFCompanyUser* TestCompanyUser::open()
{
    delete m_window;
    m_window = new TFCompanyUser;
    m_window->show();
    // Takes whatever was shown while opening, so that a test's first comparison starts from an
    // empty list of messages.
    m_env.messages->texts();
    return m_window;
}

QStringList TestCompanyUser::lineTexts() const
{
    QStringList out;
    auto* model = m_window->companyGrid()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        out << QStringLiteral("%1|%2|%3").arg(model->index(r, 0).data().toString(), model->index(r, 1).data().toString(),
                                              model->index(r, 2).data().toString());
    return out;
}

void TestCompanyUser::chooseLine(int line)
{
    m_window->companyGrid()->setCurrentIndex(m_window->companyGrid()->model()->index(line, 0));
}

QStringList TestCompanyUser::customers() const
{
    // Names come from the stored values of the model, in row order, so the comparisons check the
    // order of the customers too.
    CustomerRowsModel* list = m_window->customers();
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->stored(r, list->columnOfField("CustomName"));
    return out;
}

void TestCompanyUser::lines()
{
    open();
    QCOMPARE(m_window->windowTitle(), QString("按企业管理客户"));
    // The two 销售/星光 lines look alike except for the count: row 2 is directory 10 with 甲 and 乙, row
    // 3 is directory 11 with 戊.
    QCOMPARE(lineTexts(), QStringList({"服务|月亮|2", "销售|未知|2", "销售|星光|2", "销售|星光|1"}));
    // The total counts lines, not different company names: 星光 counts twice and 未知 once, which with
    // 月亮 makes 4.
    QCOMPARE(m_window->findChild<QLabel*>("L_CompanyNum")->text(), QString("公司总数：4"));
    // The first line is chosen at opening; each line lists its own directory's customers.
    QCOMPARE(customers(), QStringList({"己", "庚"}));
    chooseLine(1);
    QCOMPARE(customers(), QStringList({"丙", "丁"}));
    chooseLine(3);
    QCOMPARE(customers(), QStringList{"戊"});
    chooseLine(2);
    QCOMPARE(customers(), QStringList({"甲", "乙"}));
    managertest::screenshot(m_window, "TFCompanyUser");
}

void TestCompanyUser::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("lines");
    // No customer has 未知 stored; the word typed must find the line that merely displays it.
    QTest::newRow("未知: the customers without company") << "未知" << QStringList{"销售|未知|2"};
    // Blanks around the text are dropped and the rest may stand anywhere in the name; both
    // directories with 星光 answer.
    QTest::newRow("part of a name") << " 星 " << QStringList({"销售|星光|2", "销售|星光|1"});
    QTest::newRow("none") << "太阳" << QStringList{};
    QTest::newRow("blank: all") << "  " << QStringList({"服务|月亮|2", "销售|未知|2", "销售|星光|2", "销售|星光|1"});
}

void TestCompanyUser::filter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, lines);
    open();
    m_window->findChild<QLineEdit*>("E_company")->setText(typed);
    QVERIFY(trigger(m_window, "btnQuery"));
    QCOMPARE(lineTexts(), lines);
    if (lines.isEmpty())
        QVERIFY(customers().isEmpty());
    // The total is the one of the opening.
    QCOMPARE(m_window->findChild<QLabel*>("L_CompanyNum")->text(), QString("公司总数：4"));
    // Clearing has to empty the field and also bring back all four lines, without a further press
    // of the query button.
    QVERIFY(trigger(m_window, "btnClear"));
    QVERIFY(m_window->findChild<QLineEdit*>("E_company")->text().isEmpty());
    QCOMPARE(lineTexts().size(), 4);
}

void TestCompanyUser::addFromLine()
{
    open();
    chooseLine(2);
    QString caption, directory;
    QVariantMap prefilled;
    // The handler is set up before B_add is pressed, because the modal editor holds up the press
    // until it closes. It only collects values: a QCOMPARE failing inside the lambda would leave
    // the lambda, not the test function.
    whenModal<TFEditPerson>([&](TFEditPerson* editor) {
        caption = editor->windowTitle();
        directory = editor->findChild<DirectoryDropDown*>("E_className")->text();
        for (const char* f : {"nodeId", "userDefField3", "CustomProvince", "CustomCity", "postCode", "CustomCompany",
                              "CompanyAddress", "customweb"})
            prefilled.insert(QLatin1String(f), editor->ADOQry()->text(QLatin1String(f)));
        editor->findChild<QLineEdit*>("DBE_name")->setText("辛");
        trigger(editor, "btnSaveClose");
    });
    QVERIFY(trigger(m_window, "B_add"));
    QCOMPARE(caption, QString("新增客户资料"));
    QCOMPARE(directory, QString("销售"));
    // These are the values of 甲. 乙, in the same line, was given only a name, a directory and the
    // company, so the line's other customer must not blank them.
    QCOMPARE(prefilled, (QVariantMap{{"nodeId", "10"},
                                     {"userDefField3", "021"},
                                     {"CustomProvince", "上海"},
                                     {"CustomCity", "上海"},
                                     {"postCode", "200000"},
                                     {"CustomCompany", "星光"},
                                     {"CompanyAddress", "南京路1号"},
                                     {"customweb", "http://xg.example"}}));
    // Saving refreshes both lists at once: 辛 joins the customers and the count of the line goes
    // from 2 to 3.
    QCOMPARE(customers(), QStringList({"甲", "乙", "辛"}));
    QCOMPARE(lineTexts().value(2), QString("销售|星光|3"));
}

void TestCompanyUser::edit()
{
    open();
    chooseLine(2);
    // Row 1 of this line is 乙, the customer to be renamed.
    m_window->customerGrid()->setCurrentIndex(m_window->customers()->index(1, 0));
    QString caption;
    whenModal<TFEditPerson>([&caption](TFEditPerson* editor) {
        caption = editor->windowTitle();
        editor->findChild<QLineEdit*>("DBE_name")->setText("乙二");
        trigger(editor, "btnSaveClose");
    });
    QVERIFY(trigger(m_window, "BB_edit"));
    QCOMPARE(caption, QString("编辑客户资料"));
    QCOMPARE(customers(), QStringList({"甲", "乙二"}));
    // Reloading the customers after the save must bring the current row back to the edited one.
    QCOMPARE(m_window->customerGrid()->currentIndex().row(), 1);
}

void TestCompanyUser::deleteWithAndWithoutSales()
{
    // A sale makes 庚 undeletable, while 己, in the same line, has none.
    QVERIFY(exec("insert into S_SaleMaster (SaleNo, CustomID) values ('S1', ?)", {idOf("庚")}));
    ReminderEngine* engine = m_env.schedule->engine();
    const QDateTime start(QDate(2024, 7, 1), QTime(0, 1)), end(QDate(2024, 7, 1), QTime(0, 30));
    // Gives 己 a reminder, so that the later count of Events shows whether deleting a customer
    // takes its events along.
    QVERIFY(engine->DoMyEvent("2", QString::number(idOf("己")), "己:生日快乐", "生日快乐！", "", start, end, true, 0));
    open();
    QTableView* grid = m_window->customerGrid();
    // Removes any selection left from opening; with nothing selected the button must only show a
    // hint and not ask.
    grid->clearSelection();
    QVERIFY(trigger(m_window, "BB_delete"));
    QCOMPARE(m_env.messages->texts(), QStringList{"请先选中要删除的记录。"});
    grid->selectAll();
    // The answer has to be waiting before the press, since the question appears during it.
    m_env.messages->answer(QMessageBox::No);
    QVERIFY(trigger(m_window, "BB_delete"));
    const QVector<ShownMessage> asked = MessageBox::takeShown();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QString("确定要删除所选记录吗？\n\r\n\r删除后将不可恢复！"));
    QCOMPARE(asked[0].caption, QString("警告"));
    QCOMPARE(scalar("select count(*) from S_CustomInfo").toInt(), 7);
    m_env.messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "BB_delete"));
    // One confirmation covers the whole selection. The refusal concerns 庚 alone and does not keep
    // 己 from being deleted.
    QCOMPARE(m_env.messages->texts(),
             QStringList({"确定要删除所选记录吗？\n\r\n\r删除后将不可恢复！", "客户：庚 有销售记录，不能删除！"}));
    QCOMPARE(customers(), QStringList{"庚"});
    QCOMPARE(scalar("select count(*) from S_CustomInfo where CustomName = '己'").toInt(), 0);
    QCOMPARE(scalar("select count(*) from Events").toInt(), 0);
    // The line keeps its count until the list is opened again.
    QCOMPARE(lineTexts().value(0), QString("服务|月亮|2"));
    // 禁止删除客户资料: the button is off, and the path refuses too.
    m_env.withhold("L1");
    // Replaces the window, so the grid pointer above is dead from here on and the grid is fetched
    // again from m_window.
    open();
    QVERIFY(!m_window->findChild<QPushButton*>("BB_delete")->isEnabled());
    m_window->customerGrid()->selectAll();
    // Called directly because the button is disabled. No answer is prepared: the missing right
    // must be noticed before the question, so the refusal is the single message.
    m_window->BB_deleteClick();
    QCOMPARE(m_env.messages->texts(), QStringList{"您没有此项操作的权限（禁止删除客户资料）。"});
    QCOMPARE(customers(), QStringList{"庚"});
}

void TestCompanyUser::layoutShared()
{
    open();
    QHeaderView* header = m_window->customerGrid()->horizontalHeader();
    // Choosing lines changes nothing; moving a column does.
    chooseLine(1);
    QVERIFY(!m_window->layoutModified());
    // moveSection() wants visual positions, whereas columnOfField() gives the logical column,
    // hence the conversion.
    header->moveSection(header->visualIndex(m_window->customers()->columnOfField("CustomName")), 0);
    QVERIFY(m_window->layoutModified());
    // The layout is written on closing, after this answer, so the file can be read only after
    // close().
    m_env.messages->answer(QMessageBox::Yes);
    m_window->close();
    QCOMPARE(m_env.messages->texts(), QStringList{"列表布局已经改变，保存当前布局吗？"});
    const auto saved = GridLayout::load(m_env.folder->file("GLCustomHis.ini"), "Sec_his");
    QVERIFY(saved);
    QCOMPARE(saved->columns.first().key, QString("CustomName"));
    // What the contact-history search saved there is taken as far as the columns match.
    GridLayout other = *saved;
    // recTime stands first but is no column of this grid; it is skipped, and CustomCity moves up
    // to visual position 0 with its width of 200.
    other.columns = {{"recTime", 120, true}, {"CustomCity", 200, true}, {"CustomName", 70, true}};
    QVERIFY(other.save(m_env.folder->file("GLCustomHis.ini"), "Sec_his"));
    open();
    header = m_window->customerGrid()->horizontalHeader();
    const int city = m_window->customers()->columnOfField("CustomCity");
    QCOMPARE(header->logicalIndex(0), city);
    QCOMPARE(header->sectionSize(city), 200);
    // Applying a saved layout must not count as a change by the user, or the close below would ask
    // again.
    QVERIFY(!m_window->layoutModified());
    m_window->close();
    QVERIFY(m_env.messages->texts().isEmpty());
}

MOCHEL_TEST(TestCompanyUser);
#include "TestCompanyUser.moc"
