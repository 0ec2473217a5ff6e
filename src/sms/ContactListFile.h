#pragma once
// The contact-list files of the phone-book transfers: "upnookpbxml.xml" (the customers the query
// window hands to the upload) and "pbclientxml.xml" (the contacts a download brought). Both are
// the data packet the dialer app's tools read: a METADATA block naming the sixteen string fields,
// then one ROW per contact with the values as attributes. Written in GB2312 bytes and declared
// so, with any character GB2312 lacks as a character reference.
#include "sms/PhoneContact.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class ContactListFile {
public:
    static QString uploadFileName() { return QStringLiteral("upnookpbxml.xml"); }
    static QString downloadFileName() { return QStringLiteral("pbclientxml.xml"); }

    static QString document(const QVector<PhoneContact>& contacts);
    // Writes the document as a whole; false with the reason when it could not be written.
    static bool save(const QString& path, const QVector<PhoneContact>& contacts, QString* error = nullptr);

    // The ROWs of a packet, in order; a missing attribute is an empty value. False with the
    // reader's message when the file is no packet.
    static bool parse(const QByteArray& bytes, QVector<PhoneContact>* contacts, QString* error = nullptr);
    static bool load(const QString& path, QVector<PhoneContact>* contacts, QString* error = nullptr);
};
