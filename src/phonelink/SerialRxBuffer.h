#pragma once
// What a serial device sends, read as lines. A command that waits owns the lines that answer it:
// its information lines and its final result ("OK", "ERROR", "+CMS ERROR: n", "+CME ERROR: n"),
// each of which counts only as a whole line, so "NOKIA" is no "OK" and the echo of the command is
// no answer. The "> " prompt after "at+cmgs=" comes without a line end and counts as it arrives.
// Lines that the device sends unasked (rings, caller numbers, call states) are handed back one
// by one to the receive handler and never disturb the answer a command or a sender waits for.
//
// The receive handler appends on the main thread; commands wait on the main thread or on a worker
// thread. One lock guards everything.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <functional>

struct CommandAnswer {
    bool ok = false;
    bool error = false;
    bool prompt = false;
    QList<QByteArray> lines;   // information lines, echo and final results left out
    QByteArray raw;            // everything received since the command began, as it came

    // A line that begins with prefix, case ignored.
    bool hasLine(const QByteArray& prefix) const;
    QByteArray firstLine(const QByteArray& prefix) const;
};

class SerialRxBuffer {
public:
    struct Rules {
        // Lines that begin with one of these (upper case) are the device's own reports.
        QList<QByteArray> unsolicited;
        // "ONHOOK" or "OFFHOOK" followed by a line "OK" is one report, the OK included.
        bool hookReports = false;
    };

    // A buffer never holds more than this: a line, the text of an answer, its lines.
    static constexpr int kCapacity = 64 * 1024;

    explicit SerialRxBuffer(Rules rules);

    // Receive side: the device's reports found in the bytes, in order.
    QList<QByteArray> append(const QByteArray& bytes);
    // Drops a half-received line, unless a command is waiting for the rest of its answer.
    void clear();

    // Command side. beginCommand fails while another command owns the buffer; nextCommand starts
    // the next step of the same owner (the PDU after the prompt). The answer of a command that
    // runs or reads "+NAME" ("AT+CLCC", "at+csca?") takes the "+NAME:" lines, even where they
    // would be reports; a command that sets it ("AT+CLIP=1") leaves them to the handler.
    bool beginCommand(const QByteArray& command);
    void nextCommand(const QByteArray& command);
    void endCommand();
    bool commandPending() const;

    CommandAnswer answer() const;
    bool check(const std::function<bool(const CommandAnswer&)>& condition) const;

private:
    void startAnswer(const QByteArray& command);
    void takeSegment(const QByteArray& segment, QList<QByteArray>& reports);
    void takeLine(const QByteArray& line, QList<QByteArray>& reports);
    bool isReport(const QByteArray& upper) const;
    void checkPrompt();
    void addAnswerLine(const QByteArray& line);

    Rules m_rules;
    mutable QMutex m_lock;
    QByteArray m_partial;
    QByteArray m_hook;
    bool m_pending = false;
    QByteArray m_echo;
    QByteArray m_owned;
    CommandAnswer m_answer;
    qsizetype m_answerBytes = 0;
};
