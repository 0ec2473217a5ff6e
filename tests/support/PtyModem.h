#pragma once
// A scripted serial device on a pseudo-terminal pair: the program opens path() as its port, the
// modem answers on the other end from its own thread. A script is a list of rules: a command
// (the text up to its carriage return or Ctrl-Z) that matches a rule's pattern gets the rule's
// reply, chunk by chunk. The test can also send reports of its own at any time, pull the cable
// (unplug) and plug it back in (replug: the same path names a new device).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class PtyModem {
public:
    PtyModem();
    ~PtyModem();
    PtyModem(const PtyModem&) = delete;
    PtyModem& operator=(const PtyModem&) = delete;

    QString path() const { return m_path; }

    // pattern: a regular expression the whole command must match (case ignored, terminator left
    // out). Chunks are written with pauseMs between them; times < 0 answers every time. A rule
    // added later is tried first, so a test can override what a device script answers.
    void on(const QString& pattern, const QList<QByteArray>& reply, int times = -1, int pauseMs = 0);
    // Echo every command back before the reply, as a modem does after ATE1.
    void setEcho(bool on);
    void send(const QByteArray& bytes);

    // Every command received so far, terminator included, in order.
    QList<QByteArray> received() const;
    QList<QByteArray> receivedMatching(const QString& pattern) const;
    bool waitForCommand(const QString& pattern, int timeoutMs) const;
    void clearReceived();

    void unplug();
    void replug();

private:
    struct State;
    void start();
    void stop();

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<State> m_state;
};

} // namespace testsupport
