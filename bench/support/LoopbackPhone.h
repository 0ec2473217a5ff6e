#pragma once
// The dialer app's side of a download session on loopback, answering at once, one session at a
// time on its own thread: any command line gets the count of records, each "goon" the next
// record as it goes on the wire (URL-encoded), "bye" after the last and on anything else.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class LoopbackPhone {
public:
    LoopbackPhone()
    {
        m_thread = std::thread([this] { serve(); });
        while (!m_ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackPhone()
    {
        m_stop = true;
        m_thread.join();
    }
    quint16 port() const { return m_port; }
    // The records of the sessions from now on: how many, and the line of each by its index.
    void setRecords(int count, std::function<QByteArray(int)> record)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_count = count;
        m_record = std::move(record);
    }

private:
    void serve()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        m_ready = true;
        while (!m_stop) {
            if (!server.waitForNewConnection(20))
                continue;
            std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
            session(*s);
            s->disconnectFromHost();
        }
    }
    static bool readLine(QTcpSocket& s, QByteArray* line)
    {
        while (!s.canReadLine())
            if (s.state() != QAbstractSocket::ConnectedState || !s.waitForReadyRead(5000))
                return false;
        *line = s.readLine().trimmed();
        return true;
    }
    static void send(QTcpSocket& s, const QByteArray& line)
    {
        if (s.state() != QAbstractSocket::ConnectedState)
            return;
        s.write(line + "\r\n");
        s.waitForBytesWritten(1000);
    }
    void session(QTcpSocket& s)
    {
        QByteArray line;
        if (!readLine(s, &line))
            return;
        int count = 0;
        std::function<QByteArray(int)> record;
        {
            std::lock_guard<std::mutex> g(m_lock);
            count = m_count;
            record = m_record;
        }
        send(s, QByteArray::number(count));
        int sent = 0;
        while (readLine(s, &line)) {
            if (line != "goon" || sent == count) {
                send(s, "bye");
                if (line != "goon")
                    return;
                continue;
            }
            send(s, record(sent++));
        }
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    std::atomic<quint16> m_port{0};
    std::mutex m_lock;
    int m_count = 0;
    std::function<QByteArray(int)> m_record;
};
