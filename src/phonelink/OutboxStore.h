#pragma once
// The SQL of the outbox Ready_sms and the sent log S_SmsLog: the grid's rows in the order they
// were queued, with the carrier filter; the duplicate clean-up and the repeated numbers; the
// grid's deletes and the text edit; and the one step of a sender that moves a handled message
// from the outbox to the log and stamps its customer, in one transaction, so that a message is
// either still queued or logged once, whatever happens to the program meanwhile.
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>

struct OutboxRow {
    qint64 readySmsId = 0;
    QString SmsInfo;
    QString MobileNo;
    QString NodeName;
    QString CustomName;
    QString MobileType;
};

// RB_all, RB_lt, RB_yd.
enum class CarrierFilter { All, Unicom, Mobile };

class OutboxStore {
public:
    explicit OutboxStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The grid's columns: readySmsId, NodeName, CustomName, MobileType, MobileNo, SmsInfo,
    // cur_time, whoSend; executed, or inactive with its error.
    QSqlQuery gridQuery(CarrierFilter filter) const;
    // The rows the filter shows; -1 with the error text on failure.
    int count(CarrierFilter filter, QString* error = nullptr) const;
    // The first row the filter shows (the one a sender takes next); none when the outbox shows
    // none. error is set when the database failed.
    std::optional<OutboxRow> first(CarrierFilter filter, QString* error = nullptr) const;

    // Rows whose number and text both occur again in a later row: deleted, the latest kept.
    // The count, or -1 with the error.
    int deleteExactDuplicates(QString* error = nullptr);
    // The rows whose number occurs again in a later row.
    QSet<qint64> repeatedIds(QString* error = nullptr) const;
    // The same rows deleted; the count or -1.
    int deleteRepeats(QString* error = nullptr);
    // The error text, empty on success (one transaction each).
    QString deleteIds(const QList<qint64>& ids);
    QString deleteAll();
    QString updateText(qint64 readySmsId, const QString& text);
    // A message queued; an empty text is refused. whoSend: the sender label.
    QString queue(const OutboxRow& row, const QString& whoSend, const QVariant& priorType = {});
    // Several messages queued as one user action: all of them or, on a failure, none. A null
    // field of a row (NodeName, CustomName, MobileType) stays null in the outbox.
    QString queueAll(const QList<OutboxRow>& rows, const QString& whoSend, const QVariant& priorType = {});

    // The sender's step: the S_SmsLog row ("是" or "否", seconds, the first 200 characters), the
    // outbox row deleted, and for a sent message LastSmsDate and AlarmDate of the customers with
    // exactly this mobile number set to today. All or nothing; the error text, empty on success.
    QString logAndRemove(const OutboxRow& row, bool sent, int seconds, const QString& mobileSend);

    static QString emptyTextRefusal();

private:
    QSqlDatabase m_db;
};
