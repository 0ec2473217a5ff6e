#pragma once
// "按企业管理客户": the companies of the customer base, one line per directory and company with
// its number of customers, and beside them the customers of the chosen line, to add, edit and
// delete. The customer list keeps its layout in "GLCustomHis.ini" [Sec_his], the file and
// section the contact-history search uses as well. Modal, freed on close.
#include "customers/CompanyCustomers.h"

#include <QDialog>

class CustomerRowsModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TFCompanyUser : public QDialog {
    Q_OBJECT
public:
    static QString layoutFileName() { return QStringLiteral("GLCustomHis.ini"); }
    static QString layoutSection() { return QStringLiteral("Sec_his"); }

    explicit TFCompanyUser(QWidget* parent = nullptr);

    const QVector<CompanyLine>& lines() const { return m_lines; }
    CustomerRowsModel* customers() const { return m_persons; }
    QTableView* companyGrid() const { return DBGE_company; }
    QTableView* customerGrid() const { return DBGE_list; }
    bool layoutModified() const { return m_layoutModified; }

public slots:
    void btnQueryClick();
    void btnClearClick();
    void B_addClick();
    void BB_editClick();
    void BB_deleteClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool openCompanies();
    void chooseLine(int row);
    void openCustomers(qint64 moveTo = -1);
    int currentLine() const;
    int currentCustomer() const;
    QString folder() const;

    QVector<CompanyLine> m_lines;
    QString m_nodeName;          // the chosen line's directory
    bool m_layoutModified = false;
    bool m_choosing = false;     // while a company line is being chosen

    QLineEdit* E_company;
    QPushButton* btnQuery;
    QPushButton* btnClear;
    QStandardItemModel* m_companies;
    QTableView* DBGE_company;
    QLabel* L_CompanyNum;
    CustomerRowsModel* m_persons;
    QTableView* DBGE_list;
    QPushButton* B_add;
    QPushButton* BB_edit;
    QPushButton* BB_delete;
    QPushButton* BB_close;
};
