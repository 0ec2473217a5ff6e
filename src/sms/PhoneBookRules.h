#pragma once
// The rules of the phone-book upload without a window: which customers of the list the phone
// holds already, and the line each remaining customer goes to the phone as.
#include "sms/PhoneContact.h"

#include <QString>
#include <QVector>

class PhoneBookRules {
public:
    // Removes from the list every customer the phone holds: one whose mobile number a phone
    // contact has, or, for a phone contact without a mobile, one with that contact's name and
    // work telephone (all non-empty). Answers how many were removed.
    static int removeExisting(QVector<PhoneContact>* list, const QVector<PhoneContact>& onPhone);

    // The contact as the upload sends it: the elements companyname, position, nickname,
    // firstname, lastname, nomaltel, hometel, worktel, mobileno, customfax, street, city, state,
    // email, note, web in this order, each only when it has a value, values XML-escaped. The
    // family name is the first character of the name, the given name the rest.
    static QString contactLine(const PhoneContact& contact);
};
