// The screen-pick dial on a real X server: another program (xclip) owns the primary selection and
// the clipboard, Ctrl+F1 pressed through xdotool reaches the main window, the selected number is
// read without touching the clipboard, a customer's number opens that customer, and a number
// nobody has opens the single-number window, whose call row a customer saved from it takes over.
#include "app/TFMainFrm.h"
#include "customers/DirectoryDropDown.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFEditPerson.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "support/ProgramFolder.h"
#include "support/SqlHelpers.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"
#include "telephony/PhoneAppDial.h"
#include "telephony/TFOnlyDial.h"
#include "telephony/TelephonyCommands.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// The dialer app on one phone over Wi-Fi, taking every dial.
class OnePhone : public PhoneAppDial {
public:
    // The numbers in the order they were dialled. The test reads this through a plain pointer
    // after handing the object over.
    QStringList dialled;
    bool GetMobileHandOk() const override { return true; }
    QStringList onlinePhones(QString*) const override { return {QStringLiteral("华为")}; }
    bool DialWifi(const QString&, const QString& number, QString*) override
    {
        dialled << number;
        return true;
    }
    QString EndCallWifi(const QString&) override { return {}; }
    QString GetWifiApp() const override { return QStringLiteral("2.10"); }
};

// With no owner for the selection, xclip prints nothing to standard output and the result is an
// empty string.
QString readSelection(const QString& selection)
{
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", selection});
    xclip.waitForFinished(3000);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// xclip holding a text as the owner of a selection, in the foreground, until the test ends it.
class SelectionOwner {
public:
    SelectionOwner(const QString& selection, const QString& text)
    {
        // With -quiet the process started here is itself the owner. Otherwise xclip would go on in
        // a background copy that the destructor could not end.
        m_xclip.start("xclip", {"-quiet", "-selection", selection, "-i"});
        if (!m_xclip.waitForStarted(3000))
            return;
        m_xclip.write(text.toUtf8());
        m_xclip.closeWriteChannel();
        // xclip owns the selection once it has read all of the text.
        m_ok = QTest::qWaitFor([&] { return readSelection(selection) == text; }, 3000);
    }
    ~SelectionOwner()
    {
        // Ending the process gives the selection up. If it ignores the request for 2 seconds it is
        // killed, and the last wait collects it before the QProcess is destroyed.
        m_xclip.terminate();
        if (!m_xclip.waitForFinished(2000))
            m_xclip.kill();
        m_xclip.waitForFinished(1000);
    }
    bool ok() const { return m_ok; }

private:
    QProcess m_xclip;
    bool m_ok = false;
};

bool ctrlF1() { return QProcess::execute("xdotool", {"key", "ctrl+F1"}) == 0; }
} // namespace

class TestScreenDialX11 : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::MessageRecorder> m_messages;
    std::unique_ptr<testsupport::ProgramFolder> m_folder;
    std::unique_ptr<TFMainFrm> m_main;
    std::unique_ptr<SelectionOwner> m_clipboard;

private slots:
    // Runs before every row and test, so each one gets its own folder, database, main window and
    // clipboard owner.
    void init()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        m_messages = std::make_unique<testsupport::MessageRecorder>();
        m_folder = std::make_unique<testsupport::ProgramFolder>();
        QVERIFY(m_folder->openDataModule());
        m_folder->logIn();
        // Class 1 and customer 5 are the ids the tests below look for.
        QVERIFY(testsupport::sqlExec("INSERT INTO S_ClassType (ClassId, nodeName) VALUES (1, '客户')"));
        QVERIFY(testsupport::sqlExec("INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, mobileNo) "
                                     "VALUES (5, 1, '张三', '13812345678')"));
        // The commands are in place before the main window, whose hot key leads to them.
        TelephonyCommands::registerAll();
        m_main = std::make_unique<TFMainFrm>();
        m_main->show();
        QVERIFY(m_main->RegCTRF1(true));
        // What the user copied before, which the pick must leave alone.
        m_clipboard = std::make_unique<SelectionOwner>("clipboard", "剪贴板里原来的内容");
        QVERIFY(m_clipboard->ok());
    }
    void cleanup()
    {
        // Runs after a failed test as well. The window goes before the folder because it works on
        // the data module opened there, and the message recorder goes last so that it covers the
        // whole teardown.
        m_clipboard.reset();
        m_main.reset();
        PhoneAppDial::install(nullptr);
        m_folder.reset();
        m_messages.reset();
    }

    void aCustomersNumberOpensTheCustomer_data()
    {
        // An empty text means that the test starts no owner: without a selection the primary stays
        // unowned, and without a copied text the clipboard keeps what init() put there. The first
        // row has the number twice, with and without dashes, and both give the same eleven digits.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("copied");
        QTest::newRow("the selection, the clipboard left as it was")
            << "请联系张三，手机 138-1234-5678 不对，是13812345678" << "";
        QTest::newRow("nothing selected: the clipboard") << "" << "张三 13812345678";
    }
    void aCustomersNumberOpensTheCustomer()
    {
        QFETCH(QString, selected);
        QFETCH(QString, copied);
        // Declared outside the if so that xclip keeps the selection until the test ends.
        std::unique_ptr<SelectionOwner> primary;
        if (!selected.isEmpty()) {
            primary = std::make_unique<SelectionOwner>("primary", selected);
            QVERIFY(primary->ok());
        }
        if (!copied.isEmpty()) {
            // The new owner is built, and has taken the clipboard over, before the assignment
            // destroys the old one.
            m_clipboard = std::make_unique<SelectionOwner>("clipboard", copied);
            QVERIFY(m_clipboard->ok());
        }
        const QString clipboard = copied.isEmpty() ? QString("剪贴板里原来的内容") : copied;
        // Makes sure of the starting state, so that the same comparison at the end can only fail
        // through the pick.
        QCOMPARE(readSelection("clipboard"), clipboard);
        // Stays -1 if the form never appears, which no customer in the test has as id.
        qint64 opened = -1;
        // Armed before the key is pressed. The form is closed from inside the step, after its
        // customer has been read.
        testsupport::whenShown<TFEditPerson>(
            [&opened](TFEditPerson* form) {
                opened = form->currentCustomId();
                form->reject();
            },
            m_main.get());
        QVERIFY(ctrlF1());
        QTRY_COMPARE(opened, qint64(5));
        QCOMPARE(m_messages->texts(), QStringList{"该号码已存在。"});
        QCOMPARE(readSelection("clipboard"), clipboard);
    }

    void anUnknownNumberIsDialledAndBecomesACustomer()
    {
        auto phone = std::make_unique<OnePhone>();
        // Ownership moves to PhoneAppDial on the next line; the plain pointer stays usable until
        // cleanup() installs nullptr.
        OnePhone* app = phone.get();
        PhoneAppDial::install(std::move(phone));
        QVERIFY(testsupport::sqlExec("UPDATE S_ComSetup SET userDefField2 = '安卓(Wifi)'"));
        // The row was changed directly in the database, so the setup is selected again for the
        // data module to take up the Wi-Fi setting.
        DM_ADOConn->SelectComSetup();
        SelectionOwner selected("primary", "新客户来电：13912345678");
        QVERIFY(selected.ok());

        // A QVERIFY that fails inside a step leaves only that step, not the test. These two values
        // carry the outcome out: saved stays -1 if the form was not reached or its save did not
        // trigger.
        qint64 saved = -1;
        bool dialWindow = false;
        testsupport::whenShown<TFOnlyDial>(
            [&](TFOnlyDial* dial) {
                dialWindow = true;
                QVERIFY(testsupport::trigger(dial, "btnDialMobile"));
                // Armed before btnSave is triggered, since that is what brings up the customer
                // form.
                testsupport::whenShown<TFEditPerson>(
                    [&saved](TFEditPerson* form) {
                        auto* box = form->findChild<DirectoryDropDown*>("E_className");
                        box->showPopup();
                        // The click goes to the viewport, which receives the mouse events of an
                        // item view, at the centre of the item for class 1 from init().
                        QTest::mouseClick(box->treeView()->viewport(), Qt::LeftButton, {},
                                          box->treeView()->visualItemRect(box->treeView()->itemOf(1)).center());
                        QVERIFY(testsupport::trigger(form, "BB_save"));
                        // Read after the save and before the form closes, because a new customer
                        // has its id only then.
                        saved = form->currentCustomId();
                        form->reject();
                    },
                    dial);
                QVERIFY(testsupport::trigger(dial, "btnSave"));
                QVERIFY(testsupport::trigger(dial, "btnOffHook"));
                dial->reject();
            },
            m_main.get());
        QVERIFY(ctrlF1());
        // Pressing the key only starts the sequence; this runs the event loop until both steps are
        // through, and on failure prints the messages the program showed.
        QTRY_VERIFY2(dialWindow && saved > 0, qPrintable(m_messages->texts().join("|")));
        QTRY_VERIFY(!testsupport::visibleWindow<TFOnlyDial>());
        QCOMPARE(app->dialled.size(), 1);
        QCOMPARE(testsupport::sqlScalar("SELECT mobileNo FROM S_CustomInfo WHERE CustomId = " + QString::number(saved)).toString(),
                 QString("13912345678"));
        // The two checks belong together: no call row is left under -1, and the row with the
        // dialled number carries the id of the new customer.
        QCOMPARE(testsupport::sqlScalar("SELECT count(*) FROM S_TelRecord WHERE CustomId = -1").toInt(), 0);
        QCOMPARE(testsupport::sqlScalar("SELECT CustomId FROM S_TelRecord WHERE userDefField5 = '13912345678'").toLongLong(),
                 saved);
        QCOMPARE(readSelection("clipboard"), QString("剪贴板里原来的内容"));
    }
};

MOCHEL_TEST(TestScreenDialX11);
#include "TestScreenDialX11.moc"
