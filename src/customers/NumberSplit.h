#pragma once
// The numbers inside one phone field: a mobile field that holds several mobile numbers (the
// split of customers and the batch-dial queue) and a telephone field that holds several
// landlines (the phone-book upload). No database, no widgets.
#include <QString>
#include <QStringList>

struct MobileNumbers {
    QString main;          // the number the customer keeps
    QStringList extras;    // the others, in the order of the field
    bool operator==(const MobileNumbers&) const = default;
};

// A field of at most 13 characters is one number: its digits, "#", "*" and "," kept. A longer
// one is split into its runs of more than six digits (dashes and brackets, half and full width,
// removed first): the first run holding a mobile number is the main one, else the first run; the
// other runs are the extras. A long field without such runs stays the main number as it is.
MobileNumbers SplitMobileNumbers(const QString& field);

// The first three runs of 5 to 15 digits standing as words of their own, after "(", ")", "-",
// "_" and "+" are removed; with an area code, a number beginning with 2 to 9 gets it in front.
QStringList SplitTelNumbers(const QString& field, const QString& areaCode);
