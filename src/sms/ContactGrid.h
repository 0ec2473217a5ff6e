#pragma once
// The grid of the phone-book windows: one row per contact, the sixteen fields in the order the
// user reads them ("姓名", "职务", "单位名称", "手机号码", …), edited in place; nothing reaches the
// database or a file from here.
#include "sms/PhoneContact.h"

#include <QTableWidget>
#include <QVector>

class ContactGrid : public QTableWidget {
    Q_OBJECT
public:
    // notesCaption: "特别关注与登记日期" (the upload) or "备注" (the import).
    ContactGrid(const QString& notesCaption, QWidget* parent = nullptr);

    void setContacts(const QVector<PhoneContact>& contacts);
    QVector<PhoneContact> contacts() const;
    // An Android phone keeps no birthday and no common telephone: those columns go, and the fax
    // column reads "工作传真".
    void setAndroid();
    // The column of a field.
    static int columnOf(PhoneContact::Field field);
};
