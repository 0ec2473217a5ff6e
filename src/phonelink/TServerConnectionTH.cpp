/*
 * Runs a Bluetooth server in a thread with its own event loop. run() creates the server and a
 * Receiver on that thread, so sockets, timers and frame reader are used there without locks. Bytes
 * go from read() through the frame reader to handle(), which checks the sender, deciphers the
 * message and calls the handlers, still on this thread. The starting thread learns the outcome
 * through m_listening, and a stop is an interruption request plus quit().
 */
#include "phonelink/TServerConnectionTH.h"

#include "phonelink/BlueFrame.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/LinkCipher.h"
#include "platform/BluetoothStack.h"

#include <QIODevice>
#include <QTimer>
#include <memory>

const QString TServerConnectionTH::kServiceName = QStringLiteral("Base GUID");

namespace {
bool sameAddress(const QString& a, const QString& b)
{
    // An empty address matches nothing, not even another empty one, so while no phone is set up
    // every connection is refused.
    return !a.trimmed().isEmpty() && a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
} // namespace

// Lives on the server's thread: the connection taken, its frames, the stop request.
class TServerConnectionTH::Receiver : public QObject {
public:
    Receiver(TServerConnectionTH& thread, BluetoothServer& server) : m_thread(thread), m_server(server)
    {
        const DeviceTimings t = DeviceTimings::current();
        m_idle.setSingleShot(true);
        m_idle.setInterval(t.blueFrameIdle);
        // The last frame has no successor to mark its end, so silence ends it. Nothing follows in
        // the reader, hence the result of handle() is not needed.
        connect(&m_idle, &QTimer::timeout, this, [this] {
            const QByteArray frame = m_reader.flush();
            if (!frame.isEmpty())
                handle(frame);
        });
        connect(&m_server, &BluetoothServer::newConnection, this, &Receiver::take);
        // The stop request is looked at as often as the accept would time out.
        connect(&m_stopCheck, &QTimer::timeout, this, [this] {
            if (m_thread.isInterruptionRequested())
                m_thread.quit();
        });
        m_stopCheck.start(t.blueAcceptPoll);
    }
    // Closes the connection while the reader and the timers still exist, as members are otherwise
    // destroyed after this body.
    ~Receiver() override { m_connection.reset(); }

private:
    void take()
    {
        // Takes waiting connections until one is accepted or none is left. A refused one is closed
        // when next goes out of scope. While a phone is connected the loop is not entered, and
        // others wait until drop() calls this again.
        while (!m_connection) {
            QString peer;
            std::unique_ptr<QIODevice> next = m_server.nextPendingConnection(&peer);
            if (!next)
                return;
            // The connection's own address is the phone's; an address written in a frame proves nothing.
            if (!sameAddress(peer, m_thread.m_handlers.phoneAddress())) {
                refuseStranger();
                continue;
            }
            m_connection = std::move(next);
            QIODevice* c = m_connection.get();
            connect(c, &QIODevice::readyRead, this, &Receiver::read);
            // Queued, so the end is handled from the event loop and not in the middle of a read.
            connect(c, &QIODevice::readChannelFinished, this, &Receiver::ended, Qt::QueuedConnection);
            // Bytes may have come before readyRead was connected and would raise no further
            // signal. If this read drops the connection, m_connection is null again and the loop
            // goes on to the next one.
            read();
        }
    }

    void read()
    {
        if (!m_connection)
            return;
        const QByteArray bytes = m_connection->readAll();
        if (bytes.isEmpty())
            return;
        for (const QByteArray& frame : m_reader.append(bytes)) {
            // The connection is gone, so the frames left over from it are not handled.
            if (!handle(frame))
                return;
        }
        // Each read that leaves a frame open restarts the wait. If a read brings the end of one
        // frame and the start of a second, the first is handled at once and the second is held for
        // more bytes or for the timeout.
        if (m_reader.holding())
            m_idle.start();
    }

    // False when the connection was dropped.
    bool handle(const QByteArray& frame)
    {
        BlueFrameParts parts;
        if (!BlueFrame::parse(frame, &parts)) {
            m_thread.m_handlers.report(QStringLiteral("无效数据。"));
            drop();
            return false;
        }
        // A frame may leave its sender out, because the connection's address was checked in
        // take(). A sender that is given must still be the set-up phone.
        if (parts.sender.isEmpty()) {
            m_thread.m_handlers.report(QStringLiteral("手机请求。"));
        } else if (!sameAddress(parts.sender, m_thread.m_handlers.phoneAddress())) {
            refuseStranger();
            drop();
            return false;
        }
        QString text;
        try {
            text = BlueFrame::decipher(parts.message, m_thread.m_messageKey);
        } catch (const LinkCipherError&) {
            // A message that cannot be deciphered counts as a lost link, so connectionLost is
            // called; the other refusals just drop the connection.
            lost();
            return false;
        }
        m_thread.m_handlers.message(text);
        return true;
    }

    void refuseStranger()
    {
        m_thread.m_handlers.report(QStringLiteral("来自非设置的手机的数据，请注意有手机设置的连接蓝牙为您的电脑。"));
    }

    void drop()
    {
        m_idle.stop();
        m_reader.clear();
        if (m_connection) {
            // Signals are cut first, then the device is left to the event loop to delete: this can
            // run inside the device's own readyRead, where deleting it directly would pull it from
            // under its caller.
            m_connection->disconnect(this);
            m_connection.release()->deleteLater();
        }
        // Deferred, because drop() may have been reached from the loop in take().
        QTimer::singleShot(0, this, &Receiver::take);
    }

    // The phone closed its end: what it sent last still counts.
    void ended()
    {
        if (!m_connection)
            return;
        // If this read drops the connection, the reader is empty afterwards and lost() returns
        // without a second report.
        read();
        const QByteArray rest = m_reader.flush();
        if (!rest.isEmpty() && !handle(rest))
            return;
        lost();
    }

    void lost()
    {
        if (!m_connection)
            return;
        m_thread.m_handlers.report(QStringLiteral("手机端蓝牙失去了连接。"));
        m_thread.m_handlers.connectionLost();
        drop();
    }

    TServerConnectionTH& m_thread;
    BluetoothServer& m_server;
    std::unique_ptr<QIODevice> m_connection;
    BlueFrameReader m_reader;
    QTimer m_idle;
    QTimer m_stopCheck;
};

TServerConnectionTH::TServerConnectionTH(QString serviceUuid, QByteArray messageKey, Handlers handlers, QObject* parent)
    : QThread(parent), m_uuid(std::move(serviceUuid)), m_messageKey(std::move(messageKey)),
      m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("TServerConnectionTH"));
}

// Destroying a running QThread aborts the program, and the thread uses this object's members until
// it ends.
TServerConnectionTH::~TServerConnectionTH() { stopAndWait(); }

bool TServerConnectionTH::startListening(QString* error)
{
    m_listening = -1;
    start();
    // Also ends when the thread finishes. run() stores the error before it sets 0, so m_error is
    // complete when it is read below.
    while (m_listening < 0 && isRunning())
        QThread::msleep(2);
    if (m_listening == 1)
        return true;
    wait();
    *error = m_error;
    return false;
}

void TServerConnectionTH::stopAndWait()
{
    // The request covers a stop that comes before the event loop runs, since run() checks it ahead
    // of exec(); quit() ends a loop that is already running.
    requestInterruption();
    quit();
    wait();
}

void TServerConnectionTH::run()
{
    QString error;
    std::unique_ptr<BluetoothServer> server = BluetoothStack::current().listen(m_uuid, kServiceName, &error);
    if (!server) {
        m_error = error;
        m_listening = 0;
        return;
    }
    {
        // The inner scope ends the receiver, and with it the connection, before the server it
        // refers to.
        Receiver receiver(*this, *server);
        m_listening = 1;
        if (!isInterruptionRequested())
            exec();
    }
    server.reset();
}
