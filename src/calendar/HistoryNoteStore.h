#pragma once
// The special reminders and memos of the customers: the rows of S_CustomHistory whose recNo is
// "notice" or "remark". One row is read by its key, and written back as one user action: a memo
// in one statement, a special reminder together with its reminder event in one transaction, so
// a failure leaves the row and its earlier event as they were. Values are bound; a failure
// answers the database's text.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class ReminderEngine;

struct HistoryNote {
    static QString noticeNo() { return QStringLiteral("notice"); }
    static QString remarkNo() { return QStringLiteral("remark"); }

    qint64 id = -1;          // CHistoryID; -1 until the row is written
    qint64 customId = -1;
    QString recNo;
    QDateTime recTime;       // invalid: empty
    QDateTime nextTime;      // the reminder date; invalid: empty
    QString whoDo;           // the reminder type
    QString howDo;           // the days ahead, as digits
    QString recSubject;
    QString recContent;
    QString nextContent;     // a memo's attached file
    bool isDone = true;

    // A new row of the customer, as "新增(&A)" starts it.
    static HistoryNote fresh(qint64 customId, const QString& recNo, const QDate& today);
};

class HistoryNoteStore {
public:
    explicit HistoryNoteStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The row with that key; none with error when it could not be read or is gone.
    std::optional<HistoryNote> load(qint64 id, QString* error) const;
    // The customer's name, empty for a customer that is gone; none with error when the read failed.
    std::optional<QString> customerName(qint64 customId, QString* error) const;

    // Writes the memo (a new one gets its key). The error text, or empty.
    QString saveRemark(HistoryNote& note);
    // Writes the special reminder and replaces its reminder event, both or neither. The event
    // says the customer's name and the summary; today places the yearly ones. The error text,
    // or empty; a new row gets its key only when both were written.
    QString saveNotice(HistoryNote& note, const QString& customerName, ReminderEngine* engine, const QDate& today);

private:
    // Inserts or updates the row inside the caller's transaction: its key, or -1 with error.
    qint64 write(const HistoryNote& note, QString* error);
    // The row and what goes with it (given the row's key: its error text, or empty), in one
    // transaction.
    QString save(HistoryNote& note, const std::function<QString(qint64 id)>& alongside);

    QSqlDatabase m_db;
};
