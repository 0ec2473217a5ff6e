#pragma once
// The numbers the one-customer dial window lists for a customer: every run of digits of the
// mobile field and then of the contact telephone field, in order. A run equal to the customer's
// area code is no number; a number stored with the area code in front loses it; and a customer
// stored without an area code gets one from a short run that starts with 0.
#include <QString>
#include <QStringList>

struct CustomerNumbers {
    QStringList entries;   // for lstTel
    QString areaCode;      // the customer's: the one given, else the one found among the runs
    int selected = -1;     // the entry to select first; -1 when there is none
};

class DialNumberList {
public:
    static CustomerNumbers fromCustomer(const QString& mobileNo, const QString& telNo, const QString& areaCode);
};
