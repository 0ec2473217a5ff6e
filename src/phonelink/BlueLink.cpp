/*
 * Runs the Bluetooth link to the phone in both directions. SetupBluetooth finds the stored phone
 * among the paired devices, starts the server and sends the handshake; what the server receives is
 * queued to this object's thread and given to the dispatcher. Frames go out either through a
 * TTrdSendData thread (handshakes) or directly from the caller (dial and hang-up), and both use
 * the one m_client. m_lock guards the phone, names, address and pairing code, while m_connected
 * tells whether the link counts as up.
 */
#include "phonelink/BlueLink.h"

#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/BlueClient.h"
#include "phonelink/BlueFrame.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/LinkCipher.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneMessageDispatcher.h"
#include "phonelink/PhoneUdpMessage.h"
#include "phonelink/TServerConnectionTH.h"
#include "phonelink/TTrdSendData.h"
#include "telephony/DialRules.h"

#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>

const QString BlueLink::kServiceUuid = QStringLiteral("{FA92C1F5-FE06-4EA5-BEE6-50BFFE3B7C8F}");

namespace {
// The numbers go into the message text through pcMessage; HandshakeAnswer also decides in
// answerHandshake whether the send may mark the link as up.
enum PcCommand { Dial = 5, HangUp = 50, Handshake = 900, HandshakeAnswer = 906 };
// Adapters sold with one address for all of them.
const QString kSharedAdapterAddress = QStringLiteral("00:1A:7D:DA:71:");
} // namespace

BlueLink::BlueLink(DeviceLinks& links, PhoneMessageDispatcher& dispatcher, QByteArray messageKey, QObject* parent)
    : QObject(parent), m_links(links), m_dispatcher(dispatcher), m_messageKey(std::move(messageKey))
{
    DeviceLinks* l = &m_links;
    // Captures the DeviceLinks pointer and not this, so a report from the client's thread touches
    // nothing of BlueLink; the DeviceLinks object must outlive the client.
    m_client = std::make_unique<BlueClient>(kServiceUuid, [l](BlueClient::Caller caller, const QString& line) {
        if (caller == BlueClient::Caller::TTrdSendData)
            l->showLine(line);
        else
            l->addLog(line);
    });
}

BlueLink::~BlueLink() { stop(); }

void BlueLink::stop()
{
    // The send thread goes first because it holds a bare pointer to m_client. m_connected is
    // cleared last, as the send thread's linkUp could set it until that thread has ended.
    endSendThread();
    stopServer();
    if (m_client)
        m_client->shutDown();
    m_connected = false;
}

void BlueLink::showLine(const QString& line) { m_links.showLine(line); }

QString BlueLink::GetLocalBTAddress() const
{
    // QMutex is not recursive: this getter and the ones below must not be called while m_lock is
    // held. They return copies, so the caller works on after the lock is gone.
    QMutexLocker guard(&m_lock);
    return m_localAddress;
}

QString BlueLink::phoneAddress() const
{
    QMutexLocker guard(&m_lock);
    return m_phone.address;
}

QString BlueLink::mobileBlueName() const
{
    QMutexLocker guard(&m_lock);
    return FMobileBlueName;
}

QString BlueLink::pairingCode() const
{
    QMutexLocker guard(&m_lock);
    return m_pairingCode;
}

BluetoothDevice BlueLink::pairedPhone() const
{
    QMutexLocker guard(&m_lock);
    return m_phone;
}

QString BlueLink::GetLocalBlueName()
{
    {
        // The lock is let go before the adapter is asked, so other threads need not wait for the
        // Bluetooth stack. An empty name counts as not cached and is asked for again next time.
        QMutexLocker guard(&m_lock);
        if (!FMyBlueName.isEmpty())
            return FMyBlueName;
    }
    QString error;
    if (!BluetoothStack::current().adapterPresent(&error))
        return {};
    const QString name = BluetoothStack::current().adapterName();
    QMutexLocker guard(&m_lock);
    FMyBlueName = name;
    return name;
}

std::optional<QList<BluetoothDevice>> BlueLink::GetPairedBlues()
{
    QString error;
    BluetoothStack& stack = BluetoothStack::current();
    // No value means no adapter or an unreadable list; an empty list means that nothing is paired.
    if (!stack.adapterPresent(&error))
        return std::nullopt;
    return stack.pairedDevices(&error);
}

void BlueLink::SetupBluetooth()
{
    // 1. The Bluetooth pairing code from now on; nothing of the last set-up stays.
    const QString code = LinkKeys::bluePairingCode();
    m_dispatcher.setPairingCode(code);
    // Ended before the fields are cleared and outside m_lock: the thread's callbacks take that
    // lock, so waiting for it while holding the lock could deadlock.
    endSendThread();
    {
        QMutexLocker guard(&m_lock);
        m_pairingCode = code;
        FMyBlueName.clear();
        m_localAddress.clear();
        m_phone = {};
    }
    m_connected = false;
    // What ran before ends, also when the adapter is gone now.
    stopServer();
    // Only the connection is let go; the client's thread stays for the handshake below.
    m_client->drop();

    BluetoothStack& stack = BluetoothStack::current();
    QString error;
    const bool adapter = stack.adapterPresent(&error);
    bool pairedListRead = false;
    if (!adapter) {
        m_links.addLog(error.isEmpty() ? QStringLiteral("电脑没有蓝牙适配器！") : QStringLiteral("出错：") + error);
    } else {
        // 3. The adapter.
        const QString name = stack.adapterName();
        const QString address = stack.adapterAddress();
        {
            QMutexLocker guard(&m_lock);
            FMyBlueName = name;
            m_localAddress = address;
        }
        m_links.addLog(QStringLiteral("本机蓝牙地址：") + address);
        // Five octets with their colons make 15 characters (5 x 3), so the comparison leaves out
        // the sixth octet and ignores case.
        if (address.left(15).toUpper() == kSharedAdapterAddress)
            m_links.addLog(QStringLiteral("您使用的USB蓝牙适配器地址不唯一，请用蓝牙地址修改软件修改！"));
        m_links.addLog(QStringLiteral("本机蓝牙名称：") + name);
        // 5. The phone of the settings among the paired devices.
        const QString stored = DM_ADOConn ? DM_ADOConn->GetBlueAddress().trimmed() : QString();
        if (!stored.isEmpty()) {
            QString pairedError;
            const std::optional<QList<BluetoothDevice>> paired = stack.pairedDevices(&pairedError);
            // Tells "the list was read and the phone is not in it" from "the list could not be
            // read"; only the first lets keepOrClearStoredAddress clear the setting.
            pairedListRead = paired.has_value();
            if (!paired)
                m_links.addLog(QStringLiteral("出错：") + pairedError);
            for (const BluetoothDevice& d : paired.value_or(QList<BluetoothDevice>())) {
                if (d.address.compare(stored, Qt::CaseInsensitive) != 0)
                    continue;
                {
                    QMutexLocker guard(&m_lock);
                    m_phone = d;
                }
                showLine(QStringLiteral("通讯蓝牙：") + d.name);
                break;
            }
        }
        // 6. The server for what the phone sends.
        startServer();
    }

    const BluetoothDevice phone = pairedPhone();
    if (!phone.address.isEmpty()) {
        // 7. The handshake, unless there is no code the phone could know it by.
        if (code.isEmpty()) {
            showLine(QStringLiteral("没有设置蓝牙认证码，请在通讯设置里填写与手机蓝牙拨号工具相同的认证码。"));
            return;
        }
        // Sent with setConnected false: sending this handshake alone does not bring the link up.
        SendBlueFrameAsync(pcMessage(Handshake, GetLocalBlueName()), false, 0);
        showLine(QStringLiteral("正在连接手机蓝牙："));
        return;
    }
    // 8.
    showLine(QStringLiteral("您设置了使用安卓蓝牙，请开启电脑蓝牙，并设置配对设备。"));
    keepOrClearStoredAddress(adapter, pairedListRead);
}

void BlueLink::keepOrClearStoredAddress(bool adapter, bool pairedListRead)
{
    if (!DM_ADOConn)
        return;
    QSqlDatabase db = DM_ADOConn->ADOConn();
    QSqlQuery count(db);
    if (!count.exec(QStringLiteral("SELECT count(*) AS RECNUM FROM S_ComSetup WHERE length(COMMEMO) > 0")) || !count.next()
        || count.value(0).toInt() <= 0)
        return;
    // Without an adapter, or when the paired devices could not be read, nothing says that the
    // phone is gone: its address stays for when the adapter is back.
    if (!adapter || !pairedListRead) {
        m_links.addLog(adapter ? QStringLiteral("无法读取配对的蓝牙设备，设置的手机蓝牙地址保留。")
                               : QStringLiteral("电脑没有蓝牙适配器，设置的手机蓝牙地址保留，接上适配器后重新设置即可使用。"));
        return;
    }
    // Has no WHERE, so COMMEMO is cleared in every row. It is reached only with an adapter
    // present, a paired list that was read and no phone matched.
    const QString error = SqlTransaction::runOne(db, QStringLiteral("UPDATE S_ComSetup SET COMMEMO = NULL"), {});
    if (!error.isEmpty()) {
        m_links.addLog(QStringLiteral("清空设置出错：") + error);
        return;
    }
    DM_ADOConn->SelectComSetup();
    m_links.addLog(QStringLiteral("清空设置完成。"));
}

void BlueLink::startServer()
{
    TServerConnectionTH::Handlers h;
    h.phoneAddress = [this] { return phoneAddress(); };
    h.report = [this](const QString& line) { m_links.showLine(line); };
    // Queued to this object's thread, so the server need not wait for the dispatcher, and messages
    // are handled in the order they came.
    h.message = [this](const QString& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { m_dispatcher.DispatchPhoneMessage(text, PhonePeer::bluetooth()); },
            Qt::QueuedConnection);
    };
    // After the messages that came before it, which may have brought the link up.
    h.connectionLost = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_connected = false;
                m_client->drop();
            },
            Qt::QueuedConnection);
    };
    m_server = std::make_unique<TServerConnectionTH>(kServiceUuid, m_messageKey, std::move(h));
    QString error;
    // A server that cannot listen is dropped, so stopServer finds nothing to stop; sending to the
    // phone still works without it.
    if (!m_server->startListening(&error)) {
        m_links.addLog(QStringLiteral("Error C:") + error);
        m_server.reset();
    }
}

void BlueLink::stopServer()
{
    if (!m_server)
        return;
    m_server->stopAndWait();
    m_server.reset();
}

void BlueLink::endSendThread()
{
    if (!m_sendThread)
        return;
    m_sendThread->stopAndWait();
    m_sendThread.reset();
}

QString BlueLink::pcMessage(int command, const QString& msg) const
{
    return PhoneUdpMessage::pcText(command, pairingCode(), msg);
}

void BlueLink::SendBlueFrameAsync(const QString& text, bool setConnected, int delayMs)
{
    // One send thread at a time: the earlier one is ended before its object is replaced, even if
    // its frame has not gone out yet.
    endSendThread();
    TTrdSendData::Link link;
    link.client = m_client.get();
    // The address and phone are read when the thread asks for them, not here. The callbacks use
    // this, which is why stop must end the thread before the object goes.
    link.pcAddress = [this] { return GetLocalBTAddress(); };
    link.phone = [this] { return pairedPhone(); };
    link.linkUp = [this] {
        m_connected = true;
        m_links.showLine(QStringLiteral("手机蓝牙连接OK。"));
    };
    m_sendThread = std::make_unique<TTrdSendData>(std::move(link), m_messageKey);
    QString error;
    // The values must be set before start; when that fails the thread is discarded unstarted.
    if (!m_sendThread->SetValue(text, setConnected, delayMs, &error)) {
        m_links.addLog(QStringLiteral("B:") + error);
        m_sendThread.reset();
        return;
    }
    m_sendThread->start();
}

bool BlueLink::SendBlueFrame(const QString& messageHex)
{
    // One copy serves both the frame's address and the connection, so a set-up on another thread
    // cannot mix two phones in one send.
    const BluetoothDevice phone = pairedPhone();
    if (phone.address.isEmpty())
        return false;
    return m_client->send(BlueFrame::build(GetLocalBTAddress(), phone.address, messageHex),
                          BlueClient::Caller::SendBlueFrame, phone, m_connected);
}

bool BlueLink::sendText(const QString& text)
{
    QString hex;
    try {
        // Enciphering comes before any connection is tried, so a text that cannot be enciphered
        // fails without touching the link.
        hex = BlueFrame::encipher(text, m_messageKey);
    } catch (const LinkCipherError& e) {
        m_links.addLog(QStringLiteral("B:") + e.text());
        return false;
    }
    return SendBlueFrame(hex);
}

bool BlueLink::DialBlue(const QString& AMobileName, const QString& ANum, QString& ErrMsg)
{
    Q_UNUSED(AMobileName);
    // The time-out text is set first and stands when sending fails as well; a number that is not
    // dialable replaces it.
    ErrMsg = QStringLiteral("超时，请确定手机蓝牙拨号工具是否在前台显示，拨号权限是否允许，手机是否休眠。");
    if (!DialRules::isDialable(ANum)) {
        ErrMsg = QStringLiteral("号码中有不能拨打的字符。");
        return false;
    }
    // The dispatcher learns of the dial before the frame leaves, since the phone's answer may
    // arrive before sendText returns.
    m_dispatcher.dialSent(PhonePeer::bluetooth());
    if (!sendText(pcMessage(Dial, ANum.trimmed())))
        return false;
    if (m_dispatcher.awaitDialAnswer(ErrMsg))
        return true;
    if (m_dispatcher.dialResult() == 405)
        m_links.addLog(QStringLiteral("Error:") + ErrMsg);
    return false;
}

bool BlueLink::EndCallBlue() { return sendText(pcMessage(HangUp, {})); }

void BlueLink::setMobileBlueName(const QString& name)
{
    QMutexLocker guard(&m_lock);
    FMobileBlueName = name;
}

void BlueLink::answerHandshake(int command)
{
    // Only a HandshakeAnswer (906) passes setConnected as true; another command is sent without
    // that mark.
    SendBlueFrameAsync(pcMessage(command, GetLocalBlueName()), command == HandshakeAnswer, 0);
}

void BlueLink::phoneConfirmed(const QString& name)
{
    setMobileBlueName(name);
    // From now on SendBlueFrame tries the phone even when its listed services lack ours.
    m_connected = true;
    showLine(name + QStringLiteral("蓝牙已连接。"));
}
