/*
 * Accepts loopback connections and answers HTTP requests from a table of canned answers keyed by
 * path. Each new connection is wired to onReadable, which gathers bytes in m_pending until the
 * blank line that ends the headers, counts the path, then sends the answer whole, cut short or
 * stalled. Stalled sockets stay open in m_held until close() aborts them. It all runs from
 * signals, so the thread needs a running event loop.
 */
#include "HttpTestServer.h"

HttpTestServer::HttpTestServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::onConnection);
}

HttpTestServer::~HttpTestServer()
{
    close();
    // The sockets are children of m_server, which is destroyed after m_pending because members go
    // in reverse order. Left to that, their destroyed signal would reach into a dead hash, so they
    // go here while it still exists.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>()) {
        socket->disconnect(this);
        delete socket;
    }
}

bool HttpTestServer::listen() { return m_server.listen(QHostAddress::LocalHost, 0); }

void HttpTestServer::close()
{
    m_server.close();
    for (const QPointer<QTcpSocket>& s : std::as_const(m_held))
        if (s)
            s->abort();
    m_held.clear();
}

QString HttpTestServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

int HttpTestServer::allRequests() const
{
    int n = 0;
    for (int count : m_requests)
        n += count;
    return n;
}

void HttpTestServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
    }
}

void HttpTestServer::onReadable(QTcpSocket* socket)
{
    QByteArray& request = m_pending[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    request.clear();
    const QString path = words.size() >= 2 ? QString::fromLatin1(words.at(1)) : QString();
    m_requests[path] += 1;
    const auto it = m_answers.constFind(path);
    const Answer answer = it == m_answers.constEnd() ? Answer{404, "not found"} : *it;
    const char* reason = answer.status == 200 ? "OK" : answer.status == 404 ? "Not Found" : "Error";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // Content-Length above names the whole body, so a client can tell that bytes are missing: a
    // 30-byte body with a limit of 5 still announces 30.
    const qint64 limit = answer.stallAfter >= 0 ? answer.stallAfter : answer.cutAfter;
    if (limit >= 0) {
        socket->write(answer.body.left(limit));
        socket->flush();
        if (answer.cutAfter >= 0)
            socket->disconnectFromHost();
        else
            m_held << socket;
        return;
    }
    socket->write(answer.body);
    socket->disconnectFromHost();
}
