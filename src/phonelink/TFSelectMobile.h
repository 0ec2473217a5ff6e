#pragma once
// "请选择发送短信的手机": the online phones offered for a Wi-Fi batch (KM_MobileSelectTmp), all
// ticked at first; OK needs one at least.
#include "phonelink/OnlinePhones.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;

class TFSelectMobile : public QDialog {
    Q_OBJECT
public:
    explicit TFSelectMobile(QList<OnlinePhone> phones, QWidget* parent = nullptr);
    // The ticked phones, in table order.
    QList<OnlinePhone> selected() const;

private:
    void btnOKClick();

    QList<OnlinePhone> m_phones;
    QTableWidget* m_grid;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
