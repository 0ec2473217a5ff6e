#include "telephony/CallLogDownload.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/LinkCipher.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneTcpSession.h"
#include "phonelink/WifiPhoneLink.h"
#include "platform/MessageBox.h"
#include "platform/Wait.h"
#include "platform/WaitCursor.h"
#include "sms/PhoneOffer.h"
#include "sms/TfrmShowProgress.h"
#include "telephony/CityTable.h"
#include "telephony/DownloadedCalls.h"
#include "telephony/PhoneCallRecord.h"
#include "telephony/TFSelectDownDate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <memory>

namespace {
const QString kAndroidWifi = QStringLiteral("安卓(Wifi)");
// The column of the phone's call log that the date condition names.
const QString kDateColumn = QStringLiteral("Calls.DATE");
} // namespace

int CallLogDownload::readTimeout() { return DeviceTimings::current().callerWait(30000); }

bool CallLogDownload::run()
{
    if (!DM_ADOConn || DM_ADOConn->getMobileType() != kAndroidWifi) {
        MessageBox::warning(m_owner, QStringLiteral("安卓Wifi连接才可以直接拨号。"));
        return false;
    }
    if (WifiPhoneLink* wifi = WifiPhoneLink::instance(); wifi && !wifi->GetMobileHandOk()) {
        const WaitCursor wait;
        wifi->HandToMobile();
        Wait::pause(DeviceTimings::current().callerWait(8 * 100));
    }
    // A cancelled date dialog, like an empty date, sets no bound: the whole log is offered.
    QString condition;
    {
        QPointer<TFSelectDownDate> dates = new TFSelectDownDate(m_owner);
        if (dates->exec() == QDialog::Accepted && dates)
            condition = TFSelectDownDate::phoneCondition(kDateColumn, dates->beginDate(), dates->endDate());
        delete dates.data();
    }
    const QString address = PhoneOffer::run(m_owner, PhoneOffer::calls());
    if (address.isEmpty())
        return false;
    return download(address, condition);
}

bool CallLogDownload::download(const QString& address, const QString& condition)
{
    const DeviceTimings timings = DeviceTimings::current();
    PhoneTcpSession session(LinkKeys::fromSettings().sessionKey());
    QString error;
    if (!session.connectTo(address, timings.tcpConnectTimeout, &error)) {
        MessageBox::warning(m_owner, QStringLiteral("连接出错：\n") + error);
        return false;
    }
    QString answer;
    if (!session.writeCommand(PhoneTcpSession::DownloadCalls, commandArguments(condition), &error)
        || !readLine(session, &answer, &error, nullptr)) {
        session.disconnectFromPhone();
        MessageBox::warning(m_owner, error);
        return false;
    }
    bool isNumber = false;
    const int announced = answer.trimmed().toInt(&isNumber);
    if (!isNumber || announced > kMaxAnnounced) {
        sendQuit(session);
        session.disconnectFromPhone();
        MessageBox::warning(m_owner, QStringLiteral("返回码错误：") + answer.left(200));
        return false;
    }

    QString areaError;
    DownloadedCalls calls(DM_ADOConn->ADOConn(),
                          CityTable::inFolder(DM_ADOConn->getApplicationPath()).areaCodes(&areaError));
    auto progress = std::make_unique<TfrmShowProgress>(m_owner);
    progress->setTitle(QStringLiteral("正在检查手机通话记录，请稍候......"));
    progress->setMaximum(announced);
    progress->setPosition(0);
    progress->enableCancel(true);
    progress->showOver();
    const Loop loop = announced > 0 ? readRecords(session, calls, announced, *progress) : Loop::Done;
    session.disconnectFromPhone();
    progress->closeProgress();
    if (loop == Loop::Broken)
        return false;

    if (const QString saveError = calls.save(); !saveError.isEmpty()) {
        MessageBox::error(m_owner, saveError);
        return false;
    }
    if (calls.badCount() > 0)
        MessageBox::warning(m_owner, QStringLiteral("处理数据出错：%1").arg(calls.badCount()));
    return true;
}

CallLogDownload::Loop CallLogDownload::readRecords(PhoneTcpSession& session, DownloadedCalls& calls, int announced,
                                                   TfrmShowProgress& progress)
{
    int received = 0;
    for (;;) {
        QString line;
        QString error;
        if (!session.writePlain(PhoneTcpSession::kGoOn, &error) || !readLine(session, &line, &error, &progress)) {
            if (progress.getIsCancel())
                break;
            progress.closeProgress();
            MessageBox::warning(m_owner, error);
            return Loop::Broken;
        }
        // A line past its bound, or one that does not decode, is a bad record.
        QString record;
        bool decoded = line.size() <= PhoneCallRecord::kMaxLine;
        try {
            if (decoded)
                record = PhoneTcpSession::decodeRecord(line);
        } catch (const LinkCipherError&) {
            decoded = false;
        }
        if (decoded && record == PhoneTcpSession::kBye)
            return Loop::Done;
        if (received == announced) {
            // More calls than the phone announced: the rest is not taken.
            calls.countBad();
            sendQuit(session);
            return Loop::Done;
        }
        ++received;
        if (decoded)
            calls.take(record);
        else
            calls.countBad();
        progress.advance();
        progress.setWindowTitle(QStringLiteral("%1/%2").arg(received).arg(announced));
        Wait::pause(0);
        if (progress.getIsCancel())
            break;
    }
    sendQuit(session);
    Wait::pause(DeviceTimings::current().callerWait(200));
    return Loop::Cancelled;
}

bool CallLogDownload::readLine(PhoneTcpSession& session, QString* line, QString* error, TfrmShowProgress* progress)
{
    // The line is read in short steps with the windows kept alive in between, so that a cancel
    // counts at once and a line comes in as soon as it is there. Past its bound the rest of a line
    // is read and dropped: the caller gets it cut, and takes it for a bad record.
    constexpr int kStepMs = 20;
    const QDeadlineTimer deadline(readTimeout());
    QString got;
    for (;;) {
        QString part;
        QString why;
        const bool whole = session.readLine(&part, int(qBound<qint64>(1, deadline.remainingTime(), qint64(kStepMs))), &why);
        if (got.size() <= PhoneCallRecord::kMaxLine)
            got += part.left(PhoneCallRecord::kMaxLine + 1 - got.size());
        if (whole) {
            *line = got;
            return true;
        }
        if (!session.isConnected()) {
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

void CallLogDownload::sendQuit(PhoneTcpSession& session)
{
    QString ignored;
    if (!session.writePlain(PhoneTcpSession::kQuit, &ignored))
        return;
    for (int i = 0; i < 10; ++i)
        Wait::pause(1);
    QString answer;
    readLine(session, &answer, &ignored, nullptr);
}
