#pragma once
// What an incoming caller number is before anything is shown: the text as the phone reported it
// (digits, or digits in UCS2 hex), whether it may be looked up at all, what kind of number it is,
// the number the customers are searched for, the columns of its call row, and the web search
// for a caller not on file. No windows, no database: the incoming-call handling asks these.
#include <QString>
#include <QUrl>
#include <functional>

struct IncomingClass {
    enum Kind { Mobile, AreaCodedLandline, Other };
    Kind kind = Other;
    QString lookup;     // what the customers' numbers are searched for
    QString areaCode;   // userDefField3 of the call row
    QString landline;   // userDefField4
    QString mobile;     // userDefField5
};

class IncomingCallRules {
public:
    // True when the text is UCS2 hex of a number: a multiple of four hex digits, every group
    // 0030 to 0039 or 002B. Anything else ("0010", the empty text) is a number as received.
    static bool isUcs2Number(const QString& text);
    // The number itself: the decoded text of UCS2 hex, else the text unchanged.
    static QString decoded(const QString& text);
    // A number that may be looked up: the whole text an optional "+" and 3 to 20 digits.
    static bool isLookupNumber(const QString& number);

    // Mobile "^0?1[3-9]\d{9}$" (looked up without its leading 0); landline with area code
    // "^0\d{10,11}$" (its first 3, else 4 characters when they are an area code, and up to 8
    // characters after them; the whole number when neither is); anything else as it stands.
    static IncomingClass classify(const QString& number, const std::function<bool(const QString&)>& isAreaCode);

    // The text searched for on the web: the area code, "-" and the number for an area-coded
    // landline, else the lookup number.
    static QString webSearchText(const IncomingClass& c);
    // The result page of a web search engine for that text, the text URL-encoded into a fixed
    // address: one engine (path "/search", key "q") when googleFlag, another ("/s", keys "wd"
    // and "cl" = "3") otherwise.
    static QUrl webSearchUrl(const QString& text, bool googleFlag);
    static QString googleFlagFile() { return QStringLiteral("GoogleFlag.txt"); }
};
