#pragma once
// "备忘记事查询": the memos of all customers, filtered by the customer's and the memo's texts and
// by the memo's date, newest first; a double click edits a memo, "导出(&E)" writes the list to a
// file. The grid's layout is kept in GLREMARK.ini.
#include "calendar/DatePeriod.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RemarkListModel;

class TFSearchRemark : public QDialog {
    Q_OBJECT
public:
    explicit TFSearchRemark(QWidget* parent = nullptr);

    void BB_findClick();
    void done(int result) override;

    static QString layoutFile() { return QStringLiteral("GLREMARK.ini"); }
    static QString layoutSection() { return QStringLiteral("SEC_REMARK"); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void periodClick(DatePeriod::Span span);
    void BB_clearQueryClick();
    void DBGEh_hisDblClick();
    void BB_reportClick();
    void markLayoutChanged();
    QString programFolder() const;

    RemarkListModel* m_list;
    bool m_loading = false;
    bool m_layoutChanged = false;

    QLineEdit* edtNotice;
    QLineEdit* E_CustomCompany;
    QLineEdit* E_customName;
    QLineEdit* E_subject;
    QLineEdit* E_customProvince;
    QLineEdit* E_companyAddress;
    QLineEdit* E_customCity;
    QLineEdit* E_mobileNo;
    QCheckBox* chkBegin;
    QDateEdit* DTPicker_Begin;
    QCheckBox* chkEnd;
    QDateEdit* DTPicker_End;
    QPushButton* BB_find;
    QPushButton* BB_clearQuery;
    QTableView* DBGEh_his;
    QLabel* lblRecCount;
    QPushButton* BB_report;
    QPushButton* BB_close;
};
