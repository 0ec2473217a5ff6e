// Group send on a real program folder: which customers are candidates (hours, carrier,
// directory), the moves between the lists, the text tools, the confirm pipeline with its
// messages and the rows it queues, the staging list emptied on every way out, the owner's
// re-query, the editor and template seams and the command that opens the form.
#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "customers/DirectoryDropDown.h"
#include "customers/DirectoryTreeView.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/TFSmsState.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "sms/SmsCommands.h"
#include "sms/TFGroupSend.h"
#include "SmsFixture.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QLineEdit>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

// The customer query window as the form sees its owner: by class name, whatever its case.
class TFSEARCHPERSON : public QWidget {
    Q_OBJECT
};

using smstest::exec;
using smstest::scalar;

namespace {
// The 20 seconds matter: 12:30:00 lies in the same minute and 12:29:59 in the one before, which
// minuteBoundaries uses. The log times in init and in the data rows are reckoned from this moment,
// so they must move with it.
const QDateTime kNow(QDate(2024, 5, 10), QTime(12, 30, 20));

// A null value reads as empty text here, where smstest::rows gives "<null>"; that is why the
// shared one isn't imported. A query that fails gives an empty list, just like a table without
// rows.
QList<QStringList> rows(const QString& sql)
{
    QList<QStringList> out;
    QSqlQuery q(DM_ADOConn->ADOConn());
    if (!q.exec(sql))
        return out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        out << row;
    }
    return out;
}

// A null that still has a type, for a customer without a mobile number or without points. It must
// stand before addCustomer, whose default argument uses it.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

bool addCustomer(qint64 id, qint64 node, const QString& name, const QString& sex, const QVariant& mobile,
                 const QString& carrier, const QString& position = {}, const QString& nickname = {},
                 const QVariant& points = kNull)
{
    return exec("INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, CustomSex, mobileNo, MobileType, "
                "CustomPosition, MyField10, NowPoint) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, node, name, sex, mobile, carrier, position, nickname, points});
}

// The time is text in the form "2024-05-09 13:30:20", and the row is marked '是' in isOk.
bool logSent(const QString& mobile, const QString& at)
{
    return exec("INSERT INTO S_SmsLog (isOk, MobileNo, curTime) VALUES ('是', ?, ?)", {mobile, at});
}

// A recipient as the query window and the reminder pop-up stage one: without points.
bool stageAsCaller(const QString& mobile, const QString& name, const QString& sex = QStringLiteral("男"),
                   const QString& nickname = {})
{
    // StrDef1 takes the nickname. StrDef2, where the form puts the points, and SmsInfo are left
    // out: confirm shows the missing points as empty text in the message, and
    // refusedInsertQueuesNothing reads the missing SmsInfo as "-".
    return exec("INSERT INTO Temp_Ready_sms (MobileNo, CustomName, CustomSex, StrDef1, NodeName, MobileType) "
                "VALUES (?, ?, ?, ?, '客户', '移动')",
                {mobile, name, sex, nickname});
}

int staged() { return scalar("SELECT count(*) FROM Temp_Ready_sms").toInt(); }

// What the fixture did not queue itself.
QList<QStringList> queued()
{
    // Row 1 is the message init puts in the outbox. The order by id is the order in which the send
    // queued its rows.
    return rows("SELECT SmsInfo, MobileNo, NodeName, CustomName, MobileType, whoSend FROM Ready_sms "
                "WHERE readySmsId > 1 ORDER BY readySmsId");
}

void doubleClick(QTableView* view, int row)
{
    // visualRect is measured in the viewport, so the clicks go to the viewport and not to the
    // view. Column 1 is the name, which stays visible even when the phone columns are hidden.
    const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Splitting an empty string would give one empty entry, and refusals would turn that into an
// answer of No for a question nobody asks.
QStringList answersOf(const QString& list) { return list.isEmpty() ? QStringList() : list.split(QLatin1Char(',')); }
} // namespace

class TestGroupSend : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opening();
    void candidates_data();
    void candidates();
    void minuteBoundaries_data();
    void minuteBoundaries();
    void hoursWaitForAPause();
    void enterInHoursDoesNotSend();
    void phoneColumnsRight();
    void allUnsent();
    void directoryRows_data();
    void directoryRows();
    void moves();
    void onlyOneMobileStaged();
    void search();
    void viewCustomer();
    void salutationList();
    void memoMenu();
    void templatePicker();
    void refusals_data();
    void refusals();
    void confirm_data();
    void confirm();
    void confirmWithoutSalutation();
    void refusedInsertQueuesNothing();
    void outboxRefreshed();
    void emptiedOnClose_data();
    void emptiedOnClose();
    void queryWindowRequeries_data();
    void queryWindowRequeries();
    void command();

private:
    TFGroupSend* open(QWidget* owner = nullptr);
    // Looks a control up by object name and type and gives null when either doesn't fit. The tests
    // depend on these names, so renaming a control in the form breaks them.
    template <class T = QWidget> T* find(const char* name) const { return m_form->findChild<T*>(QLatin1String(name)); }
    QTableView* grid(const char* name) const { return find<QTableView>(name); }
    QStringList column(const char* gridName, const QString& title) const;
    QStringList listed() const { return column("DBGE_list", QStringLiteral("手机号码")); }
    void chooseDirectory(qint64 id);
    void selectRows(const char* gridName, const QList<int>& rowList);
    void setHours(int hours);

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    // Turns null when the form is deleted elsewhere, for instance together with its owner, so that
    // open and cleanup can delete through it without checking.
    QPointer<TFGroupSend> m_form;
};

void TestGroupSend::init()
{
    // Set before any form opens, since the candidate list is worked out from the current time.
    Clock::setFixed(kNow);
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    // Two top directories, 客户 (1) and 其他 (3), with 老客户 (2) below the first. This is what lets the
    // tests tell a directory with its subtree from one directory alone.
    QVERIFY(exec("INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (1, '客户', NULL), (2, '老客户', 1), "
                 "(3, '其他', NULL)"));
    // Of these seven, customers 1, 2 and 4 are candidates at the default 24 hours. 3 and 5 were
    // written to too recently, 6 has a message waiting in the outbox and 7 has no mobile number.
    // Many expected lists and counts below follow from this, so another customer added here
    // changes them.
    QVERIFY(addCustomer(1, 1, "张三", "男", "13800000001", "移动", "", "", 12.5));
    QVERIFY(addCustomer(2, 2, "李四", "女", "13900000002", "联通", "总监", "四姐"));
    QVERIFY(addCustomer(3, 3, "王五", "男", "13700000003", "移动"));
    QVERIFY(addCustomer(4, 1, "赵六", "女", "13600000004", "联通"));
    QVERIFY(addCustomer(5, 2, "孙七", "男", "13500000005", "移动"));
    QVERIFY(addCustomer(6, 3, "周八", "", "13300000006", "电信"));
    QVERIFY(addCustomer(7, 1, "吴九", "男", kNull, ""));
    QVERIFY(logSent("13700000003", "2024-05-09 13:30:20"));   // 23 hours ago
    QVERIFY(logSent("13600000004", "2024-05-09 11:30:20"));   // 25 hours ago
    QVERIFY(logSent("13500000005", "2024-05-10 12:30:20"));   // now
    // Takes customer 6 out of the candidates by number. The fixed id 1 is what queued() skips, and
    // outboxRefreshed starts from this one waiting message.
    QVERIFY(exec("INSERT INTO Ready_sms (readySmsId, SmsInfo, MobileNo, whoSend) VALUES (1, '早些的', '13300000006', '默认')"));
}

void TestGroupSend::cleanup()
{
    // The form goes before the data module it reads from. Qt Test calls cleanup after a failed
    // test too, so the loop below also removes dialogs that a test left open.
    delete m_form.data();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w))
            delete w;
    m_folder.reset();
    m_messages.reset();
    Clock::reset();
}

TFGroupSend* TestGroupSend::open(QWidget* owner)
{
    // Deleting a null pointer does nothing, so the first call needs no check. Rows must be staged
    // before open when the test expects them in the form from the start.
    delete m_form.data();
    m_form = new TFGroupSend(owner);
    m_form->show();
    return m_form;
}

QStringList TestGroupSend::column(const char* gridName, const QString& title) const
{
    // Finds the column by its header, so the tests don't depend on the order of columns. The
    // values are the displayed texts, with points as "12.50", and hidden columns can be read as
    // well.
    QStringList out;
    const QAbstractItemModel* model = grid(gridName)->model();
    int c = 0;
    while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != title)
        ++c;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, c).data().toString();
    return out;
}

void TestGroupSend::chooseDirectory(qint64 id)
{
    // Goes through the real popup with a mouse click, so that the form reacts as it does to a
    // user. The popup may close a little later, hence the waiting check at the end. A failed check
    // returns from this helper alone; the calling test carries on, though it is marked as failed.
    auto* dropDown = find<DirectoryDropDown>("DBLTV_cat");
    dropDown->showPopup();
    QVERIFY(dropDown->popupVisible());
    DirectoryTreeView* tree = dropDown->treeView();
    QTreeWidgetItem* item = tree->itemOf(id);
    QVERIFY(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QTRY_VERIFY(!dropDown->popupVisible());
}

void TestGroupSend::selectRows(const char* gridName, const QList<int>& rowList)
{
    QTableView* view = grid(gridName);
    // Needed because Select adds to what is already chosen. The current row isn't touched, since
    // only the selection model's select is called.
    view->clearSelection();
    for (int r : rowList)
        view->selectionModel()->select(view->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TestGroupSend::setHours(int hours)
{
    // As when the user leaves the box: the list follows at once.
    auto* box = find<QSpinBox>("SE_Hour");
    // Setting the value alone would leave the list waiting for its pause, as hoursWaitForAPause
    // shows; the signal after it brings the new list at once.
    box->setValue(hours);
    emit box->editingFinished();
}

// ---------------------------------------------------------------------------------------------

void TestGroupSend::opening()
{
    // Staged before the form exists, to show that it picks up what its opener prepared: one
    // waiting row beside the three candidates.
    QVERIFY(stageAsCaller("13800000009", "钱十"));
    open();
    QCOMPARE(m_form->windowTitle(), QString("群发短信"));
    QCOMPARE(find<DirectoryDropDown>("DBLTV_cat")->text(), QString("请选择目录"));
    QCOMPARE(find<QSpinBox>("SE_Hour")->value(), 24);
    QCOMPARE(find<QSpinBox>("SE_Hour")->maximum(), 9999);
    QVERIFY(find<QCheckBox>("chkNick")->isChecked());
    QVERIFY(find<QRadioButton>("RB_all")->isChecked());
    QCOMPARE(find<QLabel>("lblCount")->text(), QString("记录数：3"));
    QCOMPARE(find<QLabel>("E_recCount")->text(), QString("1"));
    QCOMPARE(column("DBGE_wait", "姓名"), QStringList{"钱十"});
    // Customers without points show an empty cell here, although moving them to the waiting list
    // stores "0.00".
    QCOMPARE(column("DBGE_list", "目前积分"), (QStringList{"12.50", "", ""}));
    QCOMPARE(column("DBGE_list", "所属目录"), (QStringList{"客户", "老客户", "客户"}));
    QCOMPARE(find<QLabel>("ST_showNum")->text(), QString("(英文：0/160)"));
    QVERIFY(find<QPushButton>("BB_Save")->isDefault());
}

void TestGroupSend::candidates_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<qint64>("directory");   // 0: none chosen
    QTest::addColumn<QStringList>("numbers");
    const QString a = "13800000001", b = "13900000002", c = "13700000003", d = "13600000004";
    QTest::newRow("24 h") << 24 << "RB_all" << qint64(0) << QStringList{a, b, d};
    // Customer 3 was logged 1380 minutes ago. A number is listed when more minutes than hours × 60
    // have passed: 1380 is not more than 23 × 60 = 1380, but it is more than 22 × 60 = 1320, so
    // the next row lists it.
    QTest::newRow("23 h still hides 23 h ago") << 23 << "RB_all" << qint64(0) << QStringList{a, b, d};
    QTest::newRow("22 h") << 22 << "RB_all" << qint64(0) << QStringList{a, b, c, d};
    // Customer 4 was logged 1500 minutes ago, less than 26 × 60 = 1560, and drops out. Customers 1
    // and 2 have no log entry and stay whatever the hours.
    QTest::newRow("26 h") << 26 << "RB_all" << qint64(0) << QStringList{a, b};
    // Customer 5 was logged at this very moment: 0 minutes is not more than 0, so even zero hours
    // hides the number.
    QTest::newRow("0 h hides this minute only") << 0 << "RB_all" << qint64(0) << QStringList{a, b, c, d};
    QTest::newRow("移动") << 24 << "RB_yd" << qint64(0) << QStringList{a};
    QTest::newRow("联通") << 24 << "RB_lt" << qint64(0) << QStringList{b, d};
    QTest::newRow("directory with its subtree") << 24 << "RB_all" << qint64(1) << QStringList{a, b, d};
    // Directory 2 holds customers 2 and 5, and 5 is hidden because it was logged just now.
    QTest::newRow("subdirectory alone") << 0 << "RB_all" << qint64(2) << QStringList{b};
    QTest::newRow("queued number left out") << 0 << "RB_all" << qint64(3) << QStringList{c};
    QTest::newRow("directory and carrier") << 24 << "RB_lt" << qint64(1) << QStringList{b, d};
}

void TestGroupSend::candidates()
{
    QFETCH(int, hours);
    QFETCH(QString, carrier);
    QFETCH(qint64, directory);
    QFETCH(QStringList, numbers);
    open();
    if (directory)
        chooseDirectory(directory);
    find<QRadioButton>(carrier.toLatin1().constData())->click();
    // Comes last because it reloads the list at once, so the comparison below needs no waiting.
    setHours(hours);
    QCOMPARE(listed(), numbers);
    QCOMPARE(find<QLabel>("lblCount")->text(), QString("记录数：%1").arg(numbers.size()));
}

// DateDiff('n', logged, now) counts the minute boundaries between the two times.
void TestGroupSend::minuteBoundaries_data()
{
    QTest::addColumn<QString>("logged");
    QTest::addColumn<int>("hours");
    QTest::addColumn<bool>("listed");
    // From 12:30:00 to 12:30:20 a day later there are 1440 minute boundaries, which is not more
    // than 24 × 60. One second earlier, in the next row, a further boundary is crossed and the
    // number is listed, though only 24 hours and 21 seconds have passed.
    QTest::newRow("1440 boundaries") << "2024-05-09 12:30:00" << 24 << false;
    QTest::newRow("1441 boundaries") << "2024-05-09 12:29:59" << 24 << true;
    QTest::newRow("same minute, earlier second") << "2024-05-10 12:30:00" << 0 << false;
    QTest::newRow("the minute before") << "2024-05-10 12:29:59" << 0 << true;
    // The count is negative here, so it isn't above zero and the number stays hidden.
    QTest::newRow("logged later than now") << "2024-05-10 13:00:00" << 0 << false;
}

void TestGroupSend::minuteBoundaries()
{
    QFETCH(QString, logged);
    QFETCH(int, hours);
    QFETCH(bool, listed);
    // Customer 1 has no other log entry, so this row alone decides the outcome.
    QVERIFY(logSent("13800000001", logged));
    open();
    setHours(hours);
    // The fetched variable hides the method of the same name, hence this->.
    QCOMPARE(this->listed().contains("13800000001"), listed);
}

void TestGroupSend::hoursWaitForAPause()
{
    open();
    auto* hours = find<QSpinBox>("SE_Hour");
    // Two quick steps, with no event processed between them and the comparison below. Customer 4,
    // logged 1500 minutes ago, is what tells the lists apart: shown at 24 hours (1440), hidden at
    // 25 (1500) and 26 (1560).
    for (int h : {25, 26})
        hours->setValue(h);
    // Still the list of 24 hours while the user is at the spin box.
    QCOMPARE(listed(), (QStringList{"13800000001", "13900000002", "13600000004"}));
    // Keeps the event loop running until the delayed reload has come, and fails if it doesn't come
    // within the macro's time limit.
    QTRY_COMPARE(listed(), (QStringList{"13800000001", "13900000002"}));
}

void TestGroupSend::enterInHoursDoesNotSend()
{
    // Recipient, salutation and placeholder are all in order, so if Enter reached the default
    // button BB_Save, a message would be queued or a box shown. The key must do no more than apply
    // the hours, which the list for 26 hours confirms without a wait.
    QVERIFY(stageAsCaller("13700000009", "王小五"));
    open();
    find<QComboBox>("cxCB_head")->setCurrentIndex(1);
    find<QPlainTextEdit>("M_sms")->setPlainText("?%?您好");
    auto* hours = find<QSpinBox>("SE_Hour");
    hours->setValue(26);
    QTest::keyClick(hours, Qt::Key_Return);
    QCOMPARE(listed(), (QStringList{"13800000001", "13900000002"}));
    QCOMPARE(queued(), QList<QStringList>());
    QVERIFY(m_messages->texts().isEmpty());
}

// 禁止查看联系电话 hides the numbers in these lists as in every list of customers.
void TestGroupSend::phoneColumnsRight()
{
    QVERIFY(exec("UPDATE S_User SET L14 = 1 WHERE user_id = 1"));
    // The changed right takes effect with a new login, so this must come after the update and
    // before the form opens.
    m_folder->logIn();
    open();
    for (const auto& [name, title] : {std::pair{"DBGE_list", "手机号码"}, {"DBGE_list", "联系电话"}, {"DBGE_wait", "手机号码"}}) {
        QTableView* view = grid(name);
        int c = 0;
        while (c < view->model()->columnCount()
               && view->model()->headerData(c, Qt::Horizontal).toString() != QString::fromUtf8(title))
            ++c;
        QVERIFY2(view->isColumnHidden(c), title);
    }
    QVERIFY(!grid("DBGE_list")->isColumnHidden(1));
}

void TestGroupSend::allUnsent()
{
    open();
    find<QRadioButton>("RB_yd")->click();
    chooseDirectory(3);
    // Customer 3 was written to within 24 hours and customer 6 has a message queued, so directory
    // 3 has nobody to offer.
    QCOMPARE(listed(), QStringList());
    QCOMPARE(find<DirectoryDropDown>("DBLTV_cat")->text(), QString("其他"));
    find<QPushButton>("B_allPerson")->click();
    QCOMPARE(find<DirectoryDropDown>("DBLTV_cat")->text(), QString("请选择目录"));
    QCOMPARE(listed(), QStringList{"13800000001"});   // the carrier stays
}

void TestGroupSend::directoryRows_data()
{
    QTest::addColumn<int>("directories");
    QTest::addColumn<int>("rowsShown");   // 0: the drop-down's own height
    QTest::newRow("7") << 7 << 0;
    QTest::newRow("10") << 10 << 14;
    QTest::newRow("40") << 40 << 30;
}

void TestGroupSend::directoryRows()
{
    QFETCH(int, directories);
    QFETCH(int, rowsShown);
    // init has already made directories 1 to 3, so the ids run on from 4 and the total equals the
    // number in the row.
    for (int i = 4; i <= directories; ++i)
        QVERIFY(exec("INSERT INTO S_ClassType (ClassId, nodeName) VALUES (?, ?)", {i, QString("目录%1").arg(i)}));
    open();
    auto* dropDown = find<DirectoryDropDown>("DBLTV_cat");
    dropDown->showPopup();
    DirectoryTreeView* tree = dropDown->treeView();
    QWidget* popup = tree->parentWidget();
    if (rowsShown == 0)
        QCOMPARE(popup->height(), 280);
    else
        QTRY_COMPARE(tree->viewport()->height() / tree->sizeHintForRow(0), rowsShown);
    dropDown->hidePopup();
}

void TestGroupSend::moves()
{
    // One long sequence in which each step starts from the lists the step before left, so a step
    // added or moved changes the expected values after it.
    open();
    // ">" with two of the three: they leave the candidates on screen and are staged.
    selectRows("DBGE_list", {0, 1});
    find<QPushButton>("B_add")->click();
    QCOMPARE(listed(), QStringList{"13600000004"});
    QCOMPARE(find<QLabel>("lblCount")->text(), QString("记录数：1"));
    QCOMPARE(find<QLabel>("E_recCount")->text(), QString("2"));
    // The staged row is a copy with the directory's name, the nickname in StrDef1 and the points
    // in StrDef2, written with two decimals; 李四 has no points and gets "0.00".
    QCOMPARE(rows("SELECT MobileNo, NodeName, CustomName, MobileType, CustomPosition, CustomSex, StrDef1, StrDef2 "
                  "FROM Temp_Ready_sms ORDER BY TempReadySmsID"),
             (QList<QStringList>{{"13800000001", "客户", "张三", "移动", "", "男", "", "12.50"},
                                 {"13900000002", "老客户", "李四", "联通", "总监", "女", "四姐", "0.00"}}));
    QCOMPARE(column("DBGE_wait", "昵称"), (QStringList{"", "四姐"}));
    // The candidates leave the list on screen, not the customer table: all seven are still stored.
    QCOMPARE(scalar("SELECT count(*) FROM S_CustomInfo").toInt(), 7);
    QVERIFY(grid("DBGE_list")->selectionModel()->selectedRows().isEmpty());

    // "<" on the first staged row: the customer comes back.
    selectRows("DBGE_wait", {0});
    find<QPushButton>("B_delete")->click();
    // The customer returns to the old place in the list, before 赵六, and isn't put at the end.
    QCOMPARE(listed(), (QStringList{"13800000001", "13600000004"}));
    QCOMPARE(column("DBGE_wait", "手机号码"), QStringList{"13900000002"});

    // ">>" and "<<" move everything.
    find<QPushButton>("B_selectAll")->click();
    QCOMPARE(listed(), QStringList());
    // 李四 was still staged, and the two remaining candidates join her.
    QCOMPARE(staged(), 3);
    find<QPushButton>("B_deleteAll")->click();
    QCOMPARE(staged(), 0);
    QCOMPARE(listed(), (QStringList{"13800000001", "13900000002", "13600000004"}));

    // A double click moves the row under it, each way.
    doubleClick(grid("DBGE_list"), 2);
    QCOMPARE(column("DBGE_wait", "姓名"), QStringList{"赵六"});
    doubleClick(grid("DBGE_wait"), 0);
    QCOMPARE(staged(), 0);
    QVERIFY(m_messages->texts().isEmpty());
}

void TestGroupSend::onlyOneMobileStaged()
{
    // One customer with two mobile numbers and one with a landline number only. Both count as
    // candidates, but neither can be staged, since a staged row must hold exactly one mobile
    // number.
    QVERIFY(addCustomer(8, 1, "钱十", "男", "13800000008,13900000008", "移动"));
    QVERIFY(addCustomer(9, 1, "冯十一", "男", "座机 0571-88888888", ""));
    open();
    // The two unsuitable rows don't stop the move: the other three are staged, and a single
    // message reports how many stayed behind.
    find<QPushButton>("B_selectAll")->click();
    QCOMPARE(column("DBGE_wait", "手机号码"), (QStringList{"13800000001", "13900000002", "13600000004"}));
    // The two stay where the user can see them.
    QCOMPARE(listed(), (QStringList{"13800000008,13900000008", "座机 0571-88888888"}));
    QCOMPARE(m_messages->texts(),
             QStringList{"所选客户中有2条记录的手机号码不是一个手机号码（为空或有多个号码），没有移到待发列表。\r\n"
                         "含有多个手机号码的客户可先在“查询客户信息”中用“分拆多手机号客户”分开，再群发。"});
}

void TestGroupSend::search()
{
    QVERIFY(addCustomer(8, 1, "Tom", "男", "13800000008", "移动"));
    open();
    auto* name = find<QLineEdit>("edtCustomName");
    name->setFocus();
    // With the cursor in the name box, Enter should search and not send, so the default button
    // changes. The check waits because focus may arrive late.
    QTRY_VERIFY(find<QPushButton>("btnSearch")->isDefault());
    // The blanks must be trimmed, or the prefix would match no name.
    name->setText(" 赵 ");
    find<QPushButton>("btnSearch")->click();
    // Sorted by name in the Chinese order (pinyin), the first match chosen.
    QStringList names = column("DBGE_list", "姓名");
    // Taken out so that the test doesn't depend on where Latin names sort among Chinese ones. The
    // others follow as Li, Zhang, Zhao.
    names.removeAll("Tom");
    QCOMPARE(names, (QStringList{"李四", "张三", "赵六"}));
    const QModelIndexList chosen = grid("DBGE_list")->selectionModel()->selectedRows();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0].data().toString(), QString("客户"));
    QCOMPARE(grid("DBGE_list")->model()->index(chosen[0].row(), 1).data().toString(), QString("赵六"));
    QCOMPARE(grid("DBGE_list")->currentIndex().row(), chosen[0].row());
    // The prefix counts letters with their case.
    name->setText("tom");
    // The earlier search left 赵六 selected. Without this, an unsuccessful search couldn't be told
    // from one that kept the old row.
    grid("DBGE_list")->clearSelection();
    find<QPushButton>("btnSearch")->click();
    QVERIFY(grid("DBGE_list")->selectionModel()->selectedRows().isEmpty());
    name->setText("To");
    find<QPushButton>("btnSearch")->click();
    QCOMPARE(grid("DBGE_list")->model()->index(grid("DBGE_list")->currentIndex().row(), 1).data().toString(),
             QString("Tom"));
}

void TestGroupSend::viewCustomer()
{
    QVariantMap asked;
    // Stands in for the customer editor: it records the arguments it was called with and renames
    // the customer in the database. The new name can appear in the list only if the form reads it
    // again afterwards.
    CommandRegistry::add("TFEditPerson", [&asked](QWidget*, const QVariantMap& args) {
        asked = args;
        exec("UPDATE S_CustomInfo SET CustomName = '张三丰' WHERE CustomId = ?", {args.value("customId")});
    });
    open();
    QTableView* list = grid("DBGE_list");
    list->setCurrentIndex(list->model()->index(0, 0));
    find<QAction>("N_viewPersonDetail")->trigger();
    // The handler holds a reference to the local variable asked, so it must be gone before this
    // function returns.
    CommandRegistry::remove("TFEditPerson");
    QCOMPARE(asked.value("caption").toString(), QString("编辑客户资料"));
    QCOMPARE(asked.value("customId").toString(), QString("1"));
    QCOMPARE(column("DBGE_list", "姓名").first(), QString("张三丰"));
    // The reload must keep the user on the same row.
    QCOMPARE(list->currentIndex().row(), 0);
}

void TestGroupSend::salutationList()
{
    open();
    auto* head = find<QComboBox>("cxCB_head");
    QStringList items;
    for (int i = 0; i < head->count(); ++i)
        items << head->itemText(i);
    QCOMPARE(items, (QStringList{"无称呼", "仅姓名", "姓名+职务", "姓名+小姐或先生", "姓+职务", "姓+小姐或先生",
                                 "姓名+女士或先生", "姓+女士或先生", "姓+姐或先生", "仅职务", "仅名", "仅姓"}));
    auto* memo = find<QPlainTextEdit>("M_sms");
    memo->setPlainText("您好");
    QCOMPARE(find<QLabel>("ST_showNum")->text(), QString("(中文：2/70)"));
    // Closing the list on a salutation puts the placeholder in front, once.
    head->setCurrentIndex(5);
    // Changing the index from code doesn't emit activated, which Qt keeps for a choice made by the
    // user, so the test sends it. The second time the text already has the placeholder and must
    // stay as it is.
    emit head->activated(5);
    QCOMPARE(memo->toPlainText(), QString("?%?您好"));
    emit head->activated(5);
    QCOMPARE(memo->toPlainText(), QString("?%?您好"));
    QVERIFY(find<QLabel>("lblHint1")->isVisible());
    QVERIFY(!find<QLabel>("lblHint3")->isVisible());
    // 姓+职务 uses the customer's position, so the hint about a missing position appears. The index
    // change is enough for this; activated isn't needed.
    head->setCurrentIndex(4);
    QVERIFY(find<QLabel>("lblHint3")->isVisible());
    QCOMPARE(find<QLabel>("lblHint3")->text(), QString("小提示3：职务为空时，系统自动将职务填充为经理。"));
    head->setCurrentIndex(0);
    emit head->activated(0);
    QVERIFY(!find<QLabel>("lblHint1")->isVisible());
    QVERIFY(!find<QLabel>("lblHint3")->isVisible());
    QVERIFY(find<QLabel>("lblHint2")->isVisible());
}

void TestGroupSend::memoMenu()
{
    open();
    auto* memo = find<QPlainTextEdit>("M_sms");
    auto* menu = find<QMenu>("PM_insertName");
    memo->setPlainText("您好");
    // With 无称呼 chosen there is nothing for a placeholder to stand for, so the command shows a
    // message and leaves the text alone.
    find<QAction>("N_insertName")->trigger();
    QCOMPARE(m_messages->texts(), QStringList{"您没有选择称呼类型！"});
    QCOMPARE(memo->toPlainText(), QString("您好"));

    find<QComboBox>("cxCB_head")->setCurrentIndex(1);
    QTextCursor caret = memo->textCursor();
    caret.setPosition(1);
    // textCursor returns a copy, so moving it has no effect on the box until it is set back. Each
    // insertion leaves the caret behind the new text, which is why [积分] follows the placeholder.
    memo->setTextCursor(caret);
    find<QAction>("N_insertName")->trigger();
    QCOMPARE(memo->toPlainText(), QString("您?%?好"));
    find<QAction>("N_insertPoint")->trigger();
    QCOMPARE(memo->toPlainText(), QString("您?%?[积分]好"));

    QApplication::clipboard()->clear();
    // Copy and paste are enabled or disabled when the menu is about to open. Emitting the signal
    // brings them up to date without a menu on screen, and it has to be repeated after each change
    // of selection or clipboard.
    emit menu->aboutToShow();
    QVERIFY(!find<QAction>("N_copy")->isEnabled());
    QVERIFY(!find<QAction>("N_paste")->isEnabled());
    caret.setPosition(0);
    caret.setPosition(1, QTextCursor::KeepAnchor);
    memo->setTextCursor(caret);
    emit menu->aboutToShow();
    QVERIFY(find<QAction>("N_copy")->isEnabled());
    find<QAction>("N_copy")->trigger();
    emit menu->aboutToShow();
    QVERIFY(find<QAction>("N_paste")->isEnabled());
    QCOMPARE(QApplication::clipboard()->text(), QString("您"));
}

void TestGroupSend::templatePicker()
{
    open();
    find<QPlainTextEdit>("M_sms")->setPlainText("旧的");
    find<QPushButton>("btnSmsLib")->click();
    // While no template window is registered, the button must answer with a message, and the text
    // stays.
    QCOMPARE(m_messages->texts(), QStringList{CommandRegistry::notInstalledText("短信库")});
    CommandRegistry::add("TFManSmsLib", [](QWidget* owner, const QVariantMap& args) {
        if (args.value("role").toString() == "picker")
            QMetaObject::invokeMethod(owner, "setSmsContent", Q_ARG(QString, QStringLiteral("?%?，节日快乐！")));
    });
    find<QPushButton>("btnSmsLib")->click();
    CommandRegistry::remove("TFManSmsLib");
    QCOMPARE(find<QPlainTextEdit>("M_sms")->toPlainText(), QString("?%?，节日快乐！"));
}

// Each check stops the send with its message; nothing is queued and the staged rows stay.
void TestGroupSend::refusals_data()
{
    QTest::addColumn<bool>("withRecipient");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("messages");
    // One character above the 70 of a single Chinese message; the English row does the same with
    // 161 against 160.
    const QString chinese71 = QString(71, QChar(0x4f60));
    QTest::newRow("no recipient") << false << "您好" << 0 << "" << QStringList{"不能发送消息。\n\r\n\r必须选择客户。"};
    QTest::newRow("no text") << true << "" << 0 << "" << QStringList{"不能发送消息。\n\r\n\r必须填写短信内容。"};
    QTest::newRow("long Chinese, no") << true << chinese71 << 0 << "no"
                                      << QStringList{"中文短信内容超过70字将分批发送，继续吗？"};
    QTest::newRow("long English, no") << true << QString(161, QChar('a')) << 0 << "no"
                                      << QStringList{"英文短信内容超过160字将分批发送，继续吗？"};
    QTest::newRow("salutation without placeholder") << true << "您好" << 2 << ""
                                                    << QStringList{"您选择了称呼，但短信正文没有字符串?%?，请核对！"};
    QTest::newRow("placeholder without salutation") << true << "?%?您好" << 0 << ""
                                                    << QStringList{"您没有选择称呼类型，但短信正文包含有字符串?%?，请核对！"};
    QTest::newRow("full width without salutation") << true << "？％？您好" << 0 << ""
                                                   << QStringList{"您没有选择称呼类型，但短信正文包含有字符串?%?，请核对！"};
    // Here Yes is the answer that stops the send, because the question is whether to go back to
    // the text. In the two rows about length it is No.
    QTest::newRow("back to the text") << true << "您好" << 0 << "yes"
                                      << QStringList{"您没有使用称呼。插入称呼，短信效果将更好。\r\n返回修改短信内容吗？"};
}

void TestGroupSend::refusals()
{
    QFETCH(bool, withRecipient);
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, answers);
    QFETCH(QStringList, messages);
    if (withRecipient)
        QVERIFY(stageAsCaller("13800000009", "钱十"));
    open();
    find<QComboBox>("cxCB_head")->setCurrentIndex(type);
    find<QPlainTextEdit>("M_sms")->setPlainText(text);
    // The answers are queued before the click, since each box takes the next one while the click
    // is still being handled. Rows without answers expect a plain message and no question.
    for (const QString& a : answersOf(answers))
        m_messages->answer(a == "yes" ? QMessageBox::Yes : QMessageBox::No);
    find<QPushButton>("BB_Save")->click();
    // The exact list also proves the order: the length rows have no salutation either, yet the
    // question about it isn't asked once the first is answered with No.
    QCOMPARE(m_messages->texts(), messages);
    QCOMPARE(queued(), QList<QStringList>());
    QCOMPARE(staged(), withRecipient ? 1 : 0);
    QVERIFY(m_form->isVisible());
}

void TestGroupSend::confirm_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("继续添加: yes") << true;
    QTest::newRow("继续添加: no") << false;
}

void TestGroupSend::confirm()
{
    QFETCH(bool, goOn);
    // Rows a caller staged the way the query window does: the field as stored, no points.
    QVERIFY(stageAsCaller("13700000009", "王小五", "男"));
    // This row and the next are there to be thrown out: two numbers in one field, and a field of
    // blanks, which counts as empty. Three of the five staged rows remain.
    QVERIFY(stageAsCaller("13800000010,13900000010", "钱十"));
    QVERIFY(stageAsCaller("  ", "孙十一"));
    open();
    selectRows("DBGE_list", {0, 1});
    find<QPushButton>("B_add")->click();   // 张三 with 12.50 points, 李四 with her nickname
    find<QCheckBox>("chkNick")->setChecked(true);
    find<QComboBox>("cxCB_head")->setCurrentIndex(5);   // 姓+小姐或先生
    // Placeholder signs typed in full width must work too; the form turns them into ?%?, as the
    // text left in the box shows further down.
    find<QPlainTextEdit>("M_sms")->setPlainText("？％？您好，您的积分是[积分]。");
    m_messages->answer(QMessageBox::Ok);
    m_messages->answer(QMessageBox::Ok);
    // Answers are used in the order of the boxes: two notices about deleted rows, then the
    // question whether to go on.
    m_messages->answer(goOn ? QMessageBox::Yes : QMessageBox::No);
    find<QPushButton>("BB_Save")->click();
    QCOMPARE(m_messages->texts(),
             (QStringList{"有1条待发手机号码为空记录，已删除。",
                          "有1条待发记录的手机号码不是一个手机号码，已删除。\r\n"
                          "含有多个手机号码的客户可先在“查询客户信息”中用“分拆多手机号客户”分开，再群发。",
                          "短信添加到待发送列表完成，共3条记录。\r\n\r\n继续添加吗？"}));
    // 王小五 becomes 王先生 from surname and sex, while 李四 is addressed by her nickname because chkNick
    // is on. The points show three cases: none for the row staged without them, 12.50 as stored,
    // and 0.00 for a customer moved by the form who had no points.
    QCOMPARE(queued(), (QList<QStringList>{{"王先生您好，您的积分是。", "13700000009", "客户", "王小五", "移动", "默认"},
                                           {"张先生您好，您的积分是12.50。", "13800000001", "客户", "张三", "移动", "默认"},
                                           {"四姐您好，您的积分是0.00。", "13900000002", "老客户", "李四", "联通", "默认"}}));
    QCOMPARE(staged(), 0);
    if (goOn) {
        QVERIFY(m_form->isVisible());
        QCOMPARE(find<QPlainTextEdit>("M_sms")->toPlainText(), QString("?%?您好，您的积分是[积分]。"));
        QCOMPARE(column("DBGE_wait", "手机号码"), QStringList());
        QCOMPARE(find<QLabel>("E_recCount")->text(), QString("0"));
    } else {
        QVERIFY(!m_form->isVisible());
    }
}

void TestGroupSend::confirmWithoutSalutation()
{
    QVERIFY(stageAsCaller("13700000009", "王小五"));
    QVERIFY(stageAsCaller("13800000009", "钱十"));
    open();
    find<QPlainTextEdit>("M_sms")->setPlainText("本周六店庆，全场八折。");
    // No means go on with the send here, while the No after it closes the form.
    m_messages->answer(QMessageBox::No);   // 返回修改短信内容吗？
    m_messages->answer(QMessageBox::No);   // 继续添加吗？
    find<QPushButton>("BB_Save")->click();
    QCOMPARE(m_messages->texts(), (QStringList{"您没有使用称呼。插入称呼，短信效果将更好。\r\n返回修改短信内容吗？",
                                               "短信添加到待发送列表完成，共2条记录。\r\n\r\n继续添加吗？"}));
    QCOMPARE(queued(), (QList<QStringList>{{"本周六店庆，全场八折。", "13700000009", "客户", "王小五", "移动", "默认"},
                                           {"本周六店庆，全场八折。", "13800000009", "客户", "钱十", "移动", "默认"}}));
}

void TestGroupSend::refusedInsertQueuesNothing()
{
    QVERIFY(stageAsCaller("13700000009", "王小五"));
    QVERIFY(stageAsCaller("13800000009", "钱十"));
    QVERIFY(stageAsCaller("", "孙十一"));
    // Makes the database refuse every insert into the outbox with a known text, which must turn up
    // in the message.
    QVERIFY(exec("CREATE TRIGGER refuse BEFORE INSERT ON Ready_sms BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    open();
    find<QComboBox>("cxCB_head")->setCurrentIndex(1);
    find<QPlainTextEdit>("M_sms")->setPlainText("?%?您好");
    find<QPushButton>("BB_Save")->click();
    const QStringList shown = m_messages->texts();
    // One message only: the notice about the row without a number must not appear, because its
    // deletion was undone along with everything else.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith("短信没有添加到待发送列表。\n") && shown[0].contains("磁盘已满"), qPrintable(shown[0]));
    QCOMPARE(queued(), QList<QStringList>());
    // The staged rows stay as they were: none dropped, none personalised.
    QCOMPARE(rows("SELECT MobileNo, coalesce(SmsInfo, '-') FROM Temp_Ready_sms ORDER BY TempReadySmsID"),
             (QList<QStringList>{{"13700000009", "-"}, {"13800000009", "-"}, {"", "-"}}));
    QCOMPARE(column("DBGE_wait", "姓名"), (QStringList{"王小五", "钱十", "孙十一"}));
    QVERIFY(m_form->isVisible());
}

void TestGroupSend::outboxRefreshed()
{
    auto outbox = std::make_unique<TFSmsState>();
    // Creating the window sets this global pointer, through which a send can find the open outbox.
    QVERIFY(FSmsState);
    QCOMPARE(outbox->waitCount(), 1);
    QVERIFY(stageAsCaller("13700000009", "王小五"));
    open();
    find<QPlainTextEdit>("M_sms")->setPlainText("您好");
    m_messages->answer(QMessageBox::No);
    m_messages->answer(QMessageBox::Yes);
    find<QPushButton>("BB_Save")->click();
    // Nothing in the test refreshes the outbox between the two counts, so the send must have done
    // it.
    QCOMPARE(outbox->waitCount(), 2);
    delete m_form.data();
    outbox.reset();
}

void TestGroupSend::emptiedOnClose_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("关闭 button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

void TestGroupSend::emptiedOnClose()
{
    QFETCH(QString, way);
    QVERIFY(stageAsCaller("13700000009", "王小五"));
    open();
    find<QPushButton>("B_selectAll")->click();
    // The row staged beforehand plus the three candidates. Both kinds must be gone however the
    // form is closed.
    QCOMPARE(staged(), 4);
    if (way == "button")
        find<QPushButton>("BB_Close")->click();
    else if (way == "escape")
        QTest::keyClick(m_form, Qt::Key_Escape);
    else
        m_form->close();
    QVERIFY(!m_form->isVisible());
    QCOMPARE(staged(), 0);
    QCOMPARE(queued(), QList<QStringList>());
}

void TestGroupSend::queryWindowRequeries_data()
{
    QTest::addColumn<bool>("queryWindow");
    QTest::newRow("owned by the query window") << true;
    QTest::newRow("owned by another window") << false;
}

void TestGroupSend::queryWindowRequeries()
{
    QFETCH(bool, queryWindow);
    // Declared before the form opens and deleted after it. Should a check return early, the owner
    // takes the form along as its child and m_form turns null before cleanup.
    std::unique_ptr<QWidget> owner(queryWindow ? new TFSEARCHPERSON : new QWidget);
    QVERIFY(stageAsCaller("13700000009", "王小五"));
    open(owner.get());
    // A customer added meanwhile shows only when the list is read again.
    QVERIFY(addCustomer(8, 1, "钱十", "男", "13800000008", "移动"));
    find<QPlainTextEdit>("M_sms")->setPlainText("您好");
    m_messages->answer(QMessageBox::No);
    // Yes keeps the form open, so that its list can still be read after the send.
    m_messages->answer(QMessageBox::Yes);
    find<QPushButton>("BB_Save")->click();
    QCOMPARE(listed().contains("13800000008"), queryWindow);
    delete m_form.data();
}

void TestGroupSend::command()
{
    SmsCommands::registerAll();
    QWidget owner;
    owner.show();
    QVERIFY(stageAsCaller("13700000009", "王小五"));
    QPointer<TFGroupSend> seen;
    bool modal = false;
    int stagedShown = -1;
    // Set up before the command runs, because run doesn't return until the modal form is closed.
    // The timer fires inside the form's own event loop, notes what must be checked and presses the
    // close button; without that the test would hang.
    QTimer::singleShot(0, [&] {
        seen = qobject_cast<TFGroupSend*>(QApplication::activeModalWidget());
        if (!seen)
            return;
        modal = seen->isModal() && seen->parentWidget() == &owner;
        stagedShown = seen->findChild<QTableView*>("DBGE_wait")->model()->rowCount();
        seen->findChild<QPushButton*>("BB_Close")->click();
    });
    QVERIFY(CommandRegistry::run("TFGroupSend", &owner, {{"caption", "按组群发短信"}}));
    QVERIFY(modal);
    QCOMPARE(stagedShown, 1);
    // The form is freed a little after it closes, so the pointer is watched while events are
    // processed.
    QTRY_VERIFY(!seen);   // freed once closed
    QCOMPARE(staged(), 0);

    // 禁止管理短信: the form does not open, and what an opener staged does not linger.
    QVERIFY(exec("UPDATE S_User SET L5 = 1 WHERE user_id = 1"));
    m_folder->logIn();
    QVERIFY(stageAsCaller("13700000009", "王小五"));
    // run reports success even when the right is missing: the command was found and dealt with,
    // and the refusal shows in the message. The staged row must be cleared here too, or it would
    // turn up the next time the form opens.
    QVERIFY(CommandRegistry::run("TFGroupSend", &owner, {{"caption", "群发短信"}}));
    QCOMPARE(m_messages->texts(), QStringList{Rights::refusedText("L5")});
    QCOMPARE(staged(), 0);
    // The registry outlives this test, so the command must not stay behind for others.
    CommandRegistry::remove("TFGroupSend");
}

MOCHEL_TEST(TestGroupSend);
#include "TestGroupSend.moc"
