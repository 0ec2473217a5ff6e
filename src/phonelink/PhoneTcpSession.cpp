/*
 * Holds a blocking, line-by-line conversation with a phone on top of Qt's asynchronous socket.
 * connectTo creates the socket; the write methods all end in writeLine, which adds CR LF, and
 * readLine collects bytes up to a LF. Waits are cut into steps of about 50 ms, and between steps
 * the abort callback is asked. A failed connect throws the socket away, while a failed read or
 * write leaves it for the caller to disconnect.
 */
#include "phonelink/PhoneTcpSession.h"

#include "phonelink/LinkCipher.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>

namespace {
// Atomic because sessions on different threads may read it. connectTo reads it when it starts, so
// setPort does not touch a session that is already connected.
std::atomic<quint16> g_port{30888};
constexpr int kStepMs = 50;
// 1 << 20 is 1,048,576 bytes. It bounds what readLine gathers when no LF ever comes.
constexpr qsizetype kMaxLine = 1 << 20;
} // namespace

const QString PhoneTcpSession::kGoOn = QStringLiteral("goon");
const QString PhoneTcpSession::kBye = QStringLiteral("bye");
const QString PhoneTcpSession::kQuit = QStringLiteral("<quit>quit</quit>");
const QString PhoneTcpSession::kConnectError = QStringLiteral("ErrorCode:202");
const QString PhoneTcpSession::kHandshakeError = QStringLiteral("ErrorCode:203");
const QString PhoneTcpSession::kAnswerError = QStringLiteral("ErrorCode:203(0)");
const QString PhoneTcpSession::kTransferError = QStringLiteral("ErrorCode:204");

QString PhoneTcpSession::answerErrorText() { return QStringLiteral("握手失败。请重新启动一下手机再试。"); }

quint16 PhoneTcpSession::port() { return g_port; }
void PhoneTcpSession::setPort(quint16 port) { g_port = port; }

QString PhoneTcpSession::commandLine(int command, const QString& arguments)
{
    return QStringLiteral("<TSCMD=%1/>").arg(command) + arguments;
}

QByteArray PhoneTcpSession::encodeCommandLine(const QString& line, const QByteArray& sessionKey)
{
    // URL coding leaves hex digits as they are; the line stays what the phone deciphers.
    return UrlEncodeStr(EncryptStrToHex(line.toUtf8(), sessionKey)).toLatin1();
}

QString PhoneTcpSession::decodeRecord(const QString& line) { return UrlDecodeStr(line); }

PhoneTcpSession::PhoneTcpSession(QByteArray sessionKey, Abort aborted)
    : m_sessionKey(std::move(sessionKey)), m_aborted(std::move(aborted))
{
}

PhoneTcpSession::~PhoneTcpSession() { disconnectFromPhone(); }

bool PhoneTcpSession::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool PhoneTcpSession::bytesWaiting() const { return m_socket && m_socket->bytesAvailable() > 0; }

// abort closes at once and discards unsent bytes. A line for which writeLine returned true has
// already left the socket's own buffer. Without a socket nothing happens, so repeated calls and
// the destructor are fine.
void PhoneTcpSession::disconnectFromPhone()
{
    if (!m_socket)
        return;
    m_socket->abort();
    m_socket.reset();
}

bool PhoneTcpSession::connectTo(const QString& address, int timeoutMs, QString* error)
{
    disconnectFromPhone();
    m_socket = std::make_unique<QTcpSocket>();
    // The socket's own wait gives up the connection at its first time-out, so the connect runs
    // in a small event loop of this thread that looks at the time and the abort every step.
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer step;
    QObject::connect(m_socket.get(), &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(m_socket.get(), &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&step, &QTimer::timeout, &loop, [&] {
        if (aborted() || deadline.hasExpired())
            loop.quit();
    });
    m_socket->connectToHost(address, port());
    step.start(kStepMs);
    // connectToHost can fail at once, and its signal then comes before the loop runs. Entering the
    // loop anyway would sit out the whole time-out. User input is held back so that a connect on
    // the main thread cannot be interrupted by a click that starts something else.
    if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->state() != QAbstractSocket::UnconnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        return true;
    // A socket still connecting here was stopped by the timer, so an abort gets the time-out text
    // as well. The text must be taken before disconnectFromPhone destroys the socket.
    if (error)
        *error = m_socket->state() == QAbstractSocket::UnconnectedState ? m_socket->errorString()
                                                                       : QStringLiteral("连接超时。");
    disconnectFromPhone();
    return false;
}

bool PhoneTcpSession::writeLine(const QByteArray& bytes, QString* error)
{
    if (!isConnected()) {
        if (error)
            *error = QStringLiteral("连接已断开。");
        return false;
    }
    const QByteArray line = bytes + "\r\n";
    if (m_socket->write(line) != line.size()) {
        if (error)
            *error = m_socket->errorString();
        return false;
    }
    // write only fills a buffer. A false wait may just mean that 50 ms passed, so it counts as a
    // failure only after an abort or a lost connection. The loop has no deadline of its own.
    while (m_socket->bytesToWrite() > 0) {
        if (aborted() || !m_socket->waitForBytesWritten(kStepMs)) {
            if (aborted() || m_socket->state() != QAbstractSocket::ConnectedState) {
                if (error)
                    *error = m_socket->errorString();
                return false;
            }
        }
    }
    return true;
}

bool PhoneTcpSession::writeCommand(int command, const QString& arguments, QString* error)
{
    return writeLine(encodeCommandLine(commandLine(command, arguments), m_sessionKey), error);
}

bool PhoneTcpSession::writeData(const QString& text, QString* error) { return writeLine(UrlEncodeStr(text).toLatin1(), error); }

// Nothing is encoded here, so a line break inside text would reach the phone as the end of a line.
bool PhoneTcpSession::writePlain(const QString& text, QString* error) { return writeLine(text.toUtf8(), error); }

bool PhoneTcpSession::readLine(QString* line, int timeoutMs, QString* error)
{
    // Raw bytes are kept until the line ends, because a UTF-8 character can be split between two
    // packets. After a time-out these bytes are gone from the socket: a second call returns only
    // the rest of the line.
    QByteArray got;
    auto fail = [&](const QString& why) {
        if (line)
            *line = QString::fromUtf8(got);
        if (error)
            *error = why;
        return false;
    };
    if (!m_socket)
        return fail(QStringLiteral("连接已断开。"));
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // What has arrived is used up before the state, the abort and the deadline are looked at.
        // A last line sent just before the phone closed the session is therefore still delivered.
        while (m_socket->bytesAvailable() > 0) {
            char c = 0;
            if (!m_socket->getChar(&c))
                break;
            if (c == '\n') {
                // "ab\r\n" gives "ab". A bare "\r\n" gives an empty line and true, so only the
                // return value tells an empty line from a failure.
                if (got.endsWith('\r'))
                    got.chop(1);
                if (line)
                    *line = QString::fromUtf8(got);
                return true;
            }
            got.append(c);
            if (got.size() > kMaxLine)
                return fail(QStringLiteral("手机发来的一行太长。"));
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return fail(QStringLiteral("连接已断开。"));
        if (aborted())
            return fail(QStringLiteral("程序正在退出。"));
        if (deadline.hasExpired())
            return fail(QStringLiteral("读取超时。"));
        // With 20 ms left this waits 20 ms, with 400 ms left it waits 50. The result is not
        // needed, since the next pass checks for bytes and for a lost connection itself.
        m_socket->waitForReadyRead(int(qMin<qint64>(kStepMs, qMax<qint64>(1, deadline.remainingTime()))));
    }
}
