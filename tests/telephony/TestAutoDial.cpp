// The batch dial window over real devices: a queue of customers dialled one after another
// through a scripted phone on a pseudo-terminal or the dialer app, each call's row, the move into
// the chosen (or first) target directory and the stamp, the timer between the calls, the phones
// taking turns, an incoming call on the caller-id modem, the refusals that stop the batch, the
// close while a call is up; the target directories as AUTODIALSETUP1.ini names them and as their
// setup dialog saves them.
#include "DialRig.h"
#include "common/CommandRegistry.h"
#include "phonelink/IncomingCall.h"
#include "phonelink/PhoneLinkDial.h"
#include "phonelink/WifiRig.h"
#include "platform/IniFile.h"
#include "support/TestRegistry.h"
#include "telephony/AutoDialQueue.h"
#include "telephony/AutoDialSetup.h"
#include "telephony/TFAutoDial.h"
#include "telephony/TFDialChangeNode.h"
#include "telephony/TFDialNodeSetup.h"
#include "telephony/TFSelectMoveNode.h"
#include "telephony/TelephonyCommands.h"
#include "customers/DirectoryTreeView.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

using dialrig::DialRig;
using dialrig::kNow;
using testsupport::PortSettings;

namespace {
struct Customer {
    qint64 id;
    const char* name;
    const char* mobile;
};
// 张三 (7) comes with the dial rig; the others sit in 华东 (1).
const Customer kCustomers[] = {{7, "张三", "13812345678"},
                               {8, "李四", "13912345678"},
                               {9, "王五", "13700001111"},
                               {10, "赵六", "13600002222"},
                               {11, "钱七", "13500003333"}};

// A given mobile replaces the customer's own number while the id stays, which lets a test queue
// customer 7 under a number that cannot be dialled.
QVariantMap queueRow(int theNo, const Customer& c, const QString& mobile = {})
{
    // The customer search's spelling of the fields, CustomCompany included.
    return {{"THENO", theNo},
            {"MOBILENO", mobile.isEmpty() ? QString::fromUtf8(c.mobile) : mobile},
            {"CUSTOMNAME", QString::fromUtf8(c.name)},
            {"CUSTOMSEX", "男"},
            {"CUSTOMPOSITION", "经理"},
            {"CustomCompany", "墨橙科技"},
            {"DIALSTATE", "未拨打"},
            {"CUSTOMID", c.id},
            {"COMPANYADDRESS", "杭州"}};
}

// A null column reads as an empty string, so a comparison with QString() accepts both.
QString text(const QVariant& v) { return v.toString(); }
} // namespace

// Joins the dial rig to a batch window. Settings files and the phone link have to be in place
// before open(), since tests read the target names from the window as soon as it is open. The
// window is destroyed before the dial rig, whose database, links and shell it works with.
class AutoDialRig {
public:
    AutoDialRig()
    {
        QVERIFY(testsupport::sqlExec("INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (4, '意向', NULL)"));
        // Directory 5 has the same name as directory 2 of the dial rig but another parent, for the
        // test of two targets of one name.
        QVERIFY(testsupport::sqlExec("INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (5, '杭州', 3)"));
        // Customer 7 is skipped because the dial rig has already inserted that id. MyInt2 starts
        // at 99, a value no call here lasts, so a test can tell a written call length from an
        // untouched field.
        for (const Customer& c : kCustomers)
            if (c.id != dialrig::kCustomer)
                QVERIFY(testsupport::sqlExec(QString("INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, mobileNo, MyInt2) "
                                                     "VALUES (%1, 1, '%2', '%3', 99)")
                                                 .arg(c.id)
                                                 .arg(QString::fromUtf8(c.name), QString::fromUtf8(c.mobile))));
    }
    ~AutoDialRig() { window.reset(); }

    QString folder() const { return dial.devices.folder.path(); }
    // node is the comma-separated list of directory ids, the first valid one being the default;
    // delay is the count-down in seconds of the window that asks for the target.
    void targets(const QString& node, int delay = 6)
    {
        IniFile ini(dial.devices.folder.file(AutoDialSetup::fileName()));
        QVERIFY(ini.writeString("DIAL", "NODE", node));
        QVERIFY(ini.writeInteger("DIAL", "DELAY", delay));
    }
    // Switches on the use of several phones, with every calls in a row on one phone before the
    // next takes over.
    void phones(int every)
    {
        IniFile ini(dial.devices.folder.file(AutoDialSetup::fileName()));
        QVERIFY(ini.writeInteger("MORE", "USEMULT", 1));
        QVERIFY(ini.writeInteger("MORE", "NUMEVERY", every));
    }
    // The returned app is owned by PhoneAppDial once installed; the reference is good for changing
    // its answers until another app is installed.
    dialrig::FakePhoneApp& app(const QString& mobileType = "安卓(Wifi)") { return dial.phoneLink(mobileType); }

    // The window with the first count customers queued, shown.
    TFAutoDial* open(int count)
    {
        QVariantList rows;
        // Queue numbers start at 1, and count may be at most 5, the size of kCustomers.
        for (int i = 0; i < count; ++i)
            rows << queueRow(i + 1, kCustomers[i]);
        return open(rows);
    }
    TFAutoDial* open(const QVariantList& rows)
    {
        window = std::make_unique<TFAutoDial>();
        window->setQueue(rows);
        // The status text is set from outside, as the customer search hands it over; the window
        // changes it itself once it dials.
        window->setStatText(QString("提示：未拨打的记录%1，已拨打的记录0。").arg(rows.size()));
        window->show();
        return window.get();
    }
    template <class T>
    T* child(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QTimer* tmrAuto() const { return child<QTimer>("TmrAuto"); }
    // The next dial, as the timer would run it once it is due.
    void fire()
    {
        // Calling the slot directly saves the wait of several seconds, so the check for a running
        // timer is what proves that the dial was really due. A failed check returns from this
        // helper only, and the test function goes on.
        QVERIFY(tmrAuto()->isActive());
        window->TmrAutoTimer();
    }
    bool memoHas(const QStringList& lines) const { return dialrig::linesInOrder(window->memoLines(), lines); }
    // The choice of a target after the next call: that item clicked, or for -1 nobody, the
    // count-down run out tick by tick (ticks: how many it took).
    void choose(int item, int* ticks = nullptr)
    {
        // Only arms the answer, so it has to be called before the step that ends the call. A ticks
        // pointer must stay valid until the choice window has been handled.
        testsupport::whenShown<TFSelectMoveNode>(
            [item, ticks](TFSelectMoveNode* w) {
                if (item >= 0) {
                    // Items count from 0: item 1 is the second target.
                    w->findChild<QRadioButton*>(QString("item%1").arg(item))->click();
                    return;
                }
                int n = 0;
                // The limit of 100 ticks ends the loop even if the window never closes.
                while (w->isVisible() && n < 100) {
                    w->TmrCloseTimer();
                    ++n;
                }
                if (ticks)
                    *ticks = n;
            },
            window.get());
    }
    QVariantMap customer(qint64 id) const { return dialrig::rowOf("SELECT * FROM S_CustomInfo WHERE CustomId = ?", id); }
    // Row 0 is the call dialled last; earlier ones move down.
    QString dialledState(int row = 0) const { return window->alreadyDial().at(row).dialState; }

    DialRig dial;
    std::unique_ptr<TFAutoDial> window;
};

class TestAutoDial : public QObject {
    Q_OBJECT

private slots:
    void threeCallsNobodyChooses();
    void phonesTakeTurns();
    void incomingCallStopsTheBatch();
    void twoTargetsOfOneName();
    void closing_data();
    void closing();
    void badNumberThenAGoodOne();
    void refusalsStopTheBatch_data();
    void refusalsStopTheBatch();
    void aFailedMoveKeepsNothingOfTheCall();
    void targetsFromTheSettings_data();
    void targetsFromTheSettings();
    void setupSavesTwoToSixTargets();
    void openedByTheCustomerSearch();
    void theDialledCustomerShows();
};

// Follows a whole batch to its end. With two targets the choice window opens after each call, and
// as nobody chooses, all three customers land in directory 3, the first of the list.
void TestAutoDial::threeCallsNobodyChooses()
{
    AutoDialRig rig;
    rig.targets(",3,4", 2);
    // The file sets the interval to 3 seconds: the first dial is due after 3000 ms, each later one
    // after (3 + 1) * 1000 = 4000 ms.
    QVERIFY(rig.dial.devices.folder.writeFile("CALLINTERVAL.ini", "3\r\n"));
    testsupport::PtyModem& phone = rig.dial.devices.phone;
    rig.dial.phoneDials("ATDT\\d+;");
    TFAutoDial* window = rig.open(3);
    QCOMPARE(rig.child<QLabel>("lblStat")->text(), QString("提示：未拨打的记录3，已拨打的记录0。"));
    QCOMPARE(rig.child<QLineEdit>("edtMoveName")->text(), QString("已成交；意向"));
    QCOMPARE(rig.child<QSpinBox>("cxSpinEdit1")->value(), 3);
    // Drops what the modem received while the link was set up, so that the waits below look at
    // dial commands of the batch.
    phone.clearReceived();

    QVERIFY(testsupport::trigger(window, "btnStartStop"));
    QVERIFY(rig.window->running());
    QCOMPARE(rig.child<QPushButton>("btnStartStop")->text(), QString("停止自动连续拨打"));
    QCOMPARE(rig.tmrAuto()->interval(), 3000);
    QVERIFY(rig.memoHas({"开始自动连续拨打......"}));

    for (int i = 0; i < 3; ++i) {
        const Customer& c = kCustomers[i];
        rig.fire();
        QVERIFY(phone.waitForCommand(QString("ATDT%1;").arg(c.mobile), 2000));
        QVERIFY(rig.memoHas({QString("正在拨打第%1个号码：%2").arg(i + 1).arg(c.mobile)}));
        // The timer rests while a call is up; otherwise the next number would be dialled into the
        // running call.
        QVERIFY(!rig.tmrAuto()->isActive());
        // A dialled customer moves from one list to the other: after the first dial two wait and
        // one is dialled, after the third none waits.
        QCOMPARE(window->waitCustom().rowCount(), 2 - i);
        QCOMPARE(window->alreadyDial().rowCount(), i + 1);
        QCOMPARE(rig.dialledState(), QString("进行中"));
        QCOMPARE(window->alreadyDial().at(0).customId, c.id);
        QCOMPARE(rig.child<QLabel>("lblStat")->text(), QString("提示：未拨打的记录%1，已拨打的记录%2。").arg(2 - i).arg(i + 1));
        // The record is written when the dial succeeds, not when the call ends; the end only fills
        // in its length.
        const QVariantMap row = rig.dial.lastRow();
        QCOMPARE(row.value("CustomId").toLongLong(), c.id);
        QCOMPARE(text(row.value("userDefField1")), QString::fromUtf8(c.mobile));
        QCOMPARE(text(row.value("userDefField2")), QString("手机去电"));
        QVERIFY(rig.child<QPushButton>("btnOffHook")->isEnabled());

        // The clock is fixed, so the call lasts exactly as long as it is advanced. The 20 seconds
        // agree with the last number of the modem's line below and give both 00:00:20 in the
        // record and 20 in MyInt2.
        Clock::advance(20 * 1000);
        int ticks = 0;
        // Armed before the modem reports the end, because that report brings up the choice window.
        rig.choose(-1, &ticks);
        phone.send("\r\n+CEND:1,0,20\r\n");
        // The modem's line arrives through the event loop, so the move is waited for; the checks
        // after it rely on the call being finished.
        QTRY_COMPARE(rig.customer(c.id).value("nodeId").toInt(), 3);
        // The count-down of 2 seconds closes at its third tick.
        QCOMPARE(ticks, 3);
        QVERIFY(rig.memoHas({"完成，并将该客户移动到目录：已成交"}));
        QCOMPARE(rig.dialledState(), QString("结束"));
        QCOMPARE(rig.customer(c.id).value("MyInt2").toInt(), 20);
        QCOMPARE(text(rig.customer(c.id).value("LastTraceDate")), sqlDateTime(Clock::now()));
        QCOMPARE(text(rig.dial.lastRow().value("RecordTime")), QString("00:00:20"));
        QCOMPARE(rig.dial.rows(), i + 1);
        // After the third call the queue is empty and no further dial may be scheduled.
        if (i < 2) {
            QVERIFY(rig.tmrAuto()->isActive());
            QCOMPARE(rig.tmrAuto()->interval(), (3 + 1) * 1000);
        }
    }
    QVERIFY(rig.memoHas({"自动连续拨打全部结束。"}));
    // A call state that comes now belongs to no call of the window.
    const QStringList before = window->memoLines();
    WindowMessage::post(&window->session(), WM_CALL_ENDED, 10, 77);
    // Gives the posted message time to be delivered; without the wait the memo would be compared
    // before the window could have reacted.
    QTest::qWait(100);
    QCOMPARE(window->memoLines(), before);
    QCOMPARE(text(rig.dial.lastRow().value("RecordTime")), QString("00:00:20"));
    QVERIFY(!rig.window->running());
    QVERIFY(!rig.tmrAuto()->isActive());
    QCOMPARE(rig.child<QPushButton>("btnStartStop")->text(), QString("开始自动连续拨打"));
    QCOMPARE(rig.dial.shell.outCalls, 3);
    // With no call up the window closes at once, and it reports Accepted because calls were made.
    window->close();
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
}

// Five calls with a change of phone after every two. With only one target there is no choice to
// make, so none is armed and the customer's directory is checked right after the hang-up.
void TestAutoDial::phonesTakeTurns()
{
    AutoDialRig rig;
    rig.targets(",3");
    rig.phones(2);
    // Two phones with the dialer app, on loopback, over the program's own Wi-Fi link.
    testsupport::WifiRig wifi(2, {"127.0.0.1"}, "安卓(Wifi)", &rig.dial.devices);
    QVERIFY(wifi.startAndFind());
    // Replaces the played dialer app by the program's own link, so that the dials reach the two
    // phones over the network.
    PhoneAppDial::install(std::make_unique<PhoneLinkDial>());
    const QStringList online = wifi.wifi().onlinePhones();
    QCOMPARE(online.size(), 2);
    rig.open(5);
    QVERIFY(testsupport::trigger(rig.window.get(), "btnStartStop"));
    QVERIFY(rig.memoHas({"使用2部手机交替拨号。"}));
    QStringList used;
    int dials[2] = {0, 0};
    for (int i = 0; i < 5; ++i) {
        const QString number = QString::fromUtf8(kCustomers[i].mobile);
        rig.fire();
        // Message 5 is what a phone receives for a dial. The sum over both phones must rise by one
        // with each round, whichever phone is used.
        QVERIFY2(QTest::qWaitFor([&] { return wifi[0].count(5) + wifi[1].count(5) == i + 1; }, 2000),
                 qPrintable(rig.window->memoLines().join("|")));
        // Exactly one dial was added, so if the first phone's count has not passed its last known
        // value, the second phone got the call.
        const int phone = wifi[0].count(5) > dials[0] ? 0 : 1;
        ++dials[phone];
        used << wifi[phone].name();
        QCOMPARE(wifi[phone].received().last().msg, number);
        QVERIFY(testsupport::trigger(rig.window.get(), "btnOffHook"));
        // Message 50 follows the hang-up and must reach the phone that dialled, which therefore
        // has as many of them as dials.
        QVERIFY(QTest::qWaitFor([&] { return wifi[phone].count(50) == dials[phone]; }, 2000));
        QCOMPARE(rig.customer(kCustomers[i].id).value("nodeId").toInt(), 3);
    }
    // The turns follow the order of onlinePhones(), which need not be the order of the rig's
    // phones; hence the comparison by name: two, two, then the first again.
    QCOMPARE(used, (QStringList{online[0], online[0], online[1], online[1], online[0]}));
    QVERIFY(rig.memoHas({"已拨打2通电话，连接下一部手机：" + online[1], "已拨打2通电话，连接下一部手机：" + online[0]}));
    QCOMPARE(rig.dial.rows(), 5);
    // The Wi-Fi rig was created after rig and is destroyed before it, so the window that dials
    // over it has to go first.
    rig.window.reset();
}

// A ring on the second port ends the batch but not the call that is already up on the first.
void TestAutoDial::incomingCallStopsTheBatch()
{
    AutoDialRig rig;
    rig.targets(",3");
    // The modem is set up by hand here because phoneDials() would store settings with the phone
    // port alone, and this test needs the caller-id port as well.
    testsupport::gsmModem(rig.dial.devices.phone);
    rig.dial.devices.phone.on("ATDT\\d+;", {"\r\nOK\r\n"});
    PortSettings ports;
    ports.comport = rig.dial.devices.phone.path();
    ports.telPort = rig.dial.devices.cid.path();
    ports.equip = "专用猫";
    rig.dial.devices.set(ports);
    QVERIFY(rig.dial.devices.start(rig.dial.devices.make()));
    QVERIFY(rig.dial.devices.links->getCallIdLinked());
    IncomingCall::registerCommands();   // in place of the rig's note of the calls
    rig.open(2);
    QVERIFY(testsupport::trigger(rig.window.get(), "btnStartStop"));
    rig.fire();
    QVERIFY(rig.dial.devices.phone.waitForCommand("ATDT13812345678;", 2000));

    // The ring and the number come in one piece while the outgoing call is still up.
    rig.dial.devices.cid.send("\r\nRING\r\n\r\nNMBR = 057188889999\r\n");
    QTRY_VERIFY(rig.memoHas({"有来电，停止自动连续拨打。"}));
    QVERIFY(!rig.window->running());
    QCOMPARE(rig.child<QPushButton>("btnStartStop")->text(), QString("开始自动连续拨打"));
    // The incoming call adds no record of its own here; the one row is the outgoing call's.
    QCOMPARE(rig.dial.rows(), 1);

    // The call that was up still ends with its row and its move.
    Clock::advance(15 * 1000);
    rig.dial.devices.phone.send("\r\n+CEND:1,0,15\r\n");
    QTRY_COMPARE(rig.customer(7).value("nodeId").toInt(), 3);
    QCOMPARE(text(rig.dial.lastRow().value("RecordTime")), QString("00:00:15"));
    QCOMPARE(rig.dial.rows(), 1);
    // The next number waits for the user.
    rig.dial.devices.phone.clearReceived();
    // The test holds whether or not the end of the call left the timer running: if it did, a tick
    // is run at once, and it must not dial because the batch has stopped.
    if (rig.tmrAuto()->isActive())
        rig.window->TmrAutoTimer();
    // Leaves time for a dial command to reach the modem, without which the empty list would prove
    // nothing.
    QTest::qWait(100);
    QVERIFY(rig.dial.devices.phone.receivedMatching("ATDT.*").isEmpty());
    QCOMPARE(rig.window->waitCustom().rowCount(), 1);
}

// Shows that the move goes by directory id, not by name. Both targets are called 杭州 and the
// customer starts in 2, so only the move to 5 proves that the second item was taken.
void TestAutoDial::twoTargetsOfOneName()
{
    AutoDialRig rig;
    rig.targets(",2,5");
    rig.app();
    rig.open(2);
    QCOMPARE(rig.child<QLineEdit>("edtMoveName")->text(), QString("杭州；杭州"));
    QVERIFY(testsupport::trigger(rig.window.get(), "btnStartStop"));
    rig.fire();
    // Armed before the hang-up, which opens the choice window.
    rig.choose(1);
    QVERIFY(testsupport::trigger(rig.window.get(), "btnOffHook"));
    QTRY_VERIFY(rig.memoHas({"完成，并将该客户移动到目录：杭州"}));
    QCOMPARE(rig.customer(7).value("nodeId").toInt(), 5);
}

void TestAutoDial::closing_data()
{
    QTest::addColumn<QString>("mobileType");
    QTest::newRow("a call that can be hung up: refused until it is") << "安卓(Wifi)";
    QTest::newRow("an iPhone call: the close finishes it") << "苹果(Wifi)";
}

// The hang-up button decides the case: where it is enabled, close() is refused until the call is
// hung up; where it is disabled, as for the iPhone link, close() finishes the call itself. Either
// way the customer ends in directory 3.
void TestAutoDial::closing()
{
    QFETCH(QString, mobileType);
    const bool apple = mobileType == "苹果(Wifi)";
    AutoDialRig rig;
    rig.targets(",3");
    dialrig::FakePhoneApp& app = rig.app(mobileType);
    TFAutoDial* window = rig.open(2);
    QVERIFY(testsupport::trigger(window, "btnStartStop"));
    rig.fire();
    QCOMPARE(rig.child<QPushButton>("btnOffHook")->isEnabled(), !apple);
    Clock::advance(30 * 1000);
    window->close();
    if (!apple) {
        QVERIFY(window->isVisible());
        QCOMPARE(rig.dial.devices.messages.texts(), QStringList{"关闭窗口前请先挂机。"});
        // A refused close leaves the call unfinished, so the customer is still in the starting
        // directory.
        QCOMPARE(rig.customer(7).value("nodeId").toInt(), 2);
        QVERIFY(testsupport::trigger(window, "btnOffHook"));
        QCOMPARE(app.calls.last(), QString("EndWifi:华为"));
        window->close();
    }
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(rig.customer(7).value("nodeId").toInt(), 3);
    // An iPhone call that never reported its connection has no length.
    QCOMPARE(text(rig.dial.lastRow().value("RecordTime")), apple ? QString("0") : QString("00:00:30"));
    // The closed window must no longer be registered for call events, or later ones would go to a
    // window that is gone.
    QVERIFY(!rig.dial.registered());
}

// A number with forbidden characters costs only its own entry: it leaves the queue with a state of
// its own, writes no record and lets the batch go on. That sets it apart from the refusals that
// stop the batch.
void TestAutoDial::badNumberThenAGoodOne()
{
    AutoDialRig rig;
    rig.targets(",3");
    rig.dial.phoneDials("ATDT\\d+;");
    rig.dial.devices.phone.clearReceived();
    rig.open(QVariantList{queueRow(1, kCustomers[0], "138-1234-5678"), queueRow(2, kCustomers[1])});
    QVERIFY(testsupport::trigger(rig.window.get(), "btnStartStop"));
    rig.fire();
    QVERIFY(rig.memoHas({"正在拨打第1个号码：138-1234-5678", "拨打的号码只能为数字，逗号，*，#"}));
    QCOMPARE(rig.dialledState(), QString("号码包含非法字符"));
    QCOMPARE(rig.dial.rows(), 0);
    QVERIFY(!rig.child<QPushButton>("btnOffHook")->isEnabled());
    // The batch goes on after the interval (6 s when CALLINTERVAL.ini is missing).
    QVERIFY(rig.window->running());
    QCOMPARE(rig.tmrAuto()->interval(), (6 + 1) * 1000);

    rig.fire();
    QVERIFY(rig.dial.devices.phone.waitForCommand("ATDT13912345678;", 2000));
    // One dial command in all: the number with hyphens never got as far as the modem.
    QCOMPARE(rig.dial.devices.phone.receivedMatching("ATDT.*").size(), 1);
    QCOMPARE(rig.dial.rows(), 1);
    QCOMPARE(rig.dialledState(), QString("进行中"));
    // The second dial has pushed the refused number down to row 1.
    QCOMPARE(rig.dialledState(1), QString("号码包含非法字符"));
}

void TestAutoDial::refusalsStopTheBatch_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("memo");
    // "serial ERROR" is a mark for the test function, not a mobile type; it selects the scripted
    // modem instead of the dialer app.
    QTest::newRow("the serial phone answers ERROR") << "serial ERROR"
        << "如果是通过usb连接无线固话，请勾选本窗口右下角CDMA无线固话或者GSM无线固话复选框。";
    QTest::newRow("no serial phone") << "常规" << "您没有连接手机或者无线话机。";
    QTest::newRow("the Wi-Fi phone refuses")
        << "安卓(Wifi)" << "拨号错误，请确保手机已和PC握手并且没有断开：手机拒绝拨号";
    // The trailing "-" means that the phone does not answer the handshake; the test cuts it off
    // before it sets the mobile type.
    QTest::newRow("no Wi-Fi phone answered") << "安卓(Wifi)-" << "没有手机通过wifi连接到PC。";
    QTest::newRow("Bluetooth not connected")
        << "安卓蓝牙" << "您选择了安卓蓝牙连接，但是PC和手机没有连接，请确认蓝牙配对成功，并且手机APP已打开。";
    QTest::newRow("a link the batch cannot dial")
        << "诺基亚" << "手机拨号支持安卓wifi连接，苹果wifi连接，安卓蓝牙连接，无线固话这四种类型，请在通讯设置里正确设置";
}

// A link that cannot dial stops the batch and leaves the customer at the head of the queue, so a
// new start would try the same number again.
void TestAutoDial::refusalsStopTheBatch()
{
    QFETCH(QString, link);
    QFETCH(QString, memo);
    AutoDialRig rig;
    rig.targets(",3");
    if (link == "serial ERROR") {
        rig.dial.phoneDials("ATDT\\d+;", {"\r\nERROR\r\n"});
    } else {
        const bool gone = link.endsWith('-');
        dialrig::FakePhoneApp& app = rig.app(gone ? link.chopped(1) : link);
        // Refuses the dial where it gets that far. The Bluetooth row needs nothing more, as the
        // played app is not connected over Bluetooth by default.
        app.dialOk = false;
        app.handshake = !gone;
    }
    rig.open(2);
    QVERIFY(testsupport::trigger(rig.window.get(), "btnStartStop"));
    rig.fire();
    const QStringList lines = rig.window->memoLines();
    // Compares just the last two lines, since the memo also holds the start of the batch and the
    // attempt.
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{memo, "异常停止。"}));
    QVERIFY(!rig.window->running());
    QVERIFY(!rig.tmrAuto()->isActive());
    QCOMPARE(rig.window->waitCustom().rowCount(), 2);
    // Customer 7 is still first: a refused dial neither consumes nor reorders the queue.
    QCOMPARE(rig.window->waitCustom().at(0).customId, 7);
    QCOMPARE(rig.window->alreadyDial().rowCount(), 0);
    QCOMPARE(rig.dial.rows(), 0);
    QVERIFY(!rig.dial.registered());
    QVERIFY(!rig.child<QPushButton>("btnOffHook")->isEnabled());
}

// The length of the call, the stamp and the move are kept together or not at all: when the move
// fails, the record has no length and the customer is unchanged.
void TestAutoDial::aFailedMoveKeepsNothingOfTheCall()
{
    AutoDialRig rig;
    rig.targets(",3");
    rig.app();
    // The trigger fires on updates that set nodeId, so inserts and other updates still succeed.
    // ABORT undoes the failing statement alone; that the other values of the call are not kept
    // either is up to the program.
    QVERIFY(testsupport::sqlExec("CREATE TRIGGER full BEFORE UPDATE OF nodeId ON S_CustomInfo "
                                 "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    rig.open(2);
    QVERIFY(testsupport::trigger(rig.window.get(), "btnStartStop"));
    rig.fire();
    Clock::advance(40 * 1000);
    QVERIFY(testsupport::trigger(rig.window.get(), "btnOffHook"));
    const QStringList shown = rig.dial.devices.messages.texts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith("出错，请联系软件开发商！"), qPrintable(shown.first()));
    QVERIFY(shown.first().contains("database or disk is full"));
    QCOMPARE(text(rig.dial.lastRow().value("RecordTime")), QString());
    QCOMPARE(rig.customer(7).value("nodeId").toInt(), 2);
    // Still the starting value of 99, not the 40 seconds of this call.
    QCOMPARE(rig.customer(7).value("MyInt2").toInt(), 99);
    QVERIFY(!rig.memoHas({"完成，并将该客户移动到目录：已成交"}));
    // The batch goes on.
    QVERIFY(rig.window->running());
    rig.fire();
    // Two rows: the record of the first call was written when it was dialled and survives the
    // failed move.
    QCOMPARE(rig.dial.rows(), 2);
}

void TestAutoDial::targetsFromTheSettings_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("names");
    QTest::newRow("two") << ",3,4" << "已成交；意向";
    QTest::newRow("without the leading comma") << "4,3" << "意向；已成交";
    // Split at the commas this gives "", "abc", " 3 ", "", "x4", "4" and "". Spaces around a
    // number are accepted, anything else is dropped, and 3 and 4 remain.
    QTest::newRow("empty and non-numeric entries") << ",abc, 3 ,,x4,4," << "已成交；意向";
    // The first occurrence counts and keeps its place: 3, 3, 4, 3 becomes 3, 4.
    QTest::newRow("repeated") << ",3,3,4,3" << "已成交；意向";
    QTest::newRow("an id of no directory") << ",99,3,-1" << "已成交";
    QTest::newRow("nothing set") << "" << "";
}

void TestAutoDial::targetsFromTheSettings()
{
    QFETCH(QString, node);
    QFETCH(QString, names);
    AutoDialRig rig;
    rig.targets(node);
    rig.app();
    TFAutoDial* window = rig.open(1);
    QCOMPARE(rig.child<QLineEdit>("edtMoveName")->text(), names);
    if (!names.isEmpty()) {
        // The first target carries the default mark, being the one taken when the count-down runs
        // out; the others have a plain number.
        QCOMPARE(window->targets().first().theNo, QString("1(默认)"));
        if (window->targets().size() > 1)
            QCOMPARE(window->targets().at(1).theNo, QString("2"));
        return;
    }
    // Without a target the batch does not start; the setup opens instead.
    bool setupShown = false;
    // Armed before the click, because the click returns only after the setup dialog has been
    // closed again.
    testsupport::whenShown<TFDialNodeSetup>(
        [&setupShown](TFDialNodeSetup* setup) {
            setupShown = true;
            setup->reject();
        },
        window);
    QVERIFY(testsupport::trigger(window, "btnStartStop"));
    QVERIFY(setupShown);
    QCOMPARE(rig.dial.devices.messages.texts(), QStringList{"请先设置拨号后自动转入的目录。"});
    QVERIFY(!window->running());
}

// Walks through the limits of the setup: none and one target are refused on saving, six are
// accepted, a seventh cannot be added.
void TestAutoDial::setupSavesTwoToSixTargets()
{
    AutoDialRig rig;
    // Directories 1 to 5 come from the rigs; four more are needed to reach six targets without
    // repeating one.
    for (int id = 6; id <= 9; ++id)
        QVERIFY(testsupport::sqlExec(QString("INSERT INTO S_ClassType (ClassId, nodeName) VALUES (%1, '目录%1')").arg(id)));
    TFDialNodeSetup setup;
    setup.show();
    // Adds a directory through the picker that btnAddClick() opens. The checks inside return from
    // the inner function only, so a failed choice also shows later as a missing target.
    auto add = [&setup](qint64 id) {
        testsupport::whenShown<TFDialChangeNode>(
            [id](TFDialChangeNode* picker) {
                QVERIFY(picker->treeView()->selectId(id));
                QVERIFY(testsupport::trigger(picker, "BB_move"));
            },
            &setup);
        setup.btnAddClick();
    };
    testsupport::MessageRecorder& messages = rig.dial.devices.messages;

    setup.btnSaveClick();
    // Each texts() gives just the boxes since the call before it, which is why every comparison
    // here names a single message.
    QCOMPARE(messages.texts(), QStringList{"请选择自动转入目录。"});
    add(3);
    setup.btnSaveClick();
    QCOMPARE(messages.texts(), QStringList{"至少需要添加两个自动转入目录，请点添加按钮操作。"});
    // A refused save must not leave a settings file behind.
    QVERIFY(!QFile::exists(rig.dial.devices.folder.file(AutoDialSetup::fileName())));

    // Leaving with a change asks first; No stays.
    messages.answer(QMessageBox::No);
    setup.reject();
    QCOMPARE(messages.texts(), QStringList{"设置已修改，您没有保存，确定要退出吗？"});
    QVERIFY(setup.isVisible());

    for (qint64 id : {4, 6, 7, 8, 9})
        add(id);
    // One target from before and the five of the loop make six.
    QCOMPARE(setup.targets().size(), 6);
    QCOMPARE(setup.targets().first().theNo, QString("1(默认)"));
    QCOMPARE(setup.targets().last().theNo, QString("6"));
    // Called without an answer for the picker: at six targets the message has to come instead of
    // the picker.
    setup.btnAddClick();
    QCOMPARE(messages.texts(), QStringList{"可选目录最多只能添加6个。"});
    QCOMPARE(setup.targets().size(), 6);

    setup.findChild<QSpinBox*>("se_autoclosesec")->setValue(9);
    setup.btnSaveClick();
    QCOMPARE(messages.texts(), QStringList{"保存完成。"});
    QCOMPARE(setup.result(), int(QDialog::Accepted));
    const AutoDialSettings saved = AutoDialSetup::read(rig.folder());
    // The saved list has a comma before every id, the first included; reading accepts it with or
    // without that leading comma.
    QCOMPARE(saved.node, QString(",3,4,6,7,8,9"));
    QCOMPARE(saved.delay, 9);
}

// The customer search's side of the command: the rows it hands over, the modal result it hears.
class SearchWindow : public QWidget {
    Q_OBJECT
public:
    // Invokable so that it can be called by name, without the caller knowing this class. closed
    // starts at -1 to tell a call with false from no call at all.
    Q_INVOKABLE void autoDialClosed(bool ok) { closed = ok ? 1 : 0; }
    int closed = -1;
};

void TestAutoDial::openedByTheCustomerSearch()
{
    AutoDialRig rig;
    TelephonyCommands::registerAll();
    SearchWindow search;
    int queued = 0;
    QString company;
    QString stat;
    // The window is read and closed in here because the command below returns only once it is
    // closed; the values are kept in locals and compared afterwards.
    testsupport::whenShown<TFAutoDial>(
        [&](TFAutoDial* window) {
            queued = window->waitCustom().rowCount();
            // Read from the second row, to show that the key CustomCompany is understood although
            // the other keys are in capitals.
            company = window->waitCustom().at(1).customCompany;
            stat = window->findChild<QLabel*>("lblStat")->text();
            window->close();
        },
        &search);
    QVERIFY(CommandRegistry::run("TFAutoDial", &search,
                                 {{"caption", "自动连续拨打电话"},
                                  {"kmt_waitcustom", QVariantList{queueRow(1, kCustomers[0]), queueRow(2, kCustomers[1])}},
                                  {"lblStat", "提示：未拨打的记录2，已拨打的记录0。"}}));
    QCOMPARE(queued, 2);
    QCOMPARE(company, QString("墨橙科技"));
    QCOMPARE(stat, QString("提示：未拨打的记录2，已拨打的记录0。"));
    // Closed without a single dial, the window reports false, unlike after a batch that made
    // calls.
    QCOMPARE(search.closed, 0);
    QVERIFY(!WindowMessage::findWindow("TFAutoDial"));
}

void TestAutoDial::theDialledCustomerShows()
{
    AutoDialRig rig;
    rig.targets(",3");
    rig.app();
    QList<qint64> shown;
    // Takes the place of the customer form: it notes the customer asked for and runs a timer tick
    // while the form would be open.
    CommandRegistry::add("TFEditPerson", [&](QWidget*, const QVariantMap& args) {
        shown << args.value("customId").toLongLong();
        // While the customer is read, the next number waits.
        rig.window->TmrAutoTimer();
    });
    TFAutoDial* window = rig.open(2);
    rig.child<QCheckBox>("chkShowCustom")->setChecked(true);
    QVERIFY(testsupport::trigger(window, "btnStartStop"));
    rig.fire();
    // Waited for, as the form may open only after the dial has returned to the event loop.
    QTRY_COMPARE(shown, QList<qint64>{7});
    QVERIFY(testsupport::trigger(window, "btnOffHook"));
    // The call is over and the next dial is due, so from here on only the open form can hold it
    // back.
    QVERIFY(rig.tmrAuto()->isActive());
    // The next dial waits for a customer form that shows.
    CommandRegistry::add("TFEditPerson", [&](QWidget*, const QVariantMap& args) {
        shown << args.value("customId").toLongLong();
        window->TmrAutoTimer();
        QCOMPARE(window->waitCustom().rowCount(), 1);
    });
    const QModelIndex dialled = window->alreadyDial().index(0, 0);
    // Emitting the signal runs the connected slot directly, so the second entry for customer 7 can
    // be checked in the next line.
    emit rig.child<QTableView>("DBGridEh2")->doubleClicked(dialled);
    QCOMPARE(shown, (QList<qint64>{7, 7}));
    QCOMPARE(window->waitCustom().rowCount(), 1);
    // The handler refers to locals of this function and must not stay registered after it returns.
    CommandRegistry::remove("TFEditPerson");
}

MOCHEL_TEST(TestAutoDial);
#include "TestAutoDial.moc"
