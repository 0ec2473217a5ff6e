#pragma once
// The call log as its windows read and change it: the search over S_TelRecord with each call's
// customer and directory, the totals of a list, deleting calls, a call's summary, and the count
// of outgoing calls per directory. Every value a user typed is a bound parameter; every change is
// one transaction.
#include "customers/CustomerCondition.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

// The search fields of the call-log window; blank fields and invalid dates set no condition.
struct CallLogFilter {
    QDate begin;
    QDate end;
    QString direction;    // a text of the kind ("来电" finds all three incoming kinds); "所有": any
    QString recorded;     // "是": only calls with a recording
    QString number;
    QString customName;
    QString company;
    QString subject;
    QString city;
    QString province;

    CustomerCondition condition() const;
};

// One call of the list, with what the list shows of its customer.
struct CallLogRow {
    qint64 telRecordId = 0;
    qint64 customId = -1;
    QString number;        // userDefField1
    QString kind;          // userDefField2
    QString areaCode;      // userDefField3
    QString landline;      // userDefField4
    QString mobile;        // userDefField5
    QString summary;       // userDefField6
    QString fromPhoneLog;  // userDefField7
    QString start;         // userDefField10 as stored
    QString recordTime;
    QString fileName;
    QString nodeName;
    QString customName;
    QString position;
    QString company;
    QString address;
    QString province;
    QString city;
};

// How many calls a list holds, how many of them were connected and how long they talked. A call
// counts as not connected when its talk time is zero seconds (an empty one too).
struct CallTotals {
    int count = 0;
    int notConnected = 0;
    qint64 seconds = 0;

    int connected() const { return count - notConnected; }
    void add(const QString& recordTime);
    static CallTotals of(const QVector<CallLogRow>& rows);

    QString countText() const;      // "记录数：%d（未接通：%d，已接通：%d）"
    QString keepTimeText() const;   // "通话时长：" and the sum, or "通话时长：0"
    QString connectedText() const;  // "未接通：%d，已接通：%d"
};

// One directory of the outgoing-call statistics.
struct CallStatRow {
    QString nodeName;   // empty: calls without a customer or a directory
    CallTotals totals;  // its count is the number of calls
};

class CallLogStore {
public:
    explicit CallLogStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The calls that meet the filter, newest first. Nothing, with the database's text in error,
    // when the query fails.
    std::optional<QVector<CallLogRow>> search(const CallLogFilter& filter, QString* error) const;
    // Every call of one customer, newest first.
    std::optional<QVector<CallLogRow>> ofCustomer(qint64 customId, QString* error) const;

    // The calls go, all or none; their recording files stay. The error text, or empty.
    QString remove(const QVector<qint64>& telRecordIds) const;
    QString setSummary(qint64 telRecordId, const QString& summary) const;

    // Outgoing calls (every kind ending in "去电") started on the days begin .. end (an invalid
    // date: no bound), counted per directory name in name order.
    std::optional<QVector<CallStatRow>> outgoingByDirectory(const QDate& begin, const QDate& end, QString* error) const;

    // The columns the list reads: the call's own columns by the call table's name, since the
    // customer table has columns of the same names.
    static QString listSql();

private:
    std::optional<QVector<CallLogRow>> load(const CustomerCondition& condition, QString* error) const;

    QSqlDatabase m_db;
};
