#pragma once
// A form that opens a date picker and takes the chosen date back (the customer editor's birth
// date, the special reminder's date).
#include <QDate>

class DateReceiver {
public:
    virtual ~DateReceiver() = default;
    virtual void receiveDate(const QDate& date) = 0;
};
