// The screen-pick dial from the picked text on (the text comes from a source the test sets; the
// X11 selection itself is tested under Xvfb): its messages, the choice among several numbers, the
// customer a number belongs to, and the single-number window with its dials, its rows that belong
// to no customer and the new customer who takes them over.
#include "DialRig.h"
#include "customers/DirectoryDropDown.h"
#include "customers/DirectoryTreeView.h"
#include "customers/CustomerRecord.h"
#include "customers/TFEditPerson.h"
#include "platform/ScreenText.h"
#include "support/TestRegistry.h"
#include "telephony/DialSession.h"
#include "telephony/ScreenDial.h"
#include "telephony/TFOnlyDial.h"
#include "telephony/TFSelectCallNo.h"

#include <QTableView>

using dialrig::DialRig;
using testsupport::visibleWindow;
using testsupport::whenShown;

namespace {
// Reads the test's string through the pointer at each call. A test can therefore change m_picked
// while a window is open, and the next pick sees the new text without another install.
class PickedText : public ScreenText {
public:
    explicit PickedText(QString* text) : m_text(text) {}
    QString pickedText() override { return *m_text; }

private:
    // Not owned; the string has to outlive the installed source.
    QString* m_text;
};

QString text(const QVariant& v) { return v.toString(); }

// Searches all descendants by object name and type, and gives nullptr if none fits both.
template <class T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

// The new customer's form, filled as its user would, saved and closed.
void saveNewCustomer(TFEditPerson* form, const QString& name)
{
    // The popup has to be shown first, since the click needs the laid-out position of the tree's
    // item.
    auto* box = child<DirectoryDropDown>(form, "E_className");
    box->showPopup();
    QTest::mouseClick(box->treeView()->viewport(), Qt::LeftButton, {},
                      box->treeView()->visualItemRect(box->treeView()->itemOf(3)).center());
    auto* edit = child<QLineEdit>(form, "DBE_name");
    edit->setFocus();
    // Each character goes as the text of a key event with Key_unknown, because Chinese characters
    // have no key code of their own.
    for (const QChar c : name)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // A failed QVERIFY returns from this helper alone, not from the test that called it, and the
    // form then stays open.
    QVERIFY(testsupport::trigger(form, "BB_save"));
    form->reject();
}
} // namespace

// The tests drive DoScreenDial or a TFOnlyDial directly. Where a window is expected, whenShown is
// set up first, and its callback inspects and closes the window before DoScreenDial returns; the
// checks on the collected values come after that.
class TestScreenDial : public QObject {
    Q_OBJECT

    QString m_picked;

    // The rig with a second customer of another city who has the same local number as 张三.
    void addLookalike()
    {
        // The local number equals the one of customer 7, so 010 in userDefField3 is what can tell
        // the two apart.
        QVERIFY(testsupport::sqlExec("INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, ContactTel, userDefField3) "
                                     "VALUES (8, 1, '李四', '88886666', '010')"));
    }

private slots:
    void init()
    {
        m_picked.clear();
        // Runs before each test and each data row, so a row starts with an empty pick and its own
        // source.
        ScreenText::install(std::make_unique<PickedText>(&m_picked));
    }
    void cleanup() { ScreenText::install(nullptr); }

    void nothingToDial_data();
    void nothingToDial();
    void aNumberOfACustomer_data();
    void aNumberOfACustomer();
    void severalNumbersToChooseFrom();
    void anUnknownNumberInTheSingleDialWindow();
    void dialsWriteRowsThatTheNewCustomerTakesOver_data();
    void dialsWriteRowsThatTheNewCustomerTakesOver();
    void linksTheSingleWindowCannotDial_data();
    void linksTheSingleWindowCannotDial();
    void closingDuringACallKeepsItsLength();
};

void TestScreenDial::nothingToDial_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing selected, nothing copied") << "" << "当前窗口没有内容，请检查。";
    QTest::newRow("blanks only") << " \n\t" << "当前窗口没有内容，请检查。";
    QTest::newRow("text without numbers") << "明天下午三点开会" << "您选中的内容没有电话号码。";
    // The digits belong to a messenger account, so this pick ends with the same message as text
    // without digits.
    QTest::newRow("a messenger account") << "QQ：12345678" << "您选中的内容没有电话号码。";
}

void TestScreenDial::nothingToDial()
{
    QFETCH(QString, picked);
    QFETCH(QString, message);
    DialRig rig;
    m_picked = picked;
    ScreenDial::DoScreenDial(nullptr);
    QCOMPARE(rig.devices.messages.texts(), QStringList{message});
    // The message is all the user gets; no window may stay open behind it.
    QVERIFY(!visibleWindow<QDialog>());
}

void TestScreenDial::aNumberOfACustomer_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<int>("customer");
    QTest::newRow("the mobile number") << "手机：13812345678" << 7;
    QTest::newRow("the landline with its area code") << "0571-88886666" << 7;
    // Customers 7 and 8 both have 88886666. The picked 010 leads to 8, while the same digits
    // without a code lead to 7 in the next row.
    QTest::newRow("two cities' customers share the local number: the one of the code") << "(010)88886666" << 8;
    QTest::newRow("no area code picked: the first") << "88886666" << 7;
}

void TestScreenDial::aNumberOfACustomer()
{
    QFETCH(QString, picked);
    QFETCH(int, customer);
    DialRig rig;
    rig.devices.folder.logIn();
    addLookalike();
    m_picked = picked;
    // Stays -1 if the form never shows, so the comparison with the expected customer fails.
    qint64 opened = -1;
    QString focused;
    QObject scope;
    whenShown<TFEditPerson>(
        [&](TFEditPerson* form) {
            opened = form->currentCustomId();
            // The focus has to be read before reject closes the form.
            focused = form->focusWidget() ? form->focusWidget()->objectName() : QString();
            form->reject();
        },
        &scope);
    ScreenDial::DoScreenDial(nullptr);
    QCOMPARE(rig.devices.messages.texts(), QStringList{"该号码已存在。"});
    QCOMPARE(opened, qint64(customer));
    // The form opens with its dial button first.
    QCOMPARE(focused, QString("btnDialUp"));
    // A number that belongs to a customer leads to the customer's form and not to the
    // single-number window.
    QVERIFY(!visibleWindow<TFOnlyDial>());
}

void TestScreenDial::severalNumbersToChooseFrom()
{
    DialRig rig;
    // Three numbers, but the mobile is there twice, so the choice offers two rows.
    m_picked = "电话 0571-66668888，手机 13912345678 / 13912345678";
    QStringList offered;
    QStringList refilled;
    int choiceWindows = 0;
    PickedNumber dialled;
    QObject scope;
    whenShown<TFSelectCallNo>(
        [&](TFSelectCallNo* choice) {
        QCOMPARE(choice->windowTitle(), QString("请选择要拨打的电话号码"));
        auto* grid = child<QTableView>(choice, "DBGridEh1");
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            offered << grid->model()->index(r, 0).data().toString() + "|" + grid->model()->index(r, 1).data().toString()
                           + "|" + grid->model()->index(r, 2).data().toString();
        // The hot key again while the choice shows: the choice is about the new text.
        m_picked = "62345678 或 13600000000";
        // Called from within the first DoScreenDial, which still waits for the choice. It has to
        // refill the open window and return, or the lines below would not run.
        ScreenDial::DoScreenDial(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            choiceWindows += qobject_cast<TFSelectCallNo*>(w) && w->isVisible() ? 1 : 0;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            refilled << grid->model()->index(r, 1).data().toString();
        // Moves from the first row to the second, so Return takes 13600000000, a number that
        // exists only in the new text.
        QTest::keyClick(grid, Qt::Key_Down);
        // Has to be set up before Return is sent, because that key opens the single-number window.
        whenShown<TFOnlyDial>(
            [&](TFOnlyDial* dial) {
                // The first two fields have no label in the window and stay empty. The labels are
                // copied here because the window is closed right after.
                dialled = {QString(), QString(), child<QLabel>(dial, "lblTelCode")->text(),
                           child<QLabel>(dial, "lblNum")->text(), child<QLabel>(dial, "lblType")->text()};
                dial->reject();
            },
            &scope);
        QTest::keyClick(grid, Qt::Key_Return);
        },
        &scope);
    ScreenDial::DoScreenDial(nullptr);
    QCOMPARE(offered, (QStringList{"0571|66668888|座机", "|13912345678|手机"}));
    // One visible choice window means that the second pick used the open one again.
    QCOMPARE(choiceWindows, 1);
    QCOMPARE(refilled, (QStringList{"62345678", "13600000000"}));
    QCOMPARE(dialled.telNum, QString("13600000000"));
    QCOMPARE(dialled.telType, QString("手机"));
    QVERIFY(rig.devices.messages.texts().isEmpty());
}

void TestScreenDial::anUnknownNumberInTheSingleDialWindow()
{
    DialRig rig;
    DialSettings s;
    // With 0571 as the local code, both 010 and 0519 count as long-distance, so the prefixes set
    // below show up in the dial fields.
    s.localAreaCode = "0571";
    s.preDial = "9";
    s.preLong = "0";
    s.mobileLong = "17951";
    rig.setup(s);
    m_picked = "请拨打 010-66668888";
    QStringList first;
    QStringList second;
    int dialWindows = 0;
    auto labels = [](TFOnlyDial* dial) {
        QStringList out;
        // The names cover labels and line edits alike, so each widget is read according to its
        // type.
        for (const char* name : {"lblType", "lblNum", "lblTelCode", "lblCity", "lblProvince", "edtDialTel", "edtDialMobile"}) {
            QWidget* w = child<QWidget>(dial, name);
            out << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : qobject_cast<QLineEdit*>(w)->text());
        }
        return out;
    };
    QObject scope;
    whenShown<TFOnlyDial>(
        [&](TFOnlyDial* dial) {
        QCOMPARE(dial->windowTitle(), QString("单独拨号"));
        first = labels(dial);
        // A second pick while the window is open fills it anew.
        m_picked = "13912345678";
        ScreenDial::DoScreenDial(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            dialWindows += qobject_cast<TFOnlyDial*>(w) && w->isVisible() ? 1 : 0;
        // Read through the same pointer as before: the second pick has changed this window, not
        // opened another.
        second = labels(dial);
        dial->reject();
        },
        &scope);
    ScreenDial::DoScreenDial(nullptr);
    // The phone field is 9, 0, 010 and 66668888 joined together; the mobile field is 17951, 010
    // and 66668888.
    QCOMPARE(first, (QStringList{"座机", "66668888", "010", "北京", "北京市", "9001066668888", "1795101066668888"}));
    QCOMPARE(dialWindows, 1);
    // The location database puts the mobile in another city: long-distance, its place shown.
    QCOMPARE(second, (QStringList{"手机", "13912345678", "0519", "常州", "江苏省", "90013912345678", "17951013912345678"}));
    QVERIFY(rig.devices.messages.texts().isEmpty());
}

void TestScreenDial::dialsWriteRowsThatTheNewCustomerTakesOver_data()
{
    QTest::addColumn<bool>("mobile");
    QTest::newRow("a mobile through the phone") << true;
    QTest::newRow("a landline through the caller-id box") << false;
}

void TestScreenDial::dialsWriteRowsThatTheNewCustomerTakesOver()
{
    QFETCH(bool, mobile);
    DialRig rig;
    rig.devices.folder.logIn();
    // Declared before the window, so the box is destroyed after it and is there for as long as the
    // window uses it.
    std::unique_ptr<testsupport::FakeCallerIdBox> box;
    if (mobile)
        rig.phoneDials("ATDT\\d+;");
    else
        box = rig.callerIdBox(2);
    TFOnlyDial dial;
    if (mobile)
        dial.setNoInfo("手机", "", "13912345678");
    else
        dial.setNoInfo("座机", "0571", "66668888");
    dial.show();
    auto* btnSave = child<QPushButton>(&dial, "btnSave");
    // Nothing has been dialled yet, so saving is refused with a message.
    btnSave->click();
    QCOMPARE(rig.devices.messages.texts(), QStringList{"拨号后才能保存。"});

    const QString dialString = mobile ? "13912345678" : "057166668888";
    if (mobile) {
        QVERIFY(testsupport::trigger(&dial, "btnDialMobile"));
        QVERIFY(dial.memoLines().contains("手机拨号指令完成。"));
        // The clock moves between dialling and hanging up, which makes the call exactly 12 seconds
        // long.
        Clock::advance(12 * 1000);
        QVERIFY(testsupport::trigger(&dial, "btnOffHook"));
    } else {
        // Lifting the handset dials through the box, putting it down ends the call.
        box->raise("\r\nOFFHOOK\r\n\r\nOK\r\n", 0);
        // The box works through the event loop, so the test waits for its command. The number is
        // dialled with its area code, 0571 and 66668888.
        QTRY_COMPARE(box->command(), "ATDT" + dialString + "\r");
        // The recording has to be running before the clock moves, so that the 12 seconds fall
        // within the call.
        QTRY_VERIFY(dial.memoLines().contains("正在录音......"));
        Clock::advance(12 * 1000);
        box->raise("\r\nONHOOK\r\n\r\nOK\r\n", 0);
        QTRY_VERIFY(dial.memoLines().contains("录音完成。"));
    }
    QVERIFY(dial.memoLines().contains(dialString));
    QCOMPARE(child<QLabel>(&dial, "lblLastCall")->text(), dialString);
    QCOMPARE(child<QLineEdit>(&dial, "edtDialTel")->text(), QString());
    QCOMPARE(child<QLineEdit>(&dial, "edtDialMobile")->text(), QString());
    QCOMPARE(dial.dialledNumbers().size(), 1);
    // Kept so that the same row can be read again after the customer is saved.
    const qint64 rowId = rig.lastRow().value("TelRecordID").toLongLong();
    QVariantMap row = rig.lastRow();
    // -1 marks a row that belongs to no customer.
    QCOMPARE(row.value("CustomId").toLongLong(), -1);
    QCOMPARE(text(row.value("userDefField1")), dialString);
    QCOMPARE(text(row.value("userDefField2")), mobile ? QString("手机去电") : QString("座机去电"));
    // The two ways write the length differently: two digits for the hours through the phone, one
    // through the box.
    QCOMPARE(text(row.value("RecordTime")), mobile ? QString("00:00:12") : QString("0:00:12"));
    // The recording's name carries the -1 as its key, in place of a customer's number.
    if (!mobile)
        QVERIFY(QFileInfo(text(row.value("FileName"))).fileName().contains("-1"));
    // No customer was stamped.
    QCOMPARE(rig.customer().value("MyInt2").toInt(), 99);

    qint64 saved = -1;
    QStringList filled;
    whenShown<TFEditPerson>(
        [&](TFEditPerson* form) {
        // Read before the form is filled in, so these are the values the window handed over: the
        // number in the field of its type, the code, the city and the time of the call.
        CustomerRecord* r = form->ADOQry();
        filled << r->text("mobileNo") << r->text("ContactTel") << r->text("userDefField3") << r->text("CustomCity")
               << r->text("LastTraceDate");
        saveNewCustomer(form, "王小二");
        saved = form->currentCustomId();
        },
        &dial);
    // The same button that was refused before the call now opens the new customer's form.
    btnSave->click();
    QVERIFY(saved > 0);
    if (mobile)
        QCOMPARE(filled, (QStringList{"13912345678", "", "0519", "常州", "2024-05-06 10:00:12"}));
    else
        QCOMPARE(filled, (QStringList{"", "66668888", "0571", "杭州", "2024-05-06 10:00:12"}));
    // Saving has replaced the -1 in the row written earlier with the new customer's id.
    QCOMPARE(dialrig::rowOf("SELECT CustomId FROM S_TelRecord WHERE TelRecordID = ?", rowId).value("CustomId").toLongLong(),
             saved);
}

void TestScreenDial::linksTheSingleWindowCannotDial_data()
{
    QTest::addColumn<QString>("mobileType");
    QTest::addColumn<QString>("memo");
    // Shared by the two rows whose type of link this window does not dial through; the third row
    // fails for want of a connected phone.
    const QString other = "手机拨号支持安卓wifi连接，无线固话，以及有modem功能的手机这三种类型，请在通讯设置里正确设置";
    QTest::newRow("Bluetooth") << "安卓蓝牙" << other;
    QTest::newRow("iPhone") << "苹果(Wifi)" << other;
    QTest::newRow("no serial phone") << "常规" << "您没有连接手机。";
}

void TestScreenDial::linksTheSingleWindowCannotDial()
{
    QFETCH(QString, mobileType);
    QFETCH(QString, memo);
    DialRig rig;
    dialrig::FakePhoneApp& app = rig.phoneLink(mobileType);
    app.bluetooth = true;
    TFOnlyDial dial;
    dial.setNoInfo("手机", "", "13912345678");
    dial.show();
    QVERIFY(testsupport::trigger(&dial, "btnDialMobile"));
    QCOMPARE(dial.memoLines().last(), memo);
    // Nor does it give the one-customer window's hint about the terminals' boxes.
    QVERIFY(!dial.memoLines().join("|").contains("如果是通过usb连接无线固话"));
    // The refusal comes before any effect: no call reaches the app, no row is written and no
    // number is remembered.
    QVERIFY(app.calls.isEmpty());
    QCOMPARE(rig.rows(), 0);
    QVERIFY(dial.dialledNumbers().isEmpty());
}

void TestScreenDial::closingDuringACallKeepsItsLength()
{
    DialRig rig;
    rig.phoneLink("安卓(Wifi)");
    TFOnlyDial dial;
    dial.setNoInfo("手机", "", "13912345678");
    dial.show();
    QVERIFY(testsupport::trigger(&dial, "btnDialMobile"));
    // While the call runs, the window's own session is the registered one.
    QCOMPARE(rig.registered(), &dial.session());
    Clock::advance(45 * 1000);
    // Closing ends the call: the row gets the 45 seconds that have passed.
    dial.close();
    QVERIFY(!dial.isVisible());
    QCOMPARE(text(rig.lastRow().value("RecordTime")), QString("00:00:45"));
    // The window object still exists here, so it is the closing that took the session off, not the
    // destructor.
    QVERIFY(!rig.registered());
}

MOCHEL_TEST(TestScreenDial);
#include "TestScreenDial.moc"
