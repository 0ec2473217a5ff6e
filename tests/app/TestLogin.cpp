// The log-in dialog against a real program folder: password checks, the last user, the
// remembered password, auto log-in and auto-start.
#include "app/PasswordHash.h"
#include "app/TFLogin.h"
#include "common/UiLock.h"
#include "data/TDM_ADOConn.h"
#include "platform/AutoStart.h"
#include "platform/IniFile.h"
#include "platform/ProtectedStore.h"
#include "platform/Registry.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QSqlQuery>
#include <QTest>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

namespace {
// Binds the values to the question marks in order, on the data module's connection. Passing them
// this way keeps quotes out of the SQL text and lets a null variant arrive as NULL.
bool exec(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

// A failed query and a missing row give an invalid variant, a NULL column a null one. passwords()
// turns the result into a string, where all of these read as empty.
QVariant storedPassword(int userId = 1)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare("select user_Pass from S_User where user_id = ?");
    q.addBindValue(userId);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

// A shown dialog whose remembered log-in has been read.
TFLogin* openDialog(TFLogin::Role role = TFLogin::Role::Startup, bool install = false)
{
    auto* dialog = new TFLogin(role, install);
    // The spy is attached before show(), as the signal may come during that call. Waiting then
    // would miss it and sit out the full 5 seconds, hence the check for an empty spy. If the time
    // runs out, the dialog is returned all the same.
    QSignalSpy filled(dialog, &TFLogin::rememberedFilled);
    dialog->show();
    if (filled.isEmpty())
        filled.wait(5000);
    return dialog;
}

// Finds a widget by type and object name. findChild() gives null when either does not match, and
// the callers use the result unchecked, so a renamed widget crashes the test.
template <typename T> T* child(QWidget* w, const char* name) { return w->findChild<T*>(name); }
} // namespace

// Each test starts from a new program folder with an opened data module and nobody logged in. It
// prepares what the dialog reads (the S_User table, LoginUserID.ini, the registry values, the
// protected store, the auto-start entries), opens the dialog, works its widgets and then reads the
// same places back. Info1 exists twice under one name: a marker in the registry and the password
// itself in the protected store, while Info2 holds the user's id. Dialogs are mostly held in a
// QPointer, because an accepted one may already be destroyed when it is looked at.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void passwords_data();
    void passwords();
    void noPasswordInTheClear();
    void lastUser();
    void oneUserIgnoresLastUser();
    void rememberedPassword();
    void rememberedUserDeleted();
    void rememberWithoutKeyStore();
    void brokenSettings_data();
    void brokenSettings();
    void autoLogin_data();
    void autoLogin();
    void autoStartEntry();
    void autoStartEntryStays_data();
    void autoStartEntryStays();
    void boxesWaitForKeyStore();
    void uiLockedWhileOpen();
    void secondClickWhileSaving();
    void silentKeyStoreGivesUp();
    void unreadableRightsRefuse();

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestLogin::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    // Chosen before removeNow(), so that the removal reaches the memory store and not the key
    // chain that cleanup() switches back to.
    ProtectedStore::setBackend(ProtectedStore::Backend::Memory);
    ProtectedStore::removeNow("Info1");
    Registry key = Registry::programKey();
    key.deleteValue("Info1");
    key.deleteValue("Info2");
    // STARTCRM is the entry the dialog writes, MOCHEL an older one it clears away. Either one left
    // over would change what the auto-start tests find.
    AutoStart::remove("STARTCRM");
    AutoStart::remove("MOCHEL");
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
}

void TestLogin::cleanup()
{
    // Dialogs still open, for instance after a refused log-in, are deleted while the data module
    // they work with exists; the folder follows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFLogin*>(w))
            delete w;
    m_folder.reset();
    m_messages.reset();
    // The backend is static state, so a test that chose Unavailable or Silent would otherwise pass
    // it on.
    ProtectedStore::setBackend(ProtectedStore::Backend::Keychain);
}

// hashedAfter tells whether the column holds a hash once the attempt is over. A stored hash stays
// one even after a wrong password, while a clear value is replaced by a hash when the log-in
// succeeds and is left alone when it fails.
void TestLogin::passwords_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("hashedAfter");
    const QString hash = PasswordHash::hash("secret");
    QTest::newRow("null, empty") << QVariant() << "" << true << false;
    QTest::newRow("empty text, empty") << QVariant("") << "" << true << false;
    // Blanks at the ends of the typed text do not count, so three spaces are as good as an empty
    // password.
    QTest::newRow("empty text, blanks") << QVariant("") << "   " << true << false;
    QTest::newRow("null, something typed") << QVariant() << "x" << false << false;
    QTest::newRow("hash, right") << QVariant(hash) << "secret" << true << true;
    QTest::newRow("hash, typed with blanks") << QVariant(hash) << " secret  " << true << true;
    // Differs from the stored password in the case of one letter, which must be enough to refuse
    // it.
    QTest::newRow("hash, wrong") << QVariant(hash) << "Secret" << false << true;
    QTest::newRow("hash, empty") << QVariant(hash) << "" << false << true;
    QTest::newRow("clear value, right") << QVariant("abc123") << "abc123" << true << true;
    QTest::newRow("clear value, leading blank") << QVariant("abc123") << " abc123" << true << true;
    QTest::newRow("clear value, wrong") << QVariant("abc123") << "abc124" << false << false;
}

void TestLogin::passwords()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(bool, hashedAfter);
    // An invalid variant is swapped for a null string variant, so that what gets bound is a NULL
    // with a definite type.
    QVERIFY(exec("update S_User set user_Pass = ? where user_id = 1",
                 {stored.isValid() ? stored : QVariant(QMetaType::fromType<QString>())}));
    QPointer<TFLogin> dialog = openDialog();
    child<QLineEdit>(dialog, "Epass")->setText(typed);
    QTest::keyClick(child<QLineEdit>(dialog, "Epass"), Qt::Key_Return);   // Enter presses OK
    if (accepted) {
        // Success shows in one of two ways, depending on whether the dialog has already been
        // destroyed: the pointer is null, or the result is Accepted. The other tests wait in the
        // same manner.
        QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);
        QVERIFY(m_messages->texts().isEmpty());
        QCOMPARE(DM_ADOConn->GetLogUserName(), QString("管理员"));
        QCOMPARE(DM_ADOConn->getLogUserID(), QString("1"));
    } else {
        QCOMPARE(m_messages->texts(), QStringList({"密码错误！"}));
        QVERIFY(dialog && dialog->isVisible());   // any number of further tries
        QCOMPARE(DM_ADOConn->GetLogUserName(), QString());
    }
    const QString after = storedPassword().toString();
    QCOMPARE(PasswordHash::isHash(after), hashedAfter);
    // `typed` goes in with its blanks, so matches() has to ignore them as well: " secret  " must
    // fit the hash of "secret".
    if (hashedAfter && accepted)
        QVERIFY(PasswordHash::matches(typed, after));
}

// Replacing the value in the row is not enough, since a database file can keep old bytes in space
// it no longer uses. The raw file is therefore searched for the clear text.
void TestLogin::noPasswordInTheClear()
{
    QVERIFY(exec("update S_User set user_Pass = 'Plain-Old-Secret' where user_id = 1"));
    QPointer<TFLogin> dialog = openDialog();
    child<QLineEdit>(dialog, "Epass")->setText("Plain-Old-Secret");
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);
    // Closed first, so that the bytes read below are the file's final state.
    m_folder->closeDataModule();
    QFile file(m_folder->file("DezerAVE.mdb"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("Plain-Old-Secret"));
}

void TestLogin::lastUser()
{
    QVERIFY(exec("insert into S_User (user_id, user_name) values (2, '张三'), (3, '李四')"));
    // Id 3 belongs to 李四, who must come up selected although two other users are listed as well.
    IniFile(m_folder->file("LoginUserID.ini")).writeInteger("LOGINID", "ID", 3);
    QPointer<TFLogin> dialog = openDialog();
    auto* users = child<QComboBox>(dialog, "DBLCB_user");
    QCOMPARE(users->count(), 3);
    QCOMPARE(users->currentText(), QString("李四"));

    // Picking another name is remembered for the next start.
    users->setCurrentIndex(users->findText("张三"));
    // Qt emits activated() when a person picks an entry, not on setCurrentIndex(), so the signal
    // is sent by hand. It stands for the pick that makes the dialog write id 2 to the file.
    Q_EMIT users->activated(users->currentIndex());
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);
    QCOMPARE(IniFile(m_folder->file("LoginUserID.ini")).readInteger("LOGINID", "ID", -1), 2);
    QCOMPARE(DM_ADOConn->GetLogUserName(), QString("张三"));
}

// Id 7 belongs to nobody. With a single user in the table that user is selected regardless, and
// the file keeps its 7 after the log-in, because nothing was picked from the list.
void TestLogin::oneUserIgnoresLastUser()
{
    IniFile(m_folder->file("LoginUserID.ini")).writeString("LOGINID", "ID", "7");
    QPointer<TFLogin> dialog = openDialog();
    QCOMPARE(child<QComboBox>(dialog, "DBLCB_user")->currentText(), QString("管理员"));
    // Without a pick in the list the file is not written.
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);
    QCOMPARE(IniFile(m_folder->file("LoginUserID.ini")).readString("LOGINID", "ID"), QString("7"));
}

// One full round: log in with the box checked, see where the password went, let a second dialog
// fill itself in, uncheck the box and see that all traces are gone. The stored hash is of "pw 1"
// and the text typed has a leading blank, so the two forms can be told apart in the store.
void TestLogin::rememberedPassword()
{
    QVERIFY(exec("update S_User set user_Pass = ? where user_id = 1", {PasswordHash::hash("pw 1")}));
    QPointer<TFLogin> dialog = openDialog();
    child<QLineEdit>(dialog, "Epass")->setText(" pw 1");
    child<QCheckBox>(dialog, "cbAutoLog")->click();
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);
    Registry key = Registry::programKey();
    QCOMPARE(key.readString("Info2"), QString("1"));
    QVERIFY(!key.readString("Info1").contains("pw 1"));
    QString kept;
    // The protected store holds the password under the same name that carries the marker in the
    // registry.
    QVERIFY(ProtectedStore::readNow("Info1", &kept));
    QCOMPARE(kept, QString(" pw 1"));   // as typed
    // Where the registry has no storage file there is nothing to search and the first half settles
    // it. Otherwise the lambda looks through the raw file, which would also reveal the password
    // under some other key.
    QVERIFY(!QFile(Registry::storageFile()).exists() || [] {
        QFile f(Registry::storageFile());
        f.open(QIODevice::ReadOnly);
        return !f.readAll().contains("pw 1");
    }());

    // The next dialog fills itself in; unchecking forgets the password.
    QPointer<TFLogin> again = openDialog();
    QCOMPARE(child<QLineEdit>(again, "Epass")->text(), QString(" pw 1"));
    QVERIFY(child<QCheckBox>(again, "cbAutoLog")->isChecked());
    child<QCheckBox>(again, "cbAutoLog")->click();
    child<QPushButton>(again, "BB_OK")->click();
    QTRY_VERIFY(!again || again->result() == QDialog::Accepted);
    // Forgetting has to clear three places: the marker, the user id and the secret in the
    // protected store.
    QVERIFY(!key.hasValue("Info1"));
    QVERIFY(!key.hasValue("Info2"));
    QVERIFY(!ProtectedStore::readNow("Info1", &kept));
}

void TestLogin::rememberedUserDeleted()
{
    // The secret is present, though empty, so reading the store succeeds and the missing user is
    // the one thing wrong.
    QVERIFY(ProtectedStore::writeNow("Info1", ""));
    Registry key = Registry::programKey();
    key.writeString("Info1", TFLogin::rememberedMarker());
    key.writeString("Info2", "42");
    QPointer<TFLogin> dialog = openDialog();
    // No row has id 42, so no user is selected at all, not even the sole one in the table. OK must
    // then ask for a choice instead of logging somebody in.
    QCOMPARE(child<QComboBox>(dialog, "DBLCB_user")->currentIndex(), -1);
    child<QPushButton>(dialog, "BB_OK")->click();
    QCOMPARE(m_messages->texts(), QStringList({"请选择用户！"}));
    QVERIFY(dialog->isVisible());
}

void TestLogin::rememberWithoutKeyStore()
{
    ProtectedStore::setBackend(ProtectedStore::Backend::Unavailable);
    QPointer<TFLogin> dialog = openDialog();
    child<QCheckBox>(dialog, "cbAutoLog")->click();
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);   // the log-in itself goes on
    const QStringList shown = m_messages->texts();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().startsWith("无法记住密码"));
    // The marker may not be written when the secret could not be stored, or the next start would
    // look for a password that is not there.
    QVERIFY(!Registry::programKey().hasValue("Info1"));

    // A marker whose secret cannot be read counts as not remembered.
    Registry::programKey().writeString("Info1", TFLogin::rememberedMarker());
    Registry::programKey().writeString("Info2", "1");
    QPointer<TFLogin> again = openDialog();
    QCOMPARE(child<QLineEdit>(again, "Epass")->text(), QString());
    QVERIFY(!child<QCheckBox>(again, "cbAutoLog")->isChecked());
}

// Bad values in the settings files and the registry read as "nothing remembered".
void TestLogin::brokenSettings_data()
{
    QTest::addColumn<QByteArray>("loginIni");
    QTest::addColumn<bool>("info2AsList");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: 3 bytes, 8 for "[LOGINID", a line break, 4 for "ID==", 2 more bytes and a line
    // break make 19.
    QTest::newRow("garbage ini") << QByteArray("\x00\xff\xfe[LOGINID\nID==\x81\x82\n", 19) << false;
    QTest::newRow("id not a number") << QByteArray("[LOGINID]\r\nID=abc\r\n") << false;
    // Empty ini data means that no LoginUserID.ini is written, so this row depends on the registry
    // value alone.
    QTest::newRow("registry value of the wrong type") << QByteArray() << true;
}

void TestLogin::brokenSettings()
{
    QFETCH(QByteArray, loginIni);
    QFETCH(bool, info2AsList);
    // With a second user in the table, falling back to 管理员 is a real choice and not the case of a
    // sole user.
    QVERIFY(exec("insert into S_User (user_id, user_name) values (2, '张三')"));
    if (!loginIni.isEmpty())
        QVERIFY(m_folder->writeFile("LoginUserID.ini", loginIni));
    if (info2AsList) {
        // A readable secret and a valid marker are in place, so the list in Info2 is the sole
        // defect. The "x" must still not turn up in the password field.
        QVERIFY(ProtectedStore::writeNow("Info1", "x"));
        Registry::programKey().writeString("Info1", TFLogin::rememberedMarker());
        // Goes past the Registry class to put a list where it expects a string. Format, scope and
        // names have to match the storage Registry uses, and sync() writes the value out before
        // the dialog reads it.
        QSettings raw(QSettings::IniFormat, QSettings::UserScope, "MochengTech", "MOCHELDX");
        raw.setValue("Info2", QStringList({"2", "3"}));
        raw.sync();
    }
    QPointer<TFLogin> dialog = openDialog();
    QCOMPARE(child<QComboBox>(dialog, "DBLCB_user")->currentText(), QString("管理员"));
    QCOMPARE(child<QLineEdit>(dialog, "Epass")->text(), QString());
    QVERIFY(!child<QCheckBox>(dialog, "cbAutoLog")->isChecked());
    QVERIFY(m_messages->texts().isEmpty());
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);
}

// An automatic log-in needs a remembered password, the install switch and the startup role
// together. The rows after the first take away one of these conditions each.
void TestLogin::autoLogin_data()
{
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<bool>("install");
    QTest::addColumn<bool>("unlock");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("remembered, /install") << true << true << false << true;
    QTest::newRow("remembered, no switch") << true << false << false << false;
    QTest::newRow("nothing remembered, /install") << false << true << false << false;
    QTest::newRow("unlock never logs in by itself") << true << true << true << false;
}

void TestLogin::autoLogin()
{
    QFETCH(bool, remembered);
    QFETCH(bool, install);
    QFETCH(bool, unlock);
    QFETCH(bool, loggedIn);
    QVERIFY(exec("update S_User set user_Pass = ? where user_id = 1", {PasswordHash::hash("auto")}));
    if (remembered) {
        QVERIFY(ProtectedStore::writeNow("Info1", "auto"));
        Registry::programKey().writeString("Info1", TFLogin::rememberedMarker());
        Registry::programKey().writeString("Info2", "1");
    }
    QPointer<TFLogin> dialog = openDialog(unlock ? TFLogin::Role::Unlock : TFLogin::Role::Startup, install);
    if (loggedIn) {
        QVERIFY(dialog->isVisible());   // it paints itself first
        QTRY_VERIFY_WITH_TIMEOUT(!dialog || dialog->result() == QDialog::Accepted, 5000);
        QCOMPARE(DM_ADOConn->GetLogUserName(), QString("管理员"));
    } else {
        // That nothing happens can be shown only by waiting: 1.5 seconds give an unwanted log-in
        // the time to take place.
        QTest::qWait(1500);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(DM_ADOConn->GetLogUserName(), QString());
    }
}

// The old MOCHEL entry does not check the box, which goes by STARTCRM alone. Logging in with the
// box checked writes the new entry and removes the old one, and unchecking it in a second dialog
// removes the new one too.
void TestLogin::autoStartEntry()
{
    AutoStart::write("MOCHEL", "\"/old/place/mocheldesk\"");
    QPointer<TFLogin> dialog = openDialog();
    auto* autoRun = child<QCheckBox>(dialog, "cbAutoRun");
    QVERIFY(!autoRun->isChecked());
    autoRun->click();
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);
    // The path is quoted because it may contain blanks. The /install switch behind it is what
    // permits a remembered user to be logged in without a click.
    QCOMPARE(AutoStart::command("STARTCRM"), "\"" + QApplication::applicationFilePath() + "\" /install");
    QVERIFY(!AutoStart::exists("MOCHEL"));

    QPointer<TFLogin> again = openDialog();
    QVERIFY(child<QCheckBox>(again, "cbAutoRun")->isChecked());
    child<QCheckBox>(again, "cbAutoRun")->click();
    child<QPushButton>(again, "BB_OK")->click();
    QTRY_VERIFY(!again || again->result() == QDialog::Accepted);
    QVERIFY(!AutoStart::exists("STARTCRM"));
    QVERIFY(m_messages->texts().isEmpty());
}

// An entry that cannot be removed (a folder in its place, which not even root may unlink as a
// file) is reported; the log-in goes on.
void TestLogin::autoStartEntryStays_data()
{
    QTest::addColumn<QString>("stuck");
    QTest::addColumn<bool>("checkedBefore");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("entryAfter");
    // The row names give the state of the box after the click, checkedBefore the one before it,
    // and entryAfter always refers to STARTCRM. Here the click checks the box, so STARTCRM is
    // written although MOCHEL is stuck; in the second row the click unchecks it and STARTCRM goes;
    // in the third STARTCRM itself is stuck and stays.
    QTest::newRow("old entry, box checked") << "MOCHEL" << false << "无法删除旧的开机自动运行项 " << true;
    QTest::newRow("old entry, box unchecked") << "MOCHEL" << true << "无法删除旧的开机自动运行项 " << false;
    QTest::newRow("own entry, box unchecked") << "STARTCRM" << true
                                              << "您需要右键以管理员身份运行系统才能取消开机自动运行。" << true;
}

void TestLogin::autoStartEntryStays()
{
    QFETCH(QString, stuck);
    QFETCH(bool, checkedBefore);
    QFETCH(QString, message);
    QFETCH(bool, entryAfter);
    // When STARTCRM is the stuck entry, the folder created next takes its place and already makes
    // the box come up checked.
    if (checkedBefore && stuck != "STARTCRM")
        QVERIFY(AutoStart::write("STARTCRM", "\"/opt/mochel/mocheldesk\" /install"));
    // The subfolder keeps the entry's folder from being empty, so removing it as an empty
    // directory fails too.
    QVERIFY(QDir().mkpath(AutoStart::entryFile(stuck) + "/inside"));
    QPointer<TFLogin> dialog = openDialog();
    auto* autoRun = child<QCheckBox>(dialog, "cbAutoRun");
    QCOMPARE(autoRun->isChecked(), checkedBefore);
    autoRun->click();
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);
    const QStringList shown = m_messages->texts();
    QCOMPARE(shown.size(), 1);
    // Compares the beginning alone, since the message may go on with details after it.
    QVERIFY2(shown.first().startsWith(message), qPrintable(shown.first()));
    QCOMPARE(AutoStart::exists("STARTCRM"), entryAfter);
    // AutoStart::remove() in init() could not clear this folder away, so the test has to do it
    // itself.
    QDir(AutoStart::entryFile(stuck)).removeRecursively();
}

void TestLogin::boxesWaitForKeyStore()
{
    QVERIFY(ProtectedStore::writeNow("Info1", ""));
    Registry::programKey().writeString("Info1", TFLogin::rememberedMarker());
    Registry::programKey().writeString("Info2", "1");
    // Built by hand, because openDialog() returns after the store has answered and this test needs
    // the time before that.
    auto* dialog = new TFLogin(TFLogin::Role::Startup);
    QSignalSpy filled(dialog, &TFLogin::rememberedFilled);
    dialog->show();
    // While the key store answers, a click on either box changes nothing.
    auto* autoRun = child<QCheckBox>(dialog, "cbAutoRun");
    auto* autoLog = child<QCheckBox>(dialog, "cbAutoLog");
    // Makes sure the answer is still outstanding. Had it come already, the clicks below would meet
    // enabled boxes and show nothing about the wait.
    QVERIFY(filled.isEmpty());
    QTest::mouseClick(autoRun, Qt::LeftButton);
    QTest::mouseClick(autoLog, Qt::LeftButton);
    QVERIFY(!autoRun->isChecked());
    QVERIFY(!autoRun->isEnabled());
    QVERIFY(!autoLog->isEnabled());
    QVERIFY(filled.wait(5000));
    QVERIFY(autoLog->isChecked());   // the store's answer

    // Afterwards both clicks count.
    QVERIFY(autoRun->isEnabled() && autoLog->isEnabled());
    // The first click checks auto-start, the second unchecks the remembered password. After OK the
    // entry must therefore exist and the marker must be gone.
    QTest::mouseClick(autoRun, Qt::LeftButton);
    QTest::mouseClick(autoLog, Qt::LeftButton);
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(AutoStart::exists("STARTCRM"));
    QVERIFY(!Registry::programKey().hasValue("Info1"));
}

// The interface counts as locked from the moment the dialog is shown until the log-in is accepted,
// with nobody calling the lock from outside.
void TestLogin::uiLockedWhileOpen()
{
    QVERIFY(!isUserInterfaceLocked());
    QPointer<TFLogin> dialog = openDialog(TFLogin::Role::Unlock);
    QVERIFY(isUserInterfaceLocked());
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!isUserInterfaceLocked());
}

void TestLogin::secondClickWhileSaving()
{
    QPointer<TFLogin> dialog = openDialog();
    child<QCheckBox>(dialog, "cbAutoLog")->click();
    // A second press arrives while the first one writes to the key store.
    QTimer::singleShot(0, dialog, [dialog] {
        if (dialog)
            child<QPushButton>(dialog, "BB_OK")->click();
    });
    child<QPushButton>(dialog, "BB_OK")->click();
    QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);
    QVERIFY(m_messages->texts().isEmpty());
}

void TestLogin::silentKeyStoreGivesUp()
{
    ProtectedStore::setBackend(ProtectedStore::Backend::Memory);
    // The secret is written while the memory store still answers; the switch to Silent follows.
    // Marker, user id and install switch are all in place, so a log-in by itself would be due if
    // the password could be read.
    QVERIFY(ProtectedStore::writeNow("Info1", "pw"));
    Registry::programKey().writeString("Info1", TFLogin::rememberedMarker());
    Registry::programKey().writeString("Info2", "1");
    ProtectedStore::setBackend(ProtectedStore::Backend::Silent);
    auto* dialog = new TFLogin(TFLogin::Role::Startup, true);
    QSignalSpy filled(dialog, &TFLogin::rememberedFilled);
    dialog->show();
    QVERIFY(!child<QPushButton>(dialog, "BB_OK")->isEnabled());
    // The dialog has to give up waiting by its own limit, and 15 seconds leave room for that.
    // Until then OK stays disabled; afterwards the user can log in by hand, with empty fields.
    QVERIFY(filled.wait(15000));
    QVERIFY(child<QPushButton>(dialog, "BB_OK")->isEnabled());
    QVERIFY(child<QLineEdit>(dialog, "Epass")->text().isEmpty());
    QVERIFY(!child<QCheckBox>(dialog, "cbAutoLog")->isChecked());
    QTest::qWait(1200);
    QVERIFY(dialog->isVisible());   // nothing remembered: no log-in by itself
}

void TestLogin::unreadableRightsRefuse()
{
    // A user whose row cannot be read holds no right at all.
    QVERIFY(DM_ADOConn->setRightByUserID("1"));
    // getRightByL() answers true when a right is withheld. User 1 has L1, so the answer is false;
    // once the table is gone, L1 and L22 both turn true, which means that a failed read also
    // overrides the rights loaded before.
    QVERIFY(!DM_ADOConn->getRightByL("L1"));
    // Dropping the table harms no other test, as init() sets up a new program folder each time.
    QVERIFY(exec("drop table S_User"));
    QVERIFY(!DM_ADOConn->setRightByUserID("1"));
    QVERIFY(DM_ADOConn->getRightByL("L1"));
    QVERIFY(DM_ADOConn->getRightByL("L22"));
    QVERIFY(!DM_ADOConn->setRightByUserID("99"));
}

MOCHEL_TEST(TestLogin);
#include "TestLogin.moc"
