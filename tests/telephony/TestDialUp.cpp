// The one-customer dial window over real devices: the numbers it lists and the dial strings that
// follow from DialSetup.xml; the mobile paths through a scripted phone or fixed-wireless terminal
// on a pseudo-terminal and through the dialer app; the landline paths through the caller-id box
// library, the dedicated caller-id modem and a plain modem; the call row, the customer's stamp,
// the call states (also those that come too early or too late), the hang-up and the close.
#include "DialRig.h"
#include "platform/MessageBox.h"
#include "support/TestRegistry.h"
#include "telephony/DialRecordPanel.h"
#include "telephony/DialSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>

using dialrig::DialRig;
using dialrig::kNow;
using testsupport::PortSettings;

namespace {
// A NULL or absent column turns into an empty string, so it can be compared with QString().
QString text(const QVariant& v) { return v.toString(); }

// The settings most rows use: the user sits in Hangzhou behind an exchange that wants a 9.
DialSettings hangzhou()
{
    // mobileLocal stays empty, so a local number dialled from the mobile gets no prefix, while the
    // landline puts the 9 in front.
    DialSettings s;
    s.localAreaCode = "0571";
    s.preDial = "9";
    s.preLong = "0";
    s.mobileLong = "17951";
    return s;
}

// Keeps the order of arrival and trims the line ends, so whole command sequences can be compared
// as plain strings.
QStringList commandsOf(const testsupport::PtyModem& modem)
{
    QStringList out;
    for (const QByteArray& c : modem.received())
        out << QString::fromLatin1(c).trimmed();
    return out;
}
} // namespace

// Each test prepares settings and devices through a DialRig, opens the window and works it by the
// object names of its widgets. Results are read from the memo lines, the call row, the customer
// row and the registered session. Clock::advance sets the length of a call, so times come out
// exact without waiting; the real waits let reports, commands and timers come through. Settings
// and ports must be in place before open, and commands from start-up are cleared before commands
// are compared.
class TestDialUp : public QObject {
    Q_OBJECT

private slots:
    void numbersAndDialStrings_data();
    void numbersAndDialStrings();
    void cdmaTerminalCall();
    void serialHangUpThenFailedGsmDial();
    void gsmTerminal_data();
    void gsmTerminal();
    void reportsDuringTheDialCommand_data();
    void reportsDuringTheDialCommand();
    void mobileRefusals_data();
    void mobileRefusals();
    void wifiPhoneBecomesTheDefault();
    void appVersionBeforeHangUp_data();
    void appVersionBeforeHangUp();
    void iPhone_data();
    void iPhone();
    void callerIdBoxWithoutDialling_data();
    void callerIdBoxWithoutDialling();
    void callerIdBoxDialsWhenTheHandsetIsLifted();
    void callerIdModems_data();
    void callerIdModems();
    void handsetLiftedWhileTheModemDials();
    void aNewDialLeavesTheCallBefore();
    void closingWaitsForTheDialCommand_data();
    void closingWaitsForTheDialCommand();
};

// ---------------------------------------------------------------------------------------------

void TestDialUp::numbersAndDialStrings_data()
{
    // The first four columns are input, the rest what the window shows. Numbers are listed mobile
    // first, and the first real number is selected.
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<bool>("settingsFile");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("shownAreaCode");
    QTest::addColumn<QString>("dialTel");
    QTest::addColumn<QString>("dialMobile");

    // The customer's area code equals the local one, so it is left out and the landline string is
    // just 9 and 88886666.
    QTest::newRow("local landline, its area code passed")
        << "" << "0571-88886666" << "0571" << true << QStringList{"88886666"} << "88886666" << "0571"
        << "988886666" << "88886666";
    // There is no separator to split at; the front is recognised because it equals the area code
    // passed in.
    QTest::newRow("area code written in front of the number")
        << "" << "057188886666" << "0571" << true << QStringList{"88886666"} << "88886666" << "0571"
        << "988886666" << "88886666";
    // From the landline 9, 0, 010 and 62345678 are joined; from the mobile 17951, 010 and the
    // number.
    QTest::newRow("long distance: outside line, prefix, area code")
        << "" << "62345678" << "010" << true << QStringList{"62345678"} << "62345678" << "010"
        << "9001062345678" << "1795101062345678";
    // The 010 stays in the list as an entry of its own but also serves as the area code, so the
    // selection moves on to the second entry.
    QTest::newRow("no area code given: the short 0-run is it, the number is selected")
        << "" << "010 62345678" << "" << true << QStringList{"010", "62345678"} << "62345678" << "010"
        << "9001062345678" << "1795101062345678";
    QTest::newRow("mobile first, of a local customer")
        << "13812345678" << "88886666" << "0571" << true << QStringList{"13812345678", "88886666"}
        << "13812345678" << "0571" << "913812345678" << "13812345678";
    // The landline string is 9, then the prefix 0, then a further 0 before the mobile number. The
    // mobile string has only 17951 in front.
    QTest::newRow("mobile without area code, its place unknown: long distance")
        << "13812345678" << "" << "" << true << QStringList{"13812345678"} << "13812345678" << ""
        << "90013812345678" << "1795113812345678";
    // Taken as a whole number and as local, so the landline adds only its 9 and the mobile adds
    // nothing.
    QTest::newRow("an eleven-digit 0-run is a number, not an area code, and local without one")
        << "" << "02162345678" << "" << true << QStringList{"02162345678"} << "02162345678" << ""
        << "902162345678" << "02162345678";
    // Splits at anything between the digit runs, so the extension 801 becomes an entry too.
    QTest::newRow("several numbers in the telephone field")
        << "" << "88886666/66668888 转 801" << "0571" << true << QStringList{"88886666", "66668888", "801"}
        << "88886666" << "0571" << "988886666" << "88886666";
    // Without a stored local area code even 0571 does not count as local, so the area code goes in
    // front in both strings.
    QTest::newRow("no settings file: no prefixes, nothing is local")
        << "" << "0571-88886666" << "0571" << false << QStringList{"88886666"} << "88886666" << "0571"
        << "057188886666" << "057188886666";
}

void TestDialUp::numbersAndDialStrings()
{
    QFETCH(QString, mobile);
    QFETCH(QString, tel);
    QFETCH(QString, areaCode);
    QFETCH(bool, settingsFile);
    DialRig rig;
    // Without this call there is no settings file, which is what the last row tests.
    if (settingsFile)
        rig.setup(hangzhou());
    // The telephone field comes first here, while the data columns start with the mobile.
    rig.open(tel, mobile, areaCode);
    auto* list = rig.child<QListWidget>("lstTel");
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    QTEST(entries, "entries");
    QTEST(list->currentItem()->text(), "selected");
    QTEST(rig.child<QLabel>("lblTelCode")->text(), "shownAreaCode");
    QTEST(rig.child<QLineEdit>("edtDialTel")->text(), "dialTel");
    QTEST(rig.child<QLineEdit>("edtDialMobile")->text(), "dialMobile");
    QCOMPARE(rig.child<QLabel>("lblCustomName")->text(), QString("张三"));
    QCOMPARE(rig.child<QLineEdit>("DBE_ClassName")->text(), QString("杭州"));

    // Another entry, clicked, gets its own dial strings.
    if (list->count() > 1) {
        list->setCurrentRow(list->count() - 1);
        // Checks only the end of the string, which holds whatever prefixes the row calls for.
        QVERIFY(rig.child<QLineEdit>("edtDialTel")->text().endsWith(entries.last()));
    }
}

// ---------------------------------------------------------------------------------------------
// Mobile

void TestDialUp::cdmaTerminalCall()
{
    DialRig rig;
    DialSettings s;
    s.isFwt = true;
    s.autoRec = true;
    rig.setup(s);
    rig.phoneDials("AT\\+CALLOUT=.*");
    TFDialUp* dial = rig.open();
    // Drops what the phone received before this point, so the next comparison sees the dial
    // command alone.
    rig.devices.phone.clearReceived();

    QVERIFY(rig.click("btnDialMobile"));
    QCOMPARE(commandsOf(rig.devices.phone), QStringList{"AT+CALLOUT=13812345678"});
    QVERIFY(rig.memoHas({"您选择的是电信无线座机类型拨号。", "手机拨号指令完成。"}));
    QCOMPARE(rig.rows(), 1);
    QVariantMap row = rig.lastRow();
    QCOMPARE(row.value("CustomId").toLongLong(), dialrig::kCustomer);
    QCOMPARE(text(row.value("userDefField1")), QString("13812345678"));
    QCOMPARE(text(row.value("userDefField2")), QString("手机去电"));
    QCOMPARE(text(row.value("userDefField10")), QString("2024-05-06 10:00:00"));
    // The row is written when the dial succeeds; its talk time stays empty until the call ends.
    QCOMPARE(text(row.value("RecordTime")), QString());
    QVariantMap customer = rig.customer();
    // A dial that went through sets this to 0; the end of the call replaces it with the seconds of
    // talk.
    QCOMPARE(customer.value("MyInt2").toInt(), 0);
    QCOMPARE(text(customer.value("LastTraceDate")), QString("2024-05-06 10:00:00"));
    QCOMPARE(text(customer.value("AlarmDate")), QString("2024-05-06 10:00:00"));
    QCOMPARE(rig.shell.todayTel, 1);
    // While the call is up the session is the registered receiver of call reports; the end of the
    // call takes it off again.
    QCOMPARE(rig.registered(), &dial->session());
    QVERIFY(rig.child<QPushButton>("btnOffHook")->isEnabled());

    // While the call is up the window stays.
    dial->close();
    QVERIFY(dial->isVisible());
    QCOMPARE(rig.devices.messages.texts(), QStringList{"关闭窗口前请先挂机。"});

    // Recording starts by itself a while after the dial.
    QTRY_VERIFY(rig.child<QPushButton>("btnStop")->isEnabled());
    // No connect report has come for this call, so the recording is started by time alone.
    QVERIFY(rig.memoHas({"手机拨号指令完成。", "正在录音......"}));

    // The phone reports 125 seconds of talk.
    Clock::advance(130 * 1000);
    // The clock has moved 130 seconds but the report says 125, and the report wins: 125 seconds
    // are 2 minutes and 5 seconds.
    rig.post(WM_CALL_ENDED, 10, 125);
    QTRY_VERIFY(rig.memoHas({"通话结束。", "通话时长：00:02:05", "录音完成。"}));
    row = rig.lastRow();
    QCOMPARE(text(row.value("RecordTime")), QString("00:02:05"));
    QVERIFY(QFileInfo(text(row.value("FileName"))).isFile());
    QCOMPARE(rig.customer().value("MyInt2").toInt(), 125);
    QVERIFY(!rig.child<QPushButton>("btnOffHook")->isEnabled());
    QVERIFY(!rig.registered());

    // The terminal's own end report afterwards changes nothing.
    rig.devices.phone.send("\r\n+CEND:1,0,130\r\n");
    // Gives the late report time to arrive. Had it been taken, the row would read 00:02:10.
    QTest::qWait(100);
    QCOMPARE(rig.memo().count("通话结束。"), 1);
    QCOMPARE(text(rig.lastRow().value("RecordTime")), QString("00:02:05"));

    dial->close();
    QVERIFY(!dial->isVisible());
    // The window closes with Accepted after a call that stamped the customer.
    QCOMPARE(dial->result(), int(QDialog::Accepted));
}

void TestDialUp::serialHangUpThenFailedGsmDial()
{
    DialRig rig;
    testsupport::gsmModem(rig.devices.phone);
    rig.devices.phone.on("ATDT\\d+;", {"\r\nOK\r\n"});
    // The same phone accepts the plain dial command and refuses the GSM terminal's, so one rig can
    // show a good call followed by a failed one.
    rig.devices.phone.on("AT\\^CRMD.*", {"\r\nERROR\r\n"});
    rig.phonePort();
    TFDialUp* dial = rig.open("", "13812345678", "");
    rig.devices.phone.clearReceived();

    QVERIFY(rig.click("btnDialMobile"));
    QVERIFY(rig.memoHas({"如果是通过usb连接无线固话，请勾选本窗口右下角CDMA无线固话或者GSM无线固话复选框。", "手机拨号指令完成。"}));
    Clock::advance(30 * 1000);
    // No report has come, so the length is taken from the clock: 30 seconds from dial to hang-up.
    QVERIFY(rig.click("btnOffHook"));
    QVERIFY2(rig.devices.phone.waitForCommand("ATH0", 2000), qPrintable(commandsOf(rig.devices.phone).join("|") + rig.memo().join("|")));
    // With neither terminal box ticked the call goes out as ATDT with a closing semicolon, which
    // marks a voice call.
    QCOMPARE(commandsOf(rig.devices.phone), (QStringList{"ATDT13812345678;", "ATH0"}));
    QVERIFY(rig.memoHas({"通话结束。"}));
    const QVariantMap first = rig.lastRow();
    QCOMPARE(text(first.value("RecordTime")), QString("00:00:30"));
    QCOMPARE(rig.customer().value("MyInt2").toInt(), 30);

    // Through the GSM terminal the dial is refused: no row, no registration left behind.
    rig.child<QCheckBox>("chkIsFwtGSM")->setChecked(true);
    QVERIFY(rig.click("btnDialMobile"));
    QVERIFY(rig.memoHas({"您选择的是GSM无线座机类型拨号。", "手机拨号指令错误。"}));
    // Still the row of the first call: a refused dial writes none.
    QCOMPARE(rig.rows(), 1);
    QVERIFY(!rig.registered());
    QVERIFY(!rig.child<QPushButton>("btnOffHook")->isEnabled());

    // Reports that come now, from the terminal or from anywhere, touch no call.
    rig.devices.phone.send("\r\n^CONN:1,0\r\n\r\n+CEND:1,0,9\r\n");
    // Goes straight to the session, because no session is registered any more. The check is that a
    // session without a call ignores it.
    WindowMessage::post(&dial->session(), WM_CALL_ENDED, 10, 77);
    QTest::qWait(150);
    // Compares the whole row, so a change to any column of the finished call shows.
    QCOMPARE(rig.lastRow(), first);
    QCOMPARE(rig.memo().count("通话结束。"), 1);
    QVERIFY(!rig.memo().contains("接通。"));
    QCOMPARE(rig.customer().value("MyInt2").toInt(), 30);
}

void TestDialUp::gsmTerminal_data()
{
    QTest::addColumn<bool>("connects");
    QTest::addColumn<QString>("recordTime");
    QTest::addColumn<int>("seconds");
    // Five seconds pass between dial and hang-up, but without a connect they are not talk: the
    // time stays empty and the seconds 0.
    QTest::newRow("never connected, hung up here") << false << "" << 0;
    QTest::newRow("connected, ended by the terminal") << true << "00:00:40" << 40;
}

void TestDialUp::gsmTerminal()
{
    QFETCH(bool, connects);
    DialRig rig;
    DialSettings s;
    s.isFwtGSM = true;
    s.autoRec = true;
    rig.setup(s);
    rig.phoneDials("AT\\^CRMD.*");
    rig.open();
    QVERIFY(rig.click("btnDialMobile"));
    QVERIFY(rig.memoHas({"手机拨号指令完成。"}));
    // A GSM terminal's call is recorded once it connects, not by time.
    QTest::qWait(400);
    // The wait before this would be pointless if recording went by time, as it does for the other
    // terminal type; here nothing may have started.
    QVERIFY(!rig.memo().contains("正在录音......"));
    Clock::advance(5 * 1000);
    if (connects) {
        rig.devices.phone.send("\r\n^CONN:1,0\r\n");
        QTRY_VERIFY(rig.memoHas({"正在录音......", "接通。"}));
        // Talk counts from the connect. The clock since then and the terminal's report both give
        // 40; counting from the dial would give 45.
        Clock::advance(40 * 1000);
        rig.devices.phone.send("\r\n+CEND:1,0,40\r\n");
        QTRY_VERIFY(rig.memoHas({"通话结束。", "通话时长：00:00:40", "录音完成。"}));
    } else {
        QVERIFY(rig.click("btnOffHook"));
        QVERIFY(rig.memoHas({"通话结束。", "未接通。"}));
        QVERIFY(!rig.memo().contains("通话时长：00:00:05"));
    }
    QTEST(text(rig.lastRow().value("RecordTime")), "recordTime");
    QTEST(rig.customer().value("MyInt2").toInt(), "seconds");
    QVERIFY(!rig.registered());
}

void TestDialUp::reportsDuringTheDialCommand_data()
{
    QTest::addColumn<QList<QByteArray>>("reply");
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("callUp");
    // The report arrives first but is shown second: it is held until the dial command has its
    // answer, since before that there is no call to apply it to.
    QTest::newRow("connected before the OK")
        << QList<QByteArray>{"\r\n^CONN:1,0\r\n", "\r\nOK\r\n"} << QStringList{"手机拨号指令完成。", "接通。"} << 1 << true;
    QTest::newRow("connected and ended before the OK")
        << QList<QByteArray>{"\r\n^CONN:1,0\r\n", "\r\n+CEND:1,0,0\r\n", "\r\nOK\r\n"}
        << QStringList{"手机拨号指令完成。", "接通。", "通话结束。", "通话时长：00:00:00"} << 1 << false;
    // With the dial refused, the held reports are dropped: no row, no connect line and no end
    // line.
    QTest::newRow("connected and ended, then ERROR")
        << QList<QByteArray>{"\r\n^CONN:1,0\r\n", "\r\n+CEND:1,0,0\r\n", "\r\nERROR\r\n"}
        << QStringList{"手机拨号指令错误。"} << 0 << false;
}

void TestDialUp::reportsDuringTheDialCommand()
{
    QFETCH(QList<QByteArray>, reply);
    QFETCH(QStringList, memo);
    QFETCH(bool, callUp);
    DialRig rig;
    DialSettings s;
    s.isFwtGSM = true;
    rig.setup(s);
    rig.phoneDials("AT\\^CRMD.*", reply, 30);
    TFDialUp* dial = rig.open();
    QVERIFY(rig.click("btnDialMobile"));
    QTRY_VERIFY(rig.memoHas(memo));
    // Leaves time for surplus lines to show up before the memo is compared.
    QTest::qWait(50);
    QTEST(rig.rows(), "rows");
    const QStringList lines = rig.memo();
    // Takes the memo from the first expected line to its end, so both the order and the absence of
    // further lines are checked.
    QCOMPARE(lines.mid(lines.indexOf(memo.first())), memo);
    QCOMPARE(rig.child<QPushButton>("btnOffHook")->isEnabled(), callUp);
    // Button and registration go together: both are on only while a call is up.
    QCOMPARE(rig.registered() == &dial->session(), callUp);
}

void TestDialUp::mobileRefusals_data()
{
    QTest::addColumn<QString>("mobileType");
    QTest::addColumn<QString>("dialString");
    QTest::addColumn<QStringList>("memo");
    // An empty dial string leaves the field as the window filled it; the single space further down
    // is how a row asks for a blank field.
    QTest::newRow("serial phone not linked") << "常规" << "" << QStringList{"您没有连接手机或者无线话机。"};
    QTest::newRow("no link type set, nothing linked") << "" << "" << QStringList{"您没有连接手机或者无线话机。"};
    QTest::newRow("bluetooth not connected")
        << "安卓蓝牙" << "" << QStringList{"您选择了安卓蓝牙连接，但是PC和手机没有连接，请确认蓝牙配对成功，并且手机APP已打开。"};
    QTest::newRow("bluetooth dial refused")
        << "安卓蓝牙+" << "" << QStringList{"拨号错误：手机拒绝拨号", "手机拨号指令错误。"};
    QTest::newRow("wifi phone gone since the window opened") << "安卓(Wifi)-" << "" << QStringList{"没有手机通过wifi连接到PC。"};
    QTest::newRow("wifi without a phone listed") << "安卓(Wifi)0" << "" << QStringList{"请选择拨号的手机。"};
    QTest::newRow("wifi dial refused by the phone") << "安卓(Wifi)" << "" << QStringList{"拨号错误：手机拒绝拨号", "手机拨号指令错误。"};
    QTest::newRow("a link this window cannot dial")
        << "诺基亚" << "" << QStringList{"手机拨号支持安卓wifi连接，苹果wifi连接，安卓蓝牙连接，无线固话这四种类型，请在通讯设置里正确设置"};
    QTest::newRow("empty dial string") << "常规" << " " << QStringList{"请选择要拨打的号码。"};
    QTest::newRow("a character no device dials") << "常规" << "138-1234" << QStringList{"拨打的号码只能为数字，逗号，*，#"};
}

void TestDialUp::mobileRefusals()
{
    QFETCH(QString, mobileType);
    QFETCH(QString, dialString);
    DialRig rig;
    // A sign after the type says what the phone app does: "+" linked, "-" gone, "0" no phone.
    QString type = mobileType;
    // back() must not be called on an empty string, and one row has no type at all.
    const QChar sign = type.isEmpty() ? QChar() : type.back();
    if (sign == '+' || sign == '-' || sign == '0')
        type.chop(1);
    dialrig::FakePhoneApp& app = rig.phoneApp();
    // The app refuses each dial, so a row that gets as far as the phone ends in the refusal
    // message.
    app.dialOk = false;
    app.bluetooth = sign == '+';
    if (sign == '0')
        app.phones.clear();
    PortSettings ports;
    ports.mobileType = type;
    rig.devices.set(ports);
    rig.devices.make();
    rig.open();
    // Set only after the window has opened: the phone has to be there when the list is filled and
    // gone when the button is clicked.
    if (sign == '-')
        app.handshake = false;
    // Has to come after open, which fills the field from the selected number.
    if (!dialString.isEmpty())
        rig.child<QLineEdit>("edtDialMobile")->setText(dialString);
    QVERIFY(rig.click("btnDialMobile"));
    QFETCH(QStringList, memo);
    const QStringList lines = rig.memo();
    // Only the last lines are compared, because some phone types put hints in the memo when the
    // window opens.
    QCOMPARE(lines.mid(lines.size() - memo.size()), memo);
    QCOMPARE(rig.rows(), 0);
    QVERIFY(!rig.registered());
    QVERIFY(!rig.child<QPushButton>("btnOffHook")->isEnabled());
    // The 99 was there before the dial; a refused dial must not reset it to 0.
    QCOMPARE(rig.customer().value("MyInt2").toInt(), 99);
}

void TestDialUp::wifiPhoneBecomesTheDefault()
{
    DialRig rig;
    DialSettings s = hangzhou();
    s.defaultMobile = "华为";
    s.autoDialAutoRec = true;   // the batch window's flag: the save keeps it
    // Two saves are needed, as autoDialAutoRec and autoRec belong to different windows and a save
    // writes only its own window's flags.
    rig.setup(s, DialWindow::Batch);
    s.autoRec = true;
    rig.setup(s);
    dialrig::FakePhoneApp& app = rig.phoneApp();
    // The stored default is second in the list, so selecting it proves that the setting was used
    // and not simply the first entry.
    app.phones = {"小米", "华为"};
    PortSettings ports;
    ports.mobileType = "安卓(Wifi)";
    rig.devices.set(ports);
    rig.devices.make();
    TFDialUp* dial = rig.open();
    QVERIFY(rig.memoHas({"墨橙CRM电销版拨号提示：", "安卓手机请注意设置拨打电话权限为允许。"}));
    auto* phones = rig.child<QComboBox>("cbbWifiList");
    QVERIFY(phones->isEnabled());
    QCOMPARE(phones->count(), 2);
    QCOMPARE(phones->currentText(), QString("华为"));

    phones->setCurrentIndex(0);
    QVERIFY(rig.click("btnDialMobile"));
    // The call goes to the phone now chosen in the list, not to the default from the file.
    QCOMPARE(app.calls, QStringList{"Wifi:小米:13812345678"});
    QCOMPARE(text(rig.lastRow().value("userDefField1")), QString("13812345678"));
    QCOMPARE(rig.registered(), &dial->session());

    // The phone app reports the call as it goes.
    rig.post(WM_CALL_DIALING);
    rig.post(WM_CALL_CONNECTED);
    // The posted reports are handled later by the event loop, hence the retrying check.
    QTRY_VERIFY(rig.memoHas({"手机拨号指令完成。", "拨号中......", "正在录音......", "接通。"}));
    // The recording that the connect started goes on when the dial's own auto-record time comes.
    QTest::qWait(500);
    // A second start would add another line here and a second file in the Record folder.
    QCOMPARE(rig.memo().count("正在录音......"), 1);
    Clock::advance(75 * 1000);
    QVERIFY(rig.click("btnOffHook"));
    QCOMPARE(app.calls.last(), QString("EndWifi:小米"));
    const QVariantMap row = rig.lastRow();
    // 75 seconds after the connect the button ends the call, so the time is 1 minute 15.
    QCOMPARE(text(row.value("RecordTime")), QString("00:01:15"));
    const QStringList recordings = QDir(rig.devices.folder.file("Record")).entryList(QDir::Files);
    QCOMPARE(recordings.size(), 1);
    // The single recording on disk is the one named on this call's row.
    QCOMPARE(QFileInfo(text(row.value("FileName"))).fileName(), recordings.first());

    dial->close();
    QVERIFY(!dial->isVisible());
    const DialSettings saved = DialSetupFile::read(rig.devices.folder.file("DialSetup.xml"));
    // The phone picked for the call has become the stored default, while the area code and the
    // batch window's flag are kept.
    QCOMPARE(saved.defaultMobile, QString("小米"));
    QCOMPARE(saved.localAreaCode, QString("0571"));
    QVERIFY(saved.autoDialAutoRec);
}

void TestDialUp::appVersionBeforeHangUp_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("note");
    // Versions are compared part by part as numbers, and a missing part counts as zero. As plain
    // text 2.10 would sort before 2.5 and get the note by mistake.
    QTest::newRow("2.5 cannot hang up") << "2.5" << true;
    QTest::newRow("2.5.0 is 2.5") << "2.5.0" << true;
    QTest::newRow("2.6 can") << "2.6" << false;
    QTest::newRow("2.10 is newer than 2.5") << "2.10" << false;
    // An unknown version is treated like one that is too old.
    QTest::newRow("no version told") << "" << true;
}

void TestDialUp::appVersionBeforeHangUp()
{
    QFETCH(QString, version);
    DialRig rig;
    dialrig::FakePhoneApp& app = rig.phoneApp();
    app.version = version;
    PortSettings ports;
    ports.mobileType = "安卓(Wifi)";
    rig.devices.set(ports);
    rig.devices.make();
    rig.open();
    QVERIFY(rig.click("btnDialMobile"));
    QVERIFY(rig.click("btnOffHook"));
    QTEST(rig.memo().contains("手机端工具2.6及以上版本可以点按钮挂断手机，您安装的版本是：" + version), "note");
    // The note is only advice: the hang-up request goes to the phone with each version.
    QCOMPARE(app.calls.last(), QString("EndWifi:华为"));
}

void TestDialUp::iPhone_data()
{
    QTest::addColumn<bool>("connects");
    QTest::addColumn<qintptr>("reported");
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<QString>("recordTime");
    QTest::addColumn<int>("seconds");
    // A reported value of -1 makes the test post the end without a talk time.
    QTest::newRow("ended without a connect report")
        << false << qintptr(-1) << QStringList{"通话结束。", "未接通。"} << "" << 0;
    QTest::newRow("connected, then ended")
        << true << qintptr(-1) << QStringList{"接通。", "通话结束。", "通话时长：00:01:01"} << "00:01:01" << 61;
    // The memo shows both the reported 58 seconds and the clock's 61, but the row and the customer
    // keep the reported value.
    QTest::newRow("connected, the phone reports 58 seconds")
        << true << qintptr(58) << QStringList{"通话结束。", "通话时长：00:00:58", "通话时长：00:01:01"} << "00:00:58" << 58;
}

void TestDialUp::iPhone()
{
    QFETCH(bool, connects);
    QFETCH(qintptr, reported);
    DialRig rig;
    rig.phoneApp();
    PortSettings ports;
    ports.mobileType = "苹果(Wifi)";
    rig.devices.set(ports);
    rig.devices.make();
    TFDialUp* dial = rig.open();
    QVERIFY(rig.child<QCheckBox>("chkAutoplay")->isVisibleTo(dial));
    QVERIFY(rig.click("btnDialMobile"));
    QVERIFY(rig.memoHas({"iPhone拨号指令发送。"}));
    // For this phone type the hang-up button stays off even after the dial was sent; the call ends
    // by report.
    QVERIFY(!rig.child<QPushButton>("btnOffHook")->isEnabled());
    if (connects) {
        rig.post(WM_CALL_CONNECTED);
        QTRY_VERIFY(rig.memoHas({"接通。"}));
    }
    // For the row that never connects, these 61 seconds must not turn into talk time.
    Clock::advance(61 * 1000);
    if (reported >= 0)
        rig.post(WM_CALL_ENDED, 10, reported);
    else
        rig.post(WM_CALL_ENDED);
    QFETCH(QStringList, memo);
    QTRY_VERIFY(rig.memoHas(memo));
    QTEST(text(rig.lastRow().value("RecordTime")), "recordTime");
    QTEST(rig.customer().value("MyInt2").toInt(), "seconds");
    // The end report has cleared the call, so the window no longer refuses to close.
    dial->close();
    QVERIFY(!dial->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Landline

void TestDialUp::callerIdBoxWithoutDialling_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("memo");
    // The number is what the box library reports as the kind of box. Each of these kinds leads to
    // its own message and to no dial command.
    QTest::newRow("no box") << 0 << "没有检测到来电盒。";
    QTest::newRow("box without dialling") << 1 << "该来电盒没有拨号功能。";
    QTest::newRow("dual-line box") << 3 << "该双路来电盒没有拨号功能。";
    QTest::newRow("a box this program does not know") << 7 << "拨号指令错误。";
}

void TestDialUp::callerIdBoxWithoutDialling()
{
    QFETCH(int, type);
    DialRig rig;
    rig.setup(hangzhou());
    const auto box = rig.callerIdBox(type);
    rig.open();
    // Lifting the handset is what starts a dial here; the button is not clicked.
    box->raise("\r\nOFFHOOK\r\n\r\nOK\r\n", 0);
    QTRY_VERIFY(!rig.child<QPushButton>("btnDialTel")->isEnabled());
    QTEST(rig.memo().last(), "memo");
    QCOMPARE(box->command(), QString());
    QCOMPARE(rig.rows(), 0);
    // Untouched, since the customer is stamped only for a dial that went through.
    QCOMPARE(rig.customer().value("MyInt2").toInt(), 99);
}

void TestDialUp::callerIdBoxDialsWhenTheHandsetIsLifted()
{
    DialRig rig;
    rig.setup(hangzhou());
    const auto box = rig.callerIdBox(2, "常规", "");
    TFDialUp* dial = rig.open();
    // The list starts with the mobile number, so the landline is row 1.
    rig.child<QListWidget>("lstTel")->setCurrentRow(1);

    // With the handset down the box does not dial; the button waits for the handset.
    QVERIFY(rig.click("btnDialTel"));
    QCOMPARE(rig.memo().last(), QString("请拿起话机或按免提！"));
    QCOMPARE(box->command(), QString());
    // Still enabled, so the user can try again; it goes off once the handset is up.
    QVERIFY(rig.child<QPushButton>("btnDialTel")->isEnabled());

    box->raise("\r\nOFFHOOK\r\n\r\nOK\r\n", 0);
    // The outside line's 9 comes before the local number, and the lift alone sends it without
    // another click.
    QTRY_COMPARE(box->command(), QString("ATDT988886666\r"));
    // The settings given here leave autoRec unset, yet the landline call is recorded from the
    // start.
    QTRY_VERIFY(rig.memoHas({"座机拨号指令完成。", "正在录音......"}));
    QVERIFY(!rig.child<QPushButton>("btnDialTel")->isEnabled());
    QVariantMap row = rig.lastRow();
    QCOMPARE(text(row.value("userDefField1")), QString("988886666"));
    QCOMPARE(text(row.value("userDefField2")), QString("座机去电"));
    QCOMPARE(rig.customer().value("MyInt2").toInt(), 0);

    // Putting the handset down ends the call and its recording, which is this call's.
    Clock::advance(45 * 1000);
    // For a landline call, putting the handset down is the end signal: it closes the recording and
    // fixes the length at 45 seconds.
    box->raise("\r\nONHOOK\r\n\r\nOK\r\n", 0);
    QTRY_VERIFY(rig.memoHas({"录音完成。"}));
    row = rig.lastRow();
    // Landline rows carry the hour with one digit, unlike the 00:00:45 form of the mobile calls.
    QCOMPARE(text(row.value("RecordTime")), QString("0:00:45"));
    QVERIFY(QFileInfo(text(row.value("FileName"))).isFile());
    QVERIFY(rig.child<QPushButton>("btnDialTel")->isEnabled());
    QCOMPARE(rig.rows(), 1);

    // Without a mobile call up the window closes, with OK: the customer was stamped.
    dial->close();
    QCOMPARE(dial->result(), int(QDialog::Accepted));
}

void TestDialUp::callerIdModems_data()
{
    QTest::addColumn<QString>("equip");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("liftFirst");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("records");

    // The modem is first asked with CANDT whether it can dial, and gets the number only after an
    // OK.
    QTest::newRow("dedicated modem, dialled by lifting the handset")
        << "专用猫" << "dials" << true << QStringList{"CANDT", "ATDT988886666"}
        << QStringList{"座机拨号指令完成。", "正在录音......"} << 1 << true;
    // The click still asks CANDT, but with the handset down the number is not sent.
    QTest::newRow("dedicated modem, handset down")
        << "专用猫" << "dials" << false << QStringList{"CANDT"} << QStringList{"请拿起话机或按免提！"} << 0 << false;
    QTest::newRow("dedicated modem that cannot dial")
        << "专用猫" << "no CANDT" << true << QStringList{"CANDT"} << QStringList{"该专用猫无拨号功能。"} << 0 << false;
    QTest::newRow("dedicated modem refuses the number")
        << "专用猫" << "no ATDT" << true << QStringList{"CANDT", "ATDT988886666"} << QStringList{"拨号指令错误。"} << 0
        << false;
    // A plain modem is not asked CANDT. It dials with a semicolon and then gives up the line with
    // ATH, so that the handset carries the call; nothing is recorded.
    QTest::newRow("plain modem dials and lets go of the line")
        << "普通FSK猫" << "fsk" << false << QStringList{"ATDT988886666;", "ATH"}
        << QStringList{"正在通过Modem进行拨号，请先拿起话机或按免提。", "座机拨号指令完成。"} << 1 << false;
    // ATH has to follow a failed dial as well, or the modem would go on holding the line.
    QTest::newRow("plain modem that fails still lets go")
        << "普通FSK猫" << "fsk, no ATDT" << false << QStringList{"ATDT988886666;", "ATH"}
        << QStringList{"正在通过Modem进行拨号，请先拿起话机或按免提。", "拨号指令错误。"} << 0 << false;
    QTest::newRow("no modem on its port")
        << "专用猫" << "unplugged" << false << QStringList{} << QStringList{"请将专用猫和座机并联后连接至电脑。"} << 0 << false;
}

void TestDialUp::callerIdModems()
{
    QFETCH(QString, equip);
    QFETCH(QString, script);
    QFETCH(bool, liftFirst);
    DialRig rig;
    rig.setup(hangzhou());
    testsupport::PtyModem& modem = rig.devices.cid;
    if (script.startsWith("fsk"))
        testsupport::fskModem(modem);
    modem.on("CANDT", {script == "no CANDT" ? "\r\nERROR\r\n" : "\r\nOK\r\n"});
    // The optional semicolon lets one rule answer both kinds of modem.
    modem.on("ATDT\\d+;?", {script.endsWith("no ATDT") ? "\r\nERROR\r\n" : "\r\nOK\r\n"});
    modem.on("ATH", {"\r\nOK\r\n"});
    PortSettings ports;
    ports.equip = equip;
    // An empty port is how the "unplugged" row says that no modem is there.
    ports.telPort = script == "unplugged" ? QString() : modem.path();
    rig.devices.set(ports);
    QVERIFY(rig.devices.start(rig.devices.make()));
    // Removes the commands of the start-up, so the commands column lists only what dialling sends.
    modem.clearReceived();
    rig.open();
    rig.child<QListWidget>("lstTel")->setCurrentRow(1);
    if (liftFirst)
        modem.send("\r\nOFFHOOK\r\n\r\nOK\r\n");
    else
        QVERIFY(rig.click("btnDialTel"));
    QFETCH(QStringList, memo);
    QTRY_VERIFY(rig.memoHas(memo));
    // Lets a late ATH or an unwanted second dial arrive before the commands are compared.
    QTest::qWait(50);
    QTEST(commandsOf(modem), "commands");
    QTEST(rig.rows(), "rows");
    QTEST(rig.memo().contains("正在录音......"), "records");
}

// The plain modem asks for the handset while it dials: that lift belongs to this dial.
void TestDialUp::handsetLiftedWhileTheModemDials()
{
    DialRig rig;
    rig.setup(hangzhou());
    testsupport::PtyModem& modem = rig.devices.cid;
    testsupport::fskModem(modem);
    // The lift report comes in before the dial's own OK, while the window is still waiting for the
    // answer.
    modem.on("ATDT\\d+;", {"\r\nOFFHOOK\r\n\r\nOK\r\n", "\r\nOK\r\n"}, -1, 60);
    modem.on("ATH", {"\r\nOK\r\n"});
    PortSettings ports;
    ports.equip = "普通FSK猫";
    ports.telPort = modem.path();
    rig.devices.set(ports);
    QVERIFY(rig.devices.start(rig.devices.make()));
    modem.clearReceived();
    rig.open();
    rig.child<QListWidget>("lstTel")->setCurrentRow(1);
    QVERIFY(rig.click("btnDialTel"));
    QVERIFY(rig.memoHas({"正在通过Modem进行拨号，请先拿起话机或按免提。", "座机拨号指令完成。"}));
    QTest::qWait(100);
    // One ATDT only: taking the lift as a request to dial would send the number a second time.
    QCOMPARE(commandsOf(modem), (QStringList{"ATDT988886666;", "ATH"}));
    QCOMPARE(rig.rows(), 1);
    // The lift was noted all the same, so the button is off as with any raised handset.
    QVERIFY(!rig.child<QPushButton>("btnDialTel")->isEnabled());
}

// A dial while another call is up leaves that call as it stands, its recording on its own row.
void TestDialUp::aNewDialLeavesTheCallBefore()
{
    DialRig rig;
    rig.setup(hangzhou());
    dialrig::FakePhoneApp& app = rig.phoneApp();
    const auto box = rig.callerIdBox(2, "安卓(Wifi)");
    rig.open();
    rig.child<QListWidget>("lstTel")->setCurrentRow(1);
    box->raise("\r\nOFFHOOK\r\n\r\nOK\r\n", 0);
    QTRY_VERIFY(rig.memoHas({"座机拨号指令完成。", "正在录音......"}));
    // Remembers this row by its id, because lastRow will be the mobile call's row after the second
    // dial.
    const qint64 landline = rig.lastRow().value("TelRecordID").toLongLong();
    Clock::advance(20 * 1000);

    QVERIFY(rig.click("btnDialMobile"));
    // The landline entry is still selected, and being local it goes to the phone without a prefix.
    QCOMPARE(app.calls, QStringList{"Wifi:华为:88886666"});
    QVERIFY(rig.memoHas({"录音完成。", "手机拨号指令完成。"}));
    const QVariantMap first = dialrig::rowOf("SELECT * FROM S_TelRecord WHERE TelRecordID = ?", landline);
    QCOMPARE(text(first.value("userDefField2")), QString("座机去电"));
    // The second dial ends the first call's recording, and its 20 seconds land on the row
    // remembered above.
    QCOMPARE(text(first.value("RecordTime")), QString("0:00:20"));
    QVERIFY(QFileInfo(text(first.value("FileName"))).isFile());
    const QVariantMap second = rig.lastRow();
    QCOMPARE(text(second.value("userDefField2")), QString("手机去电"));
    // The finished recording must not end up on the new call's row, and the new call has none of
    // its own yet.
    QCOMPARE(text(second.value("FileName")), QString());
    QVERIFY(!rig.child<QPushButton>("btnDelete")->isEnabled());
}

void TestDialUp::closingWaitsForTheDialCommand_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("the dial fails: the window closes after it") << QByteArray("\r\nERROR\r\n") << true;
    QTest::newRow("the call is up: the window stays") << QByteArray("\r\nOK\r\n") << false;
}

void TestDialUp::closingWaitsForTheDialCommand()
{
    QFETCH(QByteArray, answer);
    DialRig rig;
    // The final answer is held back long enough for the timer below to fire while the dial command
    // is still waiting.
    rig.phoneDials("ATDT\\d+;", {"\r\n", answer}, 200);
    TFDialUp* dial = rig.open();
    bool visibleDuringDial = false;
    QTimer::singleShot(50, dial, [&] {
        dial->close();
        // Taken inside the timer, since the window may be closed by the time click returns.
        visibleDuringDial = dial->isVisible();
    });
    QVERIFY(rig.click("btnDialMobile"));
    QVERIFY(visibleDuringDial);
    // The close request is remembered during the dial and carried out after an ERROR.
    QTEST(!dial->isVisible(), "closes");
    // After an OK the remembered request meets a live call and is refused with the usual message;
    // after an ERROR no message may appear.
    QCOMPARE(rig.devices.messages.texts().contains("关闭窗口前请先挂机。"), dial->isVisible());
}

MOCHEL_TEST(TestDialUp);
#include "TestDialUp.moc"
