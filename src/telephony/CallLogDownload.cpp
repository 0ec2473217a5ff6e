/*
 * Fetches the call log of a phone over Wi-Fi and stores it in the database. run() checks the
 * connection type, asks for a date range and a phone, and passes the address and condition to
 * download(). That opens a session, requests the log, reads the announced number of records behind
 * a progress window and saves them at the end. False means that the download was not started or
 * that it failed, while unreadable records alone still give true.
 */
#include "telephony/CallLogDownload.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneTcpSession.h"
#include "phonelink/WifiPhoneLink.h"
#include "platform/MessageBox.h"
#include "platform/Wait.h"
#include "platform/WaitCursor.h"
#include "sms/PhoneOffer.h"
#include "sms/PhoneRecordDownload.h"
#include "sms/TfrmShowProgress.h"
#include "telephony/CityTable.h"
#include "telephony/DownloadedCalls.h"
#include "telephony/TFSelectDownDate.h"

#include <QPointer>
#include <memory>

namespace {
const QString kAndroidWifi = QStringLiteral("安卓(Wifi)");
// The column of the phone's call log that the date condition names.
const QString kDateColumn = QStringLiteral("Calls.DATE");
} // namespace

bool CallLogDownload::run()
{
    if (!DM_ADOConn || DM_ADOConn->getMobileType() != kAndroidWifi) {
        MessageBox::warning(m_owner, QStringLiteral("安卓Wifi连接才可以直接拨号。"));
        return false;
    }
    // The handshake is started again only if it has not succeeded yet, and the pause gives the
    // phone time to answer. The result is not asked for afterwards; the choice of a phone below
    // decides whether the download goes on.
    if (WifiPhoneLink* wifi = WifiPhoneLink::instance(); wifi && !wifi->GetMobileHandOk()) {
        const WaitCursor wait;
        wifi->HandToMobile();
        Wait::pause(DeviceTimings::current().callerWait(8 * 100));
    }
    // A cancelled date dialog, like an empty date, sets no bound: the whole log is offered.
    QString condition;
    {
        // exec() runs its own event loop, in which the owner may be destroyed together with this
        // dialog. The QPointer then turns null, so the dates are not read and the delete does
        // nothing.
        QPointer<TFSelectDownDate> dates = new TFSelectDownDate(m_owner);
        if (dates->exec() == QDialog::Accepted && dates)
            condition = TFSelectDownDate::phoneCondition(kDateColumn, dates->beginDate(), dates->endDate());
        delete dates.data();
    }
    const QString address = PhoneOffer::run(m_owner, PhoneOffer::calls());
    // No phone chosen ends the run without a message from here.
    if (address.isEmpty())
        return false;
    return download(address, condition);
}

bool CallLogDownload::download(const QString& address, const QString& condition)
{
    const DeviceTimings timings = DeviceTimings::current();
    PhoneRecordDownload phone(LinkKeys::fromSettings().sessionKey());
    // The session belongs to phone, so this reference must not outlive it.
    PhoneTcpSession& session = phone.session();
    QString error;
    if (!session.connectTo(address, timings.tcpConnectTimeout, &error)) {
        MessageBox::warning(m_owner, QStringLiteral("连接出错：\n") + error);
        return false;
    }
    QString answer;
    bool tooLong = false;
    if (!session.writeCommand(PhoneTcpSession::DownloadCalls, commandArguments(condition), &error)
        || !phone.readLine(&answer, &tooLong, &error)) {
        session.disconnectFromPhone();
        MessageBox::warning(m_owner, error);
        return false;
    }
    const std::optional<int> announced = PhoneRecordDownload::announcedCount(answer);
    // An answer that holds no count is shown as the error, cut to 200 characters. The session is
    // told to quit before it is closed.
    if (!announced) {
        phone.sendQuit(true);
        session.disconnectFromPhone();
        MessageBox::warning(m_owner, QStringLiteral("返回码错误：") + answer.left(200));
        return false;
    }

    QString areaError;
    DownloadedCalls calls(DM_ADOConn->ADOConn(),
                          CityTable::inFolder(DM_ADOConn->getApplicationPath()).areaCodes(&areaError));
    auto progress = std::make_unique<TfrmShowProgress>(m_owner);
    progress->setTitle(QStringLiteral("正在检查手机通话记录，请稍候......"));
    progress->setMaximum(*announced);
    progress->setPosition(0);
    progress->enableCancel(true);
    progress->showOver();
    // Starts as Done, so an announced count of 0 skips the reading and still passes through the
    // common ending below.
    PhoneRecordDownload::Loop loop = PhoneRecordDownload::Loop::Done;
    if (*announced > 0)
        loop = phone.readRecords(
            *announced, true, *progress,
            [&](const std::optional<QString>& record) {
                // A line past its bound, or one that does not decode, is a bad record.
                if (record)
                    calls.take(*record);
                else
                    calls.countBad();
            },
            &error);
    // The session and the progress window are closed before any message appears, since that window
    // stays on top and holds the others.
    session.disconnectFromPhone();
    progress->closeProgress();
    // Only a broken transfer leaves without reaching save(). Any other ending of the loop goes on
    // to save the records taken up to then.
    if (loop == PhoneRecordDownload::Loop::Broken) {
        MessageBox::warning(m_owner, error);
        return false;
    }

    if (const QString saveError = calls.save(); !saveError.isEmpty()) {
        MessageBox::error(m_owner, saveError);
        return false;
    }
    // Bad records are reported by number after the good ones have been saved, and do not turn the
    // result into a failure.
    if (calls.badCount() > 0)
        MessageBox::warning(m_owner, QStringLiteral("处理数据出错：%1").arg(calls.badCount()));
    return true;
}
