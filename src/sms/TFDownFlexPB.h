#pragma once
// "下载手机通讯录": the phone book of an Android phone over Wi-Fi into the program. The phone is
// found and asked, its contacts read into zdownpb.xml, listed (and kept in pbclientxml.xml), and
// handed to the import window, which adds the new ones to the customers.
#include "sms/PhoneContact.h"

#include <QDialog>
#include <QVector>

class QPushButton;
class QRadioButton;
class QGroupBox;

class TFDownFlexPB : public QDialog {
    Q_OBJECT
public:
    explicit TFDownFlexPB(QWidget* parent = nullptr);

    void btnBeginDownClick();
    // The phone type the download ran with (0, the only one), -1 before.
    int selectedIndex() const { return m_selected; }

    // buildImportList: the contacts of the downloaded file, their mobile numbers cleaned, also
    // written to pbclientxml.xml; false (said to the user) when the file holds none.
    bool buildImportList(QVector<PhoneContact>* contacts);

private:
    QString programFile(const QString& name) const;

    QGroupBox* RG_Select;
    QRadioButton* m_android;
    QPushButton* btnBeginDown;
    QPushButton* btnClose;
    int m_selected = -1;
    int m_unrecognized = 0;
};
