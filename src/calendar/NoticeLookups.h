#pragma once
// The reminder pop-up's own SQL: the customer behind a contact record or special reminder, and
// the recipients it stages for a group SMS to the customers of birthday reminders.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class NoticeLookups {
public:
    explicit NoticeLookups(QSqlDatabase db) : m_db(std::move(db)) {}

    struct Customer {
        int customId = 0;
        QString customName;
    };
    // The customer of the S_CustomHistory row with that CHistoryID, empty when the row or its
    // customer is gone. False, with lastError(), when the query failed.
    bool customerOfHistory(const QString& cHistoryId, std::optional<Customer>& customer);

    // Empties Temp_Ready_sms and stages these customers, each with the name of its directory
    // (a customer filed in no existing directory is left out), in one transaction. The number
    // staged, or -1 with lastError() when it failed and nothing changed.
    int stageSmsRecipients(const QStringList& customIds);

    QString lastError() const { return m_lastError; }

private:
    QSqlDatabase m_db;
    QString m_lastError;
};
