#pragma once
// The company dialog "公司名称编辑": the user's own company, whose name is the main window's title.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFEditComapny : public QDialog {
    Q_OBJECT
public:
    explicit TFEditComapny(QWidget* parent = nullptr);

public slots:
    void BB_SaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();

    qint64 m_rowId = -1;
    QLineEdit* CompanyName;
    QLineEdit* CompanyAddress;
    QLineEdit* CompanyTel;
    QLineEdit* CompanyFax;
    QLineEdit* StrDef1;
    QLineEdit* CompanyRemark;
    QPushButton* BB_Save;
    QPushButton* BB_exit;
};
