#pragma once
// The dialer app on a phone, on a loopback address of its own (127.0.0.2, 127.0.0.3, ...: the PC
// side listens on 0.0.0.0 and is reached at 127.0.0.1), with both of its sides on one port
// number, as the real app has them on 30888:
//
// - UDP, on its own thread: it deciphers what the PC sends (libcrypto, the message key) and
//   answers as the test scripted it: the hello with 200 (its version and name), a dial with 205,
//   405 or nothing, an offer (1, 6, 9) with 30n, 50n or nothing. say() sends the PC any message
//   of the app (its own hello 0, leaving 4, an incoming number 206, the call states), raw() any
//   datagram. The PC's address is where its last datagram came from (127.0.0.1 before that).
// - TCP, on its own thread, one session at a time: it deciphers the command line (the session
//   key), answers with a greeting ("8", or what greet() set), then answers each data line as
//   scripted ("OK" by default), and ends on the quit line (plain or URL-encoded) after answering it.
//   Taught the downloads (commands 1, 6, 9), it answers each "goon" with its next record line and
//   "bye" after the last, or with records without end.
// It keeps what it received on both sides.
//
// A test that runs the PC side gives the fake's port to PhoneTcpSession::setPort() and the PC's
// local addresses to DeviceLinks::setLocalAddressSource() (see WifiPhoneLink.h).
#include "DesOracle.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace testsupport {

// One message of the PC as the fake deciphered it.
struct PcMessage {
    int command = -1;   // SCMD; -1: the datagram was no PC message
    QString rand;
    QString msg;
    QString from;       // the sender's address
};

class FakePhoneApp {
public:
    enum class Reply { Ok, Refuse, HangUp, Silent };
    enum class Answer { Accept, Refuse, Silent };

    // port 0: any free one (free for TCP and UDP alike).
    explicit FakePhoneApp(const QString& address, quint16 port = 0, QByteArray sessionKey = "qqqKwomba",
                          QByteArray messageKey = "mumbaWqqq")
        : m_address(address), m_key(std::move(sessionKey)), m_messageKey(std::move(messageKey))
    {
        m_name = QStringLiteral("手机") + address.section(QLatin1Char('.'), -1);
        m_thread = std::thread([this, port] { serve(port); });
        QElapsedTimer clock;
        clock.start();
        while (!m_ready && clock.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_udpThread = std::thread([this] { serveUdp(); });
        while (!m_udpReady && clock.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~FakePhoneApp()
    {
        m_stop = true;
        m_thread.join();
        m_udpThread.join();
    }

    quint16 port() const { return m_port; }
    QString address() const { return m_address; }

    // ---- UDP
    // EQUIP of its messages (default "手机" and the last part of its address), MSG of its hello,
    // RAND of its messages (the program's Wi-Fi pairing code starts empty).
    void setName(const QString& name) { set(m_name, name); }
    QString name() const { return get(m_name); }
    void setVersion(const QString& version) { set(m_version, version); }
    void setPairingCode(const QString& code) { set(m_pairing, code); }
    void answerHello(bool on) { m_answerHello = on; }
    // A dial: 205, 405 with the error text, or nothing.
    void setDialAnswer(Answer answer, const QString& error = {})
    {
        m_dialAnswer = answer;
        set(m_dialError, error);
    }
    void setOfferAnswer(Answer answer) { m_offerAnswer = answer; }
    // Sends the PC "<CCMD=code/><RAND=…/><MSG=msg/><EQUIP=name/>".
    void say(int code, const QString& msg = {}) { raw(datagramOf(text(code, msg, name()))); }
    void sayAs(int code, const QString& msg, const QString& equip) { raw(datagramOf(text(code, msg, equip))); }
    // Sends the PC these bytes as one datagram.
    void raw(const QByteArray& datagram)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_outbox << datagram;
    }
    // What a datagram of the app holding this text looks like.
    QByteArray datagramOf(const QString& text) const
    {
        return opensslCrypt(text.toUtf8(), m_messageKey, true, true).toHex().toUpper();
    }
    QString text(int code, const QString& msg, const QString& equip) const
    {
        return QStringLiteral("<CCMD=%1/><RAND=%2/><MSG=%3/><EQUIP=%4/>").arg(code).arg(get(m_pairing), msg, equip);
    }
    QList<PcMessage> received() const
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_received;
    }
    // The commands (SCMD) received, in order.
    QList<int> commandsReceived() const
    {
        QList<int> out;
        for (const PcMessage& m : received())
            out << m.command;
        return out;
    }
    int count(int command) const { return int(commandsReceived().count(command)); }

    // ---- TCP
    // One reply for each message line, in order; after them "OK".
    void setReplies(QList<Reply> replies)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_replies = std::move(replies);
    }
    void hangUpAfterGreeting(bool on) { m_hangUpAfterGreeting = on; }
    // No more sessions: the port refuses connections (the UDP side goes on).
    void closeSessions()
    {
        m_closeSessions = true;
        while (m_listening)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void greet(const QByteArray& line)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_greeting = line;
    }
    // ---- Downloads: the greeting is then the count the phone announces (greet() to set
    // another), each "goon" gets the next line as it goes on the wire (recordLine() encodes a
    // record), "bye" once none is left; an empty line in the list is silence (no answer).
    void setRecords(QList<QByteArray> lines)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_records = std::move(lines);
        m_endless = {};
        m_greeting = QByteArray::number(m_records.size());
    }
    // Every "goon" gets one more line, made from its index.
    void setEndlessRecords(std::function<QByteArray(int)> line, int announced)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_records.clear();
        m_endless = std::move(line);
        m_greeting = QByteArray::number(announced);
    }
    static QByteArray recordLine(const QString& text) { return QUrl::toPercentEncoding(text); }
    // In place of a record: the phone closes the session.
    static QByteArray hangUp() { return QByteArrayLiteral("<hang up>"); }
    int goOns() const { return m_goOns; }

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
    void set(QString& field, const QString& value)
    {
        std::lock_guard<std::mutex> g(m_lock);
        field = value;
    }
    QString get(const QString& field) const
    {
        std::lock_guard<std::mutex> g(m_lock);
        return field;
    }

    void serveUdp()
    {
        QUdpSocket udp;
        m_udpReady = udp.bind(QHostAddress(m_address), m_port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
        if (!m_udpReady) {
            qWarning("the fake phone at %s cannot bind UDP port %d", qPrintable(m_address), int(m_port));
            m_udpReady = true;
            return;
        }
        QHostAddress pc(QStringLiteral("127.0.0.1"));
        quint16 pcPort = m_port;
        while (!m_stop) {
            QList<QByteArray> out;
            {
                std::lock_guard<std::mutex> g(m_lock);
                out.swap(m_outbox);
            }
            for (const QByteArray& d : out)
                udp.writeDatagram(d, pc, pcPort);
            if (!udp.hasPendingDatagrams() && !udp.waitForReadyRead(10))
                continue;
            while (udp.hasPendingDatagrams()) {
                const QNetworkDatagram d = udp.receiveDatagram();
                pc = d.senderAddress();
                pcPort = quint16(d.senderPort());
                const PcMessage m = decodePc(d.data(), d.senderAddress().toString());
                {
                    std::lock_guard<std::mutex> g(m_lock);
                    m_received << m;
                }
                for (const QByteArray& reply : answer(m))
                    udp.writeDatagram(reply, pc, pcPort);
            }
        }
    }
    PcMessage decodePc(const QByteArray& datagram, const QString& from) const
    {
        PcMessage m;
        m.from = from;
        const QString plain = QString::fromUtf8(opensslCrypt(QByteArray::fromHex(datagram), m_messageKey, false, true));
        static const QRegularExpression re(QStringLiteral("^<SCMD=(\\d+)/><RAND=(.*)/><MSG=(.*)/>$"),
                                           QRegularExpression::DotMatchesEverythingOption
                                               | QRegularExpression::InvertedGreedinessOption);
        const QRegularExpressionMatch x = re.match(plain);
        if (!x.hasMatch())
            return m;
        m.command = x.captured(1).toInt();
        m.rand = x.captured(2);
        m.msg = x.captured(3);
        return m;
    }
    QList<QByteArray> answer(const PcMessage& m) const
    {
        const QString equip = get(m_name);
        const auto reply = [&](int code, const QString& msg) { return QList<QByteArray>{datagramOf(text(code, msg, equip))}; };
        if (m.command < 0 || m.rand != get(m_pairing))
            return {};
        switch (m.command) {
        case 0:
            return m_answerHello ? reply(200, get(m_version)) : QList<QByteArray>{};
        case 5:
            if (m_dialAnswer == Answer::Silent)
                return {};
            return m_dialAnswer == Answer::Accept ? reply(205, {}) : reply(405, get(m_dialError));
        case 1:
        case 6:
        case 9:
            if (m_offerAnswer == Answer::Silent)
                return {};
            return reply((m_offerAnswer == Answer::Accept ? 300 : 500) + m.command, {});
        default:
            return {};
        }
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

    // A free port for both sides when none is given: UDP must have the TCP port's number too.
    static bool udpFree(const QString& address, quint16 port)
    {
        QUdpSocket probe;
        return probe.bind(QHostAddress(address), port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    }
    void serve(quint16 port)
    {
        QTcpServer server;
        for (int attempt = 0; attempt < 50; ++attempt) {
            server.listen(QHostAddress(m_address), port);
            if (port != 0 || udpFree(m_address, server.serverPort()))
                break;
            server.close();
        }
        m_port = server.serverPort();
        m_listening = true;
        m_ready = true;
        while (!m_stop) {
            if (m_closeSessions && server.isListening()) {
                server.close();
                m_listening = false;
            }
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
        QByteArray greeting;
        {
            std::lock_guard<std::mutex> g(m_lock);
            greeting = m_greeting;
        }
        send(s, greeting);
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_recordsSent = 0;
        }
        if (m_hangUpAfterGreeting)
            return;
        while (readLine(s, &line)) {
            Reply reply = Reply::Ok;
            std::optional<QByteArray> record;   // the answer to a "goon" of a download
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
                if (line == "goon" && (!m_records.isEmpty() || m_endless)) {
                    const int at = m_recordsSent++;
                    ++m_goOns;
                    record = m_endless ? m_endless(at) : at < m_records.size() ? m_records.at(at) : QByteArray("bye");
                } else {
                    m_messages << QUrl::fromPercentEncoding(decoded);
                    if (!m_replies.isEmpty())
                        reply = m_replies.takeFirst();
                }
            }
            if (record) {
                if (*record == hangUp())
                    return;
                if (!record->isEmpty())
                    send(s, *record);
                continue;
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
    QByteArray m_messageKey;
    std::thread m_thread;
    std::thread m_udpThread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_udpReady{false};
    std::atomic<bool> m_closeSessions{false};
    std::atomic<bool> m_listening{false};
    std::atomic<bool> m_answerHello{true};
    std::atomic<Answer> m_dialAnswer{Answer::Accept};
    std::atomic<Answer> m_offerAnswer{Answer::Accept};
    QString m_name;
    QString m_version = QStringLiteral("2.6");
    QString m_pairing;
    QString m_dialError;
    QByteArray m_greeting = "8";
    QList<QByteArray> m_outbox;
    QList<PcMessage> m_received;
    std::atomic<bool> m_hangUpAfterGreeting{false};
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_sessions{0};
    std::atomic<quint16> m_port{0};
    mutable std::mutex m_lock;
    QList<Reply> m_replies;
    QList<QByteArray> m_records;
    std::function<QByteArray(int)> m_endless;
    int m_recordsSent = 0;
    std::atomic<int> m_goOns{0};
    QStringList m_commands;
    QStringList m_wire;
    QStringList m_messages;
};

} // namespace testsupport
