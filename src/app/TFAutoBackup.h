#pragma once
// "定时备份设置": the timed backup on or off, the day (every day or one weekday) and the hour,
// kept in Autoback.ini. OK writes them and has the main window read them again.
#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

class TFAutoBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFAutoBackup(QWidget* parent = nullptr);

    void btnOKClick();

private:
    void updateLists();

    QRadioButton* rbNotAuto;
    QRadioButton* rbAutoHD;
    QComboBox* cbbDay;
    QComboBox* cbbTime;
    QPushButton* btnOK;
    QPushButton* btnClose;
};
