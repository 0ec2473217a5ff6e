/*
 * Two local-socket servers stand in for the two RFCOMM services, and the shared FakeBluetoothState
 * carries their names from the side that listens to the side that connects. The phone's
 * constructor publishes its service name and address, which connectService() looks up; the
 * server's constructor publishes serverName, which connectToPcAs() reads, so the PC must be
 * listening before the phone connects. Bytes from the PC pass through fromPc(), which cuts,
 * deciphers and records frames, and then answer(). Replies leave on the separate socket that
 * connectToPc() opens; before that call they are dropped.
 */
#pragma once
// Bluetooth without a radio: a stack whose adapter, paired devices and RFCOMM connections the
// test decides (the connections are local sockets), and a scripted phone running the dialer
// app's side of the frames on the test's thread: it takes the PC's connection to its service,
// deciphers the PC's frames (libcrypto, the message key) and answers a dial (205/405) and an SMS
// (912/914) on its own connection to the PC's server, as scripted; say() and write() send the PC
// any message or bytes.
#include "DesOracle.h"
#include "platform/BluetoothStack.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <memory>

namespace testsupport {

// What the stack answers; read from the link's threads, set by the test.
struct FakeBluetoothState {
    // The stack, the server and the phone hold this around each access to the fields below,
    // because they may run on different threads.
    mutable QMutex lock;
    bool adapter = true;
    QString adapterName = QStringLiteral("办公电脑");
    QString adapterAddress = QStringLiteral("11:22:33:44:55:66");
    // An empty list is a successful query with nothing paired; nullopt makes pairedDevices()
    // report an error.
    std::optional<QList<BluetoothDevice>> paired = QList<BluetoothDevice>{};
    QString peerAddress;     // the address the next connection to the PC's server comes from
    QString serverName;      // the local socket name of the PC's server, once it listens
    QString phoneService;    // the local socket name of the phone's link service
    QString phoneAddress;    // the device whose service that is
    int listens = 0;
    // Counts attempts, refused ones included: connectService() adds one before it compares the
    // address.
    int connects = 0;
};

class FakeBluetoothServer : public BluetoothServer {
public:
    FakeBluetoothServer(std::shared_ptr<FakeBluetoothState> state) : m_state(std::move(state))
    {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test runs apart and the counter keeps servers within one
        // run apart: process 4711 gets mochel-bt-4711-1, then mochel-bt-4711-2.
        const QString name = QStringLiteral("mochel-bt-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        // On Unix a crashed process can leave its socket file behind, and listen() would then fail
        // on the same name.
        QLocalServer::removeServer(name);
        m_server.listen(name);
        QMutexLocker g(&m_state->lock);
        // Published only after listen(), so a phone that finds a name here does not connect too
        // early.
        m_state->serverName = name;
        ++m_state->listens;
        connect(&m_server, &QLocalServer::newConnection, this, &BluetoothServer::newConnection);
    }
    std::unique_ptr<QIODevice> nextPendingConnection(QString* peerAddress) override
    {
        QLocalSocket* s = m_server.nextPendingConnection();
        if (!s)
            return nullptr;
        // The server is the socket's parent and would delete it on its own destruction; without a
        // parent, the returned unique_ptr is the sole owner.
        s->setParent(nullptr);
        // The caller holds a plain QIODevice, which has no disconnected signal, so the end of the
        // connection is passed on as readChannelFinished.
        connect(s, &QLocalSocket::disconnected, s, &QIODevice::readChannelFinished);
        // A local socket knows no Bluetooth address, so the peer is the one connectToPcAs() stored
        // before connecting. There is one slot: with two connections pending, both report the
        // later address.
        QMutexLocker g(&m_state->lock);
        *peerAddress = m_state->peerAddress;
        return std::unique_ptr<QIODevice>(s);
    }

private:
    std::shared_ptr<FakeBluetoothState> m_state;
    QLocalServer m_server;
};

class FakeBluetoothStack : public BluetoothStack {
public:
    explicit FakeBluetoothStack(std::shared_ptr<FakeBluetoothState> state) : m_state(std::move(state)) {}
    bool adapterPresent(QString*) override { return get().adapter; }
    QString adapterName() override { return get().adapterName; }
    QString adapterAddress() override { return get().adapterAddress; }
    std::optional<QList<BluetoothDevice>> pairedDevices(QString* error) override
    {
        const auto p = get().paired;
        if (!p)
            *error = QStringLiteral("org.bluez was not provided by any .service files");
        return p;
    }
    // The arguments are ignored, so the service name and UUID a caller passes have no effect on
    // the result.
    std::unique_ptr<BluetoothServer> listen(const QString&, const QString&, QString*) override
    {
        return std::make_unique<FakeBluetoothServer>(m_state);
    }
    // Only the address selects the service; the UUID is not compared. An unknown address and a
    // closed service both end in the same error and a null result.
    std::unique_ptr<QIODevice> connectService(const QString& address, const QString&, int timeoutMs,
                                              QString* error) override
    {
        QString service;
        {
            // The lock covers the lookup alone, so waiting up to timeoutMs below does not block
            // the other users of the state.
            QMutexLocker g(&m_state->lock);
            ++m_state->connects;
            if (address.compare(m_state->phoneAddress, Qt::CaseInsensitive) == 0)
                service = m_state->phoneService;
        }
        auto s = std::make_unique<QLocalSocket>();
        if (!service.isEmpty())
            s->connectToServer(service);
        if (service.isEmpty() || !s->waitForConnected(timeoutMs)) {
            *error = QStringLiteral("Connection refused");
            return nullptr;
        }
        QObject::connect(s.get(), &QLocalSocket::disconnected, s.get(), &QIODevice::readChannelFinished);
        return s;
    }

private:
    // The state holds a QMutex and cannot be copied itself, so get() takes a snapshot of what the
    // adapter and pairing queries need.
    struct Copy {
        bool adapter;
        QString adapterName, adapterAddress;
        std::optional<QList<BluetoothDevice>> paired;
    };
    Copy get() const
    {
        QMutexLocker g(&m_state->lock);
        return {m_state->adapter, m_state->adapterName, m_state->adapterAddress, m_state->paired};
    }
    std::shared_ptr<FakeBluetoothState> m_state;
};

// One frame of the PC as the phone read it.
struct PcFrame {
    QString pcAddress;
    QString phoneAddress;
    // Stays -1 when the frame or its deciphered text does not have the expected form; such a frame
    // is still recorded.
    int command = -1;
    QString rand;
    QString msg;
};

class FakeBluePhone : public QObject {
public:
    enum class Answer { Accept, Refuse, Silent };

    FakeBluePhone(std::shared_ptr<FakeBluetoothState> state, QString address, QByteArray messageKey = "mumbaWqqq")
        : m_state(std::move(state)), m_address(std::move(address)), m_key(std::move(messageKey))
    {
        static std::atomic<int> counter{0};
        const QString name =
            QStringLiteral("mochel-phone-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        QLocalServer::removeServer(name);
        m_service.listen(name);
        {
            QMutexLocker g(&m_state->lock);
            m_state->phoneService = name;
            m_state->phoneAddress = m_address;
        }
        // Runs from the event loop of the phone's thread, so connectService() can succeed before
        // pcConnections() has risen.
        connect(&m_service, &QLocalServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QLocalSocket* s = m_service.nextPendingConnection()) {
                ++m_pcConnections;
                connect(s, &QLocalSocket::readyRead, this, [this, s] { fromPc(s); });
            }
        });
    }

    QString address() const { return m_address; }
    // The link service stops: the PC's connection to it ends and no new one is taken.
    void closeService()
    {
        m_service.close();
        // Closing the server leaves accepted sockets open. They are still its children, which is
        // how they are found here.
        for (QLocalSocket* s : m_service.findChildren<QLocalSocket*>())
            s->abort();
    }
    // Used both ways: it is the RAND of the phone's frames and the one answer() demands from the
    // PC.
    void setPairingCode(const QString& code) { m_code = code; }
    void setName(const QString& name) { m_name = name; }
    void setDialAnswer(Answer a, const QString& error = {})
    {
        m_dial = a;
        m_dialError = error;
    }
    void setSmsAnswer(Answer a, const QString& error = {})
    {
        m_sms = a;
        m_smsError = error;
    }

    // The phone's own connection to the PC's server, from its own address or from peer.
    bool connectToPc() { return connectToPcAs(m_address); }
    bool connectToPcAs(const QString& peer)
    {
        QString server;
        {
            QMutexLocker g(&m_state->lock);
            // Stored before connecting, so the PC's side finds it when it accepts. It changes only
            // the address the connection seems to come from; frame() still uses m_address by
            // default.
            m_state->peerAddress = peer;
            server = m_state->serverName;
        }
        m_toPc = std::make_unique<QLocalSocket>();
        m_toPc->connectToServer(server);
        return m_toPc->waitForConnected(2000);
    }
    bool connectedToPc() const { return m_toPc && m_toPc->state() == QLocalSocket::ConnectedState; }

    // A frame of the app: "####" + address + "&&&&" + the message, enciphered.
    QByteArray frame(int code, const QString& msg = {}, const QString& frameAddress = QStringLiteral("*")) const
    {
        const QString equip = QString::fromLatin1(m_name.toUtf8().toBase64());
        // The last three values go in with a single arg() call, so a "%4" inside msg stays text
        // and is not replaced by the name.
        const QString text = QStringLiteral("<CCMD=%1/><RAND=%2/><MSG=%3/><EQUIP=%4/>").arg(code).arg(m_code, msg, equip);
        // Padding fills whole 8-byte blocks: a text of 60 GBK bytes becomes 64 enciphered bytes
        // and 128 hex digits.
        const QByteArray hex = opensslCrypt(TextCodec::toGbk(text), m_key, true, true).toHex().toUpper();
        return "####" + (frameAddress == QStringLiteral("*") ? m_address : frameAddress).toUtf8() + "&&&&" + hex;
    }
    void say(int code, const QString& msg = {}) { write(frame(code, msg)); }
    void write(const QByteArray& bytes)
    {
        if (!m_toPc)
            return;
        m_toPc->write(bytes);
        m_toPc->flush();
    }

    QList<PcFrame> frames() const { return m_frames; }
    QList<int> commands() const
    {
        QList<int> out;
        for (const PcFrame& f : m_frames)
            out << f.command;
        return out;
    }
    int pcConnections() const { return m_pcConnections; }

private:
    void fromPc(QLocalSocket* s)
    {
        m_fromPc += s->readAll();
        static const QRegularExpression re(QStringLiteral("^####(.*)&&&&(.*)####([0-9A-F]*)$"));
        // RAND stops at the first "/><MSG=", while MSG runs to the final "/>", so a message may
        // itself contain "/>" or line breaks.
        static const QRegularExpression message(QStringLiteral("^<SCMD=(\\d+)/><RAND=(.*?)/><MSG=(.*)/>$"),
                                                QRegularExpression::DotMatchesEverythingOption);
        // Reads need not match frames: with "A!!!!B!!!!C" in the buffer, A and B are handled and C
        // waits for its end mark.
        for (qsizetype end = m_fromPc.indexOf("!!!!"); end >= 0; end = m_fromPc.indexOf("!!!!")) {
            const QString raw = QString::fromUtf8(m_fromPc.left(end));
            m_fromPc.remove(0, end + 4);
            PcFrame f;
            const QRegularExpressionMatch x = re.match(raw);
            if (x.hasMatch()) {
                f.pcAddress = x.captured(1);
                f.phoneAddress = x.captured(2);
                // If deciphering fails, opensslCrypt() returns a text that does not match the
                // message pattern, so the command stays -1.
                const QString text =
                    TextCodec::fromGb18030(opensslCrypt(QByteArray::fromHex(x.captured(3).toLatin1()), m_key, false, true));
                const QRegularExpressionMatch y = message.match(text);
                if (y.hasMatch()) {
                    f.command = y.captured(1).toInt();
                    f.rand = y.captured(2);
                    f.msg = y.captured(3);
                }
            }
            m_frames << f;
            answer(f);
        }
    }
    void answer(const PcFrame& f)
    {
        // A frame with another code is already recorded by now, so a test can see it although the
        // phone keeps silent.
        if (f.rand != m_code)
            return;
        if (f.command == 5 && m_dial != Answer::Silent)
            say(m_dial == Answer::Accept ? 205 : 405, m_dial == Answer::Accept ? QString() : m_dialError);
        if (f.command == 910 && m_sms != Answer::Silent)
            say(m_sms == Answer::Accept ? 912 : 914, m_sms == Answer::Accept ? QString() : m_smsError);
    }

    std::shared_ptr<FakeBluetoothState> m_state;
    QString m_address;
    QByteArray m_key;
    QString m_code = QStringLiteral("123");
    QString m_name = QStringLiteral("红米手机");
    Answer m_dial = Answer::Accept;
    QString m_dialError;
    Answer m_sms = Answer::Accept;
    QString m_smsError;
    QLocalServer m_service;
    std::unique_ptr<QLocalSocket> m_toPc;
    QByteArray m_fromPc;
    QList<PcFrame> m_frames;
    int m_pcConnections = 0;
};

} // namespace testsupport
