/*
 * Declares a dialog that deletes itself on closing; its edits are created in the constructor and
 * read when BB_OKClick() runs.
 */
#pragma once
// The password change "修改密码" of the logged-in user.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFChangePass : public QDialog {
    Q_OBJECT
public:
    explicit TFChangePass(QWidget* parent = nullptr);

public slots:
    void BB_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* E_userName;
    QLineEdit* Epass;
    QLineEdit* EnewPass;
    QLineEdit* ERepass;
    QPushButton* BB_OK;
    QPushButton* BB_exit;
};
