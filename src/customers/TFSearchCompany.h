#pragma once
// "单位名称查询": the company names customers already have, to pick one for the customer being
// typed. It starts with every name; 查询 lists those containing the typed text. 选中 (or a double
// click, or Enter in the list) hands the name to the customer editor that opened it.
#include "customers/CustomerStore.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TFSearchCompany : public QDialog {
    Q_OBJECT
public:
    explicit TFSearchCompany(QWidget* parent = nullptr);

    // Replaces the list's query and opens it.
    bool ListSameCompany(const CustomerQuery& sqlStr);
    void setSearchText(const QString& text);
    QStringList listed() const;
    QString picked() const { return m_picked; }

public slots:
    void btnQueryClick();
    void btnSelectClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* E_company;
    QPushButton* btnQuery;
    QTableView* DBGE_company;
    QStandardItemModel* m_model;
    QPushButton* btnSelect;
    QPushButton* btnClose;
    QString m_picked;
};
