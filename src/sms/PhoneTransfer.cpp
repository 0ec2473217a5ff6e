/*
 * Runs one whole phone session per call: connect, send the command, exchange the lines,
 * disconnect, then report. A download filters each line through isRecord into a record file and
 * saves that file before it looks at how the session ended. An upload sends one contact at a time
 * and waits for the answer before the next. Both reset their result first and keep its counts up
 * to date, so the numbers hold even when the call returns false with a failure.
 */
#include "sms/PhoneTransfer.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneTcpSession.h"
#include "platform/MessageBox.h"
#include "platform/Wait.h"
#include "platform/WaitCursor.h"
#include "sms/PhoneBookRules.h"
#include "sms/PhoneRecords.h"
#include "sms/TfrmShowProgress.h"

#include <QDir>
#include <memory>

// Runs the cheap text test first and the XML parse after it. Contacts need no more than that
// parse; messages must also carry a valid smstime. An undecodable smsinfo does not reject the
// message, it only sets the flag, which is cleared at the start so that it is defined on each
// return.
bool PhoneTransfer::isRecord(DownloadedRecordFile::Kind kind, const QString& line, bool* unreadableText)
{
    *unreadableText = false;
    if (kind == DownloadedRecordFile::Messages && !PhoneRecords::isSmsLine(line))
        return false;
    QHash<QString, QString> values;
    if (!PhoneRecords::elements(line, &values))
        return false;
    if (kind == DownloadedRecordFile::Contacts)
        return true;
    if (!PhoneRecords::programDateTime(values.value(QStringLiteral("smstime"))).isValid())
        return false;
    *unreadableText = !PhoneRecords::smsText(values.value(QStringLiteral("smsinfo"))).has_value();
    return true;
}

bool PhoneTransfer::downloadRecords(QWidget* owner, DownloadedRecordFile::Kind kind, const Download& download,
                                    Downloaded* result, Failure* failure)
{
    *result = Downloaded();
    const bool messages = kind == DownloadedRecordFile::Messages;
    PhoneRecordDownload phone(LinkKeys::fromSettings().sessionKey());
    // Nothing is open yet when this fails, so it returns without a disconnect; the later exits all
    // disconnect first.
    if (!phone.connectPhone(download.address, failure))
        return false;
    QString answer;
    const int command = messages ? PhoneTcpSession::DownloadSms : PhoneTcpSession::DownloadPhoneBook;
    if (!phone.sendCommand(command, download.commandArguments, &answer, failure)) {
        phone.disconnect();
        return false;
    }
    const std::optional<int> announced = PhoneRecordDownload::announcedCount(answer);
    // Without a count there is no telling how many lines to read, so the session is ended with a
    // quit before the connection closes.
    if (!announced) {
        phone.sendQuit(messages);
        phone.disconnect();
        *failure = {PhoneTcpSession::kAnswerError, PhoneTcpSession::answerErrorText()};
        return false;
    }

    DownloadedRecordFile file(kind);
    auto progress = std::make_unique<TfrmShowProgress>(owner);
    progress->setTitle(download.progressTitle);
    progress->setMaximum(*announced);
    progress->setPosition(0);
    progress->enableCancel(true);
    progress->showOver();
    // Done is the starting value because an announced count of 0 skips the reading; the save below
    // still runs, with no record added.
    PhoneRecordDownload::Loop loop = PhoneRecordDownload::Loop::Done;
    QString error;
    if (*announced > 0)
        loop = phone.readRecords(
            *announced, messages, *progress,
            [&](const std::optional<QString>& record) {
                // A line can be kept and counted as unrecognized at once. Of 10 lines, one garbled
                // and one with an undecodable text, 9 are added to the file and unrecognized is 2.
                bool unreadableText = false;
                if (!record || !isRecord(kind, *record, &unreadableText)) {
                    ++result->unrecognized;
                    return;
                }
                if (unreadableText)
                    ++result->unrecognized;
                file.add(*record);
            },
            &error);
    phone.disconnect();
    result->records = file.count();
    result->cancelled = loop == PhoneRecordDownload::Loop::Cancelled;
    // What came is kept, whatever ended the session.
    QString saveError;
    const bool saved = file.save(download.path, &saveError);
    progress->closeProgress();
    // A broken session is reported ahead of a failed save, so saveError is dropped when both
    // happen. A cancel is no failure: it returns true with result->cancelled set, provided the
    // file was saved.
    if (loop == PhoneRecordDownload::Loop::Broken) {
        *failure = {PhoneTcpSession::kTransferError, QStringLiteral("传输失败：\r\n") + error};
        return false;
    }
    if (!saved) {
        *failure = {QStringLiteral("无法保存") + DownloadedRecordFile::fileName(kind) + QStringLiteral("。"), saveError};
        return false;
    }
    return true;
}

bool PhoneTransfer::downloadToProgramFolder(QWidget* owner, DownloadedRecordFile::Kind kind, const QString& address,
                                            const QString& commandArguments, const QString& progressTitle,
                                            Downloaded* result)
{
    WaitCursor wait;
    Download d;
    d.address = address;
    // The file name depends on the kind alone, so each download of a kind goes to the same path.
    d.path = QDir(DM_ADOConn->getApplicationPath()).filePath(DownloadedRecordFile::fileName(kind));
    d.commandArguments = commandArguments;
    d.progressTitle = progressTitle;
    Failure failure;
    if (downloadRecords(owner, kind, d, result, &failure))
        return true;
    // The hourglass ends before the warning opens, because the box waits for the user while this
    // function is still running.
    wait.restore();
    MessageBox::warning(owner, QStringLiteral("下载失败：") + failure.code + QStringLiteral("\r\n") + failure.detail);
    return false;
}

// Strictly one line out, one line in: the next contact is written only after the answer to the
// previous one was read. An empty list sends no contact, just the command and the quit, and
// returns true.
bool PhoneTransfer::uploadRecords(QWidget* owner, const QString& address, const QVector<PhoneContact>& contacts,
                                  Uploaded* result, Failure* failure)
{
    *result = Uploaded();
    PhoneRecordDownload phone(LinkKeys::fromSettings().sessionKey());
    if (!phone.connectPhone(address, failure))
        return false;
    QString answer;
    if (!phone.sendCommand(PhoneTcpSession::UploadPhoneBook, {}, &answer, failure)) {
        phone.disconnect();
        return false;
    }
    auto progress = std::make_unique<TfrmShowProgress>(owner);
    progress->setTitle(QStringLiteral("正在上传客户资料到手机联系人，请稍候......"));
    progress->setMaximum(int(contacts.size()));
    progress->setPosition(0);
    progress->enableCancel(true);
    progress->showOver();
    bool broken = false;
    QString error;
    for (const PhoneContact& c : contacts) {
        QString reply;
        bool tooLong = false;
        if (!phone.session().writeData(PhoneBookRules::contactLine(c), &error)
            || !phone.readLine(&reply, &tooLong, &error, progress.get())) {
            // The read is given the progress window, so it can also end because of a cancel. A
            // failed write or read counts as a broken session only if the user did not cancel.
            broken = !progress->getIsCancel();
            break;
        }
        // Counted only after the answer arrived. A cancel while waiting for the fourth answer
        // leaves sent at 3, though the fourth line was already written.
        ++result->sent;
        progress->advance();
        progress->setWindowTitle(QStringLiteral("%1/%2").arg(result->sent).arg(contacts.size()));
        Wait::pause(0);
        if (progress->getIsCancel())
            break;
    }
    result->cancelled = !broken && progress->getIsCancel();
    // A cancelled upload still says goodbye to the phone; a broken session gets no quit.
    if (!broken)
        phone.sendQuit(false);
    phone.disconnect();
    progress->closeProgress();
    if (broken) {
        *failure = {PhoneTcpSession::kTransferError, QStringLiteral("传输失败：\r\n") + error};
        return false;
    }
    return true;
}
