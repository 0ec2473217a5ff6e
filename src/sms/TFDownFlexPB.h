#pragma once
// "下载手机通讯录": the phone book of an Android phone over Wi-Fi into the program. The phone is
// found and asked, its contacts read into zdownpb.xml, listed (and kept in pbclientxml.xml), and
// handed to the import window, which adds the new ones to the customers.
#include "sms/PhoneContact.h"
#include "sms/PhoneDownloadDialog.h"

#include <QVector>

class TFDownFlexPB : public PhoneDownloadDialog {
    Q_OBJECT
public:
    explicit TFDownFlexPB(QWidget* parent = nullptr);

    void btnBeginDownClick() { startClicked(); }

    // buildImportList: the contacts of the downloaded file, their mobile numbers cleaned, also
    // written to pbclientxml.xml; false (said to the user) when the file holds none.
    bool buildImportList(QVector<PhoneContact>* contacts);

protected:
    void download() override;

private:
    QGroupBox* RG_Select;
    QPushButton* btnBeginDown;
    int m_unrecognized = 0;
};
