#pragma once
// The customer a picked number belongs to. A landline: a customer whose telephone text holds the
// number; of several, the one filed under the number's area code, else the first. A mobile: a
// customer whose mobile number is the number, or whose telephone text holds it. The search index
// of the incoming-call look-up answers; every value is bound.
#include "telephony/ScreenPickRules.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class NumberOwner {
public:
    struct Found {
        bool ok = true;          // false: the look-up failed, error says why
        qint64 customId = -1;    // -1: nobody has the number
        QString error;
    };
    static Found find(QSqlDatabase db, const PickedNumber& number);
};
