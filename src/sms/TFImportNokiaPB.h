#pragma once
// "将手机通讯录导入到系统中": the contacts a phone-book download brought, in a grid the user may
// edit, go into a chosen directory as new customers; contacts that are customers already (same
// mobile number, or same name and telephone) stay out.
#include "sms/ContactListDialog.h"
#include "sms/PhoneContact.h"

#include <QVector>
#include <optional>

class DirectoryDropDown;

class TFImportNokiaPB : public ContactListDialog {
    Q_OBJECT
public:
    // unrecognized: the phone's records that could not be read, told with the result.
    TFImportNokiaPB(const QVector<PhoneContact>& contacts, int unrecognized, QWidget* parent = nullptr);

    void SetAndroidPB();
    void btnImportClick();
    // The directory the contacts go to (the tree's choice).
    void setDirectory(qint64 classId, const QString& nodeName);

private:
    ContactGrid* DBGridEh1;
    QLabel* lblCount;
    QPushButton* btnImport;
    DirectoryDropDown* DBLTV_cat;
    std::optional<qint64> m_classId;
    int m_unrecognized = 0;
};
