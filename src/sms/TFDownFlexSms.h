#pragma once
// "下载短信息": the text messages of an Android phone over Wi-Fi into the received messages. The
// user picks a date range, the phone is found and asked, its messages read into testdownsms.xml,
// and every message the table does not hold yet is stored with its sender's customer data.
#include "sms/PhoneDownloadDialog.h"

#include <QDate>

class TFDownFlexSms : public PhoneDownloadDialog {
    Q_OBJECT
public:
    explicit TFDownFlexSms(QWidget* parent = nullptr);

    void btnDownSmsClick() { startClicked(); }

    // The condition the phone reads for a date range (either end may be empty).
    static QString dateCondition(const QDate& begin, const QDate& end);

protected:
    void download() override;

private:
    void importDownloadedSms(int unrecognized);

    QGroupBox* RG_SelectMobile;
    QPushButton* btnDownSms;
};
