#pragma once
// "维护客户类型": the list of customer types, with adding and changing through TFEditType and
// deleting the selected rows. Answers OK once a type was added, changed or deleted.
#include "customers/CustomTypeStore.h"

#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTableView;

class TFManType : public QDialog {
    Q_OBJECT
public:
    explicit TFManType(QWidget* parent = nullptr);

    QTableView* grid() const { return DBGE_list; }

public slots:
    void BB_appendClick();
    void BB_editClick();
    void BB_deleteClick();
    void reload();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    qint64 idAt(int row) const;

    CustomTypeStore m_store;
    bool m_changed = false;
    QTableView* DBGE_list;
    QStandardItemModel* m_model;
    QPushButton* BB_append;
    QPushButton* BB_edit;
    QPushButton* BB_delete;
    QPushButton* BB_exit;
};
