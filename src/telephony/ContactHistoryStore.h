#pragma once
// The contact rows of S_CustomHistory as the record editor, the record list and the record search
// read and write them: the next record number, the reminders due on a day, one record, the
// customer it belongs to, and the save with the customer's contact stamp and the follow-up
// reminder in one transaction (the planner's events go through the reminder engine). Records go
// with their reminders through CustomerRemoval.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

class ReminderEngine;

struct ContactRecord {
    qint64 CHistoryID = 0;   // 0: not stored yet
    qint64 customId = -1;
    QString recNo;
    QDateTime recTime;       // invalid: none
    QString recSubject;
    QString recContent;
    QString howDo;
    QString whoDo;
    bool isDone = true;
    QDateTime nextTime;      // invalid: none
    QString NextContent;
    bool operator==(const ContactRecord&) const = default;
};

// What the editor shows of a customer and what the calendar event tells of it.
struct ContactCustomer {
    QString CustomName;
    QString CustomCompany;
    QString nodeName;        // the customer's directory
    QString CustomPosition;
    QString CustomCity;
    QString CompanyAddress;
    QString StrDef1;         // the home address
    QString MyField11;       // special attention
    QString mobileNo;
    QString ContactTel;
};

class ContactHistoryStore {
public:
    explicit ContactHistoryStore(QSqlDatabase db);

    // The number of the next contact record; none, with error, when it cannot be read.
    std::optional<QString> nextRecNo(QString* error = nullptr) const;
    // The rows of every kind whose next time lies on that day.
    std::optional<int> dueOn(const QDate& day, QString* error = nullptr) const;
    std::optional<ContactRecord> load(qint64 historyId, QString* error = nullptr) const;
    // None when the customer is not found (or cannot be read: error says why).
    std::optional<ContactCustomer> customer(qint64 customId, QString* error = nullptr) const;

    struct Save {
        bool appended = false;          // a new record: the customer's contact dates follow it
        bool reminderChanged = false;   // the next time was changed: the follow-up is replaced
    };
    // Stores the record (a new one gets its CHistoryID) with the customer's contact stamp and
    // its follow-up reminder, all or nothing. Empty on success, else the text to show.
    QString save(ContactRecord& record, const Save& what, ReminderEngine* engine);

private:
    QSqlDatabase m_db;
};
