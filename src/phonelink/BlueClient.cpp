/*
 * Carries frames to the phone over one socket that a private thread owns: send posts sendNow to
 * that thread and waits for its result, drop posts release, and shutDown ends the thread. Posted
 * work runs in the order it was queued, so m_socket needs no lock. The socket is opened by the
 * first frame that needs it and kept for later ones until a write fails, the phone closes it or
 * release runs.
 */
#include "phonelink/BlueClient.h"

#include "phonelink/DeviceTimings.h"
#include "phonelink/DeviceWait.h"
#include "platform/Wait.h"

#include <QIODevice>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>

BlueClient::BlueClient(QString serviceUuid, Report report)
    : m_uuid(std::move(serviceUuid)), m_report(std::move(report)), m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("BlueClient"));
    // From here on, what is invoked on this object runs on m_thread. Qt refuses to move an object
    // that has a parent, so the constructor takes none.
    moveToThread(m_thread);
    m_thread->start();
}

BlueClient::~BlueClient() { shutDown(); }

void BlueClient::shutDown()
{
    if (!m_thread)
        return;
    if (m_thread->isRunning()) {
        // The socket has to be destroyed on its own thread, so the release is waited for before
        // quit. Calling shutDown from m_thread itself would deadlock here.
        QMetaObject::invokeMethod(this, [this] { release(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
    }
    delete m_thread;
    m_thread = nullptr;
}

QString BlueClient::reversedUuid(const QString& uuid)
{
    // The order of all sixteen bytes turns, not that within each group: 00 01 ... 0F becomes 0F
    // ... 01 00.
    const QByteArray bytes = QUuid::fromString(uuid).toRfc4122();
    QByteArray reversed = bytes;
    std::reverse(reversed.begin(), reversed.end());
    return QUuid::fromRfc4122(reversed).toString().toUpper();
}

bool BlueClient::offersService(const QStringList& services, const QString& uuid, QString* offered)
{
    const QUuid wanted = QUuid::fromString(uuid);
    const QUuid reversed = QUuid::fromString(reversedUuid(uuid));
    for (const QString& s : services) {
        const QUuid u = QUuid::fromString(s);
        if (!u.isNull() && (u == wanted || u == reversed)) {
            if (offered)
                *offered = s;
            return true;
        }
    }
    return false;
}

bool BlueClient::send(const QByteArray& frame, Caller caller, const BluetoothDevice& phone, bool linkUp,
                      const std::function<bool()>& gaveUp)
{
    if (!m_thread)
        return false;
    // -1 is pending, 0 failed, 1 sent. It is shared because a caller that gives up returns while
    // sendNow may still be queued and will write its result later.
    auto outcome = std::make_shared<std::atomic<int>>(-1);
    QMetaObject::invokeMethod(
        this, [this, frame, caller, phone, linkUp, outcome] { *outcome = sendNow(frame, caller, phone, linkUp) ? 1 : 0; },
        Qt::QueuedConnection);
    const auto finished = [&] { return *outcome >= 0 || (gaveUp && gaveUp()); };
    // The connect may take its whole time-out; the windows stay alive meanwhile unless another wait
    // already runs them.
    if (!DeviceWait::onMainThread() || Wait::active() || !DeviceWait::until(finished, 5, std::numeric_limits<int>::max()))
        while (!finished())
            QThread::msleep(5);
    return *outcome == 1;
}

void BlueClient::drop()
{
    if (m_thread)
        QMetaObject::invokeMethod(this, [this] { release(); }, Qt::QueuedConnection);
}

void BlueClient::release() { m_socket.reset(); }

bool BlueClient::sendNow(const QByteArray& frame, Caller caller, const BluetoothDevice& phone, bool linkUp)
{
    const bool direct = caller == Caller::SendBlueFrame;
    if (phone.address.isEmpty()) {
        m_report(caller, QStringLiteral("不存在配对的蓝牙。"));
        return false;
    }
    if (m_socket && !m_socket->isOpen())
        m_socket.reset();
    if (!m_socket) {
        QString uuid = m_uuid;
        if (!offersService(phone.services, m_uuid, &uuid)) {
            const bool anyService = !phone.services.isEmpty();
            if (direct)
                m_report(caller, anyService ? QStringLiteral("请确定手机端墨橙蓝牙拨号工具已运行。")
                                            : QStringLiteral("请确定PC蓝牙正常，如果休眠，请重新插拔。"));
            else
                m_report(caller, anyService ? QStringLiteral("请确定墨橙软件手机端已运行。")
                                            : QStringLiteral("请确定手机蓝牙正常，如果休眠，请重新插拔。"));
            // Without a listed service only SendBlueFrame with the link up goes on, using our own
            // UUID; TTrdSendData stops here whatever linkUp says.
            if (!direct || !linkUp)
                return false;
            uuid = m_uuid;
        }
        QString error;
        m_socket = BluetoothStack::current().connectService(phone.address, uuid,
                                                            DeviceTimings::current().blueConnectTimeout, &error);
        if (!m_socket) {
            m_report(caller, QStringLiteral("超时15s"));
            return false;
        }
        // The phone answers on its own connection to the PC's server; whatever comes here is
        // read and let go, so that it never fills a buffer.
        QIODevice* socket = m_socket.get();
        connect(socket, &QIODevice::readyRead, this, [socket] { socket->readAll(); });
        // The phone let go: the next frame connects again.
        connect(socket, &QIODevice::readChannelFinished, this, [this, socket] {
            // This runs queued, so m_socket may by now be empty or a newer connection, which must
            // stay.
            if (m_socket.get() == socket)
                m_socket.release()->deleteLater();
        }, Qt::QueuedConnection);
    }
    // Covers both -1 and a partial write, after which the next frame would follow a torn one on
    // the same stream. True means the socket took the bytes, not that the phone read them.
    if (m_socket->write(frame) != frame.size()) {
        m_report(caller, QStringLiteral("B:") + m_socket->errorString());
        m_socket.reset();
        return false;
    }
    return true;
}
