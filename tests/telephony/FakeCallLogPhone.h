#pragma once
// The dialer app's side of the call-log download, on a loopback address, one session at a time
// on its own thread: it deciphers the command line (libcrypto, the session key), answers it with
// the count the test set (by default the number of its calls), then answers each "goon" with its
// next call line URL-encoded, and "bye" after the last; it ends on the quit line after answering
// it with "bye". A call can be replaced by a hang-up or by silence. It keeps what it received.
#include "phonelink/DesOracle.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace calllogtest {

class FakeCallLogPhone {
public:
    static QString hangUp() { return QStringLiteral("<hang up>"); }
    static QString silence() { return QStringLiteral("<silence>"); }

    explicit FakeCallLogPhone(const QString& address = QStringLiteral("127.0.0.1"), quint16 port = 0,
                              QByteArray sessionKey = "qqqKwomba")
        : m_address(address), m_key(std::move(sessionKey))
    {
        m_thread = std::thread([this, port] { serve(port); });
        QElapsedTimer clock;
        clock.start();
        while (!m_ready && clock.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~FakeCallLogPhone()
    {
        m_stop = true;
        m_thread.join();
    }

    quint16 port() const { return m_port; }
    // The call lines (as text, before URL encoding), or hangUp() / silence() in place of one.
    void setCalls(QStringList lines)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls = std::move(lines);
    }
    // The answer to the command line in place of the count.
    void setAnswer(const QByteArray& answer)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_answer = answer;
    }
    // A line sent as it is, without URL encoding (one that does not decode, say).
    void setRawAt(int index, const QByteArray& bytes)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_rawIndex = index;
        m_raw = bytes;
    }

    QStringList commands() const { return locked(m_commands); }   // deciphered command lines
    QStringList wire() const { return locked(m_wire); }           // the PC's lines after it
    int sessions() const { return m_sessions; }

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
            session(*s);
            s->disconnectFromHost();
            if (s->state() != QAbstractSocket::UnconnectedState)
                s->waitForDisconnected(500);
        }
    }
    void session(QTcpSocket& s)
    {
        QByteArray line;
        if (!readLine(s, &line))
            return;
        QStringList calls;
        QByteArray answer;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_commands << QString::fromUtf8(opensslCrypt(QByteArray::fromHex(line), m_key, false, true));
            calls = m_calls;
            answer = m_answer.isNull() ? QByteArray::number(calls.size()) : m_answer;
        }
        send(s, answer);
        int next = 0;
        while (readLine(s, &line)) {
            QByteArray raw;
            int rawIndex = -1;
            {
                std::lock_guard<std::mutex> g(m_lock);
                m_wire << QString::fromLatin1(line);
                raw = m_raw;
                rawIndex = m_rawIndex;
            }
            if (line == "<quit>quit</quit>") {
                send(s, "bye");
                return;
            }
            if (next >= calls.size()) {
                send(s, "bye");
                continue;
            }
            const int at = next++;
            if (calls[at] == hangUp())
                return;
            if (calls[at] == silence())
                continue;
            send(s, at == rawIndex ? raw : QUrl::toPercentEncoding(calls[at]));
        }
    }

    QString m_address;
    QByteArray m_key;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    std::atomic<int> m_sessions{0};
    std::atomic<quint16> m_port{0};
    mutable std::mutex m_lock;
    QStringList m_calls;
    QByteArray m_answer;
    int m_rawIndex = -1;
    QByteArray m_raw;
    QStringList m_commands;
    QStringList m_wire;
};

} // namespace calllogtest
