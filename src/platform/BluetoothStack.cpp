/*
 * Connects the phone link to QtBluetooth and, for the paired devices, to BlueZ's object tree on
 * the system bus. Callers get the stack from BluetoothStack::current(), which prefers an installed
 * one over the built-in one. Incoming and outgoing connections both leave as plain QIODevices
 * owned by the caller, with the socket's disconnect forwarded as readChannelFinished. The D-Bus
 * query and the outgoing connection make the calling thread wait, each with a time limit.
 */
#include "platform/BluetoothStack.h"

#include <QBluetoothAddress>
#include <QBluetoothHostInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothServer>
#include <QBluetoothServiceInfo>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>

namespace {

class SystemServer : public BluetoothServer {
public:
    explicit SystemServer(std::unique_ptr<QBluetoothServer> server) : m_server(std::move(server))
    {
        // The Qt server's signal is passed straight on, so a listener needs to know only the base
        // class.
        connect(m_server.get(), &QBluetoothServer::newConnection, this, &BluetoothServer::newConnection);
    }
    std::unique_ptr<QIODevice> nextPendingConnection(QString* peerAddress) override
    {
        QBluetoothSocket* socket = m_server->nextPendingConnection();
        if (!socket)
            return nullptr;
        // The socket is created as a child of the server; without this release both the server and
        // the returned pointer would delete it.
        socket->setParent(nullptr);
        // Callers see only a QIODevice, which has no disconnected signal, so the end of the link
        // is reported through one that it has.
        QObject::connect(socket, &QBluetoothSocket::disconnected, socket, &QIODevice::readChannelFinished);
        *peerAddress = socket->peerAddress().toString();
        return std::unique_ptr<QIODevice>(socket);
    }

private:
    std::unique_ptr<QBluetoothServer> m_server;
};

// QtBluetooth over BlueZ; the paired devices straight from BlueZ's object tree.
class SystemStack : public BluetoothStack {
public:
    // The default adapter must be valid and not powered off; a missing or switched-off adapter
    // gives false and leaves error untouched.
    bool adapterPresent(QString* error) override
    {
        Q_UNUSED(error);
        if (QBluetoothLocalDevice::allDevices().isEmpty())
            return false;
        QBluetoothLocalDevice adapter;
        return adapter.isValid() && adapter.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
    }
    QString adapterName() override { return QBluetoothLocalDevice().name(); }
    QString adapterAddress() override { return QBluetoothLocalDevice().address().toString(); }

    std::optional<QList<BluetoothDevice>> pairedDevices(QString* error) override
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            *error = bus.lastError().message();
            return std::nullopt;
        }
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.bluez"), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
            QStringLiteral("GetManagedObjects"));
        // Blocks the calling thread for up to 5000 ms; a timeout arrives as an error message and
        // so takes the failure path below.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            *error = reply.errorMessage();
            return std::nullopt;
        }
        // a{oa{sa{sv}}}: every object with its interfaces and their properties.
        QList<BluetoothDevice> devices;
        const QDBusArgument tree = reply.arguments().constFirst().value<QDBusArgument>();
        tree.beginMap();
        // The reply is a stream that is read strictly in order, so every begin needs its matching
        // end, also for objects that are not devices. An object with three interfaces passes the
        // inner loop three times and adds at most one device, for its Device1 interface.
        while (!tree.atEnd()) {
            QDBusObjectPath path;
            tree.beginMapEntry();
            tree >> path;
            tree.beginMap();
            while (!tree.atEnd()) {
                QString interface;
                QVariantMap properties;
                tree.beginMapEntry();
                tree >> interface >> properties;
                // The entry is closed before the filter below, since its continue would otherwise
                // leave the reader inside this entry.
                tree.endMapEntry();
                if (interface != QLatin1String("org.bluez.Device1") || !properties.value(QStringLiteral("Paired")).toBool())
                    continue;
                BluetoothDevice d;
                d.address = properties.value(QStringLiteral("Address")).toString().toUpper();
                // Alias stands in when the device has reported no Name.
                d.name = properties.value(QStringLiteral("Name"), properties.value(QStringLiteral("Alias"))).toString();
                // The round trip through QBluetoothUuid gives each UUID the braces that the
                // services list promises, and toUpper makes the case uniform for comparing.
                for (const QString& uuid : properties.value(QStringLiteral("UUIDs")).toStringList())
                    d.services << QBluetoothUuid(uuid).toString().toUpper();
                devices << d;
            }
            tree.endMap();
            tree.endMapEntry();
        }
        tree.endMap();
        return devices;
    }

    std::unique_ptr<BluetoothServer> listen(const QString& serviceUuid, const QString& serviceName,
                                            QString* error) override
    {
        auto server = std::make_unique<QBluetoothServer>(QBluetoothServiceInfo::RfcommProtocol);
        const QBluetoothServiceInfo info = server->listen(QBluetoothUuid(serviceUuid), serviceName);
        if (!info.isValid()) {
            *error = QStringLiteral("Bluetooth server error %1").arg(int(server->error()));
            return nullptr;
        }
        // The listening server moves into the wrapper, so destroying the wrapper also ends the
        // service.
        return std::make_unique<SystemServer>(std::move(server));
    }

    std::unique_ptr<QIODevice> connectService(const QString& address, const QString& serviceUuid, int timeoutMs,
                                              QString* error) override
    {
        auto socket = std::make_unique<QBluetoothSocket>(QBluetoothServiceInfo::RfcommProtocol);
        // A local event loop makes the asynchronous connect look synchronous: success, error or
        // the timer ends it, whichever comes first. Other events of this thread are still handled
        // meanwhile, so slots can run before this call returns.
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(socket.get(), &QBluetoothSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(socket.get(), &QBluetoothSocket::errorOccurred, &loop, &QEventLoop::quit);
        socket->connectToService(QBluetoothAddress(address), QBluetoothUuid(serviceUuid));
        limit.start(timeoutMs);
        // A connect that has already succeeded or failed emitted its signal before the loop ran,
        // and that quit would be lost; entering the loop then would sit out the whole timeout.
        if (socket->state() != QBluetoothSocket::SocketState::ConnectedState
            && socket->error() == QBluetoothSocket::SocketError::NoSocketError)
            loop.exec();
        // The state decides, not what ended the loop, so a timeout and an error are treated alike.
        if (socket->state() != QBluetoothSocket::SocketState::ConnectedState) {
            *error = socket->errorString();
            return nullptr;
        }
        QObject::connect(socket.get(), &QBluetoothSocket::disconnected, socket.get(), &QIODevice::readChannelFinished);
        return socket;
    }
};

// The holder is a local static, built on first use and thus independent of the order in which
// other files' statics are set up.
std::unique_ptr<BluetoothStack>& installed()
{
    static std::unique_ptr<BluetoothStack> stack;
    return stack;
}

} // namespace

BluetoothStack& BluetoothStack::current()
{
    static SystemStack system;
    return installed() ? *installed() : system;
}

// Replacing the stack destroys the one installed before, so references to it from current() must
// no longer be in use.
void BluetoothStack::install(std::unique_ptr<BluetoothStack> stack) { installed() = std::move(stack); }
