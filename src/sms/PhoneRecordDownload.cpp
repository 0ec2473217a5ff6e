/*
 * Drives one phone session as a strict exchange: each request is written, then one line is read
 * before the next goes out. connectPhone comes first, then sendCommand, whose answer
 * announcedCount turns into the limit for readRecords. All reading goes through readLine, which
 * assembles a line from short partial reads. The session object is the shared state, and the quit
 * exchange closes the record loop when it stops before the phone's own end mark.
 */
#include "sms/PhoneRecordDownload.h"

#include "phonelink/DeviceTimings.h"
#include "phonelink/LinkCipher.h"
#include "platform/Wait.h"
#include "sms/TfrmShowProgress.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

int PhoneRecordDownload::readTimeout() { return DeviceTimings::current().callerWait(30000); }

PhoneRecordDownload::PhoneRecordDownload(QByteArray sessionKey) : m_session(std::move(sessionKey)) {}

bool PhoneRecordDownload::connectPhone(const QString& address, Failure* failure)
{
    if (m_session.isConnected()) {
        // A line still waiting is read off before the old connection closes; its content and any
        // error do not matter.
        if (m_session.bytesWaiting()) {
            bool tooLong = false;
            QString ignored;
            readLine(&ignored, &tooLong, &ignored);
        }
        m_session.disconnectFromPhone();
        Wait::pause(DeviceTimings::current().callerWait(20));
    }
    QString error;
    if (!m_session.connectTo(address, DeviceTimings::current().tcpConnectTimeout, &error)) {
        *failure = {PhoneTcpSession::kConnectError, QStringLiteral("连接出错：\r\n") + error};
        return false;
    }
    return true;
}

bool PhoneRecordDownload::sendCommand(int command, const QString& arguments, QString* answer, Failure* failure)
{
    QString error;
    bool tooLong = false;
    if (!m_session.writeCommand(command, arguments, &error)) {
        *failure = {PhoneTcpSession::kHandshakeError, QStringLiteral("传输失败：\r\n") + error};
        return false;
    }
    // Gives the phone ten short pauses, 60 ms in all before scaling, between the command and the
    // first read.
    for (int i = 0; i < 10; ++i)
        Wait::pause(DeviceTimings::current().callerWait(6));
    if (!readLine(answer, &tooLong, &error)) {
        *failure = {PhoneTcpSession::kHandshakeError, QStringLiteral("传输失败：\r\n") + error};
        return false;
    }
    return true;
}

std::optional<int> PhoneRecordDownload::announcedCount(const QString& answer)
{
    bool isNumber = false;
    // Surrounding white space is allowed: " 120 " gives 120, while "-1", "12a" and "1000001" give
    // none.
    const int count = answer.trimmed().toInt(&isNumber);
    if (!isNumber || count < 0 || count > kMaxAnnounced)
        return std::nullopt;
    return count;
}

PhoneRecordDownload::Loop PhoneRecordDownload::readRecords(
    int announced, bool plainGoOn, TfrmShowProgress& progress,
    const std::function<void(const std::optional<QString>&)>& take, QString* error)
{
    int received = 0;
    for (;;) {
        QString line;
        bool tooLong = false;
        const bool sent = plainGoOn ? m_session.writePlain(PhoneTcpSession::kGoOn, error)
                                    : m_session.writeData(PhoneTcpSession::kGoOn, error);
        if (!sent || !readLine(&line, &tooLong, error, &progress)) {
            // A cancelled read also returns false but sets no error, so the cancel is tested
            // before the loop is called broken.
            if (progress.getIsCancel())
                break;
            return Loop::Broken;
        }
        std::optional<QString> record;
        if (!tooLong) {
            // A line that does not decode leaves the record empty and the loop running; it still
            // counts towards the announced number.
            try {
                record = PhoneTcpSession::decodeRecord(line);
            } catch (const LinkCipherError&) {
            }
        }
        // Tested before the count, so that the end mark after the last announced record is a
        // normal end. With 2 announced, a third line that is not the mark stops the loop.
        if (record && *record == PhoneTcpSession::kBye)
            return Loop::Done;
        if (received == announced) {
            // More than the phone announced: the rest is not taken.
            take(std::nullopt);
            sendQuit(plainGoOn);
            return Loop::Done;
        }
        ++received;
        take(record);
        progress.advance();
        progress.setWindowTitle(QStringLiteral("%1/%2").arg(received).arg(announced));
        Wait::pause(0);
        if (progress.getIsCancel())
            break;
    }
    Wait::pause(DeviceTimings::current().callerWait(200));
    sendQuit(plainGoOn);
    Wait::pause(DeviceTimings::current().callerWait(200));
    return Loop::Cancelled;
}

bool PhoneRecordDownload::readLine(QString* line, bool* tooLong, QString* error, TfrmShowProgress* progress)
{
    // Read in short steps with the windows alive in between, so that a cancel counts at once and
    // a line is taken as soon as it is there. Past the bound the rest is read and dropped.
    constexpr int kStepMs = 20;
    // One deadline covers the whole line, so a phone sending it in small pieces gets no extra
    // time.
    const QDeadlineTimer deadline(readTimeout());
    QString got;
    *tooLong = false;
    for (;;) {
        QString part;
        QString why;
        const bool whole =
            m_session.readLine(&part, int(qBound<qint64>(1, deadline.remainingTime(), qint64(kStepMs))), &why);
        // One character beyond the bound is kept as the mark of an overlong line. With 65530
        // characters held and 20 arriving, 7 are added, which makes 65537 and exceeds 65536; a
        // line of exactly 65536 passes.
        if (got.size() <= kMaxLine)
            got += part.left(kMaxLine + 1 - got.size());
        if (whole) {
            *tooLong = got.size() > kMaxLine;
            *line = *tooLong ? QString() : got;
            return true;
        }
        // Tested after the whole-line case, so a last line that came in before the connection
        // closed is still delivered.
        if (!m_session.isConnected()) {
            *error = why;
            return false;
        }
        if (progress && progress->getIsCancel())
            return false;
        if (deadline.hasExpired()) {
            *error = QStringLiteral("读取超时。");
            return false;
        }
        QCoreApplication::processEvents();
    }
}

void PhoneRecordDownload::sendQuit(bool plain)
{
    QString ignored;
    const bool sent = plain ? m_session.writePlain(PhoneTcpSession::kQuit, &ignored)
                            : m_session.writeData(PhoneTcpSession::kQuit, &ignored);
    if (!sent)
        return;
    for (int i = 0; i < 10; ++i)
        Wait::pause(1);
    QString answer;
    bool tooLong = false;
    // No progress window is passed: after a cancel its flag is still set and would end this read
    // at once. The wait is therefore bounded by the read time-out alone.
    readLine(&answer, &tooLong, &ignored);
}
