#pragma once
// "导出Excel": the choice between the quick and the slow Excel export, and whether the slow one
// puts the sales details and contact records into the memo (only where the opener enables it).
// What each choice does is the opener's.
#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

class TFExpExcelType : public QDialog {
    Q_OBJECT
public:
    explicit TFExpExcelType(QWidget* parent = nullptr);

    void setMemoEnabled(bool enabled);
    bool quick() const;
    bool memo() const;

private:
    QRadioButton* rbQuick;
    QRadioButton* rbSlow;
    QCheckBox* chkMemo;
    QPushButton* BB_ok;
    QPushButton* BB_cancel;
};
