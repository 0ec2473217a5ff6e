// The remembered log-in against a real Secret Service: a GNOME keyring in a D-Bus session of its
// own, started by support/with-keyring.sh.
#include "app/TFLogin.h"
#include "data/TDM_ADOConn.h"
#include "platform/ProtectedStore.h"
#include "platform/Registry.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Covers the store first by itself, through its blocking and callback calls, and then through the
// log-in dialog. The tests share one keyring, so each removes the entries it wrote.
class TestProtectedStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void writeReadRemove();
    void asynchronousAnswer();
    void loginRemembersThroughKeyring();
    void unlockLoginLeavesThePasswordOut();
};

// QTest runs this before the other slots and skips them all when it fails, so no test touches a
// keyring outside the prepared session. The backend has to be chosen here, before the first
// access.
void TestProtectedStore::initTestCase()
{
    if (qEnvironmentVariable("MOCHEL_KEYRING_AVAILABLE") != "1")
        QFAIL("run through support/with-keyring.sh");
    ProtectedStore::setBackend(ProtectedStore::Backend::Keychain);
}

void TestProtectedStore::writeReadRemove()
{
    QString error;
    // The trailing blank is deliberate: the value must come back exactly, without trimming. The
    // second write to the same name below replaces the first.
    QVERIFY2(ProtectedStore::writeNow("probe", "密码 with blanks ", &error), qPrintable(error));
    QString value;
    QVERIFY2(ProtectedStore::readNow("probe", &value, &error), qPrintable(error));
    QCOMPARE(value, QString("密码 with blanks "));
    QVERIFY(ProtectedStore::writeNow("probe", "second", &error));
    QVERIFY(ProtectedStore::readNow("probe", &value, &error));
    QCOMPARE(value, QString("second"));
    QVERIFY2(ProtectedStore::removeNow("probe", &error), qPrintable(error));
    QVERIFY(!ProtectedStore::readNow("probe", &value, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(ProtectedStore::removeNow("never-written", &error));   // removing nothing is fine
}

void TestProtectedStore::asynchronousAnswer()
{
    QVERIFY(ProtectedStore::writeNow("async", "later"));
    bool answered = false;
    QString got;
    // The callback writes to locals by reference, so the function has to wait for the answer
    // before it returns.
    ProtectedStore::read("async", [&](bool ok, const QString& v, const QString&) {
        answered = ok;
        got = v;
    });
    QVERIFY(!answered);   // the answer comes through the event loop
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    QCOMPARE(got, QString("later"));
    ProtectedStore::removeNow("async");
}

void TestProtectedStore::loginRemembersThroughKeyring()
{
    testsupport::MessageRecorder messages;
    testsupport::ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    // QPointer turns null if the dialog deletes itself on closing; the checks below accept either
    // that or an accepted result.
    QPointer<TFLogin> dialog = new TFLogin(TFLogin::Role::Startup);
    dialog->show();
    QTRY_VERIFY(dialog->findChild<QPushButton*>("BB_OK")->isEnabled());
    dialog->findChild<QCheckBox*>("cbAutoLog")->click();
    dialog->findChild<QPushButton*>("BB_OK")->click();
    QTRY_VERIFY(!dialog || dialog->result() == QDialog::Accepted);
    QVERIFY(messages.texts().isEmpty());
    // The registry holds just a marker saying that something is remembered; the password itself
    // went to the keyring.
    QCOMPARE(Registry::programKey().readString("Info1"), TFLogin::rememberedMarker());

    // Started by the auto-start entry, the next start logs in by itself once the keyring answered.
    QPointer<TFLogin> again = new TFLogin(TFLogin::Role::Startup, true);
    // The spy has to exist before show, or a signal sent early would be missed.
    QSignalSpy filled(again.data(), &TFLogin::rememberedFilled);
    again->show();
    QVERIFY(filled.wait(10000));
    QVERIFY(again->findChild<QCheckBox*>("cbAutoLog")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!again || again->result() == QDialog::Accepted, 5000);
    ProtectedStore::removeNow("Info1");
}

void TestProtectedStore::unlockLoginLeavesThePasswordOut()
{
    // The start-up log-in fills the remembered password in; the unlock log-in of a locked program
    // only shows that one is remembered, or one Enter would lift the lock.
    testsupport::MessageRecorder messages;
    testsupport::ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    // Sets up the state of a remembered log-in by hand: the password in the keyring, the marker
    // and the flag in the registry. Both roles then start from the same data.
    QVERIFY(ProtectedStore::writeNow("Info1", "记住的密码"));
    Registry key = Registry::programKey();
    QVERIFY(key.writeString("Info1", TFLogin::rememberedMarker()));
    QVERIFY(key.writeString("Info2", "1"));
    for (const auto role : {TFLogin::Role::Startup, TFLogin::Role::Unlock}) {
        QPointer<TFLogin> login = new TFLogin(role);
        QSignalSpy filled(login.data(), &TFLogin::rememberedFilled);
        login->show();
        // The signal may already have come during show, and wait only sees new ones, so the count
        // is checked first.
        QVERIFY(filled.count() == 1 || filled.wait(10000));
        QVERIFY(login->findChild<QCheckBox*>("cbAutoLog")->isChecked());
        // Both roles tick the box, but only Startup gets the text; for Unlock the field must stay
        // empty.
        QCOMPARE(login->findChild<QLineEdit*>("Epass")->text(),
                 role == TFLogin::Role::Startup ? QString("记住的密码") : QString());
        delete login;
    }
    // Neither dialog may have changed the stored password, even though the unlock one showed an
    // empty field.
    QString kept;
    QVERIFY(ProtectedStore::readNow("Info1", &kept));
    QCOMPARE(kept, QString("记住的密码"));
    ProtectedStore::removeNow("Info1");
    key.deleteValue("Info1");
    key.deleteValue("Info2");
}

MOCHEL_TEST(TestProtectedStore);
#include "TestProtectedStore.moc"
