#pragma once
// What the customer editor shows of one customer besides the record: the contact records,
// special reminders and memos of S_CustomHistory, the other contacts of the same company, and how
// many messages were sent to and received from the customer's mobile and how many calls it has.
// Values are bound; a failure answers the database's text.
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <optional>

class CustomerPages {
public:
    enum class History { Trace, Notice, Remark };

    explicit CustomerPages(QSqlDatabase db);

    // The customer's rows of that page: contact records (neither 'notice' nor 'remark') and memos
    // newest recTime first, special reminders in the order they were made.
    std::optional<QVector<QVariantMap>> history(History page, qint64 customId, QString* error = nullptr) const;
    // Customers of that company under another name.
    std::optional<QVector<QVariantMap>> sameCompany(const QString& company, const QString& name,
                                                    QString* error = nullptr) const;

    struct Counts {
        int sentSms = 0;       // S_SmsLog rows of the whole mobile text
        int receivedSms = 0;   // Receive_sms rows of it
        int calls = 0;         // S_TelRecord rows of the customer
    };
    std::optional<Counts> counts(qint64 customId, const QString& mobileNo, QString* error = nullptr) const;

private:
    std::optional<QVector<QVariantMap>> rows(const QString& sql, const QVariantList& values, QString* error) const;
    std::optional<int> count(const QString& sql, const QVariant& value, QString* error) const;

    QSqlDatabase m_db;
};
