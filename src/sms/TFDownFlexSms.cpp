/*
 * Fetches text messages from a phone over Wi-Fi and stores them as received messages. download
 * asks for a date range, finds the phone, has the matching messages written to a file in the
 * program folder, and passes the count of unrecognised records to importDownloadedSms. That method
 * reads the file back, converts its records and saves them through ReceivedSmsImport, then reports
 * the result. The dates come first because the transfer request carries them as its condition.
 */
#include "sms/TFDownFlexSms.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "sms/DownloadedRecordFile.h"
#include "sms/PhoneOffer.h"
#include "sms/PhoneTransfer.h"
#include "sms/ReceivedSmsImport.h"
#include "telephony/TFSelectDownDate.h"

#include <QPointer>
#include <QRadioButton>

TFDownFlexSms::TFDownFlexSms(QWidget* parent)
    : PhoneDownloadDialog({"FDownFlexSms", QStringLiteral("下载短信息"), "RG_SelectMobile", QStringLiteral("安卓(Wifi连接)"),
                           "btnDownSms",
                           QStringLiteral("手机上须运行“墨橙拨号工具”，并与电脑连接在同一个无线局域网中。"
                                          "已下载过的短信不会重复保存。")},
                          parent),
      RG_SelectMobile(m_types), btnDownSms(m_start)
{
    m_android->setChecked(true);
}

QString TFDownFlexSms::dateCondition(const QDate& begin, const QDate& end)
{
    return TFSelectDownDate::phoneCondition(QStringLiteral("date"), begin, end);
}

void TFDownFlexSms::download()
{
    // A cancelled date dialog, like an empty date, sets no bound: every message is offered.
    QString condition;
    {
        QPointer<TFSelectDownDate> dates = new TFSelectDownDate(this);
        // Besides the answer, the pointer is tested: the dialog can be destroyed while exec runs,
        // and its dates must not be read then.
        if (dates->exec() == QDialog::Accepted && dates)
            condition = dateCondition(dates->beginDate(), dates->endDate());
        delete dates.data();
    }
    const QString address = PhoneOffer::run(this, PhoneOffer::sms());
    if (address.isEmpty())
        return;
    PhoneTransfer::Downloaded downloaded;
    if (!PhoneTransfer::downloadToProgramFolder(this, DownloadedRecordFile::Messages, address,
                                                QStringLiteral("<WHERE=%1/>").arg(condition),
                                                QStringLiteral("正在检查手机短信息，请稍候......"), &downloaded))
        return;
    importDownloadedSms(downloaded.unrecognized);
}

// Expects the file that downloadToProgramFolder has just written. unrecognized is only reported to
// the user and has no effect on what is stored.
void TFDownFlexSms::importDownloadedSms(int unrecognized)
{
    QVector<QHash<QString, QString>> records;
    switch (DownloadedRecordFile::load(programFile(DownloadedRecordFile::fileName(DownloadedRecordFile::Messages)),
                                       DownloadedRecordFile::Messages, &records)) {
    case DownloadedRecordFile::Read::NotXml:
    case DownloadedRecordFile::Read::WrongRoot:
        MessageBox::warning(this, QStringLiteral("数据格式有误！"));
        return;
    case DownloadedRecordFile::Read::Empty:
        MessageBox::warning(this, unrecognized > 0 ? QStringLiteral("没有数据！无法识别：%1").arg(unrecognized)
                                                   : QStringLiteral("没有数据！"));
        return;
    case DownloadedRecordFile::Read::Ok:
        break;
    }
    QVector<ReceivedSmsImport::Message> messages;
    messages.reserve(records.size());
    for (const QHash<QString, QString>& r : records)
        if (const auto m = ReceivedSmsImport::messageOf(r))
            messages.append(*m);
    WaitCursor wait;
    const ReceivedSmsImport::Result result = ReceivedSmsImport(DM_ADOConn->ADOConn()).run(messages);
    // Restored before either message box, so that the user does not answer it under a busy cursor.
    wait.restore();
    if (!result.error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("保存短信出错，没有保存任何短信。\r\n\r\n") + result.error);
        return;
    }
    MessageBox::information(this, ReceivedSmsImport::resultText(result, unrecognized));
}
