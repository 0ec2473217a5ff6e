#pragma once
// "批量修改客户资料": many customers in one editable grid, saved together. The customer manager
// hands over the customers (SetAdoSql) and runs it modally; the result is OK after a save.
// Every change and every deleted row is written in one transaction, or none of them.
#include "customers/CustomerCondition.h"

#include <QDialog>

class CustomerEditGrid;
class CustomerEditRows;
class QLabel;
class QPushButton;

class TFBatchEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFBatchEdit(QWidget* parent = nullptr);

    // The customers the condition selects (the wait cursor meanwhile); false, the user told,
    // when they cannot be read.
    bool SetAdoSql(const CustomerCondition& sSqlStr);

    CustomerEditRows* rows() const { return m_rows; }
    CustomerEditGrid* grid() const { return DBGE_list; }

public slots:
    void btnBB_SaveClick();
    // The grid's own delete: after the question the row leaves the list and the customer goes
    // at the save; not a customer with sales, and not for a user who may not delete customers.
    void deleteRow(int row);

private:
    void showCount();

    CustomerEditRows* m_rows;
    CustomerEditGrid* DBGE_list;
    QLabel* lblHint;
    QLabel* lblCount;
    QPushButton* btnBB_Save;
    QPushButton* btnBB_Close;
};
