#pragma once
// "upnookpbxml.xml": the customers handed to the phone-book upload, in the data-packet form the
// phone app reads (sixteen string fields per contact). Written in GB2312 bytes and declared so,
// with any character GB2312 lacks as a character reference, so that every XML reader gets the
// names as they were typed.
#include <QString>
#include <QVector>

struct PhoneBookEntry {
    QString birthday;     // as the list shows it
    QString company;
    QString position;
    QString nickname;     // MyField10
    QString name;
    QString contactTel;   // the telephone field, several numbers possible
    QString areaCode;     // userDefField3
    QString mobile;
    QString fax;
    QString street;       // CompanyAddress
    QString city;
    QString state;        // the province
    QString email;
    QString web;
    QString notes;        // MyField11
    QString registered;   // curDate as the list shows it; empty when not set
};

class PhoneBookFile {
public:
    static QString fileName() { return QStringLiteral("upnookpbxml.xml"); }

    // The document for the entries. An entry without a name, or with neither telephone nor
    // mobile, is left out and counted in skipped. Without numbers (a user who may not see
    // them), the telephones and the mobile stay empty.
    static QString document(const QVector<PhoneBookEntry>& entries, bool withNumbers, int* skipped = nullptr);
    // Writes the document as a whole; false with the reason when it could not be written.
    static bool save(const QString& path, const QString& document, QString* error = nullptr);
};
