// The customer editor driven as a user drives it, on a real program folder: a new customer typed
// and saved, every check of the save with its message, the birthday reminder in the planner,
// the side rows handed over in the same transaction, rights, the close question, two editors at
// once, and the openers that reach it by name.
#include "CustomerFixture.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "calendar/TFNoticeWin.h"
#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "customers/CustomerCommands.h"
#include "customers/CustomerRecord.h"
#include "customers/DefaultAreaFile.h"
#include "customers/DirectoryDropDown.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFEditPerson.h"
#include "customers/TFRepeatList.h"
#include "data/PickList.h"
#include "platform/Clock.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>
#include <memory>

#include "calendar/OptionalDateEdit.h"

using namespace customertest;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

namespace {
// The two texts differ only in the closing mark. The first means the customer row was written, the
// second that the row had nothing to write, so a test can tell from the message whether a save
// took place.
const QString kSaved = QStringLiteral("保存完成！");
const QString kNothingToSave = QStringLiteral("保存完成。");

QDateTime at(const char* text) { return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

int customers() { return scalar(QStringLiteral("select count(*) from S_CustomInfo")).toInt(); }

QVariant column(qint64 id, const QString& name)
{
    // A column name cannot be bound as a parameter, so it is put into the SQL text and has to be a
    // fixed name from the tests. The id is bound.
    return scalar(QStringLiteral("select %1 from S_CustomInfo where CustomId = ?").arg(name), {id});
}

// Inserts a customer directly, past the editor, and returns its id or -1 when the insert fails.
// Columns that are not given keep what the database puts there, which lets a test build rows the
// editor itself would not write.
qint64 addFull(const QVariantMap& values)
{
    QStringList names, marks;
    QVariantList bound;
    // Names, marks and values are filled in one pass, so they stay in step. The map runs in key
    // order: nodeId and CustomName become (CustomName,nodeId) values (?,?), with the values bound
    // in that same order.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
        bound << it.value();
    }
    if (!exec(QStringLiteral("insert into S_CustomInfo (%1) values (%2)").arg(names.join(','), marks.join(',')), bound))
        return -1;
    return scalar(QStringLiteral("select max(CustomId) from S_CustomInfo")).toLongLong();
}

template <typename T> T* child(QWidget* root, const char* name)
{
    // A missing control gives null after a warning with its name. Many callers use the result at
    // once, so the warning in the log is what names the control when a test crashes here.
    T* w = root->findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

// Types into a line edit (or an editable combo box) as a user does; leave() then moves on.
void typeInto(QWidget* root, const char* name, const QString& text)
{
    QWidget* w = root->findChild<QWidget*>(QLatin1String(name));
    // QVERIFY2 returns from this helper only. The failure is recorded, but the test that called it
    // goes on with its next line.
    QVERIFY2(w, name);
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    // lineEdit() is null for a combo box that is not editable, and the second check then reports
    // the control by name.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        edit = combo->lineEdit();
    QVERIFY2(edit, name);
    edit->setFocus();
    // With the old text selected, the first key replaces it. An empty text has no keys to send, so
    // the selection is deleted instead.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        typeText(edit, text);
}

void leave(QWidget* root, const char* name)
{
    QWidget* w = root->findChild<QWidget*>(QLatin1String(name));
    QVERIFY2(w, name);
    // In an editable combo box it is the inner line edit that has the focus, so the Tab has to go
    // there for the focus to move on and the checks made on leaving the field to run.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        w = combo->lineEdit();
    QTest::keyClick(w, Qt::Key_Tab);
}

void typeAndLeave(QWidget* root, const char* name, const QString& text)
{
    typeInto(root, name, text);
    leave(root, name);
}

// Picks an entry of a drop-down list through its list, as a click would.
void choose(QWidget* root, const char* name, const QString& text)
{
    auto* combo = child<QComboBox>(root, name);
    QVERIFY(combo);
    // findText() looks for the whole text by default, so an entry that merely contains it is not
    // picked by mistake.
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    view->setCurrentIndex(combo->model()->index(index, 0));
    // Return in the open list makes the combo box emit activated, as a user's choice does. Setting
    // the index on the combo box itself would not emit it, and code waiting for that signal would
    // not run.
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Closes every modal dialog that opens while it lives, after `act` has looked at it.
class ModalWatch {
public:
    // A modal dialog holds up the line that opened it, so the test cannot act on it from there.
    // The timer runs inside the dialog's own event loop and does the work. The watch therefore has
    // to exist before the call that opens the dialog.
    explicit ModalWatch(std::function<void(QDialog*)> act = {}) : m_act(std::move(act))
    {
        m_timer.setInterval(10);
        // The connection needs no context object: the timer is a member, so both end together with
        // the watch that the lambda points to.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || d == m_last)
                return;
            // The dialog is remembered while it is being handled, so it is not taken up twice. Its
            // title is noted before act runs, since act may close it.
            m_last = d;
            titles << d->windowTitle();
            if (m_act)
                m_act(d);
            if (d->isVisible())
                d->close();
            // Forgetting the dialog lets the same one be counted again when it opens a second
            // time. A dialog that refuses to close is also taken up again at the next tick, and
            // its title then appears twice.
            m_last = nullptr;
        });
        m_timer.start();
    }
    QStringList titles;

private:
    std::function<void(QDialog*)> m_act;
    QTimer m_timer;
    QPointer<QDialog> m_last;
};

void click(QWidget* root, const char* name)
{
    auto* b = child<QAbstractButton>(root, name);
    QVERIFY(b);
    // click() does nothing on a disabled button and reports no failure. It also leaves the
    // keyboard focus where it is, so a field still being typed in is not left before the button
    // acts.
    b->click();
}
} // namespace

namespace ownertest {
// Stands for the customer search the editor was opened from.
class TFSearchPerson : public QWidget {
    Q_OBJECT
public:
    // Q_INVOKABLE lets this be called by name through the meta-object, without the caller knowing
    // the class. The ids are kept in a list so that a second notice for the same customer can be
    // seen.
    Q_INVOKABLE void setAddCustomId(qint64 id) { ids << id; }
    Q_INVOKABLE void SetNodeChanged() { ++nodeChanges; }
    QList<qint64> ids;
    int nodeChanges = 0;
};

// Stands for the main window: the user's name and the counters.
class Shell : public ShellWindow {
public:
    QWidget* shellWidget() override { return nullptr; }
    QString getUserName() const override { return QStringLiteral("业务员小王"); }
    bool getDefaultClass(int&, QString&) const override { return false; }
    // The calls are logged in the order they come, with the argument spelled out, so that one
    // comparison checks which counters were told, in what order and with what value.
    void setIsNeedSave(bool on) override { calls << (on ? "setIsNeedSave(true)" : "setIsNeedSave(false)"); }
    bool locked() const override { return false; }
    void setStatusText(const QString&) override {}
    void setWaitSmsCount(int) override {}
    void StatTotal() override { calls << "StatTotal"; }
    void statTodayTel() override { calls << "statTodayTel"; }
    void statCustom() override { calls << "statCustom"; }
    void statHis() override { calls << "statHis"; }
    void StatAlreadySms() override { calls << "StatAlreadySms"; }
    void DoIncOutCall() override { calls << "DoIncOutCall"; }
    QStringList calls;
};
} // namespace ownertest

// The tests get their editors from editNew and editExisting, which note each one in m_editors.
// That lets cleanup delete them before the planner and the program folder they work on, even when
// a check fails halfway through a test.
class TestEditPerson : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newCustomerIsSaved();
    void emptyNewCustomer();
    void refusedSaves_data();
    void refusedSaves();
    void birthdayReminderFollowsTheRecord();
    void lunarBirthdayReminder();
    void plannerFailureKeepsTheRow();
    void sideStepFailureSavesNothing();
    void callRowsAndMessagesHandedOver();
    void rightToChange();
    void rightToSeeNumbers();
    void closeQuestion_data();
    void closeQuestion();
    void lowerPageRemembered();
    void twoEditorsKeepTheirCustomer();
    void birthAlarmDefault();
    void storedFormsAreNoChange();
    void tellsItsListAndCounters();

    void mobileNumber_data();
    void mobileNumber();
    void sameCarrierAsksNothing();
    void duplicates_data();
    void duplicates();
    void identityCard();
    void lunarBirthdayBoxes();
    void cityAndAreaCodeQuestions();
    void mobileLocation();
    void defaultArea();
    void similarCompanies();
    void directoriesAndFurtherDirectories();
    void enterAndMemo();
    void listDialogs_data();
    void listDialogs();
    void listDialogsReload();
    void newRowAfterChanges();

    void openersByName();
    void birthdayReminderOpensTheCustomer();
    void savedFromTheDuplicateList();

private:
    // Node 1 is one of the two directories made in init. Passing std::nullopt gives an editor in
    // which no directory has been chosen.
    TFEditPerson* editNew(std::optional<qint64> node = 1, const QString& nodeName = QStringLiteral("客户"));
    TFEditPerson* editExisting(qint64 id);
    TFEditPerson* shown(TFEditPerson* editor);

    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TFMySch> m_schedule;
    // The pointers turn null when a test deletes an editor itself, so cleanup does not delete it a
    // second time.
    QList<QPointer<TFEditPerson>> m_editors;
};

void TestEditPerson::init()
{
    // The clock is fixed before anything else is built, so default dates and reminders are worked
    // out from this day unless a test sets another.
    Clock::setFixed(at("2025-01-02 10:00:00"));
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    // One row of the table of mobile numbers: the first seven digits, then province, city, post
    // code and area code. mobileLocation types a number that begins with these digits.
    QVERIFY(m_folder->writeNowhere({{"1391234", "江苏省", "常州", "213000", "0519"}}));
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    m_schedule = std::make_unique<TFMySch>();
    // With the timer stopped no reminder pops up by itself in the middle of a test. The test that
    // wants one calls tick().
    m_schedule->engine()->alarmTimer()->stop();
    CustomerCommands::registerAll();
    QVERIFY(addDirectory(1, "客户"));
    QVERIFY(addDirectory(2, "供应商"));
    // The first type entered is the one a new customer gets by default, so the order of these two
    // inserts matters to emptyNewCustomer.
    QVERIFY(exec("insert into S_CustomType (CustomType) values ('普通客户')"));
    QVERIFY(exec("insert into S_CustomType (CustomType) values ('重要客户')"));
    // texts() hands over the recorded messages and empties the list, so whatever the setup said
    // does not count in the test.
    m_messages->texts();
}

void TestEditPerson::cleanup()
{
    // The editors go first, while the planner, the data module and the recorder they may still use
    // exist. The other parts are then released in the reverse of the order in which they were
    // made.
    for (const auto& e : std::as_const(m_editors))
        delete e.data();
    m_editors.clear();
    // Deleting a null pointer does nothing, so tests in which no reminder popped up pass through
    // here as well.
    delete FNoticeWin;
    m_schedule.reset();
    m_folder.reset();
    m_messages.reset();
    Clock::reset();
}

TFEditPerson* TestEditPerson::shown(TFEditPerson* editor)
{
    editor->show();
    editor->activateWindow();
    // Keys and focus changes need an active window. If the desktop does not grant that in time,
    // the warning explains the failures that follow.
    if (!QTest::qWaitForWindowActive(editor))
        qWarning("editor not active");
    return editor;
}

TFEditPerson* TestEditPerson::editNew(std::optional<qint64> node, const QString& nodeName)
{
    auto* editor = new TFEditPerson;
    m_editors << editor;
    // The editor is returned unshown, so that a test can write to the record before the window
    // appears. A name without a node would make no sense, so it is dropped.
    editor->newCustomer(node, node ? nodeName : QString());
    return editor;
}

TFEditPerson* TestEditPerson::editExisting(qint64 id)
{
    auto* editor = new TFEditPerson;
    m_editors << editor;
    // EditState takes the id as text and returns false when there is no such customer. The editor
    // is returned all the same, and the warning marks the cause.
    if (!editor->EditState(QString::number(id)))
        qWarning("no customer %lld", id);
    return editor;
}

// ---------------------------------------------------------------------------------------------
// The record and its save

void TestEditPerson::newCustomerIsSaved()
{
    // Follows one editor from a new record to a saved one: the first save inserts, and the later
    // ones work on the same row. The count of customers is checked after each to show that no
    // second row appears.
    TFEditPerson* e = shown(editNew());
    QCOMPARE(e->state(), QStringLiteral("ADD"));
    QCOMPARE(e->currentCustomId(), -1);
    typeAndLeave(e, "DBE_name", "张三丰");
    choose(e, "DBCB_sex", "男");
    typeAndLeave(e, "DBE_company", "武当山旅游公司");
    typeAndLeave(e, "DBE_tel", "027-88886666");
    typeAndLeave(e, "cbbPosition", "一个比职务列表的二十个字还要长的职务名称写在这里");
    // A control on a hidden page cannot take the focus, so its page is brought to the front before
    // anything is typed.
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(3);
    typeInto(e, "DB_MyField3", "太极");
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(2);
    auto* memo = child<QPlainTextEdit>(e, "DBMemo1");
    memo->setFocus();
    typeText(memo, "老客户");
    QVERIFY(m_messages->texts().isEmpty());
    // The memo still has the focus at this point, so the save has to include text from a field
    // that was not left.
    click(e, "BB_save");
    QCOMPARE(m_messages->texts(), QStringList{kSaved});

    QCOMPARE(customers(), 1);
    const qint64 id = scalar("select CustomId from S_CustomInfo").toLongLong();
    QCOMPARE(e->currentCustomId(), id);
    QCOMPARE(e->state(), QStringLiteral("EDIT"));
    // The result tells the opener whether anything was saved: 1 after a save, 2 when the editor is
    // left or the save refused without one.
    QCOMPARE(e->result(), 1);
    QCOMPARE(column(id, "CustomName").toString(), QStringLiteral("张三丰"));
    QCOMPARE(column(id, "CustomSex").toString(), QStringLiteral("男"));
    QCOMPARE(column(id, "CustomCompany").toString(), QStringLiteral("武当山旅游公司"));
    QCOMPARE(column(id, "ContactTel").toString(), QStringLiteral("027-88886666"));
    QCOMPARE(column(id, "MyField3").toString(), QStringLiteral("太极"));
    QCOMPARE(column(id, "customMemo").toString(), QStringLiteral("老客户"));
    QCOMPARE(column(id, "nodeId").toLongLong(), 1);
    QCOMPARE(column(id, "CustomPosition").toString(), QStringLiteral("一个比职务列表的二十个字还要长的职务名称写在这里"));
    // The row keeps all 24 characters of the title, but a title that long is not added to the list
    // of titles.
    QVERIFY(PickList::read(PickList::path(PickList::Kind::CustomPosition)).isEmpty());

    // Saving again with nothing typed writes nothing: a change made meanwhile elsewhere stays.
    QVERIFY(exec("update S_CustomInfo set CustomName = '别处改过'"));
    click(e, "BB_save");
    QCOMPARE(m_messages->texts(), QStringList{kNothingToSave});
    QCOMPARE(column(id, "CustomName").toString(), QStringLiteral("别处改过"));
    QCOMPARE(customers(), 1);

    // A further change updates the same row.
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(0);
    typeAndLeave(e, "DBE_address", "湖北十堰");
    click(e, "btnSaveClose");
    QCOMPARE(customers(), 1);
    QCOMPARE(column(id, "CompanyAddress").toString(), QStringLiteral("湖北十堰"));
    // The button saves and closes in one step. The editor is only hidden by this and can still be
    // read.
    QVERIFY(!e->isVisible());
}

void TestEditPerson::emptyNewCustomer()
{
    TFEditPerson* e = shown(editNew());
    click(e, "BB_save");
    QCOMPARE(m_messages->texts(), QStringList{kSaved});
    const qint64 id = e->currentCustomId();
    QVERIFY(id > 0);
    // Nothing was typed, yet the save goes through: the name and the company are not required.
    // What follows are the defaults a new record gets.
    QCOMPARE(column(id, "CustomName"), QVariant(QString()));
    QCOMPARE(column(id, "CustomCompany"), QVariant(QString()));
    // The date is stored with the time at midnight although the clock stands at ten.
    QCOMPARE(column(id, "curDate").toString(), QStringLiteral("2025-01-02 00:00:00"));
    QCOMPARE(column(id, "AlarmDate").toString(), QStringLiteral("2025-01-02 00:00:00"));
    // These two fields are filled with a single space, so a check for an empty string would not
    // match them.
    QCOMPARE(column(id, "userDefField3").toString(), QStringLiteral(" "));
    QCOMPARE(column(id, "postCode").toString(), QStringLiteral(" "));
    // Without a main window this default is 管理员. tellsItsListAndCounters has one in place and gets
    // its user name instead.
    QCOMPARE(column(id, "CustomWork").toString(), QStringLiteral("管理员"));
    QCOMPARE(column(id, "customType").toString(), QStringLiteral("普通客户"));
    QCOMPARE(column(id, "MobileType").isNull(), true);
}

void TestEditPerson::refusedSaves_data()
{
    QTest::addColumn<bool>("directory");
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("saved");
    QTest::newRow("no directory") << false << "" << int(QMessageBox::Yes) << QStringList{"请选择目录！"} << 0 << 0;
    // Yes means that the user wants to look at the address again, so it stops the save. No keeps
    // the address as typed and saves.
    QTest::newRow("e-mail checked") << true << "zhang@163" << int(QMessageBox::Yes)
                                    << QStringList{"您输入的Email地址可能有误，现在核对吗？"} << 1 << 0;
    QTest::newRow("e-mail kept") << true << "zhang@163" << int(QMessageBox::No)
                                 << QStringList{"您输入的Email地址可能有误，现在核对吗？", kSaved} << 0 << 1;
}

void TestEditPerson::refusedSaves()
{
    QFETCH(bool, directory);
    QFETCH(QString, email);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(int, page);
    QFETCH(int, saved);
    TFEditPerson* e = shown(directory ? editNew() : editNew(std::nullopt));
    QCOMPARE(child<DirectoryDropDown>(e, "E_className")->text(), directory ? QStringLiteral("客户") : QStringLiteral("请选择目录"));
    typeAndLeave(e, "cbbPosition", "销售总监");
    typeAndLeave(e, "cbbPart", "客服部");
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(1);
    if (!email.isEmpty())
        typeAndLeave(e, "DBE_contactEmail", email);
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(2);
    m_messages->answer(QMessageBox::StandardButton(answer));
    click(e, "BB_save");
    QCOMPARE(m_messages->texts(), messages);
    // The save is pressed from page 2. A refusal turns to the page with the field in question, 0
    // for the directory and 1 for the address, while a successful save leaves the page alone.
    QCOMPARE(child<QTabWidget>(e, "PC_editPerson")->currentIndex(), saved ? 2 : page);
    QCOMPARE(customers(), saved);
    // New titles and departments join their lists once a directory is chosen, even when a later
    // check stops the save.
    const QStringList none;
    QCOMPARE(PickList::read(PickList::path(PickList::Kind::CustomPosition)), directory ? QStringList{"销售总监"} : none);
    QCOMPARE(PickList::read(PickList::path(PickList::Kind::CustomPart)), directory ? QStringList{"客服部"} : none);
    QCOMPARE(e->state(), saved ? QStringLiteral("EDIT") : QStringLiteral("ADD"));
}

void TestEditPerson::birthdayReminderFollowsTheRecord()
{
    // The clock is set one day before the birthday, so the next one still falls in the old year.
    Clock::setFixed(at("2024-12-30 09:00:00"));
    const qint64 id = addFull({{"nodeId", 1}, {"CustomName", "张三"}});
    TFEditPerson* e = shown(editExisting(id));
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(1);
    child<OptionalDateEdit>(e, "cxDBDE_birth")->setDateOrEmpty(QDate(1990, 12, 31));
    choose(e, "cbbBirhAlarm", "公历提醒");
    child<QSpinBox>(e, "cxDBSE_preDay")->setValue(3);
    click(e, "BB_save");
    QCOMPARE(m_messages->texts(), QStringList{kSaved});
    QCOMPARE(column(id, "CustomBirth").toString(), QStringLiteral("1990-12-31 00:00:00"));
    QCOMPARE(column(id, "userDefField5").toString(), QStringLiteral("公历提醒"));
    QCOMPARE(column(id, "userDefField4").toString(), QStringLiteral("3"));
    // A birthday reminder is found by UserField0 being 2 and the customer's id in UserField1, held
    // as text. The same condition serves to count the reminders and to read them.
    const QString where = QStringLiteral("from Events where UserField0 = '2' and UserField1 = '%1'").arg(id);
    QCOMPARE(scalar("select count(*) " + where).toInt(), 1);
    QCOMPARE(scalar("select StartTime " + where).toString(), QStringLiteral("2024-12-31 00:01:00"));
    QCOMPARE(scalar("select EndTime " + where).toString(), QStringLiteral("2024-12-31 00:30:00"));
    QCOMPARE(scalar("select Description " + where).toString(), QStringLiteral("张三:生日快乐[公历1990-12-31]"));
    // The lead time entered in the editor is copied to the event.
    QCOMPARE(scalar("select AlarmAdvance " + where).toInt(), 3);
    QCOMPARE(scalar("select AlarmAdvanceType " + where).toInt(), 2);

    // Only the name changed: the reminder stays as it was.
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(0);
    typeAndLeave(e, "DBE_name", "张三丰");
    click(e, "BB_save");
    QCOMPARE(scalar("select Description " + where).toString(), QStringLiteral("张三:生日快乐[公历1990-12-31]"));

    // Two days later in the new year, the lead time changed: next December.
    Clock::setFixed(at("2025-01-02 09:00:00"));
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(1);
    child<QSpinBox>(e, "cxDBSE_preDay")->setValue(5);
    click(e, "BB_save");
    // On 2 January 2025 the birthday of 31 December 2024 has passed, so the rewritten reminder
    // moves on to the end of 2025.
    QCOMPARE(scalar("select StartTime " + where).toString(), QStringLiteral("2025-12-31 00:01:00"));
    // The rewrite also picks up the name changed earlier, which the reminder had not followed
    // until now.
    QCOMPARE(scalar("select Description " + where).toString(), QStringLiteral("张三丰:生日快乐[公历1990-12-31]"));

    // 不提醒 removes it.
    choose(e, "cbbBirhAlarm", "不提醒");
    click(e, "BB_save");
    // The event is deleted, not just silenced, so the planner shows no trace of it.
    QCOMPARE(scalar("select count(*) " + where).toInt(), 0);
    QCOMPARE(m_messages->texts().last(), kSaved);
}

void TestEditPerson::lunarBirthdayReminder()
{
    Clock::setFixed(at("2025-01-10 09:00:00"));
    const qint64 id = addFull({{"nodeId", 1}, {"CustomName", "李四"}});
    TFEditPerson* e = shown(editExisting(id));
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(1);
    // 5 February 2000 was the first day of the lunar year. The same lunar day falls on 29 January
    // in 2025, still ahead of the clock set above, so the reminder is for this year.
    child<OptionalDateEdit>(e, "cxDBDE_birth")->setDateOrEmpty(QDate(2000, 2, 5));
    choose(e, "cbbBirhAlarm", "农历提醒");
    click(e, "BB_save");
    const QString where = QStringLiteral("from Events where UserField0 = '2' and UserField1 = '%1'").arg(id);
    QCOMPARE(scalar("select StartTime " + where).toString(), QStringLiteral("2025-01-29 00:01:00"));
    // The event keeps the lunar date, year, month and day, next to the start time worked out from
    // it.
    QCOMPARE(scalar("select UserField4 " + where).toString(), QStringLiteral("2000-1-1"));
    QCOMPARE(scalar("select Description " + where).toString(), QStringLiteral("李四：生日快乐[农历二零零零年正月初一(属龙)]"));
    QCOMPARE(scalar("select RepeatCode " + where).toInt(), 6);
}

void TestEditPerson::plannerFailureKeepsTheRow()
{
    // The trigger makes each insert into the planner's table fail with a known text. The
    // customer's own row is not touched by it, which separates the two steps of the save.
    QVERIFY(exec("create trigger refuse before insert on Events begin select raise(abort, 'planner refuses'); end"));
    TFEditPerson* e = shown(editNew());
    typeAndLeave(e, "DBE_name", "王五");
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(1);
    child<OptionalDateEdit>(e, "cxDBDE_birth")->setDateOrEmpty(QDate(1990, 6, 1));
    choose(e, "cbbBirhAlarm", "公历提醒");
    click(e, "btnSaveClose");
    const QStringList shown = m_messages->texts();
    QCOMPARE(shown.size(), 1);
    // Only the start is compared exactly, since the rest comes from the database. The next check
    // finds the trigger's text in it.
    QVERIFY2(shown.first().startsWith(QStringLiteral("提醒保存出错：")), qPrintable(shown.first()));
    QVERIFY(shown.first().contains(QStringLiteral("planner refuses")));
    // The row is saved and the window says so by its result; it stays open to try the reminder again.
    QVERIFY(e->isVisible());
    QCOMPARE(customers(), 1);
    const qint64 id = scalar("select CustomId from S_CustomInfo").toLongLong();
    QCOMPARE(e->currentCustomId(), id);
    QCOMPARE(e->result(), 1);
    QCOMPARE(e->state(), QStringLiteral("EDIT"));

    QVERIFY(exec("drop trigger refuse"));
    click(e, "BB_save");
    // The customer row has not changed since it was saved, so the message says there was nothing
    // to save. The reminder is still pending from the failed attempt and is written all the same.
    QCOMPARE(m_messages->texts(), QStringList{kNothingToSave});
    QCOMPARE(customers(), 1);
    QCOMPARE(scalar(QStringLiteral("select StartTime from Events where UserField0 = '2' and UserField1 = '%1'").arg(id))
                 .toString(),
             QStringLiteral("2025-06-01 00:01:00"));
}

void TestEditPerson::sideStepFailureSavesNothing()
{
    // A call row with customer -1 belongs to nobody yet. It and the message below carry the number
    // typed later, so the save has both to hand over.
    QVERIFY(exec("insert into S_TelRecord (CustomId, userDefField5) values (-1, '13900002222')"));
    QVERIFY(exec("insert into Receive_sms (MobileNo, sms_content) values ('13900002222', '你好')"));
    // The trigger fails the handing over of the call row, which belongs to the same transaction as
    // the customer's own row.
    QVERIFY(exec("create trigger refuse before update on S_TelRecord begin select raise(abort, 'call log refuses'); end"));
    TFEditPerson* e = shown(editNew());
    typeAndLeave(e, "DBE_name", "赵六");
    typeAndLeave(e, "DBE_mobilenum", "13900002222");
    // This flag is what makes the save look for calls and messages with the number. Leaving the
    // field after typing has set it.
    QVERIFY(e->mobileChanged());
    click(e, "BB_save");
    const QStringList shown = m_messages->texts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("无法保存人员信息。\n\r\n\r")), qPrintable(shown.first()));
    QVERIFY(shown.first().contains(QStringLiteral("call log refuses")));
    QCOMPARE(customers(), 0);
    // Neither side step may leave a trace, whichever of them runs first.
    QVERIFY(scalar("select CustomName from Receive_sms").isNull());
    // The editor has to go back to a new record without an id. If it kept the id of the undone
    // insert, the next save would update a row that does not exist.
    QCOMPARE(e->state(), QStringLiteral("ADD"));
    QCOMPARE(e->currentCustomId(), -1);
    QCOMPARE(e->result(), 2);
    QCOMPARE(child<QLineEdit>(e, "DBE_name")->text(), QStringLiteral("赵六"));

    QVERIFY(exec("drop trigger refuse"));
    // The typed values and the flag have survived the failure, so pressing the button again is
    // enough to save the customer and hand the rows over.
    click(e, "BB_save");
    QCOMPARE(m_messages->texts(), QStringList{kSaved});
    QCOMPARE(customers(), 1);
    const qint64 id = e->currentCustomId();
    QCOMPARE(scalar("select CustomId from S_TelRecord").toLongLong(), id);
    QCOMPARE(scalar("select CustomName from Receive_sms").toString(), QStringLiteral("赵六"));
}

void TestEditPerson::callRowsAndMessagesHandedOver()
{
    const qint64 other = addFull({{"nodeId", 1}, {"CustomName", "旧客户"}, {"mobileNo", "13800138000"}});
    // Four calls from nobody yet, against the telephone 010-10086123: a shorter number, the number
    // without its area code, the number with it, and one with a different last digit. The second
    // and third are to be taken over.
    for (const char* tel : {"10086", "10086123", "01010086123", "010-10086124"})
        QVERIFY(exec("insert into S_TelRecord (CustomId, userDefField4) values (-1, ?)", {QString::fromLatin1(tel)}));
    // The same number, but already filed under another customer, who has to keep it.
    QVERIFY(exec("insert into S_TelRecord (CustomId, userDefField4) values (?, '10086123')", {other}));
    QVERIFY(exec("insert into S_TelRecord (CustomId, userDefField5) values (-1, '13800138000')"));
    QVERIFY(exec("insert into Receive_sms (MobileNo, sms_content) values ('13800138000', '在吗')"));
    QVERIFY(exec("insert into Receive_sms (MobileNo, sms_content) values ('13800138001', '别人')"));

    // As the call log opens it for an unknown caller: fields written before showing, flags set.
    TFEditPerson* e = editNew();
    // These values go straight into the record, so none of the checks made on leaving a field run
    // for them.
    e->ADOQry()->setValue("CustomName", "来电客户");
    e->ADOQry()->setValue("CustomCompany", "移动公司");
    e->ADOQry()->setValue("ContactTel", "010-10086123");
    e->ADOQry()->setValue("userDefField3", "010");
    e->ADOQry()->setValue("mobileNo", "13800138000");
    // Since no field was left, the flags have to be set by hand. Without them the save would not
    // look for the calls and messages.
    e->setTelChanged();
    e->setMobileChanged();
    shown(e);
    click(e, "BB_save");
    // Written before the window showed: no carrier, no duplicate list, no question.
    QCOMPARE(m_messages->texts(), QStringList{kSaved});
    const qint64 id = e->currentCustomId();
    QVERIFY(column(id, "MobileType").isNull());

    const auto ownerOf = [](const char* field, const char* number) {
        // group_concat joins the owners of all calls with the number, so one comparison also shows
        // rows that should have stayed where they were.
        return scalar(QStringLiteral("select group_concat(CustomId) from S_TelRecord where %1 = ?").arg(QLatin1String(field)),
                      {QString::fromLatin1(number)})
            .toString();
    };
    // This number is contained in the customer's own, but being a part of it is not enough to be
    // taken over.
    QCOMPARE(ownerOf("userDefField4", "10086"), QStringLiteral("-1"));
    QCOMPARE(ownerOf("userDefField4", "01010086123"), QString::number(id));
    QCOMPARE(ownerOf("userDefField4", "010-10086124"), QStringLiteral("-1"));
    // Two calls share this number. The one without an owner goes to the new customer, the other
    // stays with the old one.
    QCOMPARE(ownerOf("userDefField4", "10086123"), QStringLiteral("%1,%2").arg(id).arg(other));
    QCOMPARE(ownerOf("userDefField5", "13800138000"), QString::number(id));
    // The message takes a copy of the name, the company and the name of the directory, not just a
    // link to the customer.
    QCOMPARE(scalar("select CustomName || '/' || CustomCompany || '/' || nodeName from Receive_sms where MobileNo = '13800138000'")
                 .toString(),
             QStringLiteral("来电客户/移动公司/客户"));
    QVERIFY(scalar("select CustomName from Receive_sms where MobileNo = '13800138001'").isNull());
    // The save clears both flags, so the next one does not hand the rows over again unless a
    // number changes.
    QVERIFY(!e->telChanged());
    QVERIFY(!e->mobileChanged());
}

void TestEditPerson::rightToChange()
{
    const qint64 id = addFull({{"nodeId", 1}, {"CustomName", "张三"}});
    // A 1 in L2 takes the right to change customers away. The user logs in again because the
    // rights in use are those from the last login.
    QVERIFY(exec("update S_User set L2 = 1"));
    m_folder->logIn();
    TFEditPerson* e = shown(editExisting(id));
    QVERIFY(!child<QPushButton>(e, "BB_save")->isEnabled());
    QVERIFY(!child<QPushButton>(e, "btnSaveClose")->isEnabled());
    typeAndLeave(e, "DBE_name", "李四");
    QCOMPARE(child<QLineEdit>(e, "DBE_name")->text(), QStringLiteral("李四"));
    // The save itself refuses as well, so the right does not depend on the buttons being disabled.
    QVERIFY(!e->saveCustomer());
    m_messages->texts();
    click(e, "bb_exit");
    // The name in the edit differs from the stored one, yet no question is asked: a user who may
    // not save has nothing to decide.
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!e->isVisible());
    QCOMPARE(e->result(), 2);
    QCOMPARE(column(id, "CustomName").toString(), QStringLiteral("张三"));
}

void TestEditPerson::rightToSeeNumbers()
{
    const qint64 id = addFull({{"nodeId", 1}, {"ContactTel", "010-62345678"}, {"mobileNo", "13800138000"}});
    // An editor opened before the right is taken away serves as the comparison, with readable
    // numbers and the dial button enabled.
    TFEditPerson* plain = shown(editExisting(id));
    QCOMPARE(child<QLineEdit>(plain, "DBE_tel")->echoMode(), QLineEdit::Normal);
    QVERIFY(child<QPushButton>(plain, "btnDialUp")->isEnabled());

    QVERIFY(exec("update S_User set L14 = 1"));
    m_folder->logIn();
    TFEditPerson* e = shown(editExisting(id));
    // The telephone and the mobile number are masked as in a password field, which hides what they
    // hold but lets the user type a new one.
    for (const char* name : {"DBE_tel", "DBE_mobilenum"})
        QCOMPARE(child<QLineEdit>(e, name)->echoMode(), QLineEdit::Password);
    QVERIFY(!child<QPushButton>(e, "btnDialUp")->isEnabled());
    // Still editable: a typed number is saved.
    typeAndLeave(e, "DBE_mobilenum", "13900001111");
    m_messages->texts();
    click(e, "BB_save");
    QCOMPARE(column(id, "mobileNo").toString(), QStringLiteral("13900001111"));
    // The duplicate list keeps the numbers out of sight as well.
    TFRepeatList list;
    // The six digits are contained in the number just saved, so the list holds exactly this
    // customer.
    QVERIFY(list.setSql(CustomerStore::duplicates(CustomerStore::Duplicate::Mobile, "139000")));
    QCOMPARE(list.grid()->model()->rowCount(), 1);
    for (int c = 0; c < list.grid()->model()->columnCount(); ++c) {
        const QString title = TFRepeatList::columnTitle(c);
        // Comparing both ways checks each column: the two with numbers have to be hidden and the
        // others have to stay visible.
        QCOMPARE(list.grid()->isColumnHidden(c), title == QStringLiteral("手机号码") || title == QStringLiteral("联系电话"));
    }
}

void TestEditPerson::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("stored");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << true << "张三";
    QTest::newRow("yes") << int(QMessageBox::Yes) << false << "张三丰";
    QTest::newRow("no") << int(QMessageBox::No) << false << "张三";
}

void TestEditPerson::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(QString, stored);
    const qint64 id = addFull({{"nodeId", 1}, {"CustomName", "张三"}});
    TFEditPerson* e = shown(editExisting(id));
    // Closing what was only looked at asks nothing.
    click(e, "bb_exit");
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!e->isVisible());

    // A second editor is opened on the same row for the case with a change, since the first one is
    // closed by now.
    e = shown(editExisting(id));
    typeInto(e, "DBE_name", "张三丰");   // still in the edit when the window closes
    m_messages->answer(QMessageBox::StandardButton(answer));
    // The typed name has not been committed by leaving the field, so the editor has to take it in
    // before it can know that there is something to ask about.
    QTest::keyClick(e, Qt::Key_Escape);
    const QStringList shown = m_messages->texts();
    // Only the first message is compared, because the answer Yes goes on to save and can add a
    // message of its own.
    QCOMPARE(shown.value(0), QStringLiteral("客户资料已经被修改，是否保存？"));
    QCOMPARE(e->isVisible(), open);
    QCOMPARE(column(id, "CustomName").toString(), stored);
    // After Cancel and after No nothing has been saved and the result is 2; after Yes it is 1.
    QCOMPARE(e->result(), answer == QMessageBox::Yes ? 1 : 2);
}

void TestEditPerson::lowerPageRemembered()
{
    TFEditPerson* e = shown(editNew());
    auto* pages = child<QTabWidget>(e, "pgcOther");
    QCOMPARE(pages->count(), 4);
    QCOMPARE(pages->currentIndex(), 0);
    pages->setCurrentIndex(2);
    click(e, "bb_exit");
    // The page is stored when the editor closes, even though no customer was saved, and it is read
    // again by the next editor that is made.
    QCOMPARE(scalar("select faceNum from S_ComSetup").toInt(), 2);
    TFEditPerson* next = editNew();
    QCOMPARE(child<QTabWidget>(next, "pgcOther")->currentIndex(), 2);
}

void TestEditPerson::twoEditorsKeepTheirCustomer()
{
    const qint64 first = addFull({{"nodeId", 1}, {"CustomName", "甲"}});
    const qint64 second = addFull({{"nodeId", 1}, {"CustomName", "乙"}});
    TFEditPerson* a = shown(editExisting(first));
    typeAndLeave(a, "DBE_address", "甲的地址");
    TFEditPerson* b = shown(editExisting(second));
    typeAndLeave(b, "DBE_address", "乙的地址");
    // The saves run in the opposite order to the opening. If the editors shared the current
    // record, the address of one would end up in the row of the other.
    click(b, "BB_save");
    click(a, "BB_save");
    QCOMPARE(column(first, "CompanyAddress").toString(), QStringLiteral("甲的地址"));
    QCOMPARE(column(second, "CompanyAddress").toString(), QStringLiteral("乙的地址"));
    QCOMPARE(a->currentCustomId(), first);
    QCOMPARE(b->currentCustomId(), second);
    QCOMPARE(a->customerName(), QStringLiteral("甲"));
}

void TestEditPerson::birthAlarmDefault()
{
    const qint64 id = addFull({{"nodeId", 1}, {"CustomName", "张三"}, {"BirthAlarm", 1}});
    TFEditPerson* e = shown(editExisting(id));
    // userDefField5 is empty in this row, so the box shows the choice that BirthAlarm stands for.
    QCOMPARE(child<QComboBox>(e, "cbbBirhAlarm")->currentText(), QStringLiteral("公历提醒"));
    click(e, "bb_exit");
    QVERIFY(m_messages->texts().isEmpty());
    // Showing that choice is not a change: closing asks nothing and the field stays null.
    QVERIFY(column(id, "userDefField5").isNull());
}

// A row written by an import or an older version, opened and left alone, is not changed by how
// the controls show it: no question at closing, nothing written by 保存.
void TestEditPerson::storedFormsAreNoChange()
{
    // Each of these values differs from what its control would write back: a date without a time,
    // a date with a time of day, line breaks of two characters, a letter where a number is
    // expected, and a type that is not in the list.
    const qint64 id = addFull({{"nodeId", 1}, {"CustomBirth", "1990-12-31"}, {"curDate", "2024-05-10 14:22:01"},
                               {"customMemo", "第一行\r\n第二行"}, {"userDefField4", "x"}, {"customType", "已删除的类型"}});
    TFEditPerson* e = shown(editExisting(id));
    QCOMPARE(child<OptionalDateEdit>(e, "cxDBDE_birth")->dateOrNull(), QDate(1990, 12, 31));
    click(e, "BB_save");
    QCOMPARE(m_messages->texts(), QStringList{kNothingToSave});
    click(e, "bb_exit");
    QVERIFY(m_messages->texts().isEmpty());
    // The row is compared character by character. A save that wrote back what the controls show
    // would give the date a time or drop a character from each line break.
    QCOMPARE(column(id, "CustomBirth").toString(), QStringLiteral("1990-12-31"));
    QCOMPARE(column(id, "curDate").toString(), QStringLiteral("2024-05-10 14:22:01"));
    QCOMPARE(column(id, "customMemo").toString(), QStringLiteral("第一行\r\n第二行"));
    QCOMPARE(column(id, "userDefField4").toString(), QStringLiteral("x"));
    QCOMPARE(column(id, "customType").toString(), QStringLiteral("已删除的类型"));
}

void TestEditPerson::tellsItsListAndCounters()
{
    // The shell is not handed to anyone: existing is enough for the editor to find it. It
    // therefore has to be there before newCustomer asks it for the user's name.
    ownertest::Shell shell;
    ownertest::TFSearchPerson search;
    auto* e = new TFEditPerson(&search);
    m_editors << e;
    e->newCustomer(1, "客户");
    QCOMPARE(e->ADOQry()->text("CustomWork"), QStringLiteral("业务员小王"));
    shown(e);
    auto* box = child<DirectoryDropDown>(e, "E_className");
    box->showPopup();
    // The directory is changed by a click in the drop-down tree, as a user would do it. That
    // choice is what the owner hears about as a node change after the save.
    QTest::mouseClick(box->treeView()->viewport(), Qt::LeftButton, {},
                      box->treeView()->visualItemRect(box->treeView()->itemOf(2)).center());
    // Choosing a directory does not yet count as a change of the customers; the flag is set by the
    // save.
    QVERIFY(!DM_ADOConn->customChanged());
    click(e, "BB_save");
    QCOMPARE(search.ids, QList<qint64>{e->currentCustomId()});
    QCOMPARE(search.nodeChanges, 1);
    QCOMPARE(shell.calls, (QStringList{"statCustom", "StatTotal", "setIsNeedSave(true)"}));
    QVERIFY(DM_ADOConn->customChanged());
    // Saved again without a directory change: the list hears of the id only.
    typeAndLeave(e, "DBE_name", "钱七");
    click(e, "BB_save");
    QCOMPARE(search.ids.size(), 2);
    QCOMPARE(search.nodeChanges, 1);
    // The editor is deleted while its owner and the shell still exist. Its entry in m_editors
    // turns null by this, so cleanup passes it over.
    delete e;
}

// ---------------------------------------------------------------------------------------------
// Help while typing

void TestEditPerson::mobileNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<int>("answer");       // to the eleven-digit question, when it is asked
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("flag");
    const QString asked = QStringLiteral("手机号码通常为11位数字，是否需要再检查一下？");
    // The 0 means that no answer is queued: this number has eleven digits, so the question about
    // the length does not come up.
    QTest::newRow("138, a duplicate") << "13800138000" << "移动" << 0 << QStringList{"该记录已经存在。"} << true;
    // The prefix is skipped when the carrier is looked up, but it counts for the length: +86 and
    // eleven digits make fourteen characters, so the question is asked. Yes means the user wants
    // to look again, and the number is not yet taken as changed.
    QTest::newRow("+86 133, checked again") << "+8613312345678" << "电信" << int(QMessageBox::Yes) << QStringList{asked}
                                            << false;
    QTest::newRow("+86 133, kept") << "+8613312345678" << "电信" << int(QMessageBox::No) << QStringList{asked} << true;
    QTest::newRow("86 130") << "8613012345678" << "联通" << int(QMessageBox::No) << QStringList{asked} << true;
}

void TestEditPerson::mobileNumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, carrier);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, flag);
    // The stored field holds two numbers. The typed one is found inside it, so the search does not
    // compare whole fields.
    addFull({{"nodeId", 1}, {"CustomName", "老客户"}, {"mobileNo", "13800138000 13900000000"}});
    TFEditPerson* e = shown(editNew());
    if (answer)
        m_messages->answer(QMessageBox::StandardButton(answer));
    // The duplicate list is modal and opens while the field is being left, so the watch has to be
    // in place before typing.
    ModalWatch lists;
    typeAndLeave(e, "DBE_mobilenum", typed);
    QCOMPARE(m_messages->texts(), messages);
    QCOMPARE(e->ADOQry()->text("MobileType"), carrier);
    QCOMPARE(e->mobileChanged(), flag);
    QCOMPARE(lists.titles, messages.contains("该记录已经存在。") ? QStringList{"重复客户列表"} : QStringList{});
    // Having asked to check the number, the user is taken back to its field.
    if (answer == QMessageBox::Yes)
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(e, "DBE_mobilenum"));
}

void TestEditPerson::sameCarrierAsksNothing()
{
    const qint64 id = addFull({{"nodeId", 1}, {"mobileNo", "13800138000"}, {"MobileType", "移动"}});
    TFEditPerson* e = shown(editExisting(id));
    typeAndLeave(e, "DBE_mobilenum", "1390000");   // another 移动 prefix, not eleven digits
    // The question about the length goes with a change of carrier. The carrier is the same here,
    // so seven digits pass without a question, and the number is not flagged as changed.
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!e->mobileChanged());
}

void TestEditPerson::duplicates_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("listed");
    // The search for numbers starts at six characters, and the part may lie anywhere in the stored
    // number. The next row is one digit short of that.
    QTest::newRow("mobile, six digits inside") << "DBE_mobilenum" << "139000" << true;
    QTest::newRow("mobile, five digits") << "DBE_mobilenum" << "13900" << false;
    QTest::newRow("telephone inside") << "DBE_tel" << "625555" << true;
    QTest::newRow("telephone, five digits") << "DBE_tel" << "62555" << false;
    QTest::newRow("name") << "DBE_name" << "张三" << true;
    QTest::newRow("name, other case of letters") << "DBE_name" << "amy" << true;
    // A surname with a form of address fits too many people to mean the same customer, so it is
    // not looked up, although a row with exactly this name exists.
    QTest::newRow("surname and 先生") << "DBE_name" << "王先生" << false;
    QTest::newRow("e-mail") << "DBE_contactEmail" << "zs@example.com" << true;
    // E-mail addresses are compared as a whole, unlike numbers, where a part is enough.
    QTest::newRow("e-mail, part of one") << "DBE_contactEmail" << "zs@example" << false;
    // Six signs are long enough for the search to start. Taken as LIKE wildcards they would match
    // every telephone, so they have to be treated as plain characters.
    QTest::newRow("wildcards are characters") << "DBE_tel" << "%%%%%%" << false;
}

void TestEditPerson::duplicates()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, listed);
    addFull({{"nodeId", 1}, {"CustomName", "张三"}, {"mobileNo", "13900001234"}, {"ContactTel", "010-62555512"},
             {"ContactEmail", "zs@example.com"}, {"CustomCompany", "三一重工"}});
    addFull({{"nodeId", 1}, {"CustomName", "Amy"}});
    addFull({{"nodeId", 1}, {"CustomName", "王先生"}});
    TFEditPerson* e = shown(editNew());
    // The e-mail field lies on a different page from the others, and it can only take the focus
    // when its page is in front.
    child<QTabWidget>(e, "PC_editPerson")->setCurrentWidget(child<QWidget>(e, field == "DBE_contactEmail" ? "TS_Other" : "TS_Base"));
    QStringList names;
    ModalWatch lists([&names](QDialog* d) {
        auto* grid = d->findChild<QTableView*>("DBGE_list");
        for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
            names << grid->model()->index(r, 2).data().toString();
    });
    // A short mobile number also raises the question about eleven digits. No keeps the number and
    // lets the search go on.
    m_messages->answer(QMessageBox::No);
    typeAndLeave(e, field.toLatin1().constData(), typed);
    // The message is looked for among the others and not compared as the only one, because the
    // question about the length may stand before it.
    QCOMPARE(m_messages->texts().contains(QStringLiteral("该记录已经存在。")), listed);
    QCOMPARE(names, listed ? QStringList{field == "DBE_name" && typed == "amy" ? "Amy" : "张三"} : QStringList{});

    // A saved customer is no longer looked for.
    if (listed) {
        // The database is fresh for each row of the table, so the first customer added above has
        // the id 1.
        TFEditPerson* saved = shown(editExisting(1));
        typeAndLeave(saved, field.toLatin1().constData(), typed);
        QVERIFY(!m_messages->texts().contains(QStringLiteral("该记录已经存在。")));
    }
}

void TestEditPerson::identityCard()
{
    TFEditPerson* e = shown(editNew());
    auto* pages = child<QTabWidget>(e, "PC_editPerson");
    pages->setCurrentIndex(1);
    // In a number of 18 characters the birthday stands in full after the first six, here 19491231.
    // The record had no birthday yet, so it is filled in without a message.
    typeAndLeave(e, "DBE_personId", "11010519491231002X");
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(e->ADOQry()->date("CustomBirth"), QDate(1949, 12, 31));

    child<OptionalDateEdit>(e, "cxDBDE_birth")->setDateOrEmpty(QDate(1950, 1, 1));
    // In a number of 15 digits the birthday has a year of two digits: 900307 is read as 7 March
    // 1990. It differs from the date entered by hand, which the editor mentions and then replaces.
    typeAndLeave(e, "DBE_personId", "110105900307001");
    QCOMPARE(m_messages->texts(), QStringList{"根据身份证号码自动计算的生日是：1990-3-7\n您已经录入的生日是：1950-1-1\n系统将以身份证生日为准。"});
    QCOMPARE(e->ADOQry()->date("CustomBirth"), QDate(1990, 3, 7));

    m_messages->answer(QMessageBox::No);
    // This number has 16 digits. No declines to check it again, but it is still refused as wrong,
    // and the birthday from the number before stays.
    typeAndLeave(e, "DBE_personId", "1101051990030700");
    QCOMPARE(m_messages->texts(),
             (QStringList{"身份证号码必须是15位或者18位数字，是否需要再检查一下？", "身份证号码输入有误！"}));
    QCOMPARE(e->ADOQry()->date("CustomBirth"), QDate(1990, 3, 7));
}

void TestEditPerson::lunarBirthdayBoxes()
{
    TFEditPerson* e = shown(editNew());
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(1);
    child<OptionalDateEdit>(e, "cxDBDE_birth")->setDateOrEmpty(QDate(2000, 2, 5));
    // The three boxes are read afresh at each call, so the same lambda shows them before and after
    // a change.
    const auto lunar = [e] {
        return QStringList{child<QComboBox>(e, "cbbHzYear")->currentText(), child<QComboBox>(e, "cbbHzMonth")->currentText(),
                           child<QComboBox>(e, "cbbHZDay")->currentText()};
    };
    QCOMPARE(lunar(), (QStringList{"2000", "1", "1"}));
    // The boxes work in the other direction too: a changed part gives a new lunar date, and the
    // solar birthday is worked out from it. The first day of the lunar year 2025 is 29 January.
    choose(e, "cbbHzYear", "2025");
    QCOMPARE(e->ADOQry()->date("CustomBirth"), QDate(2025, 1, 29));
    choose(e, "cbbHzMonth", "2");
    QCOMPARE(e->ADOQry()->date("CustomBirth"), QDate(2025, 2, 28));
    // The second month of 2025 has 29 days.
    choose(e, "cbbHZDay", "30");
    QCOMPARE(m_messages->texts(), QStringList{"该日期不是个合法的农历日期："});
    // The refused day leaves the birthday as it was, at the first day of the second month.
    QCOMPARE(e->ADOQry()->date("CustomBirth"), QDate(2025, 2, 28));
    choose(e, "cbbHZDay", "29");
    // Day 29 is 28 days after the first of the month, which takes 28 February to 28 March.
    QCOMPARE(e->ADOQry()->date("CustomBirth"), QDate(2025, 3, 28));
    QCOMPARE(child<OptionalDateEdit>(e, "cxDBDE_birth")->dateOrNull(), QDate(2025, 3, 28));
    QCOMPARE(lunar(), (QStringList{"2025", "2", "29"}));

    // A row opened later shows its own lunar birthday, and none when it has no birthday.
    const qint64 id = addFull({{"nodeId", 1}, {"CustomBirth", "2024-09-17 00:00:00"}});
    TFEditPerson* other = editExisting(id);
    QCOMPARE(child<QComboBox>(other, "cbbHzMonth")->currentText(), QStringLiteral("8"));
    QCOMPARE(child<QComboBox>(other, "cbbHZDay")->currentText(), QStringLiteral("15"));
    // The same editor is used again for a new customer, so the boxes have to be emptied and must
    // not keep the lunar birthday of the row before.
    other->newCustomer(1, "客户");
    QCOMPARE(child<QComboBox>(other, "cbbHzYear")->currentIndex(), -1);
}

void TestEditPerson::cityAndAreaCodeQuestions()
{
    TFEditPerson* e = shown(editNew());
    typeAndLeave(e, "DBE_PostCOde", "100101");
    typeAndLeave(e, "cxDBTE_City", "北京市");
    // Empty fields take the table's values; the typed post code is asked about (answered Yes: taken).
    QCOMPARE(m_messages->texts(), QStringList{"北京的邮政编码从系统中读取的是：100000\n\r您填写的是：100101\n\r使用系统读取的吗？"});
    QCOMPARE(e->ADOQry()->text("userDefField3"), QStringLiteral("010"));
    QCOMPARE(e->ADOQry()->text("CustomProvince"), QStringLiteral("北京市"));
    QCOMPARE(e->ADOQry()->text("postCode"), QStringLiteral("100000"));
    QCOMPARE(e->ADOQry()->text("CustomCity"), QStringLiteral("北京市"));

    // Three answers are queued and used up in the order of the questions: the city is kept, the
    // province is taken from the table and the post code is kept.
    m_messages->answer(QMessageBox::No);
    m_messages->answer(QMessageBox::Yes);
    m_messages->answer(QMessageBox::No);
    typeAndLeave(e, "cxDBTE_TelCode", "0571");
    QCOMPARE(m_messages->texts(), (QStringList{"区号0571所属的城市从系统中读取的是：杭州\n\r您填写的是：北京市\n\r使用系统读取的吗？",
                                               "区号0571所属的省份从系统中读取的是：浙江省\n\r您填写的是：北京市\n\r使用系统读取的吗？",
                                               "区号0571所属的城市邮政编码从系统中读取的是：310000\n\r您填写的是：100000\n\r使用系统读取的吗？"}));
    QCOMPARE(e->ADOQry()->text("CustomCity"), QStringLiteral("北京市"));
    // Each question stands for its own field, so the record can end up with a province from the
    // table next to a city the user kept.
    QCOMPARE(e->ADOQry()->text("CustomProvince"), QStringLiteral("浙江省"));
    QCOMPARE(e->ADOQry()->text("postCode"), QStringLiteral("100000"));

    // A code the table lacks changes nothing; a missing table is said and changes nothing.
    typeAndLeave(e, "cxDBTE_TelCode", "0001");
    QCOMPARE(m_messages->texts(), QStringList{});
    // The table is removed while the editor is open. The message that follows shows that it is
    // read when it is needed and not held from the start.
    QVERIFY(QFile::remove(m_folder->file("city.xml")));
    typeAndLeave(e, "cxDBTE_City", "上海");
    QCOMPARE(m_messages->texts().size(), 1);
    // The area code is still the one typed before, so the failed lookup for the city has written
    // nothing.
    QCOMPARE(e->ADOQry()->text("userDefField3"), QStringLiteral("0001"));
}

void TestEditPerson::mobileLocation()
{
    TFEditPerson* e = shown(editNew());
    // The first seven digits are those of the row written in init. The empty fields are filled
    // from it without a question.
    typeAndLeave(e, "DBE_mobilenum", "13912345678");
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(e->ADOQry()->text("userDefField3"), QStringLiteral("0519"));
    QCOMPARE(e->ADOQry()->text("CustomCity"), QStringLiteral("常州"));
    QCOMPARE(e->ADOQry()->text("CustomProvince"), QStringLiteral("江苏省"));
    QCOMPARE(e->ADOQry()->text("postCode"), QStringLiteral("213000"));
    QCOMPARE(e->ADOQry()->text("MobileType"), QStringLiteral("移动"));

    // An area code already there stays.
    TFEditPerson* other = shown(editNew());
    // The area code is entered first and brings its own city with it. The mobile number typed
    // afterwards belongs to another city and must not replace either.
    typeAndLeave(other, "cxDBTE_TelCode", "0571");
    m_messages->texts();
    typeAndLeave(other, "DBE_mobilenum", "13912345678");
    QCOMPARE(other->ADOQry()->text("userDefField3"), QStringLiteral("0571"));
    QCOMPARE(other->ADOQry()->text("CustomCity"), QStringLiteral("杭州"));
}

void TestEditPerson::defaultArea()
{
    QVERIFY(DefaultAreaFile::write(m_folder->file("DefaultArea.xml"),
                                   {"苏州", "江苏省", "0512", "215000", "观前街1号", "姑苏区"}));
    const qint64 id = addFull({{"nodeId", 1}, {"CustomCity", "上海"}, {"CompanyAddress", "南京路2号"}});
    TFEditPerson* e = shown(editExisting(id));
    // A double-click on the label replaces the city already entered, without asking.
    QTest::mouseDClick(child<QLabel>(e, "lblCity"), Qt::LeftButton);
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(e->ADOQry()->text("CustomCity"), QStringLiteral("苏州"));
    QCOMPARE(e->ADOQry()->text("CustomProvince"), QStringLiteral("江苏省"));
    QCOMPARE(e->ADOQry()->text("userDefField3"), QStringLiteral("0512"));
    QCOMPARE(e->ADOQry()->text("postCode"), QStringLiteral("215000"));
    QCOMPARE(e->ADOQry()->text("CUSTOMREGION"), QStringLiteral("姑苏区"));
    // The address is treated differently from the city: one that is already there is kept. The new
    // customer below has none and receives the default.
    QCOMPARE(e->ADOQry()->text("CompanyAddress"), QStringLiteral("南京路2号"));

    TFEditPerson* fresh = shown(editNew());
    fresh->findChild<QAction*>("N_fillDefaultArea")->trigger();
    QCOMPARE(fresh->ADOQry()->text("CompanyAddress"), QStringLiteral("观前街1号"));
}

void TestEditPerson::similarCompanies()
{
    for (const char* company : {"华为", "深圳华为技术", "中兴通讯", "华为终端", "华为技术"})
        addFull({{"nodeId", 1}, {"CustomCompany", QString::fromUtf8(company)}});
    TFEditPerson* e = shown(editNew());
    QStringList offered;
    {
        // The watch lives in a block of its own, so it is gone before the second dialog opens and
        // does not close that one as well.
        ModalWatch similar([&offered](QDialog* d) {
            auto* grid = d->findChild<QTableView*>("DBGE_company");
            for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
                offered << grid->model()->index(r, 0).data().toString();
            grid->setCurrentIndex(grid->model()->index(0, 0));
            d->findChild<QPushButton*>("btnSelect")->click();
        });
        // Names inside the typed one or holding it; not those of its length, the same name included.
        typeAndLeave(e, "DBE_company", "华为技术");
    }
    // The typed name has four characters. Offered are the name of two characters inside it and the
    // one of six around it, in the order they were stored. The two other names of four characters
    // are left out.
    QCOMPARE(offered, (QStringList{"华为", "深圳华为技术"}));
    QCOMPARE(e->ADOQry()->text("CustomCompany"), QStringLiteral("华为"));

    // 单位列表 lists the names containing the company's text.
    QStringList listed;
    ModalWatch list([&listed](QDialog* d) {
        auto* grid = d->findChild<QTableView*>("DBGE_company");
        for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
            listed << grid->model()->index(r, 0).data().toString();
        // By now the company is the short name chosen above, which all four listed names contain.
        // This list is sorted, and its third row is taken with Return instead of the button.
        grid->setCurrentIndex(grid->model()->index(2, 0));
        QTest::keyClick(grid, Qt::Key_Return);
    });
    click(e, "btnCompanyList");
    QCOMPARE(listed, (QStringList{"华为", "华为技术", "华为终端", "深圳华为技术"}));
    QCOMPARE(e->ADOQry()->text("CustomCompany"), QStringLiteral("华为终端"));
}

void TestEditPerson::directoriesAndFurtherDirectories()
{
    const qint64 id = addFull({{"nodeId", 1}, {"MyDbField3", "\"2\",\"99\",\"1\","}});
    TFEditPerson* e = editExisting(id);
    // The names stand in the order of the stored entries, 2 before 1, and not in the order of the
    // tree. Entry 99 has no directory and is left out.
    QCOMPARE(child<QPushButton>(e, "btnBelong")->text(), QStringLiteral("供应商//客户"));
    QCOMPARE(child<DirectoryDropDown>(e, "E_className")->text(), QStringLiteral("客户"));
    shown(e);
    auto* box = child<DirectoryDropDown>(e, "E_className");
    box->showPopup();
    QTreeWidgetItem* item = box->treeView()->itemOf(2);
    QVERIFY(item);
    // One click on a node is enough: it sets the text, the hidden id and the flag for a changed
    // directory together. The row itself changes with the save.
    QTest::mouseClick(box->treeView()->viewport(), Qt::LeftButton, {}, box->treeView()->visualItemRect(item).center());
    QCOMPARE(box->text(), QStringLiteral("供应商"));
    QCOMPARE(child<QLineEdit>(e, "E_nodeId")->text(), QStringLiteral("2"));
    QVERIFY(e->nodeChanged());
    click(e, "BB_save");
    QCOMPARE(column(id, "nodeId").toLongLong(), 2);
}

void TestEditPerson::enterAndMemo()
{
    TFEditPerson* e = shown(editNew());
    auto* name = child<QLineEdit>(e, "DBE_name");
    name->setFocus();
    typeText(name, "张三");
    // Enter in a line edit moves on to the next field and takes the typed text into the record,
    // just as leaving with Tab does.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != name);
    QCOMPARE(e->ADOQry()->text("CustomName"), QStringLiteral("张三"));
    QVERIFY(e->isVisible());
    QCOMPARE(customers(), 0);   // Enter pressed no button

    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(2);
    auto* memo = child<QPlainTextEdit>(e, "DBMemo1");
    memo->setFocus();
    typeText(memo, "一");
    QTest::keyClick(memo, Qt::Key_Return);
    typeText(memo, "二");
    QCOMPARE(QApplication::focusWidget(), memo);
    // In the memo Enter stays a line break. The record follows the text as it is typed, without
    // the memo being left.
    QCOMPARE(e->ADOQry()->text("customMemo"), QStringLiteral("一\n二"));
    // The text is put in at one go, as pasting does, so the limit cannot rest on checking single
    // keys. What goes beyond 4000 characters is cut off, in the control and in the record alike.
    memo->insertPlainText(QString(4100, QChar(u'字')));
    QCOMPARE(memo->toPlainText().size(), 4000);
    QCOMPARE(e->ADOQry()->text("customMemo").size(), 4000);
}

void TestEditPerson::listDialogs_data()
{
    // The page is the one that has to be in front for the control to be reached.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("title");
    QTest::newRow("职务") << 0 << "lblPosition" << "编辑职务列表";
    QTest::newRow("部门") << 0 << "lblPart" << "编辑部门列表";
    QTest::newRow("客户类型") << 0 << "lblCustomType" << "维护客户类型";
    QTest::newRow("其它目录") << 0 << "btnBelong" << "选择隶属目录";
    QTest::newRow("设置默认地区") << 0 << "N_setDefaultArea" << "默认地区设置";
    QTest::newRow("行业类型") << 1 << "lblTradeType" << "行业类型列表";
    QTest::newRow("归属业务员") << 1 << "sb_whoSale" << "业务员姓名列表";
    QTest::newRow("万年历") << 1 << "btnCnCal" << "万年历";
    QTest::newRow("自定义字段设置") << 3 << "btnMyFieldSetup" << "自定义字段设置";
}

void TestEditPerson::listDialogs()
{
    QFETCH(int, page);
    QFETCH(QString, control);
    QFETCH(QString, title);
    TFEditPerson* e = shown(editNew());
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(page);
    ModalWatch dialogs;
    const QByteArray name = control.toLatin1();
    // The openers are of three kinds, and each is set off in its own way: a label by a mouse
    // click, an action by triggering it, and the rest as buttons.
    if (auto* label = e->findChild<QLabel*>(control)) {
        // The click goes near the left edge, because the middle of a stretched label may lie
        // beside its text.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(6, label->height() / 2));
    } else if (auto* action = e->findChild<QAction*>(control)) {
        action->trigger();
    } else {
        click(e, name.constData());
    }
    // Comparing the whole list also shows that exactly one dialog opened and that it closed when
    // asked to.
    QCOMPARE(dialogs.titles, QStringList{title});
}

void TestEditPerson::listDialogsReload()
{
    TFEditPerson* e = shown(editNew());
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(1);
    {
        ModalWatch saleList([](QDialog* d) {
            auto* memo = d->findChild<QPlainTextEdit*>("Memo1");
            memo->setPlainText(QStringLiteral("小王\n小李"));
            d->findChild<QPushButton*>("BB_save")->click();
        });
        click(e, "sb_whoSale");
    }
    auto* sales = child<QComboBox>(e, "cxDBCB_whoSale");
    // The box reads the list again as soon as the dialog has saved it, without the editor being
    // opened anew.
    QCOMPARE(sales->count(), 2);
    QCOMPARE(sales->itemText(1), QStringLiteral("小李"));
    QCOMPARE(sales->currentText(), QStringLiteral("管理员"));   // the record's value stays
    {
        ModalWatch calendar([](QDialog* d) {
            d->findChild<OptionalDateEdit*>("cxDE_Birth")->setDateOrEmpty(QDate(1988, 8, 8));
            d->findChild<QPushButton*>("btnReturn")->click();
        });
        click(e, "btnCnCal");
    }
    // The date chosen in the calendar dialog goes into the record, and the lunar boxes follow it.
    QCOMPARE(e->ADOQry()->date("CustomBirth"), QDate(1988, 8, 8));
    QCOMPARE(child<QComboBox>(e, "cbbHzYear")->currentText(), QStringLiteral("1988"));
}

void TestEditPerson::newRowAfterChanges()
{
    const qint64 id = addFull({{"nodeId", 1}, {"CustomName", "张三"}});
    TFEditPerson* e = shown(editExisting(id));
    typeAndLeave(e, "DBE_name", "张三丰");
    // Cancel gives up the new record: the editor stays with its customer and keeps the unsaved
    // name.
    m_messages->answer(QMessageBox::Cancel);
    e->newCustomer(1, "客户");
    QCOMPARE(m_messages->texts(), QStringList{"客户资料已经被修改，保存后继续？"});
    QCOMPARE(e->state(), QStringLiteral("EDIT"));
    QCOMPARE(e->ADOQry()->text("CustomName"), QStringLiteral("张三丰"));

    m_messages->answer(QMessageBox::Ok);
    e->newCustomer(1, "客户");
    // Ok saves the old customer first and then starts the new record, so both messages appear in
    // this order.
    QCOMPARE(m_messages->texts(), (QStringList{"客户资料已经被修改，保存后继续？", kSaved}));
    QCOMPARE(column(id, "CustomName").toString(), QStringLiteral("张三丰"));
    QCOMPARE(e->state(), QStringLiteral("ADD"));
    QCOMPARE(e->currentCustomId(), -1);
    QCOMPARE(child<QLineEdit>(e, "DBE_name")->text(), QString());
    // The new record itself is not saved, but a customer was saved in this editor, and the opener
    // has to hear of that.
    QCOMPARE(e->result(), 1);
}

// ---------------------------------------------------------------------------------------------
// Openers

void TestEditPerson::openersByName()
{
    // The main window's F2 with a default directory.
    QString directory, state;
    // run() comes back only after the dialog has closed, so what the editor shows has to be read
    // inside the watch and carried out in variables.
    auto watch = std::make_unique<ModalWatch>([&](QDialog* d) {
        directory = d->findChild<DirectoryDropDown*>("E_className")->text();
        state = static_cast<TFEditPerson*>(d)->state();
    });
    QVERIFY(CommandRegistry::run("TFEditPerson", nullptr,
                                 {{"caption", "添加客户"}, {"role", "new"}, {"nodeId", 2}, {"nodeName", "供应商"}}));
    QCOMPARE(watch->titles, QStringList{"添加客户"});
    QCOMPARE(directory, QStringLiteral("供应商"));
    QCOMPARE(state, QStringLiteral("ADD"));
    // The global pointer is null again once the command is done, so no editor is left behind by
    // it.
    QVERIFY(!FEditPerson);

    // The reminder pop-up's birthday row, and its special reminder on the second lower page.
    const qint64 id = addFull({{"nodeId", 1}, {"CustomName", "寿星"}});
    QString name;
    int page = -1;
    // The new watch is built before the old one goes. No events are handled in between, so the two
    // do not both take up the same dialog.
    watch = std::make_unique<ModalWatch>([&](QDialog* d) {
        name = d->findChild<QLineEdit*>("DBE_name")->text();
        page = d->findChild<QTabWidget*>("pgcOther")->currentIndex();
    });
    CommandRegistry::run("TFEditPerson", nullptr,
                         {{"caption", "客户信息编辑"}, {"role", "edit"}, {"customId", QString::number(id)}, {"pgcOther", 1}});
    QCOMPARE(name, QStringLiteral("寿星"));
    QCOMPARE(page, 1);

    // A customer deleted meanwhile is said, and nothing opens.
    CommandRegistry::run("TFEditPerson", nullptr, {{"role", "edit"}, {"customId", "999"}});
    QCOMPARE(m_messages->texts(), QStringList{"该客户资料已不存在，可能已被删除。"});
    QVERIFY(!QApplication::activeModalWidget());
    // The editor below is opened for further clicks, so the watch is removed before it could
    // interfere.
    watch.reset();

    // The seams of later parts say so.
    TFEditPerson* e = shown(editExisting(id));
    click(e, "btnDialUp");
    click(e, "BB_sms");
    QCOMPARE(m_messages->texts(), (QStringList{"“拨号”在本版本中尚未提供。", "“发送短信”在本版本中尚未提供。"}));
    // Ctrl+double-click opens the customer search, owned by the editor.
    QWidget* searchOwner = nullptr;
    watch = std::make_unique<ModalWatch>([&](QDialog* d) { searchOwner = d->parentWidget(); });
    // The point close to the corner is meant to hit the window itself and not one of the controls
    // on it.
    QTest::mouseDClick(e, Qt::LeftButton, Qt::ControlModifier, QPoint(4, 4));
    QCOMPARE(watch->titles, QStringList{"查询客户信息"});
    QCOMPARE(searchOwner, e);
    watch.reset();
}

// Saved with today's birthday, the customer's reminder pops up; 处理事件 opens the customer again.
void TestEditPerson::birthdayReminderOpensTheCustomer()
{
    TFEditPerson* e = shown(editNew());
    typeAndLeave(e, "DBE_name", "寿星");
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(1);
    // 2 January is the day the clock is fixed to in init, so the birthday falls on today.
    child<OptionalDateEdit>(e, "cxDBDE_birth")->setDateOrEmpty(QDate(1990, 1, 2));
    choose(e, "cbbBirhAlarm", "公历提醒");
    click(e, "btnSaveClose");
    QVERIFY(!e->isVisible());
    const qint64 id = e->currentCustomId();

    // The check that the timer would make is run once by hand, and the timer is stopped again
    // afterwards so that no further check runs while the dialogs below are open.
    m_schedule->engine()->tick();
    m_schedule->engine()->alarmTimer()->stop();
    QVERIFY(FNoticeWin);
    auto* grid = FNoticeWin->findChild<QTableWidget*>("AdvSG_notice");
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("寿星:生日快乐[公历1990-1-2]"));
    QString title, name;
    qint64 opened = -1;
    // The button opens the editor as a modal dialog, so its contents are read in the watch while
    // it is open.
    ModalWatch editors([&](QDialog* d) {
        title = d->windowTitle();
        name = d->findChild<QLineEdit*>("DBE_name")->text();
        opened = static_cast<TFEditPerson*>(d)->currentCustomId();
    });
    QTest::mouseClick(FNoticeWin->findChild<QPushButton*>("BB_deal"), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("客户信息编辑"));
    QCOMPARE(name, QStringLiteral("寿星"));
    // The reminder leads back to the same customer by id, not merely to one with the same name.
    QCOMPARE(opened, id);
}

// A customer opened from the duplicate list and saved there counts as a save of the editor.
void TestEditPerson::savedFromTheDuplicateList()
{
    const qint64 id = addFull({{"nodeId", 1}, {"CustomName", "张三"}});
    TFEditPerson* e = shown(editNew());
    QStringList inner;
    QString shownAfter;
    ModalWatch lists([&](QDialog* d) {
        auto* list = qobject_cast<TFRepeatList*>(d);
        // The watch takes up whatever modal dialog comes, so anything other than the duplicate
        // list is passed over here and simply closed.
        if (!list)
            return;
        // A timer does not fire again inside its own handler: the inner dialog gets a watch of its own.
        ModalWatch editors([](QDialog* other) {
            // The address is written to the record directly, as the test is about the way back to
            // the list and not about typing.
            static_cast<TFEditPerson*>(other)->ADOQry()->setValue("CompanyAddress", "北京朝阳");
            other->findChild<QPushButton*>("BB_save")->click();
        });
        // This call returns only when the inner editor has closed, so the titles and the refreshed
        // row can be read right after it.
        list->DBGE_listDblClick(list->grid()->model()->index(0, 0));
        inner = editors.titles;
        shownAfter = list->grid()->model()->index(0, 14).data().toString();   // 公司地址
    });
    typeAndLeave(e, "DBE_name", "张三");
    QCOMPARE(lists.titles, QStringList{"重复客户列表"});
    QCOMPARE(inner, QStringList{"查看客户资料"});
    // The list shows the saved customer as it now is.
    QCOMPARE(shownAfter, QStringLiteral("北京朝阳"));
    QCOMPARE(column(id, "CompanyAddress").toString(), QStringLiteral("北京朝阳"));
    QCOMPARE(e->result(), 1);
    // The outer editor still holds its own new record. The save belonged to the customer from the
    // list, so only the result has changed.
    QCOMPARE(e->state(), QStringLiteral("ADD"));
}

MOCHEL_TEST(TestEditPerson);
#include "TestEditPerson.moc"
