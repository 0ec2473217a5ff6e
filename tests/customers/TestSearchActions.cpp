// The actions of the customer query window on a real program folder: new and open (modal and
// the pop-up way with its call rows and recording panel), delete with the sales check and the
// customers' reminders, group SMS staging, moves, the mobile-number file, carrier fill, splits
// of multi-number customers, the phone-book upload file, exports read back, print preview, dial
// one, the batch-dial queue, the waybill and the rights that guard them.
#include "SearchFixture.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "calendar/TFNoticeWin.h"
#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "customers/CustomerGrid.h"
#include "customers/DirectoryDropDown.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFEditPerson.h"
#include "customers/TFExpExcelType.h"
#include "customers/TFPrintExpress.h"
#include "customers/TFSaveAsNode.h"
#include "customers/TFSearchPerson.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/Gb2312Xml.h"
#include "platform/Shell.h"
#include "sms/SmsCommands.h"
#include "sms/TFGroupSend.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"
#include "support/XlsxReadBack.h"
#include "telephony/TFDialUp.h"
#include "telephony/TFRecordCall.h"
#include "telephony/TelephonyCommands.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace searchtest;
using customertest::exec;
using customertest::scalar;
using customertest::whenModal;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;

namespace actionstest {
// The main window as far as the query window reaches it.
class Shell : public ShellWindow {
public:
    QWidget main;
    // The order of the refresh calls the tests compare. The other notifications have empty bodies,
    // so a test of this list does not see them.
    QStringList calls;
    QWidget* shellWidget() override { return &main; }
    QString getUserName() const override { return QStringLiteral("管理员"); }
    bool getDefaultClass(int&, QString&) const override { return false; }
    void setIsNeedSave(bool) override {}
    bool locked() const override { return false; }
    void setStatusText(const QString&) override {}
    void setWaitSmsCount(int) override {}
    void StatTotal() override { calls << "StatTotal"; }
    void statTodayTel() override { calls << "statTodayTel"; }
    void statCustom() override { calls << "statCustom"; }
    void statHis() override {}
    void StatAlreadySms() override {}
    void DoIncOutCall() override {}
};

// Returns the first row as field name to value. A failed query and an empty result both give an
// empty map, whose value() is an invalid variant, so a comparison with expected text fails without
// a crash.
QVariantMap rowOf(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    QVariantMap row;
    if (q.exec() && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

// A file that cannot be opened gives the same empty array as an empty file; compare with content
// that is not empty.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace actionstest

// Runs the commands of the query window against a fresh database per test and checks the tables,
// the files written, the messages and the calls to the main window. open() creates the window;
// select and setCurrent then set up the rows, and trigger runs an action by its object name.
// Dialogs that block are answered by a handler passed to whenModal beforehand, and message boxes
// by an answer set beforehand. Windows of other modules are mostly replaced by commands registered
// in the test, which cleanup removes again.
class TestSearchActions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newCustomer();
    void openModal();
    void openAsPopupWritesCallRows();
    void popupUsableBesideModalList();
    void popupCarriesRecordingPanel();
    void deleteKeepsCustomersWithSales();
    void deleteGuardsAgainstReentry();
    void groupSms();
    void moveToDirectory();
    void exportMobileNumbers();
    void fillCarriers();
    void splitMultiNumberCustomers();
    void splitRollsBackWhole();
    void uploadFile();
    void exportAsShown_data();
    void exportAsShown();
    void exportWorkbookQuick();
    void exportWorkbookSlow();
    void exportAsksBeforeOverwriting();
    void printPreview();
    void dialOne();
    void autoDialQueue();
    void waybill();
    void rightsGuardTheActions_data();
    void rightsGuardTheActions();
    void seamsSayTheyAreToCome();
    void realGroupSendAndDialWindows();

private:
    TFSearchPerson* open(QWidget* owner = nullptr);
    qint64 idOf(const QString& name) const;
    int rowOf(const QString& name) const;
    void setCurrent(const QString& name);
    void select(const QStringList& names);
    void setRight(const char* right);

    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TFMySch> m_schedule;
    // Named with its namespace because the plain name Shell in this file is the platform class
    // that records desktop calls.
    std::unique_ptr<actionstest::Shell> m_shell;
    QPointer<TFSearchPerson> m_window;
    // Made once for the class and not emptied between tests, so each export uses a file name of
    // its own. A name used twice would bring up the question about overwriting.
    QTemporaryDir m_out;
};

void TestSearchActions::init()
{
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    m_schedule = std::make_unique<TFMySch>();
    // Keeps alarms from firing while a test runs the event loop; a reminder window could otherwise
    // come up among the dialogs a test waits for.
    m_schedule->engine()->alarmTimer()->stop();
    m_shell = std::make_unique<actionstest::Shell>();
    QVERIFY(addStandardCustomers());
    FileDialog::setRecording(true);
    Shell::setRecording(true);
    // Drops whatever was reported during set-up, so a test starts with an empty recorder.
    m_messages->texts();
}

void TestSearchActions::cleanup()
{
    delete m_window;
    QList<QPointer<QWidget>> left;
    // The recording panel is asked for by type because it need not be a dialog. All are gathered
    // in guarded pointers first, since deleting one may delete others it owns.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) || qobject_cast<TFRecordCall*>(w))
            left << w;
    for (const auto& w : left)
        delete w.data();
    FileDialog::setRecording(false);
    Shell::setRecording(false);
    Shell::takeCalls();
    // The registry outlives a test. Without this, seamsSayTheyAreToCome and the end of waybill
    // would find a command left by an earlier test instead of the message that it is not provided.
    for (const char* name : {"TFDialUp", "TFAutoDial", "TFGroupSend", "TFPrintExpress", "TFuploadNokiaPB"})
        CommandRegistry::remove(name);
    m_shell.reset();
    delete FNoticeWin;
    m_schedule.reset();
    m_folder.reset();
    m_messages.reset();
    Clock::reset();
}

TFSearchPerson* TestSearchActions::open(QWidget* owner)
{
    delete m_window;
    m_window = new TFSearchPerson(owner);
    m_window->show();
    // Loads all rows at once; otherwise a customer further down might have no row yet when a test
    // looks it up. The messages of opening are then dropped.
    m_window->grid()->list()->fetchAll();
    m_messages->texts();
    return m_window;
}

// Names serve as keys in these tests. An unknown name gives 0, and with equal names any one of
// them may come back, so after a split the tests look the rows up by id.
qint64 TestSearchActions::idOf(const QString& name) const
{
    return scalar("select CustomId from S_CustomInfo where CustomName = ?", {name}).toLongLong();
}

// Looked up afresh on each call, because sorting, deleting and reloading change the rows; do not
// keep the result across an action.
int TestSearchActions::rowOf(const QString& name) const { return m_window->grid()->list()->rowOfCustomer(idOf(name)); }

void TestSearchActions::setCurrent(const QString& name)
{
    CustomerGrid* grid = m_window->grid();
    // NoUpdate moves the cursor and leaves the selection alone, which lets select() set the
    // current row last without losing the selected ones.
    grid->selectionModel()->setCurrentIndex(grid->list()->index(rowOf(name), 3), QItemSelectionModel::NoUpdate);
}

// Selects the rows one by one, adding to each other, and puts the cursor on the first name. The
// list of names must not be empty, as first() is used on it.
void TestSearchActions::select(const QStringList& names)
{
    CustomerGrid* grid = m_window->grid();
    grid->clearSelection();
    for (const QString& n : names)
        grid->selectionModel()->select(grid->list()->index(rowOf(n), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    setCurrent(names.first());
}

void TestSearchActions::setRight(const char* right)
{
    // The right is a column name, which cannot be bound as a value, so it is put into the
    // statement. Setting it to 1 forbids, and the new log-in makes it count. Call this before
    // open().
    QVERIFY(exec(QString("update S_User set %1 = 1").arg(QLatin1String(right))));
    m_folder->logIn();
}

void TestSearchActions::newCustomer()
{
    open();
    // With no directory chosen the command stops at a message. Directory 5 is then clicked in the
    // tree, and the same command goes on to the editor.
    QVERIFY(trigger(m_window, "N_Append"));
    QCOMPARE(m_messages->texts(), QStringList{"请选择目录。"});
    m_window->DBTreeView1Click(m_window->tree()->itemOf(5));
    QString caption, directory;
    // The handler runs while trigger below is still waiting for the editor, so captions are copied
    // to locals and checked after it has closed.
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
    // The directory shown in the editor must also be the one stored.
    QCOMPARE(scalar("select nodeId from S_CustomInfo where CustomId = ?", {sun}).toInt(), 5);
    // The list shows the new customer under the cursor; the tree counts it.
    QCOMPARE(m_window->grid()->list()->customId(m_window->grid()->currentIndex().row()), sun);
    QCOMPARE(m_window->tree()->itemOf(5)->text(0), QString("老客户(2)"));
}

void TestSearchActions::openModal()
{
    open();
    setCurrent("王五");
    QString caption;
    whenModal<TFEditPerson>([&](TFEditPerson* editor) {
        caption = editor->windowTitle();
        editor->findChild<QLineEdit*>("DBE_name")->setText("王五改");
        trigger(editor, "btnSaveClose");
    });
    // Without setRecValue beforehand a double click opens the editor modally, so the call returns
    // only after btnSaveClose.
    m_window->DBGE_listDblClick();
    QCOMPARE(caption, QString("编辑客户资料"));
    QVERIFY(names(m_window->grid()->list()).contains("王五改"));
    // Compares ids and not row numbers: the changed name may move the customer, and the cursor has
    // to follow.
    QCOMPARE(m_window->grid()->list()->customId(m_window->grid()->currentIndex().row()), idOf("王五改"));
}

void TestSearchActions::openAsPopupWritesCallRows()
{
    open();
    // Gives the window the number and kind of a call, after which a double click opens a pop-up
    // and writes a call row. The last value decides whether the recording panel comes with it;
    // popupCarriesRecordingPanel passes 是.
    m_window->setRecValue("13900000001", "手机来电", "否");
    for (const QString& name : {"张三", "李四"}) {
        setCurrent(name);
        m_window->DBGE_listDblClick();
    }
    // Two customers opened from the list of one call: two rows, each with its customer.
    QSqlQuery q(DM_ADOConn->ADOConn());
    QVERIFY(q.exec("select CustomId, userDefField1, userDefField2, userDefField10, userDefField3, userDefField5 "
                   "from S_TelRecord order by TelRecordID"));
    QList<qint64> customers;
    while (q.next()) {
        customers << q.value(0).toLongLong();
        QCOMPARE(q.value(1).toString(), QString("13900000001"));
        QCOMPARE(q.value(2).toString(), QString("手机来电"));
        QCOMPARE(q.value(3).toString(), QString("2024-06-15 10:00:00"));
        // Two further fields of the call row must stay empty when the row is written without a
        // recording panel.
        QVERIFY(q.value(4).toString().isEmpty() && q.value(5).toString().isEmpty());
    }
    QCOMPARE(customers, (QList<qint64>{idOf("张三"), idOf("李四")}));
    QCOMPARE(m_shell->calls, (QStringList{"statTodayTel", "statTodayTel"}));
    // The pop-ups stay on top beside the list, owned by the main window: closing the list
    // leaves them open.
    QList<QPointer<TFEditPerson>> popups;
    // Looking only at direct children proves the owner: a pop-up owned by the list would not be
    // found here and would be destroyed with it.
    for (TFEditPerson* e : m_shell->main.findChildren<TFEditPerson*>(Qt::FindDirectChildrenOnly))
        popups << e;
    QCOMPARE(popups.size(), 2);
    for (const auto& e : popups) {
        QVERIFY(e->isVisible());
        QVERIFY(e->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(e->windowModality(), Qt::NonModal);
    }
    m_window->close();
    // Deletes the list outright and does not only hide it, so a pop-up that depended on its
    // lifetime would be gone below.
    delete m_window;
    for (const auto& e : popups) {
        QVERIFY(e);
        QVERIFY(e->isVisible());
        e->close();
    }
    QTest::qWait(0);
    // A plain pass of the event loop may leave deferred deletions waiting, so they are delivered
    // by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& e : popups)
        QVERIFY(!e);
}

void TestSearchActions::popupUsableBesideModalList()
{
    open();
    // Qt ignores a change of modality on a visible window. open() has shown it as an ordinary one,
    // so it is hidden for exec() to show it as modal.
    m_window->hide();
    m_window->setRecValue("13900000001", "手机来电", "否");
    bool shown = false, closedByClick = false;
    // Runs inside the loop of exec() below; with the list modal there is no other place to act.
    QTimer::singleShot(0, m_window, [&] {
        setCurrent("张三");
        m_window->DBGE_listDblClick();
        QPointer<TFEditPerson> popup = FEditPerson;
        shown = popup && popup->isVisible();
        // Ends the modal loop when no pop-up came, so that the test fails at its check instead of
        // hanging in exec().
        if (!shown)
            return m_window->reject();
        // A click that the window system delivers, as the user's would be: a window blocked by
        // the modal list would not take it.
        auto* exit = popup->findChild<QPushButton*>("bb_exit");
        // The events go to the native window, so the position of the button has to be given in the
        // pop-up's coordinates.
        const QPointF at = exit->mapTo(popup, exit->rect().center());
        QMouseEvent press(QEvent::MouseButtonPress, at, popup->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, popup->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(popup->windowHandle(), &press);
        QCoreApplication::sendEvent(popup->windowHandle(), &release);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The guarded pointer turns null only if the click closed the pop-up and the deferred
        // deletion went through.
        closedByClick = !popup;
        m_window->reject();
    });
    m_window->exec();
    QVERIFY(shown);
    QVERIFY(closedByClick);
}

void TestSearchActions::popupCarriesRecordingPanel()
{
    open();
    m_window->setRecValue("02155501234", "座机来电", "是");
    setCurrent("张三");
    m_window->DBGE_listDblClick();
    QPointer<TFRecordCall> first = TFRecordCall::FRecordCall();
    QVERIFY(first);
    // The panel belongs to the pop-up that shows the customer.
    auto ownerOf = [](QWidget* w) {
        for (QObject* p = w->parent(); p; p = p->parent())
            if (auto* e = qobject_cast<TFEditPerson*>(p))
                return e;
        return static_cast<TFEditPerson*>(nullptr);
    };
    TFEditPerson* editor = ownerOf(first);
    QVERIFY(editor);
    QCOMPARE(editor->currentCustomId(), idOf("张三"));
    QCOMPARE(first->parentWidget(), editor->findChild<QWidget*>("tbwinRec"));
    QVERIFY(editor->recordPanel()->isVisible());
    QVERIFY(first->isVisible());
    setCurrent("李四");
    m_window->DBGE_listDblClick();
    // One panel at a time: the earlier call's panel has ended.
    QVERIFY(!first);
    QVERIFY(TFRecordCall::FRecordCall());
    QCOMPARE(ownerOf(TFRecordCall::FRecordCall())->currentCustomId(), idOf("李四"));
    // Each panel wrote its call's row.
    QSqlQuery q(DM_ADOConn->ADOConn());
    QVERIFY(q.exec("select CustomId, userDefField1, userDefField2 from S_TelRecord order by TelRecordID"));
    QStringList rows;
    while (q.next())
        rows << QString("%1 %2 %3").arg(q.value(0).toLongLong()).arg(q.value(1).toString(), q.value(2).toString());
    // Both rows carry the same number and kind, as they come from one call, and differ only in the
    // customer.
    QCOMPARE(rows, (QStringList{QString("%1 02155501234 座机来电").arg(idOf("张三")),
                                QString("%1 02155501234 座机来电").arg(idOf("李四"))}));
}

void TestSearchActions::deleteKeepsCustomersWithSales()
{
    const qint64 zhang = idOf("张三"), li = idOf("李四"), wang = idOf("王五");
    // 李四 has a sales slip; 张三 a birthday reminder and a contact record with its follow-up.
    QVERIFY(exec("insert into S_SaleMaster (SaleNo, CustomID) values ('S1', ?)", {li}));
    QVERIFY(exec("insert into S_CustomHistory (customId, recNo, recSubject) values (?, '1', '回访')", {zhang}));
    const qint64 history = scalar("select max(CHistoryID) from S_CustomHistory").toLongLong();
    ReminderEngine* engine = m_schedule->engine();
    const QDateTime start(QDate(2024, 7, 1), QTime(0, 1)), end(QDate(2024, 7, 1), QTime(0, 30));
    // The first argument tells what the second refers to: here 2 goes with a customer id and 1
    // with the id of a contact record.
    QVERIFY(engine->DoMyEvent("2", QString::number(zhang), "张三:生日快乐", "生日快乐！", "", start, end, true, 0));
    // This reminder hangs on the contact record and not on the customer, so deleting 张三 has to go
    // through the customer's records to find it.
    QVERIFY(engine->DoMyEvent("1", QString::number(history), "回访", "", "", start, end, true, 0));
    QVERIFY(engine->DoMyEvent("2", QString::number(wang), "王五:生日快乐", "生日快乐！", "", start, end, true, 0));
    QCOMPARE(scalar("select count(*) from Events").toInt(), 3);
    open();
    select({"张三", "李四", "王五"});
    // No keeps everything; the question is the serious warning, its default No.
    m_messages->answer(QMessageBox::No);
    QVERIFY(trigger(m_window, "N_delete"));
    // Six customers are stored although the list shows five: 孤儿 is in the table but not in the
    // list.
    QCOMPARE(scalar("select count(*) from S_CustomInfo").toInt(), 6);
    const QVector<ShownMessage> asked = MessageBox::takeShown();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, QString("严重警告"));
    // Only the start of the question is fixed here; its full text is reused below to check that
    // the second question is the same.
    QVERIFY(asked[0].text.startsWith("确定要删除所选记录吗？？？\n\r\n\r删除后将不可恢复！！！"));

    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "N_delete"));
    // One customer with sales does not stop the others: the refusal names 李四 and the deletion goes
    // on to the next.
    QCOMPARE(m_messages->texts(), (QStringList{asked[0].text, "客户：李四 有销售记录，不能删除！"}));
    QCOMPARE(scalar("select count(*) from S_CustomInfo where CustomId in (?, ?, ?)", {zhang, li, wang}).toInt(), 1);
    QVERIFY(scalar("select count(*) from S_CustomInfo where CustomId = ?", {li}).toInt() == 1);
    // Their reminders went with them; the contact record itself stays.
    QCOMPARE(scalar("select count(*) from Events").toInt(), 0);
    QCOMPARE(scalar("select count(*) from S_CustomHistory").toInt(), 1);
    QCOMPARE(sorted(names(m_window->grid()->list())), sorted({"李四", "赵六", "钱七"}));
    // The main window's totals are refreshed once for the whole deletion, not once per customer.
    QCOMPARE(m_shell->calls, (QStringList{"statCustom", "StatTotal"}));
    QCOMPARE(m_window->tree()->itemOf(1)->text(0), QString("华东(1)"));
}

void TestSearchActions::deleteGuardsAgainstReentry()
{
    // The timer below fires in the event processing between two deleted rows. Two rows are
    // selected so that there is such a gap.
    open();
    select({"王五", "赵六"});
    bool busy = false, stillOpen = false;
    // Between the rows the window paints, but takes no command and does not close.
    QTimer::singleShot(0, m_window, [&] {
        // Stored in locals, because a check inside the callback would leave only the callback and
        // not the test.
        busy = m_window->busy();
        m_window->close();
        stillOpen = m_window->isVisible();
        trigger(m_window, "N_delete");
    });
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "N_delete"));
    QVERIFY(busy);
    QVERIFY(stillOpen);
    // One question only: the second delete was refused while the first ran.
    QCOMPARE(m_messages->texts().size(), 1);
    QCOMPARE(sorted(names(m_window->grid()->list())), sorted({"张三", "李四", "钱七"}));
    // The mark must be taken back after the run, or the window would refuse further commands and
    // closing.
    QVERIFY(!m_window->busy());
}

void TestSearchActions::groupSms()
{
    // A row left from an earlier group message. It must not be among the staged rows, so the table
    // has to be cleared before it is filled.
    QVERIFY(exec("insert into Temp_Ready_sms (MobileNo) values ('13000000000')"));
    QVERIFY(exec("update S_CustomInfo set MyField10 = '小张', MobileType = '移动' where CustomName = '张三'"));
    QStringList staged;
    // Reads the staging table at the moment the command is run, which shows that the rows are
    // written before the group-send window is asked for.
    CommandRegistry::add("TFGroupSend", [&staged](QWidget*, const QVariantMap&) {
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.exec("select MobileNo, CustomName, MobileType, CustomPosition, CustomSex, StrDef1, NodeName from Temp_Ready_sms "
               "order by TempReadySmsID");
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 7; ++i)
                cells << q.value(i).toString();
            staged << cells.join("|");
        }
    });
    open();
    select({"李四", "赵六", "张三"});
    QVERIFY(trigger(m_window, "btnDezerAVE"));
    QCOMPARE(m_messages->texts(), QStringList{"所选记录中有1条手机号码为空的记录没有添加。"});
    // 李四 stays one row with both numbers in one field. 小张 comes from MyField10 and arrives in
    // StrDef1; 赵六 has no number and is left out.
    QCOMPARE(staged, (QStringList{"13900000002,13900000003|李四|||女||浦东", "13900000001|张三|移动|经理|男|小张|上海"}));
    // The button takes the current row when nothing is selected; the menu entry does not.
    staged.clear();
    m_window->grid()->clearSelection();
    setCurrent("王五");
    QVERIFY(trigger(m_window, "N_sms"));
    // Without a selection the menu entry stages nothing and, as the last comparison of messages
    // shows, says nothing either.
    QVERIFY(staged.isEmpty());
    QVERIFY(trigger(m_window, "btnDezerAVE"));
    QCOMPARE(staged.size(), 1);
    m_window->grid()->list()->close();
    QVERIFY(trigger(m_window, "btnDezerAVE"));
    QCOMPARE(m_messages->texts(), QStringList{"没有客户记录。"});
}

void TestSearchActions::moveToDirectory()
{
    open();
    select({"张三", "钱七"});
    whenModal<TFSaveAsNode>([this](TFSaveAsNode* picker) {
        picker->treeView()->selectId(4);
        // Set within the handler because the question appears while the picker is still open,
        // after BB_move.
        m_messages->answer(QMessageBox::Yes);
        trigger(picker, "BB_move");
    });
    QVERIFY(trigger(m_window, "N_MoveNode"));
    // Table, message and tree are checked separately: the stored directories, the two customers
    // moved and the new count beside 华北.
    QCOMPARE(scalar("select count(*) from S_CustomInfo where nodeId = 4").toInt(), 4);
    QCOMPARE(m_messages->texts().last(), QString("操作完成。\n\r\n\r共移动了2条记录。"));
    QCOMPARE(m_window->tree()->itemOf(4)->text(0), QString("华北(4)"));
    // Moved customers do not stay selected, so the next command cannot hit them unnoticed.
    QCOMPARE(m_window->grid()->selectedCount(), 0);
}

void TestSearchActions::exportMobileNumbers()
{
    open();
    const QString path = m_out.filePath("numbers");
    FileDialog::setNextPath(path);
    QVERIFY(trigger(m_window, "N_ExportMobieNo"));
    QCOMPARE(m_messages->texts(), QStringList{"保存完成"});
    // Every number in list order, the field as stored, CR LF; the name got ".txt".
    QByteArray expected;
    // Built from the list itself, so the expected lines follow whatever order the list has. The
    // fixed count of 3 keeps an empty list from passing.
    CustomerListModel* list = m_window->grid()->list();
    for (int r = 0; r < list->rowCount(); ++r) {
        const QString m = list->text(r, CustomerColumns::ofField("mobileNo"));
        if (!m.isEmpty())
            expected += m.toUtf8() + "\r\n";
    }
    QCOMPARE(expected.count("\r\n"), 3);
    QVERIFY(expected.contains("13900000002,13900000003\r\n"));
    QCOMPARE(actionstest::readBytes(path + ".txt"), expected);
    // Writing the file walks all rows, and the cursor has to be where it was afterwards.
    QCOMPARE(m_window->grid()->currentIndex().row(), 0);
    // An existing file and No: it stays as it was.
    QFile f(path + ".txt");
    // Opening for writing cuts the file to nothing, so after the write it holds exactly the three
    // bytes that must survive the answer No.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    FileDialog::setNextPath(path + ".txt");
    m_messages->answer(QMessageBox::No);
    QVERIFY(trigger(m_window, "N_ExportMobieNo"));
    QCOMPARE(m_messages->texts(), QStringList{"该文件已经存在，覆盖吗？"});
    QCOMPARE(actionstest::readBytes(path + ".txt"), QByteArray("old"));
}

void TestSearchActions::fillCarriers()
{
    // Four cases beside the standard customers: a prefix no carrier holds, a carrier already
    // entered, twelve digits, and a carrier stored as an empty string.
    QVERIFY(addCustomer({{"CustomName", "无号段"}, {"nodeId", 5}, {"mobileNo", "10000000000"}}));
    QVERIFY(addCustomer({{"CustomName", "已有"}, {"nodeId", 5}, {"mobileNo", "13000000000"}, {"MobileType", "联通"}}));
    QVERIFY(addCustomer({{"CustomName", "十二位"}, {"nodeId", 5}, {"mobileNo", "139000000001"}}));
    QVERIFY(addCustomer({{"CustomName", "电信"}, {"nodeId", 5}, {"mobileNo", "13300000000"}, {"MobileType", ""}}));
    open();
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "N_FillType"));
    // 张三, 王五, 孤儿 (the whole table), 电信 and the one whose prefix no carrier holds.
    QCOMPARE(m_messages->texts(),
             (QStringList{"本操作将填充客户资料库中所有手机号码类型为空的记录，继续吗？", "更新记录数：5"}));
    // Reads the stored value, not the list, because the command works on the whole table: 孤儿 is
    // filled though the list does not show it.
    auto carrier = [](const char* name) {
        return scalar("select MobileType from S_CustomInfo where CustomName = ?", {QString::fromUtf8(name)}).toString();
    };
    QCOMPARE(carrier("张三"), QString("移动"));
    QCOMPARE(carrier("孤儿"), QString("移动"));
    QCOMPARE(carrier("电信"), QString("电信"));
    QCOMPARE(carrier("已有"), QString("联通"));
    // Left empty although counted among the five: the number reported is that of the records
    // found, not of the carriers entered.
    QVERIFY(carrier("无号段").isEmpty());
    QVERIFY(carrier("十二位").isEmpty());
    // Two numbers in one field do not form one mobile number, so 李四 is neither filled nor counted.
    QVERIFY(carrier("李四").isEmpty());
    // The prefix no carrier holds is found again; nothing else is.
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "N_FillType"));
    // Only 无号段 is still empty with eleven digits, so the second run finds that one again. Once it
    // is deleted, the command reports that there is nothing to fill.
    QCOMPARE(m_messages->last(), QString("更新记录数：1"));
    QVERIFY(exec("delete from S_CustomInfo where CustomName = '无号段'"));
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "N_FillType"));
    QCOMPARE(m_messages->last(), QString("没有需要填充的记录。"));
}

void TestSearchActions::splitMultiNumberCustomers()
{
    QVERIFY(exec("update S_CustomInfo set CustomMemo = '老客户', ContactTel = '021-1234', MyField10 = '小李' "
                 "where CustomName = '李四'"));
    // 38 characters and the three of (*) make 41, one more than the 40 allowed; a name of 37 would
    // just fit.
    const QString longName = QString(38, QChar(u'长'));
    QVERIFY(addCustomer({{"CustomName", longName}, {"nodeId", 5}, {"mobileNo", "13800000001,13800000002"}}));
    open();
    // Nothing to split among the selection.
    select({"张三"});
    QVERIFY(trigger(m_window, "N_splitmobilecumstom"));
    QCOMPARE(m_messages->texts(), QStringList{"您选中的1条记录中没有多手机号码的客户。"});

    const qint64 li = idOf("李四");
    select({"张三", "李四", longName});
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "N_splitmobilecumstom"));
    const QStringList shown = m_messages->texts();
    // The count covers the two customers with several numbers and not 张三, who is selected with
    // one. The question comes before the names are checked, so it still includes the long one.
    QCOMPARE(shown.value(0), QString("2个客户存在多个手机号码，确定要把这些客户分成多个客户吗？\n\r\n\r分拆后客户数将增加，手机号码分开。"));
    // The name that would pass 40 characters is refused and named; the rest is split.
    QVERIFY(shown.value(1).contains(longName));
    // One customer was split and one record added: the original keeps the first number, so two
    // numbers need a single copy.
    QCOMPARE(shown.value(2), QString("拆分的多号码客户数量：1\r\n\r\n新增加客户记录1条。"));
    // Found by id, because original and copy now bear the same name. The same id also shows that
    // the old record was changed and not replaced.
    const QVariantMap kept = actionstest::rowOf("select * from S_CustomInfo where CustomId = ?", {li});
    QCOMPARE(kept.value("CustomName").toString(), QString("李四(*)"));
    QCOMPARE(kept.value("mobileNo").toString(), QString("13900000002"));
    // Both records keep the full original field in the memo, after the text that was there, so the
    // split can be traced back.
    QCOMPARE(kept.value("CustomMemo").toString(), QString("老客户 多号码：13900000002,13900000003"));
    const QVariantMap copy =
        actionstest::rowOf("select * from S_CustomInfo where CustomName = '李四(*)' and CustomId <> ?", {li});
    QCOMPARE(copy.value("mobileNo").toString(), QString("13900000003"));
    QCOMPARE(copy.value("CustomMemo").toString(), QString("老客户 多号码：13900000002,13900000003"));
    QCOMPARE(copy.value("nodeId").toInt(), 3);
    QCOMPARE(copy.value("CustomCompany").toString(), QString("阿里巴巴"));
    QCOMPARE(copy.value("ContactTel").toString(), QString("021-1234"));
    QCOMPARE(copy.value("MyField10").toString(), QString("小李"));
    // The copy keeps the registration date of the original; with the fixed clock, a new date would
    // read 2024-06-15.
    QCOMPARE(copy.value("curDate").toString(), QString("2024-03-15 09:30:00"));
    // The further directories are no column of the copy.
    QVERIFY(copy.value("MyDbField3").toString().isEmpty());
    QCOMPARE(scalar("select mobileNo from S_CustomInfo where CustomName = ?", {longName}).toString(),
             QString("13800000001,13800000002"));
    QCOMPARE(names(m_window->grid()->list()).count("李四(*)"), 2);
}

void TestSearchActions::splitRollsBackWhole()
{
    QVERIFY(addCustomer({{"CustomName", "周九"}, {"nodeId", 5}, {"mobileNo", "13800000001,13800000002"}}));
    // The second customer's copy cannot be written: the first one's split goes back too.
    QVERIFY(exec("create trigger refuse after insert on S_CustomInfo when new.mobileNo = '13800000002' "
                 "begin select raise(abort, '磁盘已满'); end"));
    open();
    select({"李四", "周九"});
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "N_splitmobilecumstom"));
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    // The question and one error, and no report of success.
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[1].text.startsWith("无法保存。\n\r\n\r"));
    QVERIFY(shown[1].text.contains("磁盘已满"));
    QCOMPARE(shown[1].icon, QMessageBox::Critical);
    // Six customers and 周九: no copy of 李四 is left behind, and the checks below show the number and
    // the name as before.
    QCOMPARE(scalar("select count(*) from S_CustomInfo").toInt(), 7);
    QCOMPARE(scalar("select mobileNo from S_CustomInfo where CustomName = '李四'").toString(),
             QString("13900000002,13900000003"));
    QCOMPARE(scalar("select count(*) from S_CustomInfo where CustomName like '%(*)'").toInt(), 0);
}

void TestSearchActions::uploadFile()
{
    // Prepares each conversion: two numbers in one field, an area code with blanks around it,
    // brackets in the fax number, and XML marks in the note and the web address.
    QVERIFY(exec("update S_CustomInfo set ContactTel = '0755-12345678/87654321', userDefField3 = ' 0755 ', "
                 "contactFax = '(0755)8888-9999', CustomBirth = '1990-05-01 00:00:00', MyField11 = '关注<新品>&报价', "
                 "CustomName = '朱镕基', customweb = 'http://a.example/?q=1&r=2' where CustomName = '张三'"));
    QVERIFY(addCustomer({{"CustomName", " "}, {"nodeId", 5}, {"mobileNo", "13800000009"}}));
    QVERIFY(addCustomer({{"CustomName", "无号"}, {"nodeId", 5}}));
    open();
    select({"朱镕基", "李四", " ", "无号"});
    QVERIFY(trigger(m_window, "N_upWifi"));
    // A blank name and a customer without any number make the two ignored records. The file is
    // written even though the upload itself is then reported as not provided.
    QCOMPARE(m_messages->texts(), (QStringList{"有2条姓名为空或者电话、手机为空的记录，已被忽略。",
                                               "“将客户资料上传到手机---安卓手机(Wifi连接)”在本版本中尚未提供。"}));
    const QString path = m_folder->file("upnookpbxml.xml");
    QFile golden(QStringLiteral(MOCHEL_TEST_DATA_DIR "/upnookpbxml.golden.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // Compared byte for byte, so encoding, line ends and the order of attributes count; a
    // deliberate change of the format needs the golden file changed as well.
    QCOMPARE(actionstest::readBytes(path), golden.readAll());
    // A conforming parser (libxml2) reads it: the names as typed, 镕 (outside GB2312) included.
    QProcess p;
    // The script prints the attributes of each ROW as JSON. The path is passed as an argument and
    // not put into the script, so no quoting is needed.
    p.start(testsupport::debianPython(),
            {"-c", "import sys, json, lxml.etree as E\n"
                   "rows = [dict(r.attrib) for r in E.parse(sys.argv[1]).getroot().iter('ROW')]\n"
                   "print(json.dumps(rows, ensure_ascii=False))",
             path});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    QCOMPARE(rows.size(), 2);
    const QJsonObject zhu = rows[0].toObject();
    QCOMPARE(zhu.value("customname").toString(), QString("朱镕基"));
    QCOMPARE(zhu.value("worktel").toString(), QString("075512345678"));
    // The second number gets the trimmed area code in front, 0755 and 87654321; with only two
    // numbers the third place stays empty.
    QCOMPARE(zhu.value("hometel").toString(), QString("075587654321"));
    QCOMPARE(zhu.value("nomaltel").toString(), QString());
    QCOMPARE(zhu.value("customfax").toString(), QString("075588889999"));
    // The registration date is added to the note without leading zeros: 2024-03-01 becomes
    // 2024-3-1.
    QCOMPARE(zhu.value("notes").toString(), QString("关注<新品>&报价[登记日期：2024-3-1]"));
    QCOMPARE(zhu.value("web").toString(), QString("http://a.example/?q=1&r=2"));
}

void TestSearchActions::exportAsShown_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("head");
    // The first column is the index of the file type chosen in the dialog. Text files start with
    // the UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
    QTest::newRow("csv, no extension") << 3 << "list" << "list.csv" << QByteArray("\xEF\xBB\xBF序号,最后跟踪日期,所属目录,姓名,手机号码,");
    QTest::newRow("txt") << 2 << "list" << "list.txt" << QByteArray("\xEF\xBB\xBF序号\t最后跟踪日期\t所属目录\t姓名\t");
    QTest::newRow("htm") << 1 << "list" << "list.htm" << QByteArray("<!DOCTYPE html>");
    // The chosen type decides the format and a typed extension only the name: list.dat is still
    // written with commas.
    QTest::newRow("own extension kept") << 3 << "list.dat" << "list.dat" << QByteArray("\xEF\xBB\xBF序号,");
}

void TestSearchActions::exportAsShown()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, head);
    open();
    // As shown: a hidden column is left out, a moved one keeps its place.
    m_window->grid()->setColumnHidden(CustomerColumns::ofField("customweb"), true);
    FileDialog::setNextPath(m_out.filePath(typed), filter);
    QVERIFY(trigger(m_window, "BB_report"));
    QCOMPARE(m_messages->texts(), QStringList{"导出完成"});
    const QByteArray bytes = actionstest::readBytes(m_out.filePath(written));
    QVERIFY2(bytes.startsWith(head), bytes.left(80).constData());
    QVERIFY(!bytes.contains("网址"));
    QVERIFY(bytes.contains("13900000002,13900000003"));
    // A title line and five customers make six lines in the text formats; the web page has its own
    // lines around the table, 17 in all.
    QCOMPARE(bytes.count("\r\n"), filter == 1 ? 17 : 6);
    // Only workbooks are opened after the export, as exportWorkbookQuick shows; these files are
    // not.
    QVERIFY(Shell::takeCalls().isEmpty());
}

void TestSearchActions::exportWorkbookQuick()
{
    // An 18-digit number exceeds the 15 digits a spreadsheet number keeps, and 000123 would lose
    // its zeros, so both must arrive as text.
    QVERIFY(exec("update S_CustomInfo set PersonId = '440301199001011234', userDefField1 = '000123', MyInt2 = 75 "
                 "where CustomName = '张三'"));
    open();
    QHeaderView* header = m_window->grid()->horizontalHeader();
    // Moves the identity number to the second place on screen; the workbook has to follow the
    // visual order, not the order of the model.
    header->moveSection(header->visualIndex(CustomerColumns::ofField("PersonId")), 1);
    whenModal<TFExpExcelType>([](TFExpExcelType* d) {
        // Accepts the dialog without changing anything, so the quick way is the preset one.
        QVERIFY(d->findChild<QCheckBox*>("chkMemo")->isEnabled());
        d->accept();
    });
    FileDialog::setNextPath(m_out.filePath("quick"), 0);
    QVERIFY(trigger(m_window, "BB_report"));
    const QString path = m_out.filePath("quick.xlsx");
    const testsupport::XlsxBook book = testsupport::readXlsx(path);
    QVERIFY2(book.read, qPrintable(book.error));
    QCOMPARE(book.cell(0, 0).value.toString(), QString("序号"));
    QCOMPARE(book.cell(0, 1).value.toString(), QString("身份证号码"));
    // Row 0 of the sheet holds the titles, so a customer is one row further down than in the list,
    // and the serial number equals the sheet row.
    const int zhang = rowOf("张三") + 1;
    QCOMPARE(book.cell(zhang, 0).value.toInt(), zhang);
    QCOMPARE(book.cell(zhang, 1).value.toString(), QString("440301199001011234"));
    QCOMPARE(book.cell(zhang, 1).type, QString("s"));
    // The text format keeps a spreadsheet program from turning the digits into a number when the
    // cell is edited later.
    QCOMPARE(book.cell(zhang, 1).format, QString("@"));
    int oicq = -1, talk = -1, registered = -1;
    // Finds the columns by title, as their places depend on the order on screen.
    for (int c = 0; c < book.rows[0].size(); ++c) {
        const QString t = book.cell(0, c).value.toString();
        oicq = t == "OICQ" ? c : oicq;
        talk = t == "最近通话" ? c : talk;
        registered = t == "登记日期" ? c : registered;
    }
    QCOMPARE(book.cell(zhang, oicq).value.toString(), QString("000123"));
    QCOMPARE(book.cell(zhang, talk).type, QString("n"));
    QCOMPARE(book.cell(zhang, registered).value.toString(), QString("2024-03-01 00:00:00"));
    QCOMPARE(book.rows.size(), 6);
    // Then the workbook opens with the desktop's program for it.
    const QVector<Shell::Call> calls = Shell::takeCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].kind, QString("file"));
    QCOMPARE(calls[0].target, path);
}

void TestSearchActions::exportWorkbookSlow()
{
    const qint64 zhang = idOf("张三");
    QVERIFY(exec("update S_CustomInfo set CustomMemo = '重要客户', customweb = 'http://zhang.example' where CustomId = ?",
                 {zhang}));
    QVERIFY(exec("insert into S_CustomHistory (customId, recNo, recTime, whoDo, recSubject, howDo, recContent, nextTime, "
                 "NextContent) values (?, '1', '2024-06-01 09:00:00', '小王', '报价', '跟进', '发了报价单', "
                 "'2024-06-20 00:00:00', '回访')",
                 {zhang}));
    // A contact record marked notice is no normal contact. The expected memo below contains only
    // the other one.
    QVERIFY(exec("insert into S_CustomHistory (customId, recNo, recTime, recSubject) values (?, 'notice', "
                 "'2024-06-02 00:00:00', '特别提醒')",
                 {zhang}));
    // Forbids seeing the numbers, which takes the two number columns out of the workbook.
    setRight("L14");
    open();
    // The slow export reads all columns and ignores what is hidden on screen, unlike the quick
    // one.
    m_window->grid()->setColumnHidden(CustomerColumns::ofField("customweb"), true);
    whenModal<TFExpExcelType>([](TFExpExcelType* d) {
        d->findChild<QRadioButton*>("rbSlow")->setChecked(true);
        d->findChild<QCheckBox*>("chkMemo")->setChecked(true);
        d->accept();
    });
    FileDialog::setNextPath(m_out.filePath("slow.xlsx"), 0);
    QVERIFY(trigger(m_window, "BB_report"));
    const testsupport::XlsxBook book = testsupport::readXlsx(m_out.filePath("slow.xlsx"));
    QVERIFY2(book.read, qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{"客户资料"});
    QStringList titles;
    for (const auto& c : book.rows[0])
        titles << c.value.toString();
    // Every column, the hidden one too, but the numbers this user may not see.
    QCOMPARE(titles.size(), CustomerColumns::count - 2);
    QVERIFY(titles.contains("网址"));
    QVERIFY(!titles.contains("联系电话") && !titles.contains("手机号码"));
    const int row = rowOf("张三") + 1;
    const QString memo = book.cell(row, titles.indexOf("备注")).value.toString();
    // The contact record comes before the customer's own memo. Times lose their leading zeros,
    // 09:00:00 becoming 9:00:00, and a next contact at midnight shows only its date.
    QCOMPARE(memo, QString("\n==================\n记录时间：2024-6-1 9:00:00\n经办人：小王\n记录摘要：报价\n"
                           "处理意见：跟进\n记录内容：发了报价单\n下次联系时间：2024-6-20\n下次联系内容：回访\n"
                           "==================\n\n重要客户"));
    QCOMPARE(book.cell(row, titles.indexOf("网址")).value.toString(), QString("http://zhang.example"));
    // A customer without further directories gets an empty cell and not an empty text; 王五 has one,
    // shown by its name and not by its number.
    QCOMPARE(book.cell(row, titles.indexOf("其它目录")).value, QVariant());
    QCOMPARE(book.cell(rowOf("王五") + 1, titles.indexOf("其它目录")).value.toString(), QString("上海"));
}

void TestSearchActions::exportAsksBeforeOverwriting()
{
    open();
    const QString path = m_out.filePath("old.xlsx");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    FileDialog::setNextPath(path, 0);
    m_messages->answer(QMessageBox::No);
    QVERIFY(trigger(m_window, "BB_report"));
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("该文件已经存在，覆盖吗？"));
    QCOMPARE(shown[0].caption, QString("警告"));
    // After No the file is untouched and the choice of workbook kind does not come up: one message
    // is all that was shown.
    QCOMPARE(actionstest::readBytes(path), QByteArray("old"));
    // Cancelling the Excel choice writes nothing either.
    whenModal<TFExpExcelType>([](TFExpExcelType* d) { d->reject(); });
    FileDialog::setNextPath(path, 0);
    // Yes to overwriting is not enough: the old file may be touched only after the choice of kind
    // is accepted, so cancelling there still keeps it.
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_window, "BB_report"));
    QCOMPARE(actionstest::readBytes(path), QByteArray("old"));
    QVERIFY(Shell::takeCalls().isEmpty());
}

void TestSearchActions::printPreview()
{
    open();
    int pages = 0;
    QString title;
    whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* d) {
        title = d->windowTitle();
        // The page count is read while the preview lives and stored outside, because the dialog is
        // gone once the command returns.
        if (auto* w = d->findChild<QPrintPreviewWidget*>())
            pages = w->pageCount();
        d->reject();
    });
    QVERIFY(trigger(m_window, "BB_print"));
    QCOMPARE(title, QString("打印预览"));
    // Five customers on one run of rows, the 44 columns in bands across the paper.
    QVERIFY(pages > 1);
}

void TestSearchActions::dialOne()
{
    QVERIFY(exec("update S_CustomInfo set LastTraceDate = '2024-06-15 08:00:00', userDefField3 = ' 021 ' "
                 "where CustomName = '张三'"));
    QList<QVariantMap> dialled;
    bool answer = true;
    // Answers as the dial window would, by calling dialUpClosed on the window that ran it. The
    // answer is captured by reference, so the test can change it between dials.
    CommandRegistry::add("TFDialUp", [&](QWidget* parent, const QVariantMap& args) {
        dialled << args;
        QMetaObject::invokeMethod(parent, "dialUpClosed", Q_ARG(bool, answer));
    });
    open();
    CustomerListModel* list = m_window->grid()->list();
    // Sorts by name to give the list an order of its own, so that the next customer means the next
    // row as shown.
    list->sortBy({{CustomerColumns::ofField("CustomName"), false}});
    setCurrent("张三");
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Sent to the search field on purpose: F1 has to dial even while the cursor is in an edit. The
    // window must be active for a shortcut to work.
    QTest::keyClick(m_window->findChild<QLineEdit*>("E_name"), Qt::Key_F1);
    // The earlier call of the same day is only pointed out; the dial window opens all the same.
    QCOMPARE(m_messages->texts(), QStringList{"该客户今天已经拨打过。"});
    QCOMPARE(dialled.size(), 1);
    // Refers into the list of calls, so it must not be used after the next dial, which may move
    // the entries.
    const QVariantMap& a = dialled[0];
    QCOMPARE(a.value("name").toString(), QString("张三"));
    QCOMPARE(a.value("customId").toString(), QString::number(idOf("张三")));
    QCOMPARE(a.value("mobileNo").toString(), QString("13900000001"));
    QCOMPARE(a.value("contactTel").toString(), QString("021-55501234"));
    QCOMPARE(a.value("areaCode").toString(), QString("021"));
    QCOMPARE(a.value("company").toString(), QString("阿里%巴巴"));
    QCOMPARE(a.value("nodeId").toInt(), 2);
    QVERIFY(a.value("changeNode").toBool());
    // On OK the cursor goes to the next customer of the list, in its order.
    const int next = rowOf("张三") + 1;
    QCOMPARE(m_window->grid()->currentIndex().row(), next);
    QCOMPARE(list->sortKeys().size(), 1);
    // At the end it says so and stays on the customer dialled.
    const QString last = list->text(list->rowCount() - 1, CustomerColumns::ofField("CustomName"));
    setCurrent(last);
    m_window->N_DialupClick();
    QCOMPARE(m_messages->texts(), QStringList{"已经到结尾了"});
    QCOMPARE(m_window->grid()->currentIndex().row(), list->rowCount() - 1);
    // Cancel stays where it was.
    answer = false;
    setCurrent("李四");
    m_window->N_DialupClick();
    QCOMPARE(m_window->grid()->currentIndex().row(), rowOf("李四"));
    // Without a current row, or without rows.
    m_window->grid()->setCurrentIndex({});
    m_window->N_DialupClick();
    QCOMPARE(m_messages->texts(), QStringList{"请先选择客户。"});
    list->close();
    m_window->N_DialupClick();
    QCOMPARE(m_messages->texts(), QStringList{"没有客户记录。"});
    // Three dials in all: 张三, the last customer and 李四. The attempts without a current row and
    // without rows did not reach the command.
    QCOMPARE(dialled.size(), 3);
}

void TestSearchActions::autoDialQueue()
{
    // The clock stands at 15 June, so 张三 counts as dialled today and 王五, traced at 18:00 the day
    // before, as dialled yesterday, though less than 24 hours have passed.
    QVERIFY(exec("update S_CustomInfo set LastTraceDate = '2024-06-15 08:00:00' where CustomName = '张三'"));
    QVERIFY(exec("update S_CustomInfo set LastTraceDate = '2024-06-14 18:00:00' where CustomName = '王五'"));
    QVariantMap handed;
    CommandRegistry::add("TFAutoDial", [&handed](QWidget* parent, const QVariantMap& args) {
        handed = args;
        // Reports back to the window as the dial window would when it closes.
        QMetaObject::invokeMethod(parent, "autoDialClosed", Q_ARG(bool, true));
    });
    open();
    select({"张三", "赵六", "李四", "王五"});
    QVERIFY(trigger(m_window, "N_AutoDial"));
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    // The messages come in a fixed order: ignored records, dialled today, dialled yesterday,
    // several numbers. None of them stops the queue.
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[0].text, QString("有1条手机为空的记录，已被忽略。"));
    QCOMPARE(shown[1].text, QString("注意！有1条记录是今天已经拨打过的号码！\r\n\r\n可点“最后跟踪日期”标题排序后筛选！"));
    QCOMPARE(shown[1].caption, QString("今天已拨打提示"));
    QCOMPARE(shown[1].icon, QMessageBox::Warning);
    QCOMPARE(shown[2].text, QString("注意！有1条记录是昨天已经拨打过的号码！\r\n\r\n可点“最后跟踪日期”标题排序后筛选！"));
    QCOMPARE(shown[2].caption, QString("昨天已拨打提示"));
    QCOMPARE(shown[3].text, QString("其中手机号码字段存在多个号码的记录有1条，\n\r\n\r这些记录已添加到待拨打窗口。"));
    // Counts numbers and not customers: one each for 张三 and 王五 and two for 李四 make four, while 赵六
    // has none.
    QCOMPARE(handed.value("lblStat").toString(), QString("提示：未拨打的记录4，已拨打的记录0。"));
    const QVariantList queue = handed.value("kmt_waitcustom").toList();
    QStringList numbers;
    for (const QVariant& r : queue)
        numbers << r.toMap().value("CUSTOMNAME").toString() + " " + r.toMap().value("MOBILENO").toString();
    QCOMPARE(numbers, (QStringList{"张三 13900000001", "李四 13900000002", "李四(*1) 13900000003", "王五 13700000005"}));
}

void TestSearchActions::waybill()
{
    // The waybill form is the owner of the query window, which turns a double click into choosing
    // the recipient.
    TFPrintExpress form;
    open(&form);
    setCurrent("张三");
    m_window->DBGE_listDblClick();
    QStringList shown;
    for (const char* name : {"cxTE_sjr", "cxTE_mdd", "cxTE_sjsf", "cxTE_sjcs", "cxTE_sjdz", "cxTE_sjdwmc",
                             "cxTE_sjrdh", "cxTE_sjrsj"})
        shown << form.findChild<QLineEdit*>(name)->text();
    QCOMPARE(shown, (QStringList{"张三", "上海", "", "上海", "", "阿里%巴巴", "021-55501234", "13900000001"}));
    // Either is right: the window may only be hidden or already be deleted, and the guarded
    // pointer covers both.
    QVERIFY(!m_window || !m_window->isVisible());
    // Opened otherwise, the window runs the waybill form by name (not registered here).
    open();
    setCurrent("张三");
    QVERIFY(trigger(m_window, "N_PrintExpress"));
    // Opened without the form as owner, the window has nobody to hand the customer to and looks
    // for the command, which this test has not registered.
    QCOMPARE(m_messages->texts(), QStringList{"“打印快递单”在本版本中尚未提供。"});
}

void TestSearchActions::rightsGuardTheActions_data()
{
    QTest::addColumn<QString>("right");
    QTest::addColumn<QStringList>("actions");
    // One row for each right and the methods it must stop. The export of mobile numbers appears
    // twice, because either of two rights forbids it.
    QTest::newRow("L1 delete") << "L1" << QStringList{"N_deleteClick"};
    QTest::newRow("L2 move, split, carriers") << "L2" << QStringList{"N_MoveNodeClick", "N_splitmobilecumstomClick", "N_FillTypeClick"};
    QTest::newRow("L3 export, print, upload, waybill")
        << "L3" << QStringList{"BB_reportClick", "BB_printClick", "N_ExportMobieNoClick", "N_upWifiClick", "N_PrintExpressClick"};
    QTest::newRow("L14 mobile numbers") << "L14" << QStringList{"N_ExportMobieNoClick"};
}

void TestSearchActions::rightsGuardTheActions()
{
    QFETCH(QString, right);
    QFETCH(QStringList, actions);
    // The bytes live until the call ends, which is long enough, as setRight uses the pointer only
    // during the call.
    setRight(right.toLatin1().constData());
    open();
    select({"李四"});
    const QByteArray before = actionstest::readBytes(m_folder->file("DezerAVE.mdb"));
    for (const QString& a : actions) {
        // Reached by any path, the action is refused with a message and does nothing.
        QVERIFY(QMetaObject::invokeMethod(m_window, a.toLatin1().constData()));
        const QString said = m_messages->last();
        QVERIFY2(said.startsWith("您没有此项操作的权限"), qPrintable(a + ": " + said));
    }
    // The refusal comes before a file name is asked for, and the checks below show that neither
    // customers nor files changed.
    QCOMPARE(FileDialog::askedCount(), 0);
    QCOMPARE(scalar("select count(*) from S_CustomInfo").toInt(), 6);
    QCOMPARE(scalar("select mobileNo from S_CustomInfo where CustomName = '李四'").toString(),
             QString("13900000002,13900000003"));
    QVERIFY(!QFileInfo::exists(m_folder->file("upnookpbxml.xml")));
    Q_UNUSED(before);
}

void TestSearchActions::seamsSayTheyAreToCome()
{
    open();
    select({"张三"});
    // 张三 has a number, so the queue is not empty and the command gets as far as looking for the
    // dial window.
    QVERIFY(trigger(m_window, "N_AutoDial"));
    QCOMPARE(m_messages->texts(), QStringList{"“自动连续拨打电话”在本版本中尚未提供。"});
    // Select all: every row.
    QVERIFY(trigger(m_window, "SB_SelectAll"));
    // The five customers of the list; the sixth in the table is not shown and so cannot be
    // selected.
    QCOMPARE(m_window->grid()->selectedCount(), 5);
}

void TestSearchActions::realGroupSendAndDialWindows()
{
    // Registers the real windows, so these runs check that they understand what the query window
    // passes. cleanup removes the names again.
    SmsCommands::registerAll();
    TelephonyCommands::registerAll();
    open();
    // Group send takes the staged customers.
    int waiting = -1;
    whenModal<TFGroupSend>([&waiting](TFGroupSend* form) {
        // Counts the rows through the view's model while the form is open. Two are expected, since
        // 赵六 has no number.
        waiting = form->findChild<QTableView*>("DBGE_wait")->model()->rowCount();
        form->reject();
    });
    select({"张三", "李四", "赵六"});
    QVERIFY(trigger(m_window, "btnDezerAVE"));
    QCOMPARE(waiting, 2);
    // The one-customer dial window shows the customer; cancelled, the cursor stays.
    QString shown;
    whenModal<TFDialUp>([&shown](TFDialUp* dialog) {
        shown = dialog->findChild<QLabel*>("lblCustomName")->text();
        // Goes through the base class, where reject() is public; being virtual, it still runs the
        // dial window's own version.
        static_cast<QDialog*>(dialog)->reject();
    });
    // Drops the message about the customer without a number from the group send above.
    m_messages->texts();
    setCurrent("王五");
    m_window->N_DialupClick();
    QCOMPARE(shown, QString("王五"));
    QCOMPARE(m_window->grid()->currentIndex().row(), rowOf("王五"));
}

MOCHEL_TEST(TestSearchActions);
#include "TestSearchActions.moc"
