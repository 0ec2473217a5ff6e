/*
 * Plays a modem on the master end of a pseudo-terminal. A background thread in run() gathers bytes
 * up to a carriage return or Ctrl-Z and passes them to answer(), which records the command, picks
 * the first matching rule and writes its reply. Rules, echo flag and received commands are shared
 * with the test's thread under the lock. stop() ends the thread through a pipe and start() makes a
 * new device, so rules and recorded commands outlive a replug.
 */
#include "support/PtyModem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {
struct Rule {
    QRegularExpression pattern;
    QList<QByteArray> reply;
    // Counts down with each match. At 0 the rule stays in the list but is passed over, and a
    // negative count never changes.
    int times;
    int pauseMs;
};

int g_counter = 0;

void writeAll(int fd, const QByteArray& bytes)
{
    // write() may take only part of the bytes, so the loop goes on from where it stopped. On an
    // error the rest is dropped.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}
} // namespace

struct PtyModem::State {
    mutable std::mutex lock;
    QList<Rule> rules;
    QList<QByteArray> received;
    bool echo = false;
    int master = -1;
    // Kept open although nothing here reads it: if the program closed the last slave handle, the
    // master would report a hang-up instead of waiting for the next open.
    int slave = -1;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> running{false};
    // Needs no lock: the thread alone uses it while running, and stop() clears it after the join.
    QByteArray pending;

    void answer(const QByteArray& command)
    {
        QByteArray text = command;
        // A line feed sent after a carriage return arrives at the head of the next command.
        // "AT\r\nATE1\r" is cut into "AT\r" and "\nATE1\r", and the second is recorded as
        // "ATE1\r".
        while (text.startsWith('\n'))
            text.remove(0, 1);
        if (text.isEmpty())
            return;
        QList<QByteArray> reply;
        int pauseMs = 0;
        {
            std::lock_guard<std::mutex> g(lock);
            received.append(text);
            QByteArray bare = text;
            if (bare.endsWith('\r') || bare.endsWith('\x1A'))
                bare.chop(1);
            for (Rule& r : rules) {
                // With times 2 a rule answers two commands; the third falls through to an older
                // rule that matches, or gets no reply.
                if (r.times == 0 || !r.pattern.match(QString::fromLatin1(bare)).hasMatch())
                    continue;
                if (r.times > 0)
                    --r.times;
                reply = r.reply;
                pauseMs = r.pauseMs;
                break;
            }
            // The echo is a chunk of its own, so pauseMs also separates it from the reply, and it
            // is sent even when no rule matched.
            if (echo)
                reply.prepend(text);
        }
        // Done after the lock is released, so pauses between chunks do not block the test's calls
        // to on() or received().
        for (int i = 0; i < reply.size(); ++i) {
            if (i > 0 && pauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            writeAll(master, reply[i]);
        }
    }

    void run()
    {
        char buf[4096];
        while (running) {
            pollfd fds[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (::poll(fds, 2, 200) < 0)
                continue;
            if (fds[1].revents & POLLIN)
                break;
            if (!(fds[0].revents & POLLIN))
                continue;
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                continue;
            // One read may bring several commands or only part of one, so pending carries the
            // remainder over to the next read.
            for (ssize_t i = 0; i < n; ++i) {
                pending.append(buf[i]);
                if (buf[i] == '\r' || buf[i] == '\x1A') {
                    answer(pending);
                    pending.clear();
                }
            }
        }
    }
};

PtyModem::PtyModem() : m_state(std::make_unique<State>())
{
    m_path = m_dir.filePath(QStringLiteral("ttyMODEM%1").arg(++g_counter));
    start();
}

PtyModem::~PtyModem() { stop(); }

void PtyModem::start()
{
    // Raw mode keeps the terminal layer from echoing bytes or turning carriage returns into line
    // feeds.
    termios raw{};
    ::cfmakeraw(&raw);
    char name[128] = {};
    if (::openpty(&m_state->master, &m_state->slave, name, &raw, nullptr) != 0)
        qFatal("openpty failed");
    ::pipe(m_state->wake);
    // The same path names the device after a replug, as a USB modem's node does.
    const QString link = m_path + QStringLiteral(".new");
    // The link is made under a second name and renamed over the old one, which replaces it in one
    // step, so a program that retries never finds the path missing.
    QFile::remove(link);
    QFile::link(QString::fromLocal8Bit(name), link);
    ::rename(QFile::encodeName(link).constData(), QFile::encodeName(m_path).constData());
    m_state->running = true;
    m_state->thread = std::thread([s = m_state.get()] { s->run(); });
}

void PtyModem::stop()
{
    // Makes a second call harmless, as when replug() or the destructor follows unplug().
    if (!m_state->running)
        return;
    m_state->running = false;
    ::write(m_state->wake[1], "x", 1);
    // The thread must have ended before the descriptors it polls are closed.
    m_state->thread.join();
    for (int* fd : {&m_state->master, &m_state->slave, &m_state->wake[0], &m_state->wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    m_state->pending.clear();
}

void PtyModem::on(const QString& pattern, const QList<QByteArray>& reply, int times, int pauseMs)
{
    std::lock_guard<std::mutex> g(m_state->lock);
    // The group makes the anchors hold for each alternative: without it "A|B" would read as "^A"
    // or "B$".
    m_state->rules.prepend({QRegularExpression(QStringLiteral("^(?:") + pattern + QStringLiteral(")$"),
                                              QRegularExpression::CaseInsensitiveOption),
                           reply, times, pauseMs});
}

void PtyModem::setEcho(bool on)
{
    std::lock_guard<std::mutex> g(m_state->lock);
    m_state->echo = on;
}

// While unplugged the master is -1, so the write fails and the bytes are lost.
void PtyModem::send(const QByteArray& bytes) { writeAll(m_state->master, bytes); }

QList<QByteArray> PtyModem::received() const
{
    std::lock_guard<std::mutex> g(m_state->lock);
    return m_state->received;
}

QList<QByteArray> PtyModem::receivedMatching(const QString& pattern) const
{
    const QRegularExpression re(QStringLiteral("^(?:") + pattern + QStringLiteral(")[\\r\\x1A]?\\n?$"),
                                QRegularExpression::CaseInsensitiveOption);
    QList<QByteArray> out;
    for (const QByteArray& c : received())
        if (re.match(QString::fromLatin1(c)).hasMatch())
            out.append(c);
    return out;
}

bool PtyModem::waitForCommand(const QString& pattern, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (!receivedMatching(pattern).isEmpty())
            return true;
        // Lets the program work while the test waits, as its port may be served by this thread's
        // event loop. A command recorded before the call counts too, so call clearReceived() first
        // to wait for a fresh one.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return false;
}

void PtyModem::clearReceived()
{
    std::lock_guard<std::mutex> g(m_state->lock);
    m_state->received.clear();
}

void PtyModem::unplug() { stop(); }

void PtyModem::replug()
{
    stop();
    start();
}

} // namespace testsupport
