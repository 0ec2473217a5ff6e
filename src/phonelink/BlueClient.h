#pragma once
// The PC's own channel to the paired phone's link service: one RFCOMM client connection, shared
// by every sender (the dial and hang-up on the main thread, TTrdSendData, the Bluetooth SMS
// sender). The connection lives on a thread of its own, which alone creates, uses and releases
// it, so the senders' frames go out one after the other; a sender hands its frame over and waits
// for the outcome.
#include "platform/BluetoothStack.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class QThread;

class BlueClient : public QObject {
    Q_OBJECT
public:
    // Who sends: the texts of a phone without the link service differ.
    enum class Caller { SendBlueFrame, TTrdSendData };
    using Report = std::function<void(Caller caller, const QString& line)>;

    BlueClient(QString serviceUuid, Report report);
    ~BlueClient() override;

    // Sends the frame to the phone, connecting first when there is no open connection; waits for
    // the outcome on the calling thread (on the main thread the windows stay alive). linkUp: the
    // link is up, so a phone that does not list the service is tried all the same (SendBlueFrame
    // only). gaveUp: the caller stops waiting (the frame may still go out).
    bool send(const QByteArray& frame, Caller caller, const BluetoothDevice& phone, bool linkUp,
              const std::function<bool()>& gaveUp = {});
    // Releases the connection (any thread); the next frame connects again.
    void drop();
    // The connection's thread ends; the connection is released.
    void shutDown();

    static bool offersService(const QStringList& services, const QString& uuid, QString* offered = nullptr);
    // The UUID with each of its sixteen bytes in reverse order, as some phones list a service.
    static QString reversedUuid(const QString& uuid);

private:
    bool sendNow(const QByteArray& frame, Caller caller, const BluetoothDevice& phone, bool linkUp);
    void release();

    QString m_uuid;
    Report m_report;
    QThread* m_thread;
    std::unique_ptr<QIODevice> m_socket;   // the connection's thread alone touches it
};
