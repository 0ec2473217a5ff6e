#pragma once
// What the dialer app sends in the downloads, read one record line at a time: the line is a run
// of XML elements ("<customname>张三</customname><mobileno>…"), parsed alone as it arrives, so
// that a garbled one is skipped and counted while the rest still comes in. No widgets, no
// database.
#include "sms/PhoneContact.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

class QXmlStreamReader;

class PhoneRecords {
public:
    // The longest line the program takes from a phone (bytes before the line feed).
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    // The text of each element of a record line, by name (the first of a name counts); false
    // when the line is not a run of well-formed elements.
    static bool elements(const QString& line, QHash<QString, QString>* values);
    // The same for the children of the element the reader stands on, up to its end.
    static QHash<QString, QString> childTexts(QXmlStreamReader& xml);

    // Contacts: the sixteen fields from the elements of their names, a missing one empty; the
    // mobile number keeps only its digits and "#", "*" and ",".
    static PhoneContact contactOf(const QHash<QString, QString>& values);
    static QString mobileDigits(const QString& text);

    // Messages: a line without "</smsinfo>" is no message.
    static bool isSmsLine(const QString& line);
    // smsinfo is Base64 of the text's UTF-8 bytes; the URL coding of the line made its "+" signs
    // spaces, so they are turned back first. None when it is no Base64.
    static std::optional<QString> smsText(const QString& smsinfo);
    // The sender as stored: "+86" or "86" is dropped before an 11-digit mobile number; any other
    // number stays as it came.
    static QString smsNumber(const QString& mobileno);

    // Dates and times the phone writes in the program's own formats ("2024-5-6 10:15:30").
    static QDateTime programDateTime(const QString& text);
    static QDate programDate(const QString& text);
};
