#pragma once
// "将手机通讯录导入到系统中": the contacts a phone-book download brought, in a grid the user may
// edit, go into a chosen directory as new customers; contacts that are customers already (same
// mobile number, or same name and telephone) stay out.
#include "sms/PhoneContact.h"

#include <QDialog>
#include <optional>

class ContactGrid;
class DirectoryDropDown;
class QLabel;
class QPushButton;

class TFImportNokiaPB : public QDialog {
    Q_OBJECT
public:
    // unrecognized: the phone's records that could not be read, told with the result.
    TFImportNokiaPB(const QVector<PhoneContact>& contacts, int unrecognized, QWidget* parent = nullptr);

    void SetAndroidPB();
    void btnImportClick();
    // The directory the contacts go to (the tree's choice).
    void setDirectory(qint64 classId, const QString& nodeName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    ContactGrid* DBGridEh1;
    QLabel* lblCount;
    QLabel* lblHint;
    DirectoryDropDown* DBLTV_cat;
    QPushButton* btnImport;
    QPushButton* btnClose;
    std::optional<qint64> m_classId;
    int m_unrecognized = 0;
};
