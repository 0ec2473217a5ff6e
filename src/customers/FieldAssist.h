#pragma once
// The rules behind the help the customer editor gives while a record is typed: the carrier of a
// mobile number, the birthday in an identity card number, which names are worth a duplicate
// look-up, whether an e-mail text reads as addresses, and the forms of a customer's landline
// numbers that calls were logged under. No widgets, no database.
#include <QDate>
#include <QString>
#include <QStringList>

class FieldAssist {
public:
    // The carrier of a typed mobile number: the data module's table for its carrier prefix, or
    // "未知" when the table names none. The one answer wherever the editor sets MobileType.
    static QString carrierOf(const QString& mobile);
    // Exactly eleven characters, all of them the digits 0-9.
    static bool isElevenDigits(const QString& text);

    // An identity card number is 15 or 18 characters long.
    static bool idCardLengthOk(const QString& id);
    // The birth date in an identity card number: "19" and characters 7 to 12 of a 15-character
    // number, characters 7 to 14 of an 18-character one, read as year, month and day. Null for
    // any other length and for characters that give no date.
    static QDate birthFromIdCard(const QString& id);

    // Words that make a name too common to look for: a surname followed by one of them.
    static QString titleWords();
    // A name of at least two characters whose part after the first character is no title word.
    static bool nameWorthChecking(const QString& name);

    // One e-mail address, or several separated by semicolons.
    static bool emailLooksValid(const QString& text);

    // The numbers of a landline field (separated by blanks, commas, semicolons or slashes) in
    // every form a call may have been logged under: as written, without dashes, and with and
    // without the customer's area code. Whole numbers only: 10086 is no form of 010-10086123.
    static QStringList landlineForms(const QString& contactTel, const QString& areaCode);
};
