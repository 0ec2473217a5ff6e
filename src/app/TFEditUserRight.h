/*
 * Declares a dialog that adds a user while its record's id is below 0 and edits a stored one after
 * EditState.
 */
#pragma once
// The user editor "编辑登录用户信息": name, password and rights of one log-in user.
#include "app/UserAccounts.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFEditUserRight : public QDialog {
    Q_OBJECT
public:
    explicit TFEditUserRight(QWidget* parent = nullptr);

    void EditState(const QString& userId);
    bool addMode() const { return m_record.id < 0; }
    qint64 userId() const { return m_record.id; }

public slots:
    void BB_appendClick();
    void BB_saveClick();
    void SB_selectAllClick();
    void SB_CancelClick();

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void showRecord();
    void takeChecks();
    void DBEdit1Exit();

    UserAccounts m_users;
    // The working copy; edits reach the database only through BB_saveClick.
    UserRecord m_record;
    // Never reset, so one successful save decides the dialog's result.
    bool m_saved = false;
    QLineEdit* DBEdit1;
    QLineEdit* DBEdit2;
    // Keyed by right number, from 1.
    QHash<int, QCheckBox*> m_checks;
    QPushButton* SB_selectAll;
    QPushButton* SB_Cancel;
    QPushButton* BB_append;
    QPushButton* BB_save;
    QPushButton* bb_exit;
};
