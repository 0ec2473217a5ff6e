/*
 * Runs a test dialog that checks step by step whether a phone can be reached and then has it dial
 * a number. A click validates the address, compares networks, probes the phone over TCP and sends
 * a hello by UDP. The rest is driven by events: the phone's answer arrives as a window message in
 * event(), which passes it to handshake(), and that sends the dial command. Messages reach this
 * window just while it is registered as the dial-up handle, and m_phone decides whose answer
 * counts.
 */
#include "phonelink/TFTestIphone.h"

#include "phonelink/DeviceLinks.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneTcpSession.h"
#include "phonelink/WifiPhoneLink.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "platform/WindowMessage.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

TFTestIphone::TFTestIphone(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FTestIphone"));
    setWindowTitle(QStringLiteral("测试iPhone连接拨号"));
    edtIP = new QLineEdit(this);
    edtIP->setObjectName(QStringLiteral("edtIP"));
    // The longest dotted IPv4 address has four groups of three digits and three dots, 15
    // characters.
    edtIP->setMaxLength(15);
    edtNo = new QLineEdit(this);
    edtNo->setObjectName(QStringLiteral("edtNo"));
    edtNo->setMaxLength(30);
    btnTest = new QPushButton(QStringLiteral("测试连接"), this);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    btnTest->setDefault(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    tmrHand = new QTimer(this);
    tmrHand->setObjectName(QStringLiteral("tmrHand"));
    tmrHand->setSingleShot(true);
    connect(tmrHand, &QTimer::timeout, this, &TFTestIphone::tmrHandTimer);
    connect(btnTest, &QPushButton::clicked, this, &TFTestIphone::btnTestClick);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("手机IP"), edtIP);
    fields->addRow(QStringLiteral("拨打号码"), edtNo);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(btnTest, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Memo1, 1);
    resize(460, 320);
}

TFTestIphone::~TFTestIphone()
{
    // The call messages stop coming here; another window's registration stays.
    if (DeviceLinks* links = DeviceLinks::instance(); links && links->callEvents().dialupHandle() == this)
        links->SetDialupHandle(nullptr);
}

QString TFTestIphone::networkOf(const QString& address)
{
    // The pattern limits each group to three digits, so toInt() below cannot overflow. It still
    // lets 256 to 999 through, which is why the loop checks the range: a last group of 300 matches
    // here and is then turned down.
    static const QRegularExpression ipv4(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch m = ipv4.match(address);
    if (!m.hasMatch())
        return {};
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return {};
    return m.captured(1) + QLatin1Char('.') + m.captured(2) + QLatin1Char('.') + m.captured(3) + QLatin1Char('.');
}

void TFTestIphone::setRegCode(const QString& ARegCode)
{
    // Kept for the hello, which sends this code and not the one the dispatcher holds. Set it
    // before the test button is used, otherwise the hello carries an empty code.
    FRegCode = ARegCode;
    Memo1->setPlainText(QStringLiteral("请在iPhone上运行“墨橙拨号工具”，并设置和PC端相同认证码：") + ARegCode);
}

void TFTestIphone::addLine(const QString& line) { Memo1->appendPlainText(line); }

void TFTestIphone::btnTestClick()
{
    // A new test first undoes the last one: no more call messages, no pending timeout and no phone
    // whose answer counts. The checks below can return early, and an old answer must not dial
    // after that.
    DeviceLinks* links = DeviceLinks::instance();
    if (links)
        links->SetDialupHandle(nullptr);
    tmrHand->stop();
    m_phone.clear();
    const QString address = edtIP->text().trimmed();
    if (address.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请填写手机设置中的无线局域网的IP。"));
        edtIP->setFocus();
        return;
    }
    const QString network = networkOf(address);
    if (network.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("IP格式不对，请检查。"));
        edtIP->setFocus();
        return;
    }
    // Collects the PC's IPv4 addresses for the memo and looks for one in the phone's network.
    // Networks are compared by their first three numbers, so a.b.c.5 and a.b.c.200 match while
    // a.b.d.5 does not. The loop runs to the end even after a match, and entries that are not IPv4
    // are skipped.
    QString pcAddresses;
    bool sameNetwork = false;
    for (const QString& local : DeviceLinks::LocalAddressList()) {
        const QString localNetwork = networkOf(local);
        if (localNetwork.isEmpty())
            continue;
        pcAddresses += QLatin1Char('\n') + local;
        sameNetwork = sameNetwork || localNetwork == network;
    }
    if (!sameNetwork) {
        MessageBox::warning(this, QStringLiteral("电脑IP和手机IP不是在一个网段，请检查。"));
        edtIP->setFocus();
        addLine(QStringLiteral("本机IP：") + pcAddresses);
        return;
    }
    {
        // The app's port must be open: a phone that is there but keeps the app from the network
        // answers no hello.
        WaitCursor wait;
        PhoneTcpSession probe(LinkKeys::fromSettings().sessionKey());
        QString error;
        const bool reached = probe.connectTo(address, DeviceTimings::current().callerWait(1000), &error);
        // The connection was a probe and carries no message; it is closed before the hello, which
        // goes by UDP.
        probe.disconnectFromPhone();
        if (!reached) {
            addLine(QStringLiteral("无法连接手机，请确定手机和PC为同一个网段，并且iPhone手机设置中，“墨橙拨号工具”允许使用WLAN。")
                    + error);
            return;
        }
    }
    WifiPhoneLink* wifi = WifiPhoneLink::instance();
    if (!wifi || !links) {
        addLine(QStringLiteral("手机连接服务没有启动，无法向手机发送握手请求。"));
        return;
    }
    // The phone and the handle must be in place before the hello leaves, because handshake()
    // ignores an answer while m_phone is empty and the answer comes as a message to the registered
    // window.
    m_phone = address;
    links->SetDialupHandle(this);
    wifi->HelloTo(address, FRegCode);
    addLine(QStringLiteral("向手机发送握手请求，等待应答。"));
    tmrHand->start(DeviceTimings::current().callerWait(3000));
}

void TFTestIphone::tmrHandTimer()
{
    tmrHand->stop();
    addLine(QStringLiteral("手机没有应答。请确定手机和PC是同一个网段，并且手机允许墨橙拨号工具使用WLAN。"));
}

void TFTestIphone::handshake(quint32 from)
{
    // Only the phone under test counts; a late answer still dials.
    if (m_phone.isEmpty() || QHostAddress(m_phone).toIPv4Address() != from)
        return;
    // The answer came, so the timeout line must not follow it.
    tmrHand->stop();
    addLine(QStringLiteral("手机应答OK。"));
    const QString number = edtNo->text().trimmed();
    if (number.isEmpty()) {
        addLine(QStringLiteral("请填写要拨打的电话号码。"));
        edtNo->setFocus();
        return;
    }
    WifiPhoneLink* wifi = WifiPhoneLink::instance();
    DeviceLinks* links = DeviceLinks::instance();
    if (!wifi || !links)
        return;
    // Registers again before dialling, since the handle may have changed hands between the hello
    // and the answer and the call messages belong here.
    links->SetDialupHandle(this);
    // False means that the number was not dialable. True says that the command was handed over,
    // not that the phone dials; that shows in the call messages handled in event().
    if (!wifi->DirectDialAddress(m_phone, number)) {
        addLine(QStringLiteral("号码中有不能拨打的字符。"));
        return;
    }
    addLine(QStringLiteral("向手机发送拨号指令。"));
}

bool TFTestIphone::event(QEvent* e)
{
    // Zero marks an event that is no window message and belongs to Qt's normal handling. Window
    // messages stop here, including those without a case of their own.
    switch (WindowMessage::messageOf(e)) {
    case 0:
        return QDialog::event(e);
    case WM_PHONE_HANDSHAKE:
        handshake(quint32(static_cast<WindowMessageEvent*>(e)->lParam()));
        return true;
    case WM_CALL_DIALING:
        addLine(QStringLiteral("拨号中......"));
        return true;
    case WM_CALL_CONNECTED:
        addLine(QStringLiteral("接通。"));
        return true;
    case WM_CALL_ENDED:
        addLine(QStringLiteral("挂断。"));
        return true;
    default:
        return true;
    }
}
