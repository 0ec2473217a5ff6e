#pragma once
// "已发短信": the sent-message log S_SmsLog that the senders write, newest first, failed messages
// in red. The user filters it, deletes rows or the whole shown result, exports and prints it,
// replies to and forwards messages, and moves failed messages back into the outbox.
#include "sms/SmsLogWindow.h"

class QComboBox;
class QLineEdit;

class TFLogQry : public SmsLogWindow {
    Q_OBJECT
public:
    explicit TFLogQry(QWidget* parent = nullptr);

    // The number box filled in by an opener (the customer editor) before its query.
    void setMobileNo(const QString& mobileNo);
    void BB_queryClick();

private:
    void BB_deleteClick();
    void BB_clearClick();
    void BB_replyClick();
    void BB_forwardClick();
    void BB_resendClick();
    void DBGEh_LogDblClick();
    void PM_logPopup();

    QLineEdit* E_num;
    QComboBox* CB_isOK;
    QLineEdit* E_name;
    QLineEdit* E_nodeName;
    QLineEdit* E_smsInfo;
    QPushButton* BB_query;
    QPushButton* BB_delete;
    QPushButton* BB_clear;
    QPushButton* BB_reply;
    QPushButton* BB_forward;
    QPushButton* BB_resend;
    QPushButton* BB_close;
    QAction* N_delete;
    QAction* N_clear;
    QAction* N_reply;
    QAction* N_forward;
    QAction* N_resend;
};
