#pragma once
// "请选择数据库备份方式": the backup method (to disk) and the default backup folder, kept in
// BackDir.ini. OK hands the method and the folder back to the backup command.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

class TFSelectBack : public QDialog {
    Q_OBJECT
public:
    using BackFlag = std::function<void(int aFlag, const QString& InitDir)>;
    TFSelectBack(QWidget* parent, BackFlag setBackFlag);

    void btnSetupClick();
    void btnOKClick();
    void btnAdvancedClick();

private:
    BackFlag m_setBackFlag;
    QRadioButton* rbDisk;
    QLineEdit* Edit1;
    QPushButton* btnSetup;
    QPushButton* btnOK;
    QPushButton* btnAdvanced;
    QPushButton* btnCLose;
};
