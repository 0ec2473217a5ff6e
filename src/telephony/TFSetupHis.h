#pragma once
// "跟踪提醒设置": the warnings of the contact-record editor (hissetup.ini). Saving says
// "设置完成！" and closes with OK.
#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

class TFSetupHis : public QDialog {
    Q_OBJECT
public:
    explicit TFSetupHis(QWidget* parent = nullptr);

public slots:
    void BB_saveClick();

private:
    QSpinBox* edt_nextnum;
    QCheckBox* chk_sat;
    QCheckBox* chk_sun;
    QPushButton* BB_save;
    QPushButton* BB_close;
};
