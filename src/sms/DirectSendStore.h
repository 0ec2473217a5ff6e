#pragma once
// The SQL of the two direct-send forms: who a typed number belongs to, and the queueing of one
// text for a list of numbers straight into the outbox Ready_sms, every row of one send in one
// transaction so that a failure queues none of them.
#include "phonelink/OutboxStore.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What the single send shows and stores for one number.
struct NumberOwner {
    QString nodeName = QStringLiteral("未知");
    QString customName = QStringLiteral("未知");
    QString mobileType = QStringLiteral("未知");
};

class DirectSendStore {
public:
    explicit DirectSendStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The first customer whose mobile field is exactly the number, with its directory name and
    // carrier; a number of no customer keeps "未知" but for the carrier its prefix names. The
    // ";" of a stored value is taken out (the form's lists are ";"-separated). False with the
    // database's message when the look-up failed.
    bool dealNum(const QString& number, NumberOwner* owner, QString* error) const;

    // The single send: one row per number with its own look-up, priority 0, under whoSend.
    QString queueForOwners(const QString& text, const QStringList& numbers, const QList<NumberOwner>& owners,
                           const QString& whoSend);
    // The number-list send: the text and the number only.
    QString queueNumbers(const QString& text, const QStringList& numbers);

private:
    QSqlDatabase m_db;
};
