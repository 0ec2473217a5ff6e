#pragma once
// "自动拨号": dials one customer, modally. The customer form's 拨号 and the customer search open it
// for the current customer and fill it with setTelNo. It lists the customer's numbers, builds the
// landline and mobile dial strings, dials through the configured device (DialSession), writes the
// call row, stamps the customer, follows the call states, records the call, can play a voice file
// into it, lists and adds the customer's contact records, sends an SMS and can move the customer
// to another directory. Its modal result is OK once the customer was stamped or moved.
//
// The handset messages reach it by its class name (TFDialUp); the call states reach its session.
#include "telephony/DialForm.h"

#include <QVariant>
#include <memory>

class ContactRecordList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class VoiceFile;

class TFDialUp : public DialForm {
    Q_OBJECT
public:
    explicit TFDialUp(QWidget* owner = nullptr);
    ~TFDialUp() override;

    void setTelNo(const QString& scustomName, const QString& sPostion, const QString& sCompany, const QString& sSex,
                  const QString& sCustomId, const QString& sTelNo, const QString& sMobileNo, const QString& sTelCode,
                  const QVariant& ANodeID);
    // The customer search lets the user move the customer to another directory from here.
    void setChangeNodeEnabled(bool on);

public slots:
    void btnDialTelClick();
    void btnDialMobileClick();
    void btnOffHookClick();
    void btnAddHisClick();
    void btnSmsClick();
    void btnChangeNodeClick();
    void btn_showCustomClick();
    void SB_DialHelpClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildForm();
    void buildDialStrings(int entry);
    void stampCustomer(qint64 seconds);
    void loadContactRecords(qint64 keep);
    void editContactRecord();
    void searchCustomer();
    void onConnected();
    void onEnded(bool timed, qint64 seconds);
    void onAbandoned();
    void tmrMoibleRecordTimer();
    bool closeQuery();

    // Customer
    QLabel* lblCustomName;
    QLabel* lblSex;
    QLabel* lblPostion;
    QLabel* lblCompanyName;
    QLabel* lblTelCode;
    QLabel* lblMobleNo;
    QLabel* lblTelNo;
    QLineEdit* DBE_ClassName;
    QPushButton* btnChangeNode;
    QPushButton* btn_showCustom;
    // Dialling
    QListWidget* lstTel;
    QLineEdit* edtDialTel;
    QLineEdit* edtDialMobile;
    QPushButton* btnDialTel;
    QPushButton* btnDialMobile;
    QPushButton* btnOffHook;
    QCheckBox* chkAutoRec;
    VoiceFile* m_voice;
    // Contact records
    QTableView* DBGE_slave;
    ContactRecordList* m_history;
    QPushButton* btnAddHis;
    QPushButton* btnSms;
    QToolButton* SB_DialHelp;
    QTimer* tmrMoibleRecord;

    qint64 m_customId = -1;
    QString m_customIdText;
    QString m_customName;
    QString m_areaCode;
    QVariant m_nodeId;
    QStringList m_entries;
    int FModalCode = QDialog::Rejected;
};
