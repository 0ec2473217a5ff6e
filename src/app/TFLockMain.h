#pragma once
// "锁定界面设置": lock the program after some minutes without input, or never; kept in
// AutoLock.ini. OK writes the choice and returns accepted.
#include <QDialog>

class QPushButton;
class QRadioButton;
class QSpinBox;

class TFLockMain : public QDialog {
    Q_OBJECT
public:
    // idleAvailable: the desktop tells how long it has been idle (else nothing locks by itself).
    explicit TFLockMain(bool idleAvailable, QWidget* parent = nullptr);

    void btnOKClick();

private:
    bool m_idleAvailable;
    QRadioButton* rbLock;
    QSpinBox* SE_Lock;
    QRadioButton* rbNotLock;
    QPushButton* btnOK;
    QPushButton* btnClose;
};
