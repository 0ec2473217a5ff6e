// The sent log and the received messages on a real program folder: the result and its filters
// (contains searches take "%" and "_" as themselves), red and bold rows, read on click, deletes,
// "清除全部" over a filtered result, the move of failed messages back into the outbox and its
// failure, reply, forward and view, the sender's customer, the customer made from a message,
// export, the right 管理短信 and the commands with their presets.
#include "SmsFixture.h"
#include "common/CommandRegistry.h"
#include "customers/CustomerCommands.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerListModel.h"
#include "customers/TFEditPerson.h"
#include "customers/TFSearchPerson.h"
#include "customers/CustomerRecord.h"
#include "phonelink/TFSmsState.h"
#include "platform/TextFile.h"
#include "sms/SmsCommands.h"
#include "sms/TFLogQry.h"
#include "sms/TFRecieveSms.h"
#include "sms/TFSendOneSms.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace smstest;

namespace {
// Reads one key column in ascending order. The two names are pasted into the SQL, since
// identifiers can't be bound, so pass literals. The values come back as text, which lets a test
// compare what is left in a table with a plain string list.
QStringList ids(const QString& table, const QString& key)
{
    QStringList out;
    for (const QStringList& row : rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, table)))
        out << row[0];
    return out;
}

// The keys of the shown rows, in grid order.
QStringList shownIds(const SmsLogWindow* window)
{
    // Column 0 of the window's own rows is the message key. It is not column 0 of the grid, which
    // shows whether the message was sent.
    QStringList out;
    for (int r = 0; r < window->rows()->rowCount(); ++r)
        out << window->rows()->text(r, 0);
    return out;
}

// Leaves whole rows selected and makes the first listed row current. Both matter: some actions
// work on the selection, while forwarding takes the current row. The list must not be empty,
// because first() needs an element.
void select(QTableView* grid, const QList<int>& rowList)
{
    grid->clearSelection();
    for (int r : rowList)
        grid->selectionModel()->select(grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection built above.
    grid->selectionModel()->setCurrentIndex(grid->model()->index(rowList.first(), 0), QItemSelectionModel::NoUpdate);
}
} // namespace

// Qt Test runs init() and cleanup() around each test, and around each row of the _data tables, so
// a test may change the tables freely. A test opens one window with open(), works its controls by
// object name through find(), and then checks three places: the shown rows, the tables behind them
// and the texts of the message boxes the fixture recorded. Answers to questions are set before the
// click that raises them.
class TestSmsLogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sentLog();
    void sentFilters_data();
    void sentFilters();
    void resend();
    void resendFailureChangesNothing();
    void clearAllOfFilteredResult();
    void deleteSelected();
    void replyForwardView();
    void exportText();
    void rightL5_data();
    void rightL5();
    void boldUntilClicked();
    void receivedFilters_data();
    void receivedFilters();
    void receivedDeleteAsks();
    void senderCustomer_data();
    void senderCustomer();
    void copyToBook();
    void realCustomerWindows();
    void commands();

private:
    // Window must derive from SmsLogWindow. The previous window goes first, so a second call
    // within a test shows what a newly opened window reads from the tables. show() returns at
    // once, which leaves the test free to click.
    template <class Window> Window* open()
    {
        delete m_window.data();
        auto* w = new Window;
        m_window = w;
        w->show();
        return w;
    }
    // Needs an open window. An unknown name or a wrong type gives nullptr, and the callers
    // dereference the result directly, so the object names of the windows are part of what these
    // tests rely on.
    template <class T = QWidget> T* find(const char* name) const { return m_window->findChild<T*>(QLatin1String(name)); }
    QTableView* grid() const { return find<QTableView>("DBGEh_Log"); }

    std::unique_ptr<Fixture> m_fixture;
    // Turns null when the window is destroyed, so a test may delete its window early and cleanup()
    // can still delete through it.
    QPointer<SmsLogWindow> m_window;
};

// Fills the tables with messages chosen so that a wrong order or a wildcard search gives a visibly
// different result.
void TestSmsLogs::init()
{
    m_fixture = std::make_unique<Fixture>();
    // By time the order is 2, 1, 3, 4, which differs from the key order. 1 and 4 share a number,
    // and 张三 is part of 张三丰. The counts 3, 12, 4 and 9 sort differently as text and as numbers.
    // Both 2 and 4 contain "50", but just 2 contains "50%".
    QVERIFY(exec("INSERT INTO S_SmsLog (SmsLogID, isOk, CustomName, nodeName, MobileNo, curTime, SmsInfo, OperateTime, "
                 "mobileSend, MobileType) VALUES "
                 "(1, '是', '张三', '客户', '13800000001', '2024-05-10 09:00:00', '您好', 3, '默认', '移动'), "
                 "(2, '否', '李四', '老客户', '13900000002', '2024-05-10 10:00:00', '五折50%优惠', 12, '默认', '联通'), "
                 "(3, '否', '王五', '客户', '13700000003', '2024-05-09 11:00:00', '明天见', 4, '默认', '移动'), "
                 "(4, '是', '张三丰', '客户', '13800000001', '2024-05-08 12:00:00', '满50元优惠', 9, '默认', '移动')"));
    // isRead covers its three states: empty, 1 and 0. The companies 某某_贸易 and 某某贸易 differ by the
    // underscore alone, and the third sender has neither a name nor a directory.
    QVERIFY(exec("INSERT INTO Receive_sms (sms_id, MobileNo, sms_time, sms_content, MobileType, nodeName, CustomName, "
                 "CustomCompany, isRead) VALUES "
                 "(1, '13800000001', '2024-05-10 08:00:00', '收到，谢谢', '移动', '客户', '张三', '某某_贸易', NULL), "
                 "(2, '13900000002', '2024-05-09 08:00:00', '好的', '联通', '老客户', '李四', '某某贸易', 1), "
                 "(3, '13300000009', '2024-05-08 08:00:00', '你是谁', '电信', NULL, NULL, NULL, 0)"));
    QVERIFY(exec("INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (1, '客户', NULL)"));
    // Customers 7 and 8 share the number of message 1, 9 has the number of message 2, and nobody
    // has 13300000009. These are the three outcomes of looking up a sender.
    QVERIFY(exec("INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, mobileNo) VALUES "
                 "(7, 1, '张三', '13800000001'), (8, 1, '张三丰', '13800000001'), (9, 1, '李四', '13900000002')"));
}

void TestSmsLogs::cleanup()
{
    // The window goes before the fixture, whose data it works on.
    delete m_window.data();
    // The registry outlives a test. Some tests add commands whose lambdas hold references to their
    // local variables, and these must not be run once the test has returned.
    for (const char* name : {"TFEditPerson", "TFSearchPerson", "TFGroupSend", "TFSendOneSms", "TFTxtSms", "TFManSmsLib",
                             "TFLogQry", "TFRecieveSms"})
        CommandRegistry::remove(name);
    m_fixture.reset();
}

void TestSmsLogs::sentLog()
{
    TFLogQry* log = open<TFLogQry>();
    // Newest first without any filter: 10:00 and 09:00 on May 10, then May 9, then May 8.
    QCOMPARE(shownIds(log), (QStringList{"2", "1", "3", "4"}));
    QCOMPARE(find<QLabel>("lblCount")->text(), QString("总共记录数：4"));
    QCOMPARE(find<QComboBox>("CB_isOK")->currentText(), QString("所有"));
    QVERIFY(!find<QCheckBox>("chkBegin")->isChecked() && !find<QCheckBox>("chkEnd")->isChecked());
    // Failed messages in red, sent ones as any row.
    const QAbstractItemModel* model = grid()->model();
    QCOMPARE(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // An invalid value leaves the colour to the view, so a sent row is not merely painted in
    // another colour.
    QVERIFY(!model->index(1, 5).data(Qt::ForegroundRole).isValid());
    QCOMPARE(model->index(0, 0).data().toString(), QString("否"));
    QCOMPARE(model->index(0, 6).data().toString(), QString("12"));
    // A title click sorts by its column, numbers by value; a second click turns the order.
    emit grid()->horizontalHeader()->sectionClicked(6);
    // By value the counts run 3, 4, 9, 12. Sorted as text, "12" would come first and message 2
    // would lead.
    QCOMPARE(shownIds(log), (QStringList{"1", "3", "4", "2"}));
    emit grid()->horizontalHeader()->sectionClicked(6);
    QCOMPARE(shownIds(log), (QStringList{"2", "4", "3", "1"}));
}

// "control" is the object name of a control, or "dates" for the pair of date boxes. "value" is
// then the text to type, the index to choose in CB_isOK, or "from|to" with an empty part for no
// start day.
void TestSmsLogs::sentFilters_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("shown");
    // The blanks around the number have to be dropped before the comparison, or nothing would
    // match.
    QTest::newRow("number equal") << "E_num" << " 13800000001 " << QStringList{"1", "4"};
    QTest::newRow("failed") << "CB_isOK" << "1" << QStringList{"2", "3"};
    QTest::newRow("sent") << "CB_isOK" << "0" << QStringList{"1", "4"};
    QTest::newRow("所有: no condition") << "CB_isOK" << "2" << QStringList{"2", "1", "3", "4"};
    QTest::newRow("name contains") << "E_name" << "张三" << QStringList{"1", "4"};
    // As a wildcard, "_" would stand for the 三 and find messages 1 and 4.
    QTest::newRow("_ is itself") << "E_name" << "张_" << QStringList{};
    // 老客户 contains 客户, so a contains search would wrongly bring in message 2.
    QTest::newRow("directory equal") << "E_nodeName" << "客户" << QStringList{"1", "3", "4"};
    // As a wildcard, "%" would also find 满50元优惠, message 4.
    QTest::newRow("% is itself") << "E_smsInfo" << "50%" << QStringList{"2"};
    QTest::newRow("days from and to") << "dates" << "2024-05-09|2024-05-10" << QStringList{"2", "1", "3"};
    // Message 3 was sent at 11:00 on the end day. Comparing with midnight of that day would lose
    // it.
    QTest::newRow("to a day, whole day") << "dates" << "|2024-05-09" << QStringList{"3", "4"};
}

void TestSmsLogs::sentFilters()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QStringList, shown);
    TFLogQry* log = open<TFLogQry>();
    if (control == "CB_isOK") {
        find<QComboBox>("CB_isOK")->setCurrentIndex(value.toInt());
    } else if (control == "dates") {
        const QStringList days = value.split('|');
        // Without a start day the box stays unticked, so the start date puts no limit on the
        // result.
        if (!days[0].isEmpty()) {
            find<QCheckBox>("chkBegin")->setChecked(true);
            find<QDateEdit>("DTPicker_Begin")->setDate(QDate::fromString(days[0], Qt::ISODate));
        }
        find<QCheckBox>("chkEnd")->setChecked(true);
        find<QDateEdit>("DTPicker_end")->setDate(QDate::fromString(days[1], Qt::ISODate));
    } else {
        find<QLineEdit>(qPrintable(control))->setText(value);
    }
    // The filters are set first and the query is run by the button, as a user would do it.
    find<QPushButton>("BB_query")->click();
    QCOMPARE(shownIds(log), shown);
    QCOMPARE(find<QLabel>("lblCount")->text(), QStringLiteral("总共记录数：%1").arg(shown.size()));
}

// Moves the failed messages of a mixed selection to the outbox and checks both tables, the window
// and the outbox count.
void TestSmsLogs::resend()
{
    // Created before the move, so that the count checked below shows whether an outbox that is
    // already open learns of the new messages.
    auto outbox = std::make_unique<TFSmsState>();
    open<TFLogQry>();
    select(grid(), {0, 1, 2});   // 2 failed, 1 sent, 3 failed
    m_fixture->messages.answer(QMessageBox::Yes);
    find<QPushButton>("BB_resend")->click();
    // Three rows are selected but two are counted: the sent message 1 is passed over without a
    // question of its own.
    QCOMPARE(m_fixture->messages.texts(), (QStringList{"确定要删除所选发送失败的短信后重新发送吗？",
                                                       "操作完成。\r\n共2条发送失败的短信移动到待发短信列表中。"}));
    // Number, name, directory and carrier travel with the text, and the messages enter the outbox
    // in the order of the grid.
    QCOMPARE(rows("SELECT SmsInfo, MobileNo, CustomName, NodeName, MobileType FROM Ready_sms ORDER BY readySmsId"),
             (QList<QStringList>{{"五折50%优惠", "13900000002", "李四", "老客户", "联通"},
                                 {"明天见", "13700000003", "王五", "客户", "移动"}}));
    QCOMPARE(ids("S_SmsLog", "SmsLogID"), (QStringList{"1", "4"}));
    QCOMPARE(shownIds(m_window), (QStringList{"1", "4"}));
    QCOMPARE(outbox->waitCount(), 2);
    // The outbox is a local and ends with this function, before cleanup() would delete the window.
    // Deleting the window here keeps the outbox alive for as long as the window exists.
    delete m_window.data();
}

// The move is all or nothing. A failure at one message must leave both tables as they were, or a
// message could be lost or be sent twice.
void TestSmsLogs::resendFailureChangesNothing()
{
    // The trigger refuses to delete message 3 alone. Message 2, selected with it, could be moved,
    // so the checks below hold only if its move is undone too.
    QVERIFY(exec("CREATE TRIGGER refuse BEFORE DELETE ON S_SmsLog WHEN OLD.SmsLogID = 3 "
                 "BEGIN SELECT RAISE(ABORT, '数据库只读'); END"));
    open<TFLogQry>();
    select(grid(), {0, 2});
    m_fixture->messages.answer(QMessageBox::Yes);
    find<QPushButton>("BB_resend")->click();
    const QStringList shown = m_fixture->messages.texts();
    // The question comes first, then the error. No completion message may follow a failed move.
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown[1].startsWith("无法保存。\n\r\n\r") && shown[1].contains("数据库只读"), qPrintable(shown[1]));
    // Copies already written to the outbox must be gone again.
    QCOMPARE(scalar("SELECT count(*) FROM Ready_sms").toInt(), 0);
    QCOMPARE(ids("S_SmsLog", "SmsLogID"), (QStringList{"1", "2", "3", "4"}));
}

void TestSmsLogs::clearAllOfFilteredResult()
{
    open<TFLogQry>();
    // Index 1 is the failed messages, so the result to be cleared is 2 and 3.
    find<QComboBox>("CB_isOK")->setCurrentIndex(1);
    find<QPushButton>("BB_query")->click();
    // A message failing after the query is not part of the shown result.
    QVERIFY(exec("INSERT INTO S_SmsLog (SmsLogID, isOk, MobileNo) VALUES (5, '否', '13600000005')"));
    // Answering No must leave the five messages alone, including the two shown.
    m_fixture->messages.answer(QMessageBox::No);
    find<QPushButton>("BB_clear")->click();
    QCOMPARE(ids("S_SmsLog", "SmsLogID").size(), 5);
    m_fixture->messages.answer(QMessageBox::Yes);
    find<QPushButton>("BB_clear")->click();
    QCOMPARE(m_fixture->messages.texts(), (QStringList{"确定要清空所有的日志吗？", "确定要清空所有的日志吗？"}));
    // Messages 1 and 4 were outside the filter and 5 came after the query. Deleting by the
    // filter's condition, not by the shown keys, would have taken 5 as well.
    QCOMPARE(ids("S_SmsLog", "SmsLogID"), (QStringList{"1", "4", "5"}));
    // The list is read again with the filter still set, which brings up message 5.
    QCOMPARE(shownIds(m_window), QStringList{"5"});
}

void TestSmsLogs::deleteSelected()
{
    open<TFLogQry>();
    // Rows 1 and 3 hold messages 1 and 4.
    select(grid(), {1, 3});
    find<QPushButton>("BB_delete")->click();
    // The sent log deletes without asking, unlike the received messages.
    QCOMPARE(m_fixture->messages.texts(), QStringList());
    QCOMPARE(ids("S_SmsLog", "SmsLogID"), (QStringList{"2", "3"}));
    QCOMPARE(shownIds(m_window), (QStringList{"2", "3"}));
    QCOMPARE(find<QLabel>("lblCount")->text(), QString("总共记录数：2"));
    // Nothing selected: the current row goes.
    grid()->clearSelection();
    // Row 1 is now message 3, as the grid holds 2 and 3. The selection stays empty.
    grid()->selectionModel()->setCurrentIndex(grid()->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    find<QAction>("N_delete")->trigger();
    QCOMPARE(ids("S_SmsLog", "SmsLogID"), QStringList{"2"});
}

void TestSmsLogs::replyForwardView()
{
    open<TFLogQry>();
    struct Seen {
        QString caption, numbers, names, text;
        bool sendable = false;
    } seen;
    // Copies what the form shows and closes it. It is handed over before each click, because the
    // form opens and has to be closed again while the click is still being handled.
    const auto look = [&seen](TFSendOneSms* form) {
        seen = {form->windowTitle(), form->findChild<QLineEdit*>("E_num")->text(),
                form->findChild<QLineEdit*>("E_name")->text(), form->findChild<QPlainTextEdit*>("M_sms")->toPlainText(),
                form->findChild<QPushButton*>("BB_Save")->isEnabled()};
        form->reject();
    };
    select(grid(), {1, 3});
    testsupport::whenShown<TFSendOneSms>(look);
    find<QPushButton>("BB_reply")->click();
    // The reply goes to each selected row, and a number that occurs twice is listed twice.
    QCOMPARE(seen.numbers, QString("13800000001;13800000001"));
    QCOMPARE(seen.names, QString("张三;张三"));
    QCOMPARE(seen.caption, QString("单条短信发送"));
    QVERIFY(seen.sendable);

    testsupport::whenShown<TFSendOneSms>(look);
    find<QPushButton>("BB_forward")->click();
    // Forwarding takes the text of the current row, message 1, and leaves the number open for the
    // user to fill in.
    QCOMPARE(seen.caption, QString("转发短信"));
    QCOMPARE(seen.numbers, QString());
    QCOMPARE(seen.text, QString("您好"));

    testsupport::whenShown<TFSendOneSms>(look);
    // Emitting the signal does not move the current row as a real double click would. The form
    // therefore shows message 1 from the current row 1, although the index passed here belongs to
    // row 0.
    emit grid()->doubleClicked(grid()->model()->index(0, 0));
    QCOMPARE(seen.caption, QString("查看短信"));
    QCOMPARE(seen.numbers, QString("13800000001"));
    QCOMPARE(seen.text, QString("您好"));
    QVERIFY(!seen.sendable);
}

void TestSmsLogs::exportText()
{
    open<TFLogQry>();
    find<QComboBox>("CB_isOK")->setCurrentIndex(1);
    find<QPushButton>("BB_query")->click();
    QTemporaryDir dir;
    // Sets the path the file dialog will return, so no dialog waits for input.
    FileDialog::setNextPath(dir.filePath("失败.短信"), 0);   // a name with "." keeps it
    find<QPushButton>("BB_export")->click();
    QCOMPARE(m_fixture->messages.texts(), QStringList{"导出完成"});
    const QStringList lines = TextFile::readLines(dir.filePath("失败.短信"));
    // A title line and the two failed messages: the export follows the filtered result, not the
    // whole log.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].split('\t').mid(0, 4), (QStringList{"发送成功", "姓名", "所属目录", "手机号码"}));
    // value() gives an empty string when a line has too few columns, so a short line fails the
    // comparison without stopping at a bad index.
    QCOMPARE(lines[1].split('\t').value(5), QString("五折50%优惠"));
}

void TestSmsLogs::rightL5_data()
{
    QTest::addColumn<bool>("sent");
    QTest::newRow("已发短信") << true;
    QTest::newRow("已收短信") << false;
}

void TestSmsLogs::rightL5()
{
    QFETCH(bool, sent);
    // Has to come before open(), so that the window is built without the right.
    m_fixture->withhold("L5");
    if (sent)
        open<TFLogQry>();
    else
        open<TFRecieveSms>();
    QVERIFY(!find<QPushButton>("BB_export")->isEnabled());
    QVERIFY(!find<QPushButton>("BB_print")->isEnabled());
    QVERIFY(!find<QAction>("N_export")->isVisible());
    // The list itself shows as for anyone.
    QCOMPARE(m_window->rows()->rowCount(), sent ? 4 : 3);
}

void TestSmsLogs::boldUntilClicked()
{
    TFRecieveSms* received = open<TFRecieveSms>();
    QCOMPARE(shownIds(received), (QStringList{"1", "2", "3"}));
    // Calls grid() anew each time, so the same lambda serves the window opened again further down.
    auto bold = [this](int row) { return grid()->model()->index(row, 1).data(Qt::FontRole).value<QFont>().bold(); };
    QVERIFY(bold(0));    // isRead empty
    QVERIFY(!bold(1));
    QVERIFY(bold(2));    // isRead 0
    // A real click on the viewport, since visualRect() gives viewport coordinates. It lands in
    // column 5 while bold() looks at column 1: a click anywhere in the row counts as reading it.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(grid()->model()->index(0, 5)).center());
    QVERIFY(!bold(0));
    QCOMPARE(scalar("SELECT isRead FROM Receive_sms WHERE sms_id = 1").toInt(), 1);
    // A newly opened window shows that the mark was stored and not merely changed in the grid.
    received = open<TFRecieveSms>();
    QVERIFY(!bold(0));
    QVERIFY(bold(2));
}

// "control" is a line edit's object name, or "from" for the start date.
void TestSmsLogs::receivedFilters_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("name contains") << "E_name" << "李" << QStringList{"2"};
    QTest::newRow("directory equal") << "E_nodeName" << "老客户" << QStringList{"2"};
    QTest::newRow("number equal") << "E_num" << "13300000009" << QStringList{"3"};
    // As a wildcard, "_" would match the 贸 of 某某贸易 and bring in message 2.
    QTest::newRow("company, _ is itself") << "E_Company" << "某某_" << QStringList{"1"};
    QTest::newRow("text contains") << "E_SmsInfo" << "谢谢" << QStringList{"1"};
    // The start day itself belongs to the result, and without an end day nothing later is cut off.
    QTest::newRow("from a day") << "from" << "2024-05-09" << QStringList{"1", "2"};
}

void TestSmsLogs::receivedFilters()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QStringList, shown);
    TFRecieveSms* received = open<TFRecieveSms>();
    if (control == "from") {
        find<QCheckBox>("chkBegin")->setChecked(true);
        find<QDateEdit>("DTPicker_Begin")->setDate(QDate::fromString(value, Qt::ISODate));
    } else {
        find<QLineEdit>(qPrintable(control))->setText(value);
    }
    find<QPushButton>("BB_query")->click();
    QCOMPARE(shownIds(received), shown);
}

void TestSmsLogs::receivedDeleteAsks()
{
    open<TFRecieveSms>();
    // Rows 0 and 2 hold messages 1 and 3.
    select(grid(), {0, 2});
    m_fixture->messages.answer(QMessageBox::No);
    find<QPushButton>("BB_delete")->click();
    QCOMPARE(ids("Receive_sms", "sms_id").size(), 3);
    m_fixture->messages.answer(QMessageBox::Yes);
    // The menu action deletes the same rows as the button did. The selection must have survived
    // the No, as it is not set again.
    find<QAction>("N_delete")->trigger();
    QCOMPARE(m_fixture->messages.texts(), (QStringList{"确定要删除所选记录吗？", "确定要删除所选记录吗？"}));
    QCOMPARE(ids("Receive_sms", "sms_id"), QStringList{"2"});
    QCOMPARE(find<QLabel>("lblCount")->text(), QString("总共记录数：1"));
}

// The rows are the three senders in grid order, with the command and the arguments expected for
// each. An empty command means that a message box appears instead.
void TestSmsLogs::senderCustomer_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("a number two customers share: the search with both")
        << 0 << "TFSearchPerson" << QVariantMap{{"kind", "customIds"}, {"customIds", QVariantList{7, 8}}} << QStringList();
    QTest::newRow("one customer: the editor")
        << 1 << "TFEditPerson" << QVariantMap{{"caption", "客户资料"}, {"customId", "9"}} << QStringList();
    QTest::newRow("none") << 2 << "" << QVariantMap() << QStringList{"不存在该客户资料。"};
}

void TestSmsLogs::senderCustomer()
{
    QFETCH(int, row);
    QFETCH(QString, command);
    QFETCH(QVariantMap, args);
    QFETCH(QStringList, shown);
    QString ran;
    QVariantMap passed;
    // Recording commands take the place of the customer windows, so the test sees which one was
    // asked for and with what.
    for (const char* name : {"TFEditPerson", "TFSearchPerson"})
        CommandRegistry::add(name, [&ran, &passed, name](QWidget*, const QVariantMap& a) {
            ran = name;
            passed = a;
        });
    open<TFRecieveSms>();
    grid()->setCurrentIndex(grid()->model()->index(row, 0));
    find<QPushButton>("BB_viewCustom")->click();
    QCOMPARE(ran, command);
    if (args.contains("customIds"))
        QCOMPARE(passed.value("customIds").toList().size(), 2);
    // Compared as text, so an id may arrive as a number or as a string. A list of two gives an
    // empty text on both sides, which would prove nothing, hence the separate checks of its size
    // and items.
    for (auto it = args.cbegin(); it != args.cend(); ++it)
        QCOMPARE(passed.value(it.key()).toString(), it.value().toString());
    if (args.contains("customIds")) {
        const QVariantList list = passed.value("customIds").toList();
        QCOMPARE(list.value(0).toLongLong(), 7);
        QCOMPARE(list.value(1).toLongLong(), 8);
    }
    QCOMPARE(m_fixture->messages.texts(), shown);
}

void TestSmsLogs::copyToBook()
{
    QVariantMap passed;
    int listed = -1;
    // The command stores a newer message while it runs, so the window can show it only by reading
    // the table again after the command returns.
    CommandRegistry::add("TFEditPerson", [&passed, &listed](QWidget*, const QVariantMap& a) {
        passed = a;
        // The customer saved from the message meanwhile.
        exec("INSERT INTO Receive_sms (sms_id, MobileNo, sms_time) VALUES (4, '13300000009', '2024-05-11 08:00:00')");
        listed = 0;
    });
    TFRecieveSms* received = open<TFRecieveSms>();
    grid()->setCurrentIndex(grid()->model()->index(2, 0));
    find<QPushButton>("BB_copyToBook")->click();
    QCOMPARE(passed.value("caption").toString(), QString("编辑人员信息"));
    QCOMPARE(passed.value("role").toString(), QString("new"));
    QCOMPARE(passed.value("mobileNo").toString(), QString("13300000009"));
    QCOMPARE(passed.value("mobileType").toString(), QString("电信"));
    QVERIFY(passed.value("lockMobile").toBool());
    // Still -1 if the command had never been run.
    QCOMPARE(listed, 0);
    // Message 4, of May 11, is now the newest and heads the list.
    QCOMPARE(shownIds(received).first(), QString("4"));
}

// The same two buttons with the real customer windows, to show that the arguments checked above
// are understood at the other end.
void TestSmsLogs::realCustomerWindows()
{
    CustomerCommands::registerAll();
    open<TFRecieveSms>();
    // The search shows exactly the customers of the number.
    QList<qint64> listed;
    testsupport::whenShown<TFSearchPerson>([&listed](TFSearchPerson* search) {
        CustomerListModel* list = search->grid()->list();
        for (qint64 id : {7, 8, 9})
            if (list->rowOfCustomer(id) >= 0)
                listed << id;
        // The row count closes the list: 7 and 8 were found, 9 was not, and a count of 2 leaves no
        // room for another customer.
        listed << list->rowCount();
        search->reject();
    });
    grid()->setCurrentIndex(grid()->model()->index(0, 0));
    find<QPushButton>("BB_viewCustom")->click();
    QCOMPARE(listed, (QList<qint64>{7, 8, 2}));

    // The new customer from a message: its name, number and carrier, the number fixed.
    QStringList seen;
    testsupport::whenShown<TFEditPerson>([&seen, this](TFEditPerson* editor) {
        auto* mobile = editor->findChild<QLineEdit*>("DBE_mobilenum");
        seen << editor->windowTitle() << editor->findChild<QLineEdit*>("DBE_name")->text() << mobile->text()
             << (mobile->isEnabled() ? "enabled" : "disabled") << editor->ADOQry()->text("MobileType");
        // Set before reject(), which asks about the unsaved customer.
        m_fixture->messages.answer(QMessageBox::No);   // not saved
        editor->reject();
    });
    grid()->setCurrentIndex(grid()->model()->index(1, 0));
    find<QPushButton>("BB_copyToBook")->click();
    QCOMPARE(seen, (QStringList{"编辑人员信息", "李四", "13900000002", "disabled", "联通"}));
}

// Runs the windows through the registry, as other parts of the program do, and checks that the
// presets reach the controls and that the query has already been made.
void TestSmsLogs::commands()
{
    SmsCommands::registerAll();
    QWidget owner;
    owner.show();
    struct Seen {
        QString caption, number, ids;
        bool ticked = false;
        QDate first, last;
    } seen;
    // run() does not return until its window closes, so this is queued beforehand with a zero
    // timer and fires inside the window's own event loop. It takes the window only if it is modal
    // and belongs to the given owner.
    const auto look = [&seen, &owner] {
        auto* log = qobject_cast<SmsLogWindow*>(QApplication::activeModalWidget());
        if (!log || log->parentWidget() != &owner)
            return;
        seen = {log->windowTitle(), log->findChild<QLineEdit*>("E_num")->text(), shownIds(log).join(','),
                log->findChild<QCheckBox*>("chkBegin")->isChecked() && log->findChild<QCheckBox*>("chkEnd")->isChecked(),
                log->findChild<QDateEdit*>("DTPicker_Begin")->date(), log->findChild<QDateEdit*>("DTPicker_end")->date()};
        log->reject();
    };
    // The customer editor: its number, queried.
    QTimer::singleShot(0, look);
    QVERIFY(CommandRegistry::run("TFLogQry", &owner, {{"caption", "张三已发短信列表"}, {"mobileNo", "13800000001"}}));
    QCOMPARE(seen.caption, QString("张三已发短信列表"));
    QCOMPARE(seen.number, QString("13800000001"));
    // The number was queried without a click on the button, newest first.
    QCOMPARE(seen.ids, QString("1,4"));
    QTimer::singleShot(0, look);
    QVERIFY(CommandRegistry::run("TFRecieveSms", &owner, {{"caption", "李四已收短信列表"}, {"mobileNo", "13900000002"}}));
    QCOMPARE(seen.ids, QString("2"));
    // A counter of the main window: its period.
    QTimer::singleShot(0, look);
    QVERIFY(CommandRegistry::run("TFLogQry", &owner,
                                 {{"caption", "已发短信"}, {"kind", "sms"}, {"period", "week"},
                                  {"first", QDate(2024, 5, 6)}, {"last", QDate(2024, 5, 9)}}));
    QVERIFY(seen.ticked);
    QCOMPARE(seen.first, QDate(2024, 5, 6));
    QCOMPARE(seen.last, QDate(2024, 5, 9));
    // Messages 1 and 2 are of May 10, one day after the period, while message 3 falls on its last
    // day.
    QCOMPARE(seen.ids, QString("3,4"));
}

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it.
MOCHEL_TEST(TestSmsLogs);
#include "TestSmsLogs.moc"
