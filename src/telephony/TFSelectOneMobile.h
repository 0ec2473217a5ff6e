#pragma once
// "请选择手机": picks one of several phones online for a calendar upload. No phone is
// preselected; "确定(&O)" needs a choice, "关闭(&C)" picks none.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TFSelectOneMobile : public QDialog {
    Q_OBJECT
public:
    explicit TFSelectOneMobile(const QStringList& phones, QWidget* parent = nullptr);
    QString chosen() const;

public slots:
    void BB_okClick();

private:
    QListWidget* lstMobile;
    QPushButton* BB_ok;
    QPushButton* BB_close;
};
