#pragma once
// How the screen-pick dial finds phone numbers in a text the user selected anywhere (a web page,
// a chat, a document). Messenger accounts ("QQ" and up to three other characters before the
// digits) are no numbers. Every other run of digits is read in order: a short run that is an area
// code is kept for the landline numbers that follow; 7 or 8 digits are a landline, 11 digits a
// mobile or an area code with its number, 12 digits a four-digit area code with eight. No
// widgets, no database: whether a code is an area code comes from the caller (city.xml).
#include <QString>
#include <QVector>
#include <functional>

class CityTable;

// One row of a number list (kbm_numlist).
struct PickedNumber {
    QString province;   // PROVINCE
    QString city;       // CITY
    QString telCode;    // TELCODE: the area code of a landline, when known
    QString telNum;     // TELNUM: the number without its area code
    QString telType;    // TELTYPE: "手机" or "座机"; empty for a number dialled as typed
    bool operator==(const PickedNumber&) const = default;
};

class ScreenPickRules {
public:
    using AreaCodeTest = std::function<bool(const QString& code)>;

    static QString mobileType() { return QStringLiteral("手机"); }
    static QString landlineType() { return QStringLiteral("座机"); }

    // The area codes of city.xml, each code looked up once: a text asks about the same few
    // codes again and again, and the table reads its file at every look-up.
    static AreaCodeTest areaCodesOf(const CityTable& cities);

    // The numbers of the text, in the order they stand.
    static QVector<PickedNumber> pick(const QString& text, const AreaCodeTest& isAreaCode);
    // The first of each number (TELNUM), in order: what the choice window offers.
    static QVector<PickedNumber> withoutRepeats(const QVector<PickedNumber>& numbers);
};
