#pragma once
// The contact records of a customer as the full Excel export puts them in front of the memo:
// newest first, each with its time, who, subject, handling, content and next contact, between
// lines of "=". Special reminders and memos are no contact records.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

class ContactRecordMemo {
public:
    explicit ContactRecordMemo(QSqlDatabase db);

    // The text for the customer; empty when it has no contact record (or they cannot be read:
    // error then holds why).
    QString text(qint64 customId, QString* error = nullptr);

private:
    QSqlQuery m_query;
};
