#pragma once
// "短信群发高级设置": the extra messages of smsadvsetup.ini that a phone-app batch slips in.
#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFSmsSetupAdv : public QDialog {
    Q_OBJECT
public:
    explicit TFSmsSetupAdv(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BB_saveClick();
    void BB_ClearClick();
    QString fileName() const;

    QCheckBox* chkUsed;
    QLineEdit* edtInteval;
    std::array<QLineEdit*, 9> edtNo{};
    std::array<QLineEdit*, 9> edtSms{};
    QPushButton* BB_save;
    QPushButton* BB_Clear;
    QPushButton* bb_exit;
};
