#pragma once
// The contacts of a phone book into S_CustomInfo, in one directory, without a window: each
// contact that is not yet a customer becomes one, all of them in one transaction. A contact the
// database refuses (a value longer than its column) is left out alone and counted; a birthday
// that is no date is left empty and counted. Values are always bound.
#include "sms/PhoneContact.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>

class PhoneBookImport {
public:
    explicit PhoneBookImport(QSqlDatabase db) : m_db(std::move(db)) {}

    struct Result {
        int imported = 0;
        int duplicates = 0;
        int badBirthdays = 0;   // imported without their birthday
        int refused = 0;        // left out: the database refused the row
        QString error;          // nothing was imported
    };
    // progress (optional): the 1-based contact before each contact.
    Result run(const QVector<PhoneContact>& contacts, qint64 nodeId,
               const std::function<void(int done, int count)>& progress = {}) const;

    // What the import window says at the end; unrecognized: the records of the phone that were
    // not read at all.
    static QString resultText(const Result& result, int unrecognized);

private:
    QSqlDatabase m_db;
};
