#pragma once
// One TCP session of a transfer with the dialer app, as every transfer of the phone book, the
// messages and the call log runs it: connect to the phone that accepted the offer, send the
// command line, read the phone's answer, then ask for the records one by one ("goon") until
// "bye", a cancel or a failure. Lines the phone sends are bounded: the rest of a longer one is
// read and dropped, and the line counts as unreadable; no more records are taken than the phone
// announced. Main thread; every wait keeps the windows alive, so the progress window's cancel
// button answers at once.
#include "phonelink/PhoneTcpSession.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class TfrmShowProgress;

class PhoneRecordDownload {
public:
    // The most records a phone may announce; a larger count is taken for a garbled answer.
    static constexpr int kMaxAnnounced = 1000000;
    // The longest line taken from the phone, in characters; a longer one is cut to one more.
    static constexpr int kMaxLine = 64 * 1024;
    // Each read waits at most this long for the phone (30 s, scaled by the device timings).
    static int readTimeout();

    // How a step failed: the error code the user is shown and its detail text.
    struct Failure {
        QString code;
        QString detail;
    };

    explicit PhoneRecordDownload(QByteArray sessionKey);
    PhoneTcpSession& session() { return m_session; }

    // connectPhone: a session still open is ended first; "ErrorCode:202" when the phone cannot
    // be reached.
    bool connectPhone(const QString& address, Failure* failure);
    // The command line, then one line of answer; "ErrorCode:203" when either fails.
    bool sendCommand(int command, const QString& arguments, QString* answer, Failure* failure);
    // The answer as the number of records: none when it is no whole number from 0 to the bound.
    static std::optional<int> announcedCount(const QString& answer);

    enum class Loop { Done, Cancelled, Broken };
    // The records: "goon" (as plain text, or URL-encoded like a data line), one line read and
    // URL-decoded; "bye" ends. take() gets each record, none for a line that did not decode or
    // was too long; a line beyond the announced count ends the loop with the quit line and counts
    // as unreadable (take() gets none). The bar advances and the caption shows the count.
    // Cancelled: the quit line went out and the records so far stay taken. Broken: error says why.
    Loop readRecords(int announced, bool plainGoOn, TfrmShowProgress& progress,
                     const std::function<void(const std::optional<QString>& record)>& take, QString* error);

    // One line of the phone, bounded (tooLong: it was cut); false on a time-out, a closed
    // connection (error says which) or a cancel of the progress window.
    bool readLine(QString* line, bool* tooLong, QString* error, TfrmShowProgress* progress = nullptr);
    // sendQuit: "<quit>quit</quit>" (plain or URL-encoded), ten short waits, one answer line
    // read and dropped; errors ignored.
    void sendQuit(bool plain);
    void disconnect() { m_session.disconnectFromPhone(); }

private:
    PhoneTcpSession m_session;
};
