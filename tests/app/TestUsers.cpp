// The user forms: the rules that keep a user and a user manager, the editor, the password change,
// and the right that guards them on every way in.
#include "app/AppCommands.h"
#include "common/CommandRegistry.h"
#include "app/PasswordHash.h"
#include "common/Rights.h"
#include "app/TFChangePass.h"
#include "app/TFEditComapny.h"
#include "app/TFEditUserRight.h"
#include "app/TFMainFrm.h"
#include "app/TFManUserRight.h"
#include "app/UserAccounts.h"
#include "data/TDM_ADOConn.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

namespace {
// Runs on the program's own connection, so a "begin" issued here is a transaction that the forms'
// saves meet as well. The result is false when the statement fails.
bool exec(const QString& sql)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    return q.exec(sql);
}

// A failed query and an empty result both give an invalid QVariant, which reads as 0 through
// toInt() and as true through isNull().
QVariant scalar(const QString& sql)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// Answers the editor that the list opens modally, then closes it.
void whenEditorShows(std::function<void(TFEditUserRight*)> work)
{
    // The timer fires in the event loop of the modal editor, so this must be called before the
    // click that opens it. The work is copied into the lambda because this function has returned
    // by then.
    QTimer::singleShot(0, [work] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<TFEditUserRight*>(w); editor && editor->isVisible()) {
                work(editor);
                // Leaving the editor ends its modal loop. Without this the click that opened it
                // would not return to the test.
                editor->findChild<QPushButton*>("bb_exit")->click();
                return;
            }
    });
}
} // namespace

// Each test starts from a fresh program folder whose S_User holds one user, 管理员 with user_id 1,
// already logged in. The tests press the forms' real buttons, then compare the recorded messages
// and read the table back through exec and scalar. In the L columns 1 takes a right away for L11:
// a user with L11 = 0 may manage users. Forms made with new are left to cleanup, which also runs
// after a test that stopped halfway.
class TestUsers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deleteRules_data();
    void deleteRules();
    void closingNeedsAManager();
    void addUserThroughList();
    void editorRules();
    void selectAllSetsTwentyTwo();
    void escapeAfterSaveKeepsTheResult();
    void selectAllKeepsTypedPassword();
    void passwordWithBlanksLogsIn();
    void changePassword_data();
    void changePassword();
    void managerRightGuardsEveryWay();
    void blankNameRefused_data();
    void blankNameRefused();
    void saveNeedsItsOwnTransaction_data();
    void saveNeedsItsOwnTransaction();

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
};

// The recorder is in place before the data module opens and the user logs in. A failed QVERIFY
// returns at once, and QTest then does not run the test function.
void TestUsers::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    AppCommands::registerAll();
}

void TestUsers::cleanup()
{
    // Deleting one window can take others in the list with it as its children. The QPointers turn
    // null in that case, and deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w))
            windows << w;
    for (const auto& w : windows)
        delete w.data();
    CommandRegistry::remove("TFManUserRight");
    CommandRegistry::remove("TFChangePass");
    // The folder goes after the windows, since the forms work on the database that was opened in
    // it.
    m_folder.reset();
    m_messages.reset();
}

void TestUsers::deleteRules_data()
{
    QTest::addColumn<QString>("users");        // name:L11 pairs
    QTest::addColumn<QString>("victim");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("deleted");
    // Both users have L11 = 0, so one manager remains after the deletion and the question is the
    // only message.
    QTest::newRow("two managers, delete one") << "甲:0,乙:0" << "乙" << QStringList({"确定要删除所选记录吗？"}) << true;
    // The last user is refused at once, without the question being asked.
    QTest::newRow("last user") << "甲:0" << "甲" << QStringList({"请不要删光所有用户！"}) << false;
    // The manager check comes after the question: the user answers Yes and is then refused,
    // because 乙 with L11 = 1 could not manage users alone.
    QTest::newRow("only manager") << "甲:0,乙:1" << "甲"
                                  << QStringList({"确定要删除所选记录吗？", "该用户目前唯一具有管理用户权限，\n\r请不要删出！"})
                                  << false;
    QTest::newRow("the other one") << "甲:0,乙:1" << "乙" << QStringList({"确定要删除所选记录吗？"}) << true;
}

void TestUsers::deleteRules()
{
    QFETCH(QString, users);
    QFETCH(QString, victim);
    QFETCH(QStringList, shown);
    QFETCH(bool, deleted);
    // The logged-in user's row goes too, so the table holds just the users of the data row.
    QVERIFY(exec("delete from S_User"));
    for (const QString& u : users.split(',')) {
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.prepare("insert into S_User (user_name, L11) values (?, ?)");
        // "乙:1" splits into the name 乙 and the L11 value 1.
        q.addBindValue(u.section(':', 0, 0));
        q.addBindValue(u.section(':', 1).toInt());
        QVERIFY(q.exec());
    }
    QPointer<TFManUserRight> list = new TFManUserRight;
    list->show();
    QSqlQuery id(DM_ADOConn->ADOConn());
    id.prepare("select user_id from S_User where user_name = ?");
    id.addBindValue(victim);
    QVERIFY(id.exec() && id.next());
    // The database hands out the ids, so the victim is looked up by name and selected by the id
    // found.
    list->selectUser(id.value(0).toLongLong());
    // The answer has to be set before the click, because the question is asked and answered inside
    // it.
    m_messages->answer(QMessageBox::Yes);
    list->findChild<QPushButton*>("BB_delete")->click();
    QCOMPARE(m_messages->texts(), shown);
    // The number of commas plus one is the number of users: "甲:0,乙:0" gives 2, and 1 is left after
    // a deletion.
    QCOMPARE(scalar("select count(*) from S_User").toInt(), users.count(',') + 1 - (deleted ? 1 : 0));
    // The open list must show the same count as the table, so it has to refresh itself after a
    // deletion.
    QCOMPARE(list->findChild<QTableView*>("DBGE_list")->model()->rowCount(), users.count(',') + 1 - (deleted ? 1 : 0));
}

void TestUsers::closingNeedsAManager()
{
    QPointer<TFManUserRight> list = new TFManUserRight;
    list->show();
    // The change goes straight to the table, past the form, so the form must ask the database when
    // it closes and not rely on what it loaded.
    QVERIFY(exec("update S_User set L11 = 1"));   // as the editor alone could do
    list->findChild<QPushButton*>("BB_exit")->click();
    QCOMPARE(m_messages->texts(), QStringList({"不存在具有管理用户权限的用户，请选定\n\r一用户，取消其“禁止管理用户”！"}));
    QVERIFY(list && list->isVisible());
    // Escape is a second way to close a dialog and must meet the same refusal as the button.
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(list && list->isVisible());
    // Reading the texts also empties the recorder; this drops the message that Escape caused.
    m_messages->texts();
    QVERIFY(exec("update S_User set L11 = 0"));
    list->findChild<QPushButton*>("BB_exit")->click();
    // The form may be hidden or already deleted after closing, and either one counts as closed.
    QTRY_VERIFY(!list || !list->isVisible());
}

void TestUsers::addUserThroughList()
{
    QPointer<TFManUserRight> list = new TFManUserRight;
    list->show();
    // Set up before the append button is clicked, since that click does not return until the
    // editor is closed.
    whenEditorShows([](TFEditUserRight* editor) {
        editor->findChild<QLineEdit*>("DBEdit1")->setText("王小明");
        editor->findChild<QCheckBox*>("cbL1")->setChecked(true);
        editor->findChild<QPushButton*>("BB_save")->click();
    });
    list->findChild<QPushButton*>("BB_append")->click();
    QCOMPARE(m_messages->texts(), QStringList({"保存完成！"}));
    QCOMPARE(list->findChild<QTableView*>("DBGE_list")->model()->rowCount(), 2);
    // The ticked cbL1 is stored as 1. This also proves that the row exists, which the null check
    // on the password relies on.
    QCOMPARE(scalar("select L1 from S_User where user_name = '王小明'").toInt(), 1);
    QVERIFY(scalar("select user_Pass from S_User where user_name = '王小明'").isNull());   // no password yet
}

void TestUsers::editorRules()
{
    QVERIFY(exec("update S_User set user_Pass = '" + PasswordHash::hash("old") + "' where user_id = 1"));
    auto* editor = new TFEditUserRight;
    // Puts the editor into its state for a new user; EditState is the counterpart for an existing
    // one.
    editor->BB_appendClick();
    editor->show();
    auto* name = editor->findChild<QLineEdit*>("DBEdit1");
    // Empty name.
    editor->findChild<QPushButton*>("BB_save")->click();
    QCOMPARE(m_messages->texts(), QStringList({"请填写用户名。"}));
    // A name already taken warns when the field is left; saving still goes.
    name->setText("管理员");
    // setText() does not emit editingFinished, so leaving the field is imitated by emitting it
    // here.
    Q_EMIT name->editingFinished();
    QCOMPARE(m_messages->texts(), QStringList({"该用户名已存在。"}));
    // The name stops at the column's width; a database that refuses is reported.
    name->setText(QString(40, QChar(u'名')));
    // QLineEdit cuts a text set by code to its maximum length as well, so 20 of the 40 characters
    // remain.
    QCOMPARE(name->text().size(), 20);
    // The trigger makes SQLite abort each insert into S_User, which stands for a database that
    // refuses the save.
    QVERIFY(exec("create trigger refuse before insert on S_User begin select raise(abort, 'refused'); end"));
    editor->findChild<QPushButton*>("BB_save")->click();
    QCOMPARE(m_messages->texts(), QStringList({"无法保存数据信息。\n\r\n\r保存出错。"}));
    QCOMPARE(scalar("select count(*) from S_User").toInt(), 1);
    QVERIFY(exec("drop trigger refuse"));
    name->setText("管理员");
    editor->findChild<QPushButton*>("BB_save")->click();
    QCOMPARE(m_messages->texts(), QStringList({"保存完成！"}));
    // The second 管理员 is stored: a duplicate name brings a warning when the field is left but does
    // not block saving.
    QCOMPARE(scalar("select count(*) from S_User").toInt(), 2);

    // Editing without typing a password keeps the old one; the entry never shows it.
    auto* edit = new TFEditUserRight;
    edit->EditState("1");
    edit->show();
    QVERIFY(edit->findChild<QLineEdit*>("DBEdit2")->text().isEmpty());
    QVERIFY(!edit->findChild<QPushButton*>("BB_append")->isVisible());
    edit->findChild<QPushButton*>("BB_save")->click();
    // Saving with the password entry left empty must not overwrite the stored hash, so "old" still
    // matches.
    QVERIFY(PasswordHash::matches("old", scalar("select user_Pass from S_User where user_id = 1")));
}

void TestUsers::selectAllSetsTwentyTwo()
{
    // L30 starts at 1 so that both buttons can be shown to leave it alone; a 0 could not reveal
    // that SB_Cancel had cleared it.
    QVERIFY(exec("update S_User set L30 = 1"));
    auto* editor = new TFEditUserRight;
    editor->EditState("1");
    editor->show();
    editor->findChild<QPushButton*>("SB_selectAll")->click();
    editor->findChild<QPushButton*>("BB_save")->click();
    // The columns hold 0 or 1, so a sum of 4 means that all four samples between L1 and L22 were
    // set.
    QCOMPARE(scalar("select L1 + L17 + L19 + L22 from S_User where user_id = 1").toInt(), 4);
    QCOMPARE(scalar("select L23 + L29 from S_User where user_id = 1").toInt(), 0);
    QCOMPARE(scalar("select L30 from S_User where user_id = 1").toInt(), 1);   // untouched
    // SB_Cancel clears the ticks in the form, and the table changes with the save that follows.
    editor->findChild<QPushButton*>("SB_Cancel")->click();
    editor->findChild<QPushButton*>("BB_save")->click();
    QCOMPARE(scalar("select L1 + L17 + L19 + L22 from S_User where user_id = 1").toInt(), 0);
    QCOMPARE(scalar("select L30 from S_User where user_id = 1").toInt(), 1);
}

void TestUsers::escapeAfterSaveKeepsTheResult()
{
    QPointer<TFManUserRight> list = new TFManUserRight;
    list->show();
    // whenEditorShows is not used here because it leaves through bb_exit, and this test is about
    // leaving with Escape.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<TFEditUserRight*>(w); editor && editor->isVisible()) {
                editor->findChild<QLineEdit*>("DBEdit1")->setText("赵六");
                editor->findChild<QPushButton*>("BB_save")->click();
                QTest::keyClick(editor, Qt::Key_Escape);
            }
    });
    list->findChild<QPushButton*>("BB_append")->click();
    // Escape normally rejects a dialog, yet the list must still refresh, because the user was
    // already saved before the key was pressed.
    QCOMPARE(list->findChild<QTableView*>("DBGE_list")->model()->rowCount(), 2);
}

// The button pressed is SB_Cancel, which clears the rights. It must leave the typed password in
// its entry, so that the following save stores it.
void TestUsers::selectAllKeepsTypedPassword()
{
    auto* editor = new TFEditUserRight;
    editor->EditState("1");
    editor->show();
    editor->findChild<QLineEdit*>("DBEdit2")->setText("secret");
    editor->findChild<QPushButton*>("SB_Cancel")->click();
    editor->findChild<QPushButton*>("BB_save")->click();
    QVERIFY(PasswordHash::matches("secret", scalar("select user_Pass from S_User where user_id = 1")));
}

void TestUsers::passwordWithBlanksLogsIn()
{
    auto* editor = new TFEditUserRight;
    editor->EditState("1");
    editor->show();
    editor->findChild<QLineEdit*>("DBEdit2")->setText("  my pass ");
    editor->findChild<QPushButton*>("BB_save")->click();
    const QVariant stored = scalar("select user_Pass from S_User where user_id = 1");
    // What is stored is a hash, and the typed text does not appear in it.
    QVERIFY(PasswordHash::isHash(stored.toString()));
    QVERIFY(!stored.toString().contains("my pass"));
    // Blanks at both ends do not count, so the password matches with and without them. The blank
    // inside does count: "mypass" is refused.
    QVERIFY(PasswordHash::matches("my pass", stored));
    QVERIFY(PasswordHash::matches("  my pass ", stored));
    QVERIFY(!PasswordHash::matches("mypass", stored));
}

void TestUsers::changePassword_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("changed");
    // The repetition has blanks around it and still equals "new1", so the ends are trimmed before
    // the two are compared.
    QTest::newRow("done") << "secret" << "new1" << " new1 " << "修改完成！" << true;
    // Two blanks count as no new password, although something was typed.
    QTest::newRow("no new") << "secret" << "  " << "x" << "请填写新口令！" << false;
    QTest::newRow("no repetition") << "secret" << "new1" << "" << "请再输入一遍新口令！" << false;
    QTest::newRow("wrong old") << "wrong" << "new1" << "new1" << "原口令错误！" << false;
    // Both faults are present and the wrong old password is the one reported, so it is checked
    // before the two new entries are compared.
    QTest::newRow("wrong old and mismatch") << "wrong" << "new1" << "new2" << "原口令错误！" << false;
    QTest::newRow("mismatch") << "secret" << "new1" << "new2" << "两次输入的密码不同！" << false;
}

void TestUsers::changePassword()
{
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(bool, changed);
    const QString hash = PasswordHash::hash("secret");
    QVERIFY(exec("update S_User set user_Pass = '" + hash + "'"));
    // A second user shares the very same hash. An update that looked for the password instead of
    // the user would change this row too.
    QVERIFY(exec("insert into S_User (user_name, user_Pass) values ('同密码', '" + hash + "')"));
    auto* dialog = new TFChangePass;
    dialog->show();
    QCOMPARE(dialog->findChild<QLineEdit*>("E_userName")->text(), QString("管理员"));
    QVERIFY(!dialog->findChild<QLineEdit*>("E_userName")->isEnabled());
    dialog->findChild<QLineEdit*>("Epass")->setText(old);
    dialog->findChild<QLineEdit*>("EnewPass")->setText(fresh);
    dialog->findChild<QLineEdit*>("ERepass")->setText(again);
    // Return in the last entry submits the dialog, with no click on BB_OK.
    QTest::keyClick(dialog->findChild<QLineEdit*>("ERepass"), Qt::Key_Return);
    QCOMPARE(m_messages->texts(), QStringList({message}));
    // The dialog stays open after a successful change as well as after a refusal.
    QVERIFY(dialog->isVisible());
    QCOMPARE(PasswordHash::matches("new1", scalar("select user_Pass from S_User where user_id = 1")), changed);
    // Only the logged-in user's row changes.
    QVERIFY(PasswordHash::matches("secret", scalar("select user_Pass from S_User where user_name = '同密码'")));
}

void TestUsers::managerRightGuardsEveryWay()
{
    QVERIFY(exec("update S_User set L11 = 1"));
    // init logged in before L11 was set, so the user logs in again with the right now withdrawn.
    m_folder->logIn();
    auto* main = new TFMainFrm;
    QVERIFY(!main->findChild<QAction*>("N_UserRight")->isVisible());
    // The command itself refuses, whoever runs it.
    QVERIFY(CommandRegistry::run("TFManUserRight", main, {{"caption", "管理用户权限"}}));
    // run() answers true although the form was refused: the command was found, and it gave the
    // refusal itself.
    QCOMPARE(m_messages->texts(), QStringList({Rights::refusedText("L11")}));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TFManUserRight*>(w));
    // The menu entry is hidden, but its action can still be triggered from code and must end in
    // the same refusal.
    main->findChild<QAction*>("N_UserRight")->trigger();
    QCOMPARE(m_messages->texts(), QStringList({Rights::refusedText("L11")}));
}

void TestUsers::blankNameRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    // U+3000 is the full-width space of Chinese text, which a check for ordinary blanks alone
    // would let through.
    QTest::newRow("ideographic blank and tab") << "\u3000\t";
}

void TestUsers::blankNameRefused()
{
    QFETCH(QString, name);
    // Both ways into the editor are tried, since a new user and an existing one must refuse a
    // blank name alike.
    for (const bool adding : {true, false}) {
        auto* editor = new TFEditUserRight;
        if (adding)
            editor->BB_appendClick();
        else
            editor->EditState("1");
        editor->show();
        editor->findChild<QLineEdit*>("DBEdit1")->setText(name);
        editor->findChild<QPushButton*>("BB_save")->click();
        QCOMPARE(m_messages->texts(), QStringList({"请填写用户名。"}));
        QCOMPARE(scalar("select count(*) from S_User").toInt(), 1);
        // The existing user keeps the old name when the edit is refused.
        QCOMPARE(scalar("select user_name from S_User where user_id = 1").toString(), QString("管理员"));
        delete editor;
    }
}

// With a transaction already open on the connection a save cannot begin its own; it must write
// nothing and say so, instead of leaving its change inside the other one.
void TestUsers::saveNeedsItsOwnTransaction_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("unchanged");   // a query whose answer the failed save must not move
    QTest::newRow("new user") << "add" << "无法保存数据信息。\n\r\n\r保存出错。" << "select count(*) from S_User";
    // Name and L1 are joined into one answer, because the test changes both in the editor.
    QTest::newRow("edited user") << "edit" << "无法保存数据信息。\n\r\n\r保存出错。"
                                 << "select user_name || L1 from S_User where user_id = 1";
    QTest::newRow("password change") << "password" << "无法保存数据信息。\n\r\n\r保存出错。"
                                     << "select user_Pass from S_User where user_id = 1";
    // Over no rows group_concat is NULL, which makes the whole answer NULL; a stored company name
    // would turn it into text.
    QTest::newRow("company name") << "company" << "无法保存。\n\r\n\r保存出错。"
                                  << "select count(*) || group_concat(CompanyName) from S_CompanyName";
}

void TestUsers::saveNeedsItsOwnTransaction()
{
    QFETCH(QString, form);
    QFETCH(QString, message);
    QFETCH(QString, unchanged);
    QVERIFY(exec("update S_User set user_Pass = '" + PasswordHash::hash("old") + "' where user_id = 1"));
    const QVariant before = scalar(unchanged);
    // SQLite has no nested "begin", so the form's own attempt on this same connection fails.
    QVERIFY(exec("begin"));
    QDialog* dialog = nullptr;
    if (form == "add" || form == "edit") {
        auto* editor = new TFEditUserRight;
        if (form == "add")
            editor->BB_appendClick();
        else
            editor->EditState("1");
        editor->findChild<QLineEdit*>("DBEdit1")->setText("王五");
        editor->findChild<QCheckBox*>("cbL1")->setChecked(true);
        dialog = editor;
    } else if (form == "password") {
        dialog = new TFChangePass;
        dialog->findChild<QLineEdit*>("Epass")->setText("old");
        dialog->findChild<QLineEdit*>("EnewPass")->setText("new");
        dialog->findChild<QLineEdit*>("ERepass")->setText("new");
    } else {
        dialog = new TFEditComapny;
        dialog->findChild<QLineEdit*>("CompanyName")->setText("新公司");
    }
    dialog->show();
    // The save buttons differ in name from form to form, even in case: BB_save and BB_Save are two
    // different object names.
    const char* save = form == "password" ? "BB_OK" : form == "company" ? "BB_Save" : "BB_save";
    dialog->findChild<QPushButton*>(save)->click();
    QCOMPARE(m_messages->texts(), QStringList({message}));
    // The query uses the connection that holds the open transaction, so it would see even an
    // uncommitted change.
    QCOMPARE(scalar(unchanged), before);   // not even inside the open transaction
    // SQLite refuses a rollback when no transaction is open. Its success shows that the failed
    // save neither committed nor ended the outer one.
    QVERIFY(exec("rollback"));
    QCOMPARE(scalar(unchanged), before);
    delete dialog;
}

MOCHEL_TEST(TestUsers);
#include "TestUsers.moc"
