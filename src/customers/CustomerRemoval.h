#pragma once
// Deleting customers and the rows of their history together with the reminders that belong to
// them, so that no reminder fires for something that is gone: a customer's birthday and
// service-end reminders (kinds 2 and 3, key the customer's id) and the follow-up and special
// reminders of its contact rows (kinds 1, 4 and 5, key the row's CHistoryID). Each action is one
// transaction with its reminders; the planner's events go through the reminder engine.
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class ReminderEngine;

class CustomerRemoval {
public:
    // engine: the schedule window's; without one nothing is deleted (the reminders could not go).
    CustomerRemoval(QSqlDatabase db, ReminderEngine* engine);

    // A customer with a sales slip in S_SaleMaster is never deleted.
    std::optional<bool> hasSales(qint64 customId, QString* error = nullptr) const;

    // Deletes the S_CustomInfo rows and their reminders. Empty on success, else the text to show
    // (nothing is then deleted).
    QString removeCustomers(const QVector<qint64>& customIds);
    // The same for the customers without sales: each customer is told to checked, in the order
    // given and before anything is deleted, with whether it has sales (and is kept). deleted
    // receives the ids that went.
    QString removeUnlessSold(const QVector<qint64>& customIds, const std::function<void(qint64, bool sold)>& checked,
                             QVector<qint64>* deleted);
    // The deletes of removeCustomers inside a transaction the caller holds (with a
    // ReminderEngine::Batch around it). touched is set once the planner took part: after a
    // rollback the caller has the engine read its events again.
    QString removeWithin(const QVector<qint64>& customIds, bool* touched);
    // A contact record and its follow-up reminder.
    QString removeContactRecord(qint64 historyId);
    // Several contact records and their follow-up reminders, all or none.
    QString removeContactRecords(const QVector<qint64>& historyIds);
    // A special reminder row and its reminder: kind 4 for "只提醒一次", else 5.
    QString removeNotice(qint64 historyId, const QString& whoDo);
    // A memo row (memos have no reminder).
    QString removeRemark(qint64 historyId);

    // Replaces the reminder of that kind and key by none (DoMyEvent with "清除", not enabled).
    // The reason when the planner refused, else empty.
    static QString clearReminder(ReminderEngine* engine, const QString& kind, const QString& key);

private:
    QString removeHistoryRows(const QVector<qint64>& historyIds, const QStringList& kinds);
    QString finish(bool ok, const QString& error, bool remindersTouched);

    QSqlDatabase m_db;
    ReminderEngine* m_engine;
};
