// The duplicate list on a real program folder: which customers each criterion lists, deleting
// with the sales check, moving every listed customer, opening one in the editor, the rights.
#include "CustomerFixture.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "common/CommandRegistry.h"
#include "customers/CustomerCommands.h"
#include "customers/CustomerRowsModel.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFEditPerson.h"
#include "customers/TFSaveAsNode.h"
#include "customers/TFViewRepeat.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using customertest::exec;
using customertest::scalar;
using customertest::whenModal;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

// Checks the duplicate list against nine customers whose fields nearly match, looking at the
// window and at the database behind it. init() prepares the folder, the schedule and the
// customers, and open() then makes the view each test works on. Tests speak of customers by id,
// and listed() and select() translate between ids and grid rows. After closing, result() is
// expected to be 1 when customers were changed and 2 when nothing was, so several tests end with
// that check.
class TestViewRepeat : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opening();
    void criteria_data();
    void criteria();
    void deleteCurrentRow();
    void customerWithSales();
    void moveEveryListed();
    void moveIsOneTransaction();
    void openInEditor();
    void rights_data();
    void rights();
    void openedByName();

private:
    TFViewRepeat* open();
    // Keeps the list's own order, so comparisons with it also check the sorting.
    QVector<qint64> listed() const { return m_view->list()->customIds(); }
    void select(const QVector<qint64>& ids);

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    // Its engine holds the reminders that deleteCurrentRow() expects to vanish along with their
    // customer.
    std::unique_ptr<TFMySch> m_schedule;
    // Turns null when the view is destroyed, so deleting it in open() and cleanup() needs no
    // check.
    QPointer<TFViewRepeat> m_view;
};

namespace {
// Customers chosen so that each criterion tells a duplicate from a near miss:
//   1 张三  13800000001  1234  a@x.com          2 张三1  13800000001  234   A@X.COM
//   3 李四  13800000001,13900000002  5678       4 李四   13900000003  5678
//   5 (null) ''          5678                   6 (null) (null)       9999
//   7 王五  13900000004  ''    ''               8 王五   13900000005  (null)
//   9 赵六  13900000004  9999  (null)
bool addCustomers()
{
    // Bound as NULL, unlike "" in the rows below. Both forms of a missing value occur, so a
    // criterion that let either one match would list extra customers.
    const QVariant null;
    struct Row {
        qint64 id;
        QVariant name, mobile, tel, email;
    };
    // Customers 1 and 2 give the same text when name and telephone are simply joined: 张三 + 1234
    // and 张三1 + 234 are both 张三1234. Only a comparison field by field keeps them apart.
    const Row rows[] = {
        {1, "张三", "13800000001", "1234", "a@x.com"},
        {2, "张三1", "13800000001", "234", "A@X.COM"},
        {3, "李四", "13800000001,13900000002", "5678", null},
        {4, "李四", "13900000003", "5678", null},
        {5, null, "", "5678", null},
        {6, null, null, "9999", null},
        {7, "王五", "13900000004", "", ""},
        {8, "王五", "13900000005", null, null},
        {9, "赵六", "13900000004", "9999", null},
    };
    // Directory 1 holds all the customers at first; directory 2 is the target of the moves.
    bool ok = customertest::addDirectory(1, "客户") && customertest::addDirectory(2, "重复的");
    // The date is put together in SQL: for customer 3, '2024-05-0' joined with "3 00:00:00" gives
    // 2024-05-03 00:00:00. This works only for ids of one digit. After a failed insert, ok stays
    // false and the remaining rows are passed over.
    for (const Row& r : rows)
        ok = ok && exec("insert into S_CustomInfo (CustomId, nodeId, CustomName, mobileNo, ContactTel, ContactEmail, "
                        "curDate, fee) values (?, 1, ?, ?, ?, ?, '2024-05-0' || ?, 12.5)",
                        {r.id, r.name, r.mobile, r.tel, r.email, QString::number(r.id) + " 00:00:00"});
    return ok;
}
} // namespace

void TestViewRepeat::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    m_schedule = std::make_unique<TFMySch>();
    // Without the timer no alarm can go off by itself while a test is running its event loop.
    m_schedule->engine()->alarmTimer()->stop();
    QVERIFY(addCustomers());
}

void TestViewRepeat::cleanup()
{
    // The view goes first, while the schedule and the folder's database it was opened on still
    // exist.
    delete m_view;
    m_schedule.reset();
    m_folder.reset();
    m_messages.reset();
}

TFViewRepeat* TestViewRepeat::open()
{
    // A test may call this again; the earlier view is destroyed first, so there is one at a time.
    delete m_view;
    m_view = new TFViewRepeat;
    // Shown without a modal loop, so the call returns at once and the test can operate the view.
    // The returned pointer stays owned by m_view.
    m_view->show();
    return m_view;
}

void TestViewRepeat::select(const QVector<qint64>& ids)
{
    QItemSelectionModel* selection = m_view->grid()->selectionModel();
    // Starts from an empty selection, then adds one full row for each id. The current index is
    // left where it was, which matters to code that goes by the current row.
    selection->clearSelection();
    for (qint64 id : ids)
        selection->select(m_view->list()->index(m_view->list()->rowOfCustomer(id), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TestViewRepeat::opening()
{
    open();
    QCOMPARE(m_view->windowTitle(), QString("重复记录列表"));
    QVERIFY(m_view->findChild<QRadioButton*>("rbMobile")->isChecked());
    // Customers 1 and 2 share 13800000001, and 7 and 9 share 13900000004. Customer 3 has the first
    // number too, but next to a second one, and the field is compared as a whole.
    QCOMPARE(listed(), (QVector<qint64>{1, 2, 7, 9}));
    QCOMPARE(m_view->findChild<QLabel*>("ST_num")->text(), QString("4"));
    QStringList titles;
    for (int c = 0; c < m_view->list()->columnCount(); ++c)
        titles << m_view->list()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"省份", "城市", "姓名", "性别", "年龄", "客户编号", "公司名称", "所在部门", "职务",
                                  "客户类型", "手机号码", "联系电话", "登记日期", "E-mail", "公司地址", "备注",
                                  "最后交流日期", "入会开始日期", "入会结束日期", "费用", "客户生日", "身份证号码",
                                  "OICQ", "MSN", "电话区号", "网址", "公司传真", "归属业务员", "邮政编码", "号码类型"}));
    // Row 0 is customer 1: the fee 12.5 gets two decimals, and 2024-05-01 is shown without leading
    // zeros.
    QCOMPARE(m_view->list()->index(0, 19).data().toString(), QString("12.50"));
    QCOMPARE(m_view->list()->index(0, 12).data().toString(), QString("2024-5-1"));
    QCOMPARE(m_view->findChild<QLabel*>("lblNote")->text(),
             QString("特别说明：上图列表为所有的重复的记录，包括原记录，请检查后删除多余的，不要全部删除。"));
    // Closed without a change: 2.
    m_view->close();
    QCOMPARE(m_view->result(), 2);
}

void TestViewRepeat::criteria_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QVector<qint64>>("ids");
    // A field with a second number is another value; 张三/1234 and 张三1/234 are no pair; a
    // missing name, telephone or address never counts.
    QTest::newRow("mobile") << "rbMobile" << QVector<qint64>{1, 2, 7, 9};
    // Both values have to agree: 3 and 4 are 李四 with 5678. Customers 7 and 8 share a name, but
    // neither has a telephone.
    QTest::newRow("name and telephone") << "rbCustomName" << QVector<qint64>{3, 4};
    // Two groups follow each other, 李四 (3, 4) and 王五 (7, 8). The nameless customers 5 and 6 do not
    // form a third.
    QTest::newRow("name") << "rbOnlyName" << QVector<qint64>{3, 4, 7, 8};
    // 5678 belongs to 3, 4 and 5, and 9999 to 6 and 9. The empty telephone of 7 and the NULL of 8
    // match nothing.
    QTest::newRow("telephone") << "rbOnlyTel" << QVector<qint64>{3, 4, 5, 6, 9};
    QTest::newRow("e-mail, letter case aside") << "rbOnlyEmail" << QVector<qint64>{1, 2};
}

void TestViewRepeat::criteria()
{
    QFETCH(QString, radio);
    QFETCH(QVector<qint64>, ids);
    open();
    // The view opens with rbMobile checked, so clicking it straight away would not change the
    // choice.
    m_view->findChild<QRadioButton*>("rbOnlyEmail")->click();   // away from the first one
    m_view->findChild<QRadioButton*>(radio)->click();
    QCOMPARE(listed(), ids);
    QCOMPARE(m_view->findChild<QLabel*>("ST_num")->text(), QString::number(ids.size()));
}

void TestViewRepeat::deleteCurrentRow()
{
    // Birthday reminders of two customers: the one of the deleted customer goes with it.
    const QDateTime at(QDate(2025, 4, 1), QTime(9, 0));
    // The first two arguments are what the query on Events below finds in UserField0 and
    // UserField1, the latter being the customer's id.
    for (const char* key : {"1", "2"})
        QVERIFY(m_schedule->engine()->DoMyEvent("2", QLatin1String(key), "生日提醒", "", "", at, at.addSecs(1800), true, 0));
    open();
    QItemSelectionModel* selection = m_view->grid()->selectionModel();
    selection->clearSelection();
    // NoUpdate moves the current index and leaves the selection empty, so the button has only the
    // current row to go by.
    selection->setCurrentIndex(m_view->list()->index(m_view->list()->rowOfCustomer(2), 0), QItemSelectionModel::NoUpdate);
    m_messages->answer(QMessageBox::No);
    m_view->findChild<QPushButton*>("BB_delete")->click();
    // Answering No must leave all nine customers in place.
    QCOMPARE(scalar("select count(*) from S_CustomInfo").toInt(), 9);
    m_messages->answer(QMessageBox::Yes);
    m_view->findChild<QPushButton*>("BB_delete")->click();
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    // One question for each click, and no further message after the successful delete.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, QString("确定要删除所选记录吗？\n\r\n\r删除后将不可恢复！"));
    QCOMPARE(shown[1].caption, QString("警告"));
    QCOMPARE(shown[1].icon, QMessageBox::Question);
    QCOMPARE(scalar("select group_concat(CustomId) from S_CustomInfo").toString(), QString("1,3,4,5,6,7,8,9"));
    QCOMPARE(scalar("select group_concat(UserField1) from Events where UserField0 = '2'").toString(), QString("1"));
    // Customer 1 has lost its only duplicate but is still listed: after a delete the deleted row
    // goes, and the criterion is not applied afresh.
    QCOMPARE(listed(), (QVector<qint64>{1, 7, 9}));
    QCOMPARE(m_view->findChild<QLabel*>("ST_num")->text(), QString("3"));
    m_view->close();
    QCOMPARE(m_view->result(), 1);
}

void TestViewRepeat::customerWithSales()
{
    QVERIFY(exec("insert into S_SaleMaster (SaleNo, CustomID) values ('S001', 7)"));
    open();
    // One customer with a sale and one without, deleted in a single step through the menu action.
    select({7, 9});
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(testsupport::trigger(m_view, "N_delete"));
    // The question comes once for the whole selection, followed by one message for the refused
    // customer.
    QCOMPARE(m_messages->texts(), (QStringList{"确定要删除所选记录吗？\n\r\n\r删除后将不可恢复！", "客户：王五 有销售记录，不能删除！"}));
    // Customer 9 is gone although 7 was refused, so a refusal does not hold up the rest. The next
    // check makes sure that the one left is 7.
    QCOMPARE(scalar("select count(*) from S_CustomInfo where CustomId in (7, 9)").toInt(), 1);
    QVERIFY(scalar("select CustomId from S_CustomInfo where CustomId = 7").isValid());
    QCOMPARE(listed(), (QVector<qint64>{1, 2, 7}));
}

void TestViewRepeat::moveEveryListed()
{
    open();
    m_view->findChild<QRadioButton*>("rbOnlyName")->click();
    select({3});   // the selection does not narrow a move
    // Has to be in place before the click on BB_move, which opens the picker modally. The Yes is
    // set right before the move, for the confirmation it asks.
    whenModal<TFSaveAsNode>([](TFSaveAsNode* picker) {
        DirectoryTreeView* tree = picker->treeView();
        tree->setCurrentItem(tree->itemOf(2));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        picker->BB_moveClick();
    });
    m_view->findChild<QPushButton*>("BB_move")->click();
    // The four are 3, 4, 7 and 8, the whole list for equal names, although only 3 is selected.
    QCOMPARE(m_messages->texts(), (QStringList{"确定要将所选记录移动到 重复的 吗？", "操作完成。\n\r\n\r共移动了4条记录。"}));
    QCOMPARE(scalar("select group_concat(CustomId) from S_CustomInfo where nodeId = 2 order by CustomId").toString(),
             QString("3,4,7,8"));
    QCOMPARE(scalar("select count(*) from S_CustomInfo where nodeId = 1").toInt(), 5);
    m_view->close();
    QCOMPARE(m_view->result(), 1);
}

void TestViewRepeat::moveIsOneTransaction()
{
    // The database refuses the last customer of the move: none of them moves.
    QVERIFY(exec("create trigger refuse_move before update of nodeId on S_CustomInfo when new.CustomId = 8 "
                 "begin select raise(abort, 'refused'); end"));
    // The trigger's abort undoes just the statement that failed. Customers 3, 4 and 7 stand before
    // 8 in the list, so updates already made for them would stay if the move were not rolled back
    // as a whole.
    open();
    m_view->findChild<QRadioButton*>("rbOnlyName")->click();
    whenModal<TFSaveAsNode>([](TFSaveAsNode* picker) {
        picker->treeView()->setCurrentItem(picker->treeView()->itemOf(2));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        picker->BB_moveClick();
    });
    m_view->findChild<QPushButton*>("BB_move")->click();
    const QStringList texts = m_messages->texts();
    // The first text is the confirmation and the second the failure, which carries the database's
    // own message.
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[1].startsWith("无法保存。\n\r\n\r") && texts[1].contains("refused"), qPrintable(texts[1]));
    QCOMPARE(scalar("select count(*) from S_CustomInfo where nodeId = 2").toInt(), 0);
    m_view->close();
    // A move that was rolled back counts as no change.
    QCOMPARE(m_view->result(), 2);
}

void TestViewRepeat::openInEditor()
{
    open();
    m_view->findChild<QRadioButton*>("rbOnlyName")->click();
    // The current index decides which customer the double click opens; it is set without a mouse.
    m_view->grid()->setCurrentIndex(m_view->list()->index(m_view->list()->rowOfCustomer(8), 2));
    QString caption;
    whenModal<TFEditPerson>([&caption](TFEditPerson* editor) {
        caption = editor->windowTitle();
        auto* name = editor->findChild<QLineEdit*>("DBE_name");
        name->setFocus();
        // With the old name selected, typing replaces 王五 rather than adding to it.
        name->selectAll();
        customertest::typeText(name, "孙八");
        editor->findChild<QPushButton*>("btnSaveClose")->click();
    });
    // Does not return until the editor has been closed by the lambda above, so the checks below
    // see the saved name.
    m_view->DBGE_listDblClick();
    QCOMPARE(caption, QString("编辑客户资料"));
    QCOMPARE(scalar("select CustomName from S_CustomInfo where CustomId = 8").toString(), QString("孙八"));
    // Reloaded: 王五 of 7 is alone now, the list moved to its first row.
    QCOMPARE(listed(), (QVector<qint64>{3, 4}));
    QCOMPARE(m_view->grid()->currentIndex().row(), 0);
    m_view->close();
    QCOMPARE(m_view->result(), 1);
}

void TestViewRepeat::rights_data()
{
    QTest::addColumn<QString>("right");
    QTest::newRow("L1 禁止删除客户资料") << "L1";
    QTest::newRow("L2 禁止修改客户资料") << "L2";
    QTest::newRow("L14 禁止查看联系电话") << "L14";
}

void TestViewRepeat::rights()
{
    QFETCH(QString, right);
    // A column name cannot be bound as a value, so it is put into the text. There is no where
    // clause: every user gets the restriction.
    QVERIFY(exec(QString("update S_User set %1 = 1").arg(right)));
    // init() logged in before the right was changed; logging in again makes the new value take
    // effect for the view opened next.
    m_folder->logIn();
    open();
    // Without the right the button is greyed out, while the menu action disappears.
    QCOMPARE(m_view->findChild<QPushButton*>("BB_delete")->isEnabled(), right != "L1");
    QCOMPARE(m_view->findChild<QAction*>("N_delete")->isVisible(), right != "L1");
    QCOMPARE(m_view->findChild<QPushButton*>("BB_move")->isEnabled(), right != "L2");
    QTableView* grid = m_view->grid();
    // Columns go by position; 10 and 11 are the two telephone columns in the title list of
    // opening(), and 12 is their neighbour, which must stay visible.
    QCOMPARE(grid->isColumnHidden(10), right == "L14");   // 手机号码
    QCOMPARE(grid->isColumnHidden(11), right == "L14");   // 联系电话
    QCOMPARE(grid->isColumnHidden(12), false);
    // The actions themselves refuse as well, whatever calls them.
    m_messages->answer(QMessageBox::Yes);
    // Called directly, so the disabled button does not stand in the way and the check inside the
    // method is what counts.
    m_view->BB_deleteClick();
    // Nothing has been selected, so a permitted delete takes one customer and leaves 8.
    QCOMPARE(scalar("select count(*) from S_CustomInfo").toInt(), right == "L1" ? 9 : 8);
    if (right == "L2") {
        // Reading the texts also clears them; otherwise the delete question would still be in the
        // list compared below.
        m_messages->texts();
        m_view->BB_moveClick();
        QCOMPARE(m_messages->texts(), QStringList{"您没有此项操作的权限（禁止修改客户资料）。"});
        QCOMPARE(scalar("select count(*) from S_CustomInfo where nodeId = 2").toInt(), 0);
    }
}

void TestViewRepeat::openedByName()
{
    CustomerCommands::registerAll();
    QWidget opener;
    QString title;
    // Must be ready before run(), which returns only after the modal view has been closed.
    whenModal<TFViewRepeat>([&title](TFViewRepeat* view) {
        title = view->windowTitle();
        view->close();
    });
    QVERIFY(CommandRegistry::run("TFViewRepeat", &opener, {{"caption", "重复记录列表"}}));
    QCOMPARE(title, QString("重复记录列表"));
}

MOCHEL_TEST(TestViewRepeat);
#include "TestViewRepeat.moc"
