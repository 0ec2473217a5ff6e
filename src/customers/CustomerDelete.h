#pragma once
// Deleting customers for good, with the reminders that would otherwise fire for them: their
// birthday and service-end reminders (kinds 2 and 3, keyed by the customer's id) and the
// follow-up and special reminders of their history rows (kinds 1, 4 and 5, keyed by the row's
// CHistoryID). The history rows themselves stay, as they always did. A customer with a sales slip
// in S_SaleMaster is never deleted. The customers of one action and their reminders go in one
// transaction; the planner's events go through the reminder engine, so its views stay true.
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

class ReminderEngine;

class CustomerDelete {
public:
    // engine: the schedule window's; without one nothing is deleted, since the reminders could
    // not go with the customers.
    CustomerDelete(QSqlDatabase db, ReminderEngine* engine);

    // Whether S_SaleMaster holds a row of the customer; none, with the text, when the look-up failed.
    std::optional<bool> hasSales(qint64 customId, QString* error = nullptr) const;
    // Deletes the customers and their reminders. Empty on success, else the text to show; nothing
    // is then deleted.
    QString removeCustomers(const QVector<qint64>& customIds);

private:
    QSqlDatabase m_db;
    ReminderEngine* m_engine;
};
