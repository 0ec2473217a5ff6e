#pragma once
// "已收短信": the received messages of Receive_sms, newest first, those not yet read in bold
// until they are clicked. The user filters, deletes, exports and prints them, replies to and
// forwards them, opens the sender's customer record or makes a customer from a message.
#include "sms/SmsLogWindow.h"

class QLineEdit;

class TFRecieveSms : public SmsLogWindow {
    Q_OBJECT
public:
    explicit TFRecieveSms(QWidget* parent = nullptr);

    void setMobileNo(const QString& mobileNo);
    void BB_queryClick();

private:
    void DBGEh_LogCellClick(const QModelIndex& index);
    void BB_deleteClick();
    void BB_replyClick();
    void BB_forwardClick();
    void DBGEh_LogDblClick();
    void BB_viewCustomClick();
    void BB_copyToBookClick();
    void PM_logPopup();

    QLineEdit* E_name;
    QLineEdit* E_nodeName;
    QLineEdit* E_num;
    QLineEdit* E_Company;
    QLineEdit* E_SmsInfo;
    QPushButton* BB_query;
    QPushButton* BB_delete;
    QPushButton* BB_reply;
    QPushButton* BB_forward;
    QPushButton* BB_viewCustom;
    QPushButton* BB_copyToBook;
    QPushButton* BB_close;
    QAction* N_delete;
    QAction* N_reply;
    QAction* N_forward;
    QAction* N_copyToBook;
};
