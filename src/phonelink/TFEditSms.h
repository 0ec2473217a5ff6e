#pragma once
// "编辑短信": the text of one outbox message, edited in place. OK when a save went through.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFEditSms : public QDialog {
    Q_OBJECT
public:
    explicit TFEditSms(QWidget* parent = nullptr);
    void setSMS(const QString& sReadySmsId, const QString& sName, const QString& sMobileNo, const QString& sSms);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void M_smsChange();
    void BB_SaveClick();

    QLabel* lblName;
    QLabel* lblMobile;
    QPlainTextEdit* M_sms;
    QLabel* ST_showNum;
    QPushButton* BB_Save;
    QPushButton* BitBtn1;
    qint64 m_readySmsId = 0;
};
