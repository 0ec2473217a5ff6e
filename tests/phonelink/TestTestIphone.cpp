// "测试iPhone连接拨号" against fake phone apps on loopback addresses: the steps in the memo in
// their order, addresses refused before anything is sent, a phone that does not answer, a closed
// app port, a handshake from another phone that dials nothing, and the settings form that saves
// its row (after its checks) before the test opens.
#include "WifiRig.h"
#include "phonelink/TFComSetup.h"
#include "phonelink/TFTestIphone.h"
#include "support/SqlHelpers.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {
// Drives the iPhone test window through its own input fields and button, then checks three
// results: the memo text, the message boxes shown and the commands the fake phones received. Each
// case but the last builds an IphoneRig, which stores the code 8866, gets both phones online and
// only then opens the window. The last case goes through the settings form instead. Code 8866 in
// the expected head line, the database, the phones and the window must stay the same, or
// handshakes and memo comparisons fail.
const QString kHead = QStringLiteral("请在iPhone上运行“墨橙拨号工具”，并设置和PC端相同认证码：8866");

// Member order matters: rig is built before the window and destroyed after it, so the window is
// never left without its links.
struct IphoneRig {
    IphoneRig() : rig(2, {"127.0.0.1"}, QStringLiteral("苹果(Wifi)"))
    {
        // Written straight to the table, so SelectComSetup must run next to bring the new row into
        // the data module. Both ports are switched off to leave Wi-Fi as the link in use.
        QVERIFY(sqlExec("update S_ComSetup set PortType4 = '8866', Comport = '关闭', TelPort = '关闭'"));
        DM_ADOConn->SelectComSetup();
        rig[0].setPairingCode("8866");
        rig[1].setPairingCode("8866");
        QVERIFY(rig.startAndFind());
        test.setRegCode("8866");
        test.show();
    }
    // Splitting keeps empty parts, so even an empty memo gives one entry and last() is valid on
    // the result.
    QStringList memo() const { return test.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n'); }
    void run(const QString& address, const QString& number = QStringLiteral("13800138000"))
    {
        test.findChild<QLineEdit*>("edtIP")->setText(address);
        test.findChild<QLineEdit*>("edtNo")->setText(number);
        test.findChild<QPushButton*>("btnTest")->click();
    }
    // Keeps the event loop running and returns as soon as the line is the last one, or false after
    // ms. Since only the last line counts, a line that is quickly followed by another can be
    // missed.
    bool memoEndsWith(const QString& line, int ms = 3000) const
    {
        return QTest::qWaitFor([&] { return memo().last() == line; }, ms);
    }

    WifiRig rig;
    TFTestIphone test;
};
} // namespace

class TestTestIphone : public QObject {
    Q_OBJECT
private slots:
    void handshakeThenDial();
    void addressRefused_data();
    void addressRefused();
    void otherNetwork();
    void noAnswer();
    void appPortClosed();
    void handshakeFromAnotherPhone();
    void settingsSaveFirst();
};

void TestTestIphone::handshakeThenDial()
{
    IphoneRig r;
    // The spaces around the address are part of the test: the window has to trim them before
    // checking and connecting.
    r.run(" 127.0.0.2 ");
    QVERIFY(r.memoEndsWith("向手机发送拨号指令。"));
    // The memo line appears when the dial is sent, not when it arrives, so the phone's count is
    // awaited too. It also guarantees that dial[0] exists below.
    QVERIFY(QTest::qWaitFor([&] { return r.rig[0].count(5) == 1; }, 2000));
    QList<PcMessage> dial;
    for (const PcMessage& m : r.rig[0].received())
        if (m.command == 5)
            dial << m;
    QCOMPARE(dial[0].msg, QStringLiteral("13800138000"));
    QCOMPARE(dial[0].rand, QStringLiteral("8866"));
    QCOMPARE(r.rig[1].count(5), 0);
    // The states are sent one at a time, each after the memo shows the one before, because
    // memoEndsWith looks at the last line only.
    r.rig[0].say(2061);
    QVERIFY(r.memoEndsWith("拨号中......"));
    r.rig[0].say(2060);
    QVERIFY(r.memoEndsWith("接通。"));
    r.rig[0].say(2050, "12");
    QVERIFY(r.memoEndsWith("挂断。"));
    // Comparing the whole memo catches repeated or extra lines that the waits above would let
    // through. The "12" sent with 2050 does not appear in it.
    QCOMPARE(r.memo(), (QStringList{kHead, "向手机发送握手请求，等待应答。", "手机应答OK。", "向手机发送拨号指令。",
                                    "拨号中......", "接通。", "挂断。"}));
    QCOMPARE(r.rig.devices.messages.texts(), QStringList());
}

void TestTestIphone::addressRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "  " << "请填写手机设置中的无线局域网的IP。";
    QTest::newRow("three parts") << "127.0.0" << "IP格式不对，请检查。";
    // 256 is one above the largest value of a part.
    QTest::newRow("part above 255") << "127.0.0.256" << "IP格式不对，请检查。";
    QTest::newRow("text after it") << "127.0.0.2x" << "IP格式不对，请检查。";
    QTest::newRow("five parts") << "127.0.0.2.1" << "IP格式不对，请检查。";
    // QChar::isDigit accepts full-width digits, so a check built on it alone would let this row
    // through.
    QTest::newRow("wide digits") << "１２７.0.0.2" << "IP格式不对，请检查。";
    QTest::newRow("a name") << "iphone.local" << "IP格式不对，请检查。";
}

void TestTestIphone::addressRefused()
{
    QFETCH(QString, address);
    QFETCH(QString, message);
    IphoneRig r;
    // Finding the phones already sent hellos, so the test compares against this count rather than
    // zero.
    const int hellos = r.rig[0].count(0);
    r.run(address);
    QCOMPARE(r.rig.devices.messages.texts(), QStringList{message});
    QCOMPARE(r.memo(), QStringList{kHead});
    // A hello sent in spite of the refusal would need a moment to arrive; without the wait the
    // count would match too early.
    QTest::qWait(50);
    QCOMPARE(r.rig[0].count(0), hellos);
}

void TestTestIphone::otherNetwork()
{
    IphoneRig r;
    DeviceLinks::setLocalAddressSource([] { return QStringList{"127.0.0.1", "172.16.5.4"}; });
    r.run("192.168.9.9");
    QCOMPARE(r.rig.devices.messages.texts(), QStringList{"电脑IP和手机IP不是在一个网段，请检查。"});
    QCOMPARE(r.memo(), (QStringList{kHead, "本机IP：", "127.0.0.1", "172.16.5.4"}));
}

void TestTestIphone::noAnswer()
{
    IphoneRig r;
    // Silenced after startAndFind: the phone is already online and its port accepts the
    // connection, but the window's hello gets no reply.
    r.rig[0].answerHello(false);
    r.run("127.0.0.2");
    QCOMPARE(r.memo().last(), QStringLiteral("向手机发送握手请求，等待应答。"));
    QVERIFY(r.memoEndsWith("手机没有应答。请确定手机和PC是同一个网段，并且手机允许墨橙拨号工具使用WLAN。"));
    QCOMPARE(r.rig[0].count(5), 0);
}

void TestTestIphone::appPortClosed()
{
    IphoneRig r;
    r.rig[0].closeSessions();
    const int hellos = r.rig[0].count(0);
    r.run("127.0.0.2");
    // Checked without waiting, so the failed connection has to be reported before the click
    // returns.
    QVERIFY(r.memo().last().startsWith(
        "无法连接手机，请确定手机和PC为同一个网段，并且iPhone手机设置中，“墨橙拨号工具”允许使用WLAN。"));
    // The fixed text is 53 characters long, so more than 60 proves that at least 8 characters of
    // error text were added.
    QVERIFY(r.memo().last().size() > 60);   // the connection's own error follows
    QTest::qWait(50);
    QCOMPARE(r.rig[0].count(0), hellos);
}

void TestTestIphone::handshakeFromAnotherPhone()
{
    IphoneRig r;
    r.rig[0].answerHello(false);
    r.run("127.0.0.2");
    r.rig[1].say(200, "2.6");   // the other phone answers as if greeted
    QVERIFY(r.memoEndsWith("手机没有应答。请确定手机和PC是同一个网段，并且手机允许墨橙拨号工具使用WLAN。"));
    QVERIFY(!r.memo().contains("手机应答OK。"));
    QCOMPARE(r.rig[0].count(5), 0);
    QCOMPARE(r.rig[1].count(5), 0);
    // A late answer of the phone under test still dials.
    r.rig[0].say(200, "2.6");
    // The timeout message does not end the test: the window goes on listening, and the right
    // phone's 200 continues with the dial.
    QVERIFY(r.memoEndsWith("向手机发送拨号指令。"));
    QVERIFY(QTest::qWaitFor([&] { return r.rig[0].count(5) == 1; }, 2000));
}

void TestTestIphone::settingsSaveFirst()
{
    WifiRig rig(1, {"127.0.0.1"}, QStringLiteral("苹果(Wifi)"));
    // Equal ports set up the clash checked further down. No pairing code is stored, so the first
    // click stops at that check, before the ports are compared.
    QVERIFY(sqlExec("update S_ComSetup set Comport = '/dev/ttyS4', TelPort = '/dev/ttyS4'"));
    DM_ADOConn->SelectComSetup();
    QVERIFY(rig.start());
    TFComSetup form;
    form.show();
    auto* test = form.findChild<QPushButton*>("sbTestIphone");
    QVERIFY(test->isEnabled());
    test->click();
    QCOMPARE(rig.devices.messages.texts(), QStringList{"请填写与iPhone握手的认证码。"});
    QTest::keyClicks(form.findChild<QLineEdit*>("DBEdit_Wifi"), "5577");
    // The save checks come first: the clash of the ports stops the test and writes nothing.
    test->click();
    // The list holds only the new message, so texts() must hand over what was collected and start
    // again.
    QCOMPARE(rig.devices.messages.texts(), QStringList{"手机连接端口和座机来电端口是不同的资源，不能相同。"});
    QCOMPARE(sqlScalar("select PortType4 from S_ComSetup").toString(), QString());
    form.findChild<QComboBox*>("DBCB_incallPort")->setCurrentText("关闭");
    QString shown;
    // Has to be registered before the click: the click returns only once the test window is
    // closed, and this callback is what closes it.
    whenShown<TFTestIphone>([&](TFTestIphone* t) {
        shown = t->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
        t->reject();
    });
    test->click();
    QCOMPARE(shown, QStringLiteral("请在iPhone上运行“墨橙拨号工具”，并设置和PC端相同认证码：5577"));
    QCOMPARE(sqlScalar("select PortType4 from S_ComSetup").toString(), QStringLiteral("5577"));
    // The table alone is not enough; the row held in the data module must carry the new code as
    // well.
    QCOMPARE(DM_ADOConn->getRandcode(), QStringLiteral("5577"));
    QVERIFY(form.isVisible());   // the settings stay open after the test
}

MOCHEL_TEST(TestTestIphone);
#include "TestTestIphone.moc"
