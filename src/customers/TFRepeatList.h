#pragma once
// "重复客户列表": the customers a typed value may repeat, listed when the customer editor finds
// them. A double click opens one in a customer editor of its own ("查看客户资料"); when that one
// was saved the list reloads and the editor that opened the list counts as saved.
#include "customers/CustomerStore.h"

#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTableView;

class TFRepeatList : public QDialog {
    Q_OBJECT
public:
    explicit TFRepeatList(QWidget* parent = nullptr);

    // Replaces the list's query and opens it; false (with a message) when it fails.
    bool setSql(const CustomerQuery& sSql);
    QTableView* grid() const { return DBGE_list; }
    qint64 customIdAt(int row) const;
    // A customer opened from the list was saved.
    bool customerSaved() const { return m_saved; }

    static QString columnTitle(int column);

public slots:
    void DBGE_listDblClick(const QModelIndex& index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool reload(qint64 select);

    CustomerStore m_store;
    CustomerQuery m_query;
    bool m_saved = false;
    bool m_told = false;
    QTableView* DBGE_list;
    QStandardItemModel* m_model;
    QPushButton* BB_close;
};
