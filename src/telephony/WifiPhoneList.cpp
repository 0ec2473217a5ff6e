#include "telephony/WifiPhoneList.h"

#include "telephony/PhoneAppDial.h"

#include <QComboBox>
#include <QLabel>

QString WifiPhoneList::fill(QComboBox* list, QLabel* label, const QString& defaultPhone)
{
    QString error;
    const QStringList phones = PhoneAppDial::current().onlinePhones(&error);
    list->clear();
    list->addItems(phones);
    if (phones.size() == 1) {
        list->setCurrentIndex(0);
    } else if (phones.size() > 1) {
        const int at = phones.indexOf(defaultPhone.trimmed());
        list->setCurrentIndex(at >= 0 ? at : 0);
        list->setEnabled(true);
        label->setEnabled(true);
    }
    return error;
}
