#pragma once
// The customer form's own dial through a phone linked over Wi-Fi: which number of a landline text
// is dialled, the dial string with the mobile long-distance prefix, which of the phones online
// dials, and what the toast says. No widgets, no database.
#include "telephony/DialSettings.h"

#include <QString>
#include <QStringList>

class DirectDialRules {
public:
    // The number a landline text dials: its runs of digits in order, a run equal to the area
    // code skipped; without area code the first run of more than 4 digits, with one the first
    // run longer than the code, less the code when it starts with it. Empty when none qualifies.
    static QString landlineNumber(const QString& landlineText, const QString& areaCode);
    // The customer's area code empty or the local one: the number as it is. Otherwise a mobile
    // number with the prefix for long-distance calls from the phone, "0" and the number (the
    // number alone without prefix); any other number with the prefix and the area code.
    static QString dialString(const QString& number, const QString& areaCode, const DialSettings& settings);
    // The phone that dials: the only one online; of several the default phone when it is online,
    // else the first; empty when none is online.
    static QString choosePhone(const QStringList& online, const QString& defaultPhone);
    // "正在通过手机<phone>拨打电话:<dial string>", the digits hidden from a user who may not see
    // numbers.
    static QString toastText(const QString& phone, const QString& dialString, bool hideNumbers);
    // The digits of a number replaced, for a user who may not see numbers.
    static QString masked(const QString& number);
};
