// "通讯设置" on a real program folder: the save checks in their order (message, focus, nothing
// written), a save that moves the phone link to a typed pseudo-terminal, the caller-id devices'
// speeds and ports, the paired Bluetooth phone, the hot key switched at once, the remembered
// phone addresses forgotten, and what the form shows when it opens.
#include "DeviceRig.h"
#include "FakeBluetooth.h"
#include "OutboxRig.h"
#include "common/CommandRegistry.h"
#include "phonelink/ComSetupRules.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneAppLinks.h"
#include "phonelink/PhoneHistory.h"
#include "phonelink/TFComSetup.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "support/SqlHelpers.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace testsupport;

namespace {
// The main window as the form sees it, noting the hot key's switches.
class HotKeyShell : public FakeShell {
public:
    // Reports success each time and keeps the order of the switches, so a test can see both that
    // and when the form called it.
    bool RegCTRF1(bool on) override
    {
        calls << on;
        return true;
    }
    QList<bool> calls;
};

// Reads through SQL and not through the form, so it shows what was really saved. A NULL comes back
// as an empty string.
QString column(const QString& name) { return sqlScalar("select " + name + " from S_ComSetup").toString(); }

template <class T>
T* child(QWidget* form, const char* name)
{
    T* w = form->findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning() << "no control" << name;
    return w;
}

// Picks an entry as a user would. A missing text ends only this helper, not the calling test,
// though the failure is still recorded.
void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    // setCurrentIndex alone doesn't emit activated, which Qt keeps for choices by the user;
    // handlers connected to that signal would not run.
    emit box->activated(i);
}
} // namespace

// Needed before the type can be a column of test data, and it has to stand outside any namespace.
Q_DECLARE_METATYPE(ComSetupForm)

class TestComSetup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rules_data();
    void rules();
    void saveRefused_data();
    void saveRefused();
    void saveMovesThePhonePort();
    void usbModemClosesItsPort();
    void pairedBluetoothPhone();
    void hotKeyAtOnce();
    void forgetPhoneAddresses();
    void opening();

private:
    // Held by pointer so that each test function and each data row gets a newly built folder and
    // database.
    std::unique_ptr<DeviceRig> m_rig;
};

// Runs before every test function and every data row. The pairing code is kept in the registry and
// not in the rig, so it has to be deleted separately, or a code saved by one test would satisfy
// the check in another.
void TestComSetup::init()
{
    m_rig = std::make_unique<DeviceRig>();
    Registry::key(LinkKeys::kSettingsKey).deleteValue(LinkKeys::kBluePairingName);
    // Fixed addresses make the help text that opening() compares the same on every machine.
    DeviceLinks::setLocalAddressSource([] { return QStringList{"192.168.3.17", "10.8.0.2"}; });
}

// Undoes the process-wide hooks, also after a failed test, so that no later test sees the fake
// Bluetooth stack or the fixed addresses. The rig goes last.
void TestComSetup::cleanup()
{
    DeviceLinks::setLocalAddressSource({});
    BluetoothStack::install(nullptr);
    Registry::key(LinkKeys::kSettingsKey).deleteValue(LinkKeys::kBluePairingName);
    m_rig.reset();
}

// Each row starts from a form that passes and changes what one rule looks at, so the refusal can
// come from that rule alone. An empty refusal means the form may be saved.
void TestComSetup::rules_data()
{
    QTest::addColumn<ComSetupForm>("form");
    QTest::addColumn<QString>("localBt");
    QTest::addColumn<QString>("refusal");
    ComSetupForm ok;
    ok.mobileType = "常规";
    ok.comPort = "/dev/ttyUSB0";
    ok.telPort = "/dev/ttyUSB1";
    ok.equip = "专用猫";
    ok.telRate = "1200";
    QTest::newRow("saved") << ok << "" << "";
    ComSetupForm closed = ok;
    // Equal port texts are allowed when both say 关闭, because a closed port isn't a shared one.
    closed.comPort = closed.telPort = "关闭";
    QTest::newRow("both ports closed") << closed << "" << "";
    ComSetupForm same = ok;
    // The leading blank shows that the ports are compared after trimming.
    same.telPort = " /dev/ttyUSB0";
    QTest::newRow("same port") << same << "" << "手机连接端口和座机来电端口是不同的资源，不能相同。";
    ComSetupForm rate = ok;
    rate.telRate = "57600";
    QTest::newRow("dedicated modem at 57600") << rate << "" << "专用猫的速率请选择1200。";
    ComSetupForm fsk = rate;
    // The same 57600 that is refused for the dedicated modem passes here, so the speed rule
    // depends on the device.
    fsk.equip = "普通FSK猫";
    QTest::newRow("fsk modem at 57600") << fsk << "" << "";
    ComSetupForm wifi = ok;
    wifi.mobileType = "安卓(Wifi)";
    QTest::newRow("android wifi without code") << wifi << "" << "您选择的手机类型为安卓(Wifi)，请设置Wifi认证码 。";
    ComSetupForm apple = wifi;
    apple.mobileType = "苹果(Wifi)";
    QTest::newRow("iphone without code") << apple << "" << "";
    ComSetupForm blue = ok;
    // This form is filled step by step, and each row stores a copy taken at that moment. Every
    // step satisfies one check and so exposes the next: chosen phone, its address, the adapter's
    // own address, the pairing code.
    blue.mobileType = "安卓蓝牙";
    QTest::newRow("bluetooth, no phone") << blue << "" << "您选择的手机类型为安卓蓝牙，请设置要配对的蓝牙（手机） 。";
    blue.bluePhoneChosen = true;
    QTest::newRow("bluetooth, no address") << blue << "" << "您选择的手机类型为安卓蓝牙，但是手机蓝牙地址为空 。";
    blue.blueAddress = "AA:BB:CC:DD:EE:FF";
    QTest::newRow("bluetooth, shared adapter address")
        << blue << "00:1a:7d:da:71:13" << "您使用的USB蓝牙适配器地址不唯一，请用蓝牙地址修改软件修改！";
    QTest::newRow("bluetooth, no pairing code") << blue << "11:22:33:44:55:66" << "您选择的手机类型为安卓蓝牙，请设置蓝牙认证码 。";
    blue.bluePairingCode = "358";
    // With the Bluetooth fields complete, only the equal ports are left to refuse, which shows
    // that the port check still applies to this phone type.
    blue.comPort = blue.telPort;
    QTest::newRow("bluetooth first, then ports") << blue << "" << "手机连接端口和座机来电端口是不同的资源，不能相同。";
}

// checkForSave returns nothing for an acceptable form; that is turned into an empty text so that
// both outcomes go through one comparison.
void TestComSetup::rules()
{
    QFETCH(ComSetupForm, form);
    QFETCH(QString, localBt);
    QFETCH(QString, refusal);
    const auto got = ComSetupRules::checkForSave(form, localBt);
    QCOMPARE(got ? got->text : QString(), refusal);
}

// Each row breaks one rule and names the control that must hold the focus afterwards. In the rows
// about the phone type both ports are closed, so the port rule can't answer instead.
void TestComSetup::saveRefused_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("phonePort");
    QTest::addColumn<QString>("callerPort");
    QTest::addColumn<QString>("callerRate");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("wifi code") << "安卓(Wifi)" << "关闭" << "关闭" << "1200"
                               << "您选择的手机类型为安卓(Wifi)，请设置Wifi认证码 。" << "DBEdit_Wifi";
    QTest::newRow("paired phone") << "安卓蓝牙" << "关闭" << "关闭" << "1200"
                                  << "您选择的手机类型为安卓蓝牙，请设置要配对的蓝牙（手机） 。" << "dbcb_blue";
    QTest::newRow("same ports") << "常规" << "/dev/ttyS7" << "/dev/ttyS7" << "1200"
                                << "手机连接端口和座机来电端口是不同的资源，不能相同。" << "DBCB_incallPort";
    QTest::newRow("dedicated modem speed") << "常规" << "关闭" << "/dev/ttyS7" << "9600" << "专用猫的速率请选择1200。"
                                           << "DBE_incallRate";
}

void TestComSetup::saveRefused()
{
    QFETCH(QString, type);
    QFETCH(QString, phonePort);
    QFETCH(QString, callerPort);
    QFETCH(QString, callerRate);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TFComSetup form;
    form.show();
    // Focus is only reported for an active window, so the check near the end would be meaningless
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    choose(child<QComboBox>(&form, "DBComboBox1"), type);
    child<QComboBox>(&form, "DBCB_port")->setCurrentText(phonePort);
    child<QComboBox>(&form, "DBCB_incallPort")->setCurrentText(callerPort);
    child<QComboBox>(&form, "DBE_incallRate")->setCurrentText(callerRate);
    // Reading the messages also takes them out; this empties the recorder so that only the answer
    // to the save is compared.
    m_rig->messages.texts();
    child<QPushButton>(&form, "BB_save")->click();
    QCOMPARE(m_rig->messages.texts(), QStringList{message});
    QVERIFY(form.isVisible());
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    // Nothing reached the row: the template's settings stand.
    QCOMPARE(column("userDefField2"), QStringLiteral("常规"));
    QCOMPARE(column("TelRate"), QStringLiteral("1200"));
}

// Follows a save all the way: form to row, row to the settings in memory, and from there to links
// that restart and talk to the new port.
void TestComSetup::saveMovesThePhonePort()
{
    // The simulated modem has to be ready to answer before the save makes the links probe it.
    gsmModem(m_rig->phone);
    DeviceLinks& links = m_rig->make();
    bool reported = false;
    connect(&links, &DeviceLinks::initReported, this, [&] { reported = true; });
    TFComSetup form;
    form.show();
    auto* port = child<QComboBox>(&form, "DBCB_port");
    QCOMPARE(port->itemText(0), QStringLiteral("关闭"));
    QTest::keyClicks(port->lineEdit(), "x");   // typed over the stored text
    port->setCurrentText(m_rig->phone.path());
    child<QComboBox>(&form, "DBE_rate")->setCurrentText("9600");
    child<QComboBox>(&form, "DBCB_incallPort")->setCurrentText("关闭");
    // An empty folder is stored as a single blank, which the check on userDefField5 below expects.
    child<QLineEdit>(&form, "DBEdit1")->clear();
    child<QPushButton>(&form, "BB_save")->click();
    QCOMPARE(m_rig->messages.texts(), QStringList{"保存完成！"});
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(column("Comport"), m_rig->phone.path());
    QCOMPARE(column("ComRate"), QStringLiteral("9600"));
    QCOMPARE(column("TelPort"), QStringLiteral("关闭"));
    QCOMPARE(column("userDefField5"), QStringLiteral(" "));   // the folder column is never empty
    // The settings were read again and the links restarted on the new port: the probe reached it.
    QCOMPARE(DM_ADOConn->getComport(), m_rig->phone.path());
    // The text is a pattern, hence the escaped plus. The modem receiving this command proves that
    // the port was really opened, not just stored.
    QVERIFY(m_rig->phone.waitForCommand("AT\\+CGMI", 3000));
    // The status text is complete only after the links have reported, so it is read after this
    // wait.
    QVERIFY(QTest::qWaitFor([&] { return reported; }, 5000));
    QVERIFY2(links.statusText().contains(m_rig->phone.path()), qPrintable(links.statusText()));
}

// Choosing a device fills in its speed: 57600 for the FSK modem, 1200 for the dedicated one. The
// USB modem needs no serial port, so it empties the speed and closes the port, and the save must
// keep both that way.
void TestComSetup::usbModemClosesItsPort()
{
    TFComSetup form;
    form.show();
    auto* rate = child<QComboBox>(&form, "DBE_incallRate");
    auto* port = child<QComboBox>(&form, "DBCB_incallPort");
    auto* device = child<QComboBox>(&form, "DBCB_equip");
    choose(device, "普通FSK猫");
    QCOMPARE(rate->currentText(), QStringLiteral("57600"));
    choose(device, "专用猫");
    QCOMPARE(rate->currentText(), QStringLiteral("1200"));
    // An open port is set first; otherwise the switch to 关闭 below would prove nothing.
    port->setCurrentText("/dev/ttyS3");
    choose(device, "USB免驱版专用猫");
    QCOMPARE(rate->currentText(), QString());
    QCOMPARE(port->currentText(), QStringLiteral("关闭"));
    child<QComboBox>(&form, "DBCB_port")->setCurrentText("关闭");
    child<QPushButton>(&form, "BB_save")->click();
    QCOMPARE(m_rig->messages.texts(), QStringList{"保存完成！"});
    QCOMPARE(column("PortType3"), QStringLiteral("USB免驱版专用猫"));
    QCOMPARE(column("TelPort"), QStringLiteral("关闭"));
    QCOMPARE(column("TelRate"), QString());
}

void TestComSetup::pairedBluetoothPhone()
{
    // The state is shared with the stack installed from it, so the test decides which phones count
    // as paired.
    auto state = std::make_shared<FakeBluetoothState>();
    state->paired = QList<BluetoothDevice>{{"小米手机", "AA:BB:CC:00:00:01", {}}, {"华为手机", "AA:BB:CC:00:00:02", {}}};
    BluetoothStack::install(std::make_unique<FakeBluetoothStack>(state));
    DeviceLinks& links = m_rig->make();
    PhoneAppLinks phones(links, LinkKeys(LinkKeys::kDefaultMessageKey, LinkKeys::kDefaultSessionKey));
    // The address is stored in lower case and belongs to the second phone in the list, so neither
    // an exact comparison nor a default to the first entry would select it.
    QVERIFY(sqlExec("update S_ComSetup set userDefField2 = '安卓蓝牙', COMMEMO = 'aa:bb:cc:00:00:02', "
                    "Comport = '关闭', TelPort = '关闭'"));
    {
        // The inner block destroys this form before the next one is made, so the second form has
        // to load what the first one saved.
        TFComSetup form;
        form.show();
        auto* blue = child<QComboBox>(&form, "dbcb_blue");
        QVERIFY(blue->isEnabled());
        QCOMPARE(blue->count(), 2);
        QCOMPARE(blue->currentText(), QStringLiteral("华为手机"));   // the stored address, whatever its case
        QCOMPARE(child<QLabel>(&form, "lblLoalBlueName")->text(), QStringLiteral("本电脑蓝牙名称：办公电脑"));
        choose(blue, "小米手机");
        child<QPushButton>(&form, "BB_save")->click();
        // init() removed the pairing code, so the first save is refused; typing 358 into the same
        // open form is enough for the second.
        QCOMPARE(m_rig->messages.texts(), QStringList{"您选择的手机类型为安卓蓝牙，请设置蓝牙认证码 。"});
        QTest::keyClicks(child<QLineEdit>(&form, "edtBlueCode"), "358");
        child<QPushButton>(&form, "BB_save")->click();
        QCOMPARE(m_rig->messages.texts(), QStringList{"保存完成！"});
    }
    QCOMPARE(column("COMMEMO"), QStringLiteral("AA:BB:CC:00:00:01"));
    QCOMPARE(LinkKeys::bluePairingCode(), QStringLiteral("358"));

    // Another phone type: the paired phone's address goes with the save.
    TFComSetup form;
    form.show();
    choose(child<QComboBox>(&form, "DBComboBox1"), "常规");
    QVERIFY(!child<QComboBox>(&form, "dbcb_blue")->isEnabled());
    child<QPushButton>(&form, "BB_save")->click();
    QCOMPARE(m_rig->messages.texts(), QStringList{"保存完成！"});
    // The address must go with the change of type, or the row would still name a phone that the
    // chosen type doesn't use.
    QCOMPARE(column("COMMEMO"), QString());
    QCOMPARE(column("userDefField2"), QStringLiteral("常规"));
}

// The hot key bypasses the save: each click writes the file and tells the shell immediately, which
// is why rejecting the form afterwards takes nothing back.
void TestComSetup::hotKeyAtOnce()
{
    HotKeyShell shell;
    const QString ini = m_rig->folder.file(TFComSetup::hotKeyFile());
    TFComSetup form;
    form.show();
    auto* key = child<QCheckBox>(&form, "chkKey");
    QVERIFY(!key->isChecked());   // no file: off
    key->click();
    QVERIFY(IniFile(ini).readBool("telsec", "telid"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("telid=1"));
    key->click();
    // The default passed here is true, so a false can only come from the file; a missing entry
    // would fail the check.
    QVERIFY(!IniFile(ini).readBool("telsec", "telid", true));
    QCOMPARE(shell.calls, (QList<bool>{true, false}));
    form.reject();   // no save: only the hot key changed
    QCOMPARE(m_rig->messages.texts(), QStringList());
    // A second form, never shown, reads the state from the file while it is being built.
    TFComSetup again;
    QVERIFY(!again.findChild<QCheckBox*>("chkKey")->isChecked());
}

// The list is read back through PhoneHistory from the file, so the two addresses have to be gone
// on disk and not just from the form.
void TestComSetup::forgetPhoneAddresses()
{
    QVERIFY(m_rig->folder.writeFile(PhoneHistory::fileName(), "192.168.3.20\r\n192.168.3.21\r\n"));
    TFComSetup form;
    form.show();
    child<QPushButton>(&form, "btnClearPhones")->click();
    QCOMPARE(m_rig->messages.texts(), QStringList{"已清除记住的手机地址，下次将重新查找手机。"});
    PhoneHistory history;
    history.load(m_rig->folder.file(PhoneHistory::fileName()));
    QCOMPARE(history.addresses(), QStringList());
}

void TestComSetup::opening()
{
    // Values unlike the template's fill the row, so a control that kept its default would be
    // noticed.
    QVERIFY(sqlExec("update S_ComSetup set userDefField2 = '苹果(Wifi)', PortType4 = '8866', Comport = '/dev/pts/77', "
                    "ComRate = 57600, userDefField3 = '是', IsShowTel = 1, userDefField5 = 'D:\\录音'"));
    QStringList pages;
    // Replaces the opening of help pages by noting their names. The handler refers to the local
    // list, so it has to be removed before the test returns.
    CommandRegistry::add("MakerPage", [&](QWidget*, const QVariantMap& args) { pages << args.value("page").toString(); });
    TFComSetup form;
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("通讯设置"));
    QCOMPARE(child<QComboBox>(&form, "DBCB_port")->currentText(), QStringLiteral("/dev/pts/77"));
    QCOMPARE(child<QComboBox>(&form, "DBE_rate")->currentText(), QStringLiteral("57600"));
    QCOMPARE(child<QLineEdit>(&form, "DBEdit_Wifi")->text(), QStringLiteral("8866"));
    QVERIFY(child<QLineEdit>(&form, "DBEdit_Wifi")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "sbTestIphone")->isEnabled());
    QVERIFY(!child<QComboBox>(&form, "dbcb_blue")->isEnabled());
    QVERIFY(child<QCheckBox>(&form, "DBCB_NoPre")->isChecked());
    QVERIFY(child<QCheckBox>(&form, "DBCB_ShowTel")->isChecked());
    QVERIFY(!child<QCheckBox>(&form, "DBCB_autoRecieve")->isChecked());
    QCOMPARE(child<QLineEdit>(&form, "DBEdit1")->text(), QStringLiteral("D:\\录音"));
    QVERIFY(!child<QPushButton>(&form, "BB_Equip")->isVisible());
    QVERIFY(child<QPushButton>(&form, "BB_save")->isDefault());
    // The last two lines are the addresses that init() supplied, in the same order.
    QCOMPARE(child<QPlainTextEdit>(&form, "Memo1")->toPlainText(),
             QStringLiteral("如果连接手机，手机和本\n机必须是同一网段，也就\n是本机的IP的第三位和手\n机IP的第三位必须是相同\n"
                            "的。本机IP：\n192.168.3.17\n10.8.0.2"));
    // The code field serves both Wifi types, while the test button belongs to the iPhone type
    // alone; with 常规 the code field is disabled as well.
    choose(child<QComboBox>(&form, "DBComboBox1"), "安卓(Wifi)");
    QVERIFY(!child<QPushButton>(&form, "sbTestIphone")->isEnabled());
    QVERIFY(child<QLineEdit>(&form, "DBEdit_Wifi")->isEnabled());
    choose(child<QComboBox>(&form, "DBComboBox1"), "常规");
    QVERIFY(!child<QLineEdit>(&form, "DBEdit_Wifi")->isEnabled());
    child<QPushButton>(&form, "SB_WifiHelp")->click();
    child<QPushButton>(&form, "SB_DialHelp")->click();
    QCOMPARE(pages, (QStringList{"wifimobile.htm", "dialscreen.htm"}));
    CommandRegistry::remove("MakerPage");
}

MOCHEL_TEST(TestComSetup);
#include "TestComSetup.moc"
