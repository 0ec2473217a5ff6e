#pragma once
// "重复记录列表": every customer that shares its mobile number, its name and telephone, its name,
// its telephone or its e-mail address with another customer, the original records included, so
// that the user can open, delete or move them. Modal; the result is 1 when customers were
// deleted or moved or a customer opened from the list was saved, 2 otherwise.
#include "customers/DuplicateCustomers.h"

#include <QDialog>

class CustomerRowsModel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

class TFViewRepeat : public QDialog {
    Q_OBJECT
public:
    explicit TFViewRepeat(QWidget* parent = nullptr);

    // The directory picker hands over its choice.
    Q_INVOKABLE void setGMoveNodeID(int aNodeId) { m_moveNodeId = aNodeId; }

    DuplicateCustomers::Criterion criterion() const;
    CustomerRowsModel* list() const { return m_list; }
    QTableView* grid() const { return DBGE_list; }
    // What exec() will answer: 1 once customers were deleted, moved or saved, else 2.
    int outcome() const { return m_result; }

public slots:
    // Lists the customers of the chosen criterion again, staying on the customer when it is
    // still listed.
    void reload(qint64 stayOn = -1);
    void DBGE_listDblClick();
    void BB_deleteClick();
    void BB_moveClick();
    void pmListPopup();

protected:
    void done(int result) override;

private:
    QVector<int> selectedRows() const;

    DuplicateCustomers m_store;
    CustomerRowsModel* m_list;
    QRadioButton* rbMobile;
    QRadioButton* rbCustomName;
    QRadioButton* rbOnlyName;
    QRadioButton* rbOnlyTel;
    QRadioButton* rbOnlyEmail;
    QLabel* ST_num;
    QTableView* DBGE_list;
    QLabel* lblNote;
    QMenu* pmList;
    QAction* N_view;
    QAction* N_delete;
    QPushButton* BB_delete;
    QPushButton* BB_move;
    QPushButton* BB_close;
    int m_moveNodeId = -1;
    int m_result = 2;
};
