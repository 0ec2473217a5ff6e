#pragma once
// "导入号码群发短信": one text to a list of numbers, one a line, typed or imported from a text
// file. Each line is asked about when it is not 11 digits; the messages go straight into the
// outbox, all of them in one transaction. Modal; it frees itself when it closes.
#include "sms/DirectSendStore.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFTxtSms : public QDialog {
    Q_OBJECT
public:
    explicit TFTxtSms(QWidget* parent = nullptr);

private:
    void SB_txtClick();
    void btnSmsLibClick();
    void BB_SaveClick();
    void selectLine(int line);

    DirectSendStore m_store;
    QPlainTextEdit* M_mobileNoList;
    QLabel* lblcount;
    QPushButton* SB_txt;
    QPlainTextEdit* M_sms;
    QLabel* ST_showNum;
    QPushButton* btnSmsLib;
    QPushButton* BB_Save;
};
