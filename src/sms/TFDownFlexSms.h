#pragma once
// "下载短信息": the text messages of an Android phone over Wi-Fi into the received messages. The
// user picks a date range, the phone is found and asked, its messages read into testdownsms.xml,
// and every message the table does not hold yet is stored with its sender's customer data.
#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

class TFDownFlexSms : public QDialog {
    Q_OBJECT
public:
    explicit TFDownFlexSms(QWidget* parent = nullptr);

    void btnDownSmsClick();
    // The phone type the download ran with (0, the only one), -1 before.
    int selectedIndex() const { return m_selected; }

    // The condition the phone reads for a date range (either end may be empty).
    static QString dateCondition(const QDate& begin, const QDate& end);

private:
    void download();
    void importDownloadedSms(int unrecognized);
    QString programFile(const QString& name) const;

    QGroupBox* RG_SelectMobile;
    QRadioButton* m_android;
    QPushButton* btnDownSms;
    QPushButton* btnClose;
    int m_selected = -1;
};
