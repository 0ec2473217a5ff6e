#pragma once
// "打印快递单": prints a customer's address on an express waybill. The sender block is kept in
// Shipper.xml; the recipient comes from the opener through setSjr, or from the query window that
// 重新选择客户 opens. 准备打印 fills the chosen template of the folder "快递单" into a new
// document in TEMP and opens it with the desktop's program for .docx files, which previews and
// prints it; 修改模板 opens the template itself there for the user to move its text boxes.
// Created for one use and shown modally.
#include "customers/WaybillTemplates.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

class TFPrintExpress : public QDialog {
    Q_OBJECT
public:
    explicit TFPrintExpress(QWidget* parent = nullptr);
    ~TFPrintExpress() override;

    // The recipient: name, destination, province, city, address, company, telephone, mobile.
    Q_INVOKABLE void setSjr(const QString& aSjrxm, const QString& aMdd, const QString& aSjsf, const QString& aSjcs,
                            const QString& aSjdz, const QString& aSjdwmc, const QString& aSjrdh,
                            const QString& aSjrsj);
    // The recipient's numbers masked, for a user who may not see them.
    void setHideNumbers(bool hide);

    // The values of the sixteen bookmarks, in table order.
    QList<QPair<QString, QString>> bookmarkValues() const;
    bool senderChanged() const { return m_senderChanged; }
    // The waybill file written by the last 准备打印; empty before.
    QString lastWaybill() const { return m_lastWaybill; }

public slots:
    void bb_beginprepareClick();
    void btnEditClick();
    void btnSelectCustomerClick();
    void N_deleteClick();
    void N_refreshClick();
    void CB_BillListCloseUp();
    // Fills the template list from the folder and selects the one chosen last.
    void listTemplates();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* edit(int field) const { return m_edits[field]; }
    void senderEdited();
    void openFailed(const QString& path);

    WaybillTemplates m_templates;
    QLineEdit* cxTE_fjrxm;
    QLineEdit* cxTE_sfd;
    QLineEdit* cxTE_fjsf;
    QLineEdit* cxTE_fjcs;
    QLineEdit* cxTE_fjrdz;
    QLineEdit* cxTE_fjrdwmc;
    QLineEdit* cxTE_fjrdh;
    QLineEdit* cxTE_fjrsj;
    QLineEdit* cxTE_sjr;
    QLineEdit* cxTE_mdd;
    QLineEdit* cxTE_sjsf;
    QLineEdit* cxTE_sjcs;
    QLineEdit* cxTE_sjdz;
    QLineEdit* cxTE_sjdwmc;
    QLineEdit* cxTE_sjrdh;
    QLineEdit* cxTE_sjrsj;
    QVector<QLineEdit*> m_edits;   // the sixteen above, in the order of WaybillTemplates::fields()
    QComboBox* CB_BillList;
    QMenu* pmBillList;
    QPushButton* btnSelectCustomer;
    QPushButton* bb_beginprepare;
    QPushButton* btnEdit;
    QPushButton* bb_exit;
    bool m_senderChanged = false;
    QString m_shipperProblem;
    QString m_lastWaybill;
};
