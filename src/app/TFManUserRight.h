#pragma once
// The user list "用户权限设置": adds, edits and deletes log-in users, and keeps at least one user
// and one user who may manage users.
#include "app/UserAccounts.h"

#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTableView;

class TFManUserRight : public QDialog {
    Q_OBJECT
public:
    explicit TFManUserRight(QWidget* parent = nullptr);

    qint64 currentUserId() const;
    void selectUser(qint64 id);

public slots:
    void BB_appendClick();
    void BB_editClick();
    void BB_deleteClick();
    void reload();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool mayClose();

    UserAccounts m_users;
    bool m_changed = false;
    QTableView* DBGE_list;
    QStandardItemModel* m_model;
    QPushButton* BB_append;
    QPushButton* BB_delete;
    QPushButton* BB_edit;
    QPushButton* BB_exit;
};
