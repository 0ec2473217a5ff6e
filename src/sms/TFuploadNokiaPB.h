#pragma once
// "将客户资料上传到手机": the customers the query window chose (upnookpbxml.xml) go into the
// phone book of an Android phone over Wi-Fi. The phone's contacts are read first, so that the
// customers it holds already stay out; the user agrees, then the rest are sent one by one.
#include "sms/ContactListDialog.h"

class ContactGrid;
class QLabel;
class QPushButton;

class TFuploadNokiaPB : public ContactListDialog {
    Q_OBJECT
public:
    explicit TFuploadNokiaPB(QWidget* parent = nullptr);

    // 3: an Android phone over Wi-Fi, the only kind that can take the upload.
    void SetWinPB(int mobileType);
    void btnImportClick();

    static QString lastUploadFile() { return QStringLiteral("lastup.ini"); }

private:
    // Drops the customers the phone holds; false when the phone's list could not be read.
    bool checkPhoneDuplicates(int* removed);
    void showLastDay();
    QString programFile(const QString& name) const;

    ContactGrid* DBGridEh1;
    QLabel* lblCount;
    QPushButton* btnImport;
    QLabel* lblLastDay;
};
