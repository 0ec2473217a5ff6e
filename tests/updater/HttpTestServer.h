#pragma once
// A small HTTP/1.1 server on loopback for the update tests. Each path answers as set: a status
// and a body, optionally stalling after some bytes (the connection stays open, nothing more
// comes) or cutting the connection there. It counts the requests of each path.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class HttpTestServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        qint64 stallAfter = -1;   // >= 0: send the headers and this many bytes, then nothing
        qint64 cutAfter = -1;     // >= 0: send the headers and this many bytes, then close
    };

    HttpTestServer();
    ~HttpTestServer() override;
    bool listen();
    void close();
    quint16 port() const { return m_server.serverPort(); }
    QString base() const;   // "http://127.0.0.1:<port>"

    void set(const QString& path, const Answer& answer) { m_answers.insert(path, answer); }
    void set(const QString& path, const QByteArray& body) { m_answers.insert(path, Answer{200, body}); }
    void remove(const QString& path) { m_answers.remove(path); }
    int requests(const QString& path) const { return m_requests.value(path); }
    int allRequests() const;

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_requests;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QList<QPointer<QTcpSocket>> m_held;
};
