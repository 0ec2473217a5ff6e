#pragma once
// The computer's Bluetooth as the phone link uses it: the adapter (there, its name, its address),
// the paired devices with the services they offer, an RFCOMM server of a service and a client
// connection to a device's service. The system's stack is QtBluetooth with BlueZ, the paired
// devices read from BlueZ over D-Bus (org.bluez.Device1). Tests install their own stack whose
// connections are local sockets.
//
// Servers and connections belong to the thread that made them, which must run an event loop. A
// connection emits readChannelFinished() when its other end goes away.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QIODevice;

struct BluetoothDevice {
    QString name;
    QString address;        // "AA:BB:CC:DD:EE:FF"
    QStringList services;   // service UUIDs, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", upper case
};

// Connections that came in to a service.
class BluetoothServer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The next waiting connection, now the caller's, and the address of its other end; null when
    // none waits.
    virtual std::unique_ptr<QIODevice> nextPendingConnection(QString* peerAddress) = 0;
signals:
    void newConnection();
};

class BluetoothStack {
public:
    virtual ~BluetoothStack() = default;

    // The installed stack, else the system's.
    static BluetoothStack& current();
    static void install(std::unique_ptr<BluetoothStack> stack);   // null: the system's again

    // A powered adapter; error says what failed when the stack could not be asked.
    virtual bool adapterPresent(QString* error) = 0;
    virtual QString adapterName() = 0;
    virtual QString adapterAddress() = 0;
    // The paired devices; none (error says why) when they cannot be read.
    virtual std::optional<QList<BluetoothDevice>> pairedDevices(QString* error) = 0;
    // An RFCOMM server of the service under that name, on the calling thread.
    virtual std::unique_ptr<BluetoothServer> listen(const QString& serviceUuid, const QString& serviceName,
                                                    QString* error) = 0;
    // A connection to the service of the device, on the calling thread, once it is up; null (error
    // says why) when it is not up within timeoutMs.
    virtual std::unique_ptr<QIODevice> connectService(const QString& address, const QString& serviceUuid,
                                                      int timeoutMs, QString* error) = 0;
};
