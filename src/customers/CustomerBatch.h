#pragma once
// The SQL of the query window's actions on many customers at once: moving them to a directory,
// staging them for a group SMS, filling in missing carriers and splitting customers whose mobile
// field holds several numbers. Each action is one transaction: all of it is written or none.
// Values are always bound. A failure answers the text to show (the database's own message).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// One recipient of a group SMS, as the list shows the customer.
struct StagedRecipient {
    QString mobileNo;    // the field as stored
    QString customName;
    QString mobileType;
    QString position;
    QString sex;
    QString nickname;    // MyField10
    QString nodeName;    // the directory the customer is filed in
};

struct SmsStaging {
    int added = 0;
    int skipped = 0;     // recipients without a mobile number
    QString error;
};

struct CarrierFill {
    int counted = 0;     // rows that were filled in, also those whose prefix no carrier holds
    QString error;
};

struct SplitResult {
    int split = 0;           // customers split
    int added = 0;           // new customers
    QStringList refused;     // customers whose name with "(*)" would be too long for the column
    QString error;           // when set, nothing was written
};

class CustomerBatch {
public:
    // The longest CustomName the table takes.
    static constexpr int nameLimit = 40;
    // A mobile field longer than this holds several numbers, throughout the query window.
    static constexpr int severalNumbers = 17;
    // The columns of a customer that a split copy takes over when they hold something.
    static const QStringList& splitCopyColumns();

    explicit CustomerBatch(QSqlDatabase db);

    // Files the customers in the directory; empty on success.
    QString moveTo(const QVector<qint64>& customIds, qint64 nodeId);
    // Replaces the staging table Temp_Ready_sms by the recipients that have a mobile number.
    SmsStaging stageSms(const QVector<StagedRecipient>& recipients);
    // Every customer with an 11-digit mobile number starting "1" and no carrier gets the carrier
    // of its first three digits.
    CarrierFill fillCarriers();
    // Splits the customers: each keeps its main number and "(*)" after its name, and a copy of it
    // is added for each further number. A customer whose field holds one number or less is left.
    SplitResult splitMobiles(const QVector<qint64>& customIds);

private:
    QSqlDatabase m_db;
};
