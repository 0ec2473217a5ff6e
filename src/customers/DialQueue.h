#pragma once
// The queue that the batch-dial window works through (kmt_waitcustom), made from the customers
// the user selected: one row per mobile number, a customer with several numbers giving one row
// for each, and the counts the user is told about before dialling starts.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVector>

struct DialCandidate {
    qint64 customId = -1;
    QString mobileNo;         // the field as stored
    QString customName;
    QString customSex;
    QString customPosition;
    QString customCompany;
    QString companyAddress;
    QDateTime lastTrace;      // LastTraceDate; invalid when not set
};

struct DialQueueRow {
    int theNo = 0;            // THENO, from 1
    QString mobileNo;         // MOBILENO
    QString customName;       // CUSTOMNAME
    QString customSex;        // CUSTOMSEX
    QString customPosition;   // CUSTOMPOSITION
    QString customCompany;    // CustomCompany
    QString dialState;        // DIALSTATE
    qint64 customId = -1;     // CUSTOMID
    QString companyAddress;   // COMPANYADDRESS
    bool operator==(const DialQueueRow&) const = default;
};

class DialQueue {
public:
    static QString notDialled() { return QStringLiteral("未拨打"); }

    static DialQueue make(const QVector<DialCandidate>& selected, const QDate& today);

    QVector<DialQueueRow> rows;
    int skipped = 0;          // no mobile number
    int today = 0;            // traced today
    int yesterday = 0;        // traced yesterday
    int extraRows = 0;        // rows of the second and further numbers

    // The rows as the batch-dial window takes them: one map per row, keyed by the column names.
    QVariantList toVariant() const;
};
