#pragma once
// The dialer app's side of the TCP sessions, on a loopback address of its own, serving one
// session at a time on its own thread: it deciphers the command line (libcrypto, the session
// key), answers with a greeting, then answers each data line as the test scripted it ("OK" by
// default), and ends on the quit line after answering it. It keeps what it received.
#include "DesOracle.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace testsupport {

class FakePhoneApp {
public:
    enum class Reply { Ok, Refuse, HangUp, Silent };

    // port 0: any free one.
    explicit FakePhoneApp(const QString& address, quint16 port = 0, QByteArray sessionKey = "qqqKwomba")
        : m_address(address), m_key(std::move(sessionKey))
    {
        m_thread = std::thread([this, port] { serve(port); });
        QElapsedTimer clock;
        clock.start();
        while (!m_ready && clock.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~FakePhoneApp()
    {
        m_stop = true;
        m_thread.join();
    }

    quint16 port() const { return m_port; }
    // One reply for each message line, in order; after them "OK".
    void setReplies(QList<Reply> replies)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_replies = std::move(replies);
    }
    void hangUpAfterGreeting(bool on) { m_hangUpAfterGreeting = on; }

    QStringList commands() const { return locked(m_commands); }   // deciphered command lines
    QStringList wire() const { return locked(m_wire); }           // data lines as they came
    QStringList messages() const { return locked(m_messages); }   // message lines URL-decoded
    int sessions() const { return m_sessions; }
    bool connected() const { return m_connected; }

private:
    QStringList locked(const QStringList& list) const
    {
        std::lock_guard<std::mutex> g(m_lock);
        return list;
    }

    bool readLine(QTcpSocket& s, QByteArray* line)
    {
        while (!m_stop) {
            if (s.canReadLine()) {
                *line = s.readLine();
                while (line->endsWith('\n') || line->endsWith('\r'))
                    line->chop(1);
                return true;
            }
            if (s.state() != QAbstractSocket::ConnectedState)
                return false;
            s.waitForReadyRead(20);
        }
        return false;
    }
    void send(QTcpSocket& s, const QByteArray& line)
    {
        s.write(line + "\r\n");
        s.waitForBytesWritten(1000);
    }

    void serve(quint16 port)
    {
        QTcpServer server;
        server.listen(QHostAddress(m_address), port);
        m_port = server.serverPort();
        m_ready = true;
        while (!m_stop) {
            if (!server.waitForNewConnection(20))
                continue;
            std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
            ++m_sessions;
            m_connected = true;
            session(*s);
            s->disconnectFromHost();
            if (s->state() != QAbstractSocket::UnconnectedState)
                s->waitForDisconnected(500);
            m_connected = false;
        }
    }

    void session(QTcpSocket& s)
    {
        QByteArray line;
        if (!readLine(s, &line))
            return;
        const QByteArray plain = opensslCrypt(QByteArray::fromHex(line), m_key, false, true);
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_commands << QString::fromUtf8(plain);
        }
        // The greeting is the command's number: "8" for the SMS batch, "3" for a calendar event.
        const int at = plain.indexOf("<TSCMD=");
        send(s, at >= 0 ? plain.mid(at + 7, plain.indexOf("/>", at) - at - 7) : QByteArray("8"));
        if (m_hangUpAfterGreeting)
            return;
        while (readLine(s, &line)) {
            Reply reply = Reply::Ok;
            {
                std::lock_guard<std::mutex> g(m_lock);
                m_wire << QString::fromLatin1(line);
                QByteArray decoded = line;
                decoded.replace('+', ' ');
                // The quit line comes plain or URL-encoded, as each session sends it.
                if (line == "<quit>quit</quit>" || QUrl::fromPercentEncoding(decoded) == QLatin1String("<quit>quit</quit>")) {
                    send(s, "bye");
                    return;
                }
                m_messages << QUrl::fromPercentEncoding(decoded);
                if (!m_replies.isEmpty())
                    reply = m_replies.takeFirst();
            }
            switch (reply) {
            case Reply::Ok: send(s, "OK"); break;
            case Reply::Refuse: send(s, "FAIL"); break;
            case Reply::HangUp: return;
            case Reply::Silent: break;
            }
        }
    }

    QString m_address;
    QByteArray m_key;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_hangUpAfterGreeting{false};
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_sessions{0};
    std::atomic<quint16> m_port{0};
    mutable std::mutex m_lock;
    QList<Reply> m_replies;
    QStringList m_commands;
    QStringList m_wire;
    QStringList m_messages;
};

} // namespace testsupport
