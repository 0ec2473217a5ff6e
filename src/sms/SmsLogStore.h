#pragma once
// The SQL of the two message logs: the sent log S_SmsLog and the received messages Receive_sms.
// The filters of the windows become bound conditions ("contains" searches take "%" and "_" as
// themselves); deletes, "清除全部" over the shown result and the move of failed messages back into
// the outbox each run in one transaction.
#include "customers/CustomerCondition.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

struct SentLogFilter {
    enum class Outcome { Sent, Failed, All };   // CB_isOK: 是, 否, 所有
    QString mobileNo;     // 手机号码, equal
    Outcome outcome = Outcome::All;
    QDate from, to;       // 发送日期介于 … 至 (an invalid date: that picker is not ticked)
    QString customName;   // 姓名, contains
    QString nodeName;     // 所属类别, equal
    QString smsInfo;      // 短信内容包含
};

struct ReceivedFilter {
    QDate from, to;        // 短信日期介于 … 至
    QString customName;    // 姓名, contains
    QString nodeName;      // 所属目录, equal
    QString mobileNo;      // 手机号码, equal
    QString company;       // 公司名称, contains
    QString smsContent;    // 短信内容包含
};

class SmsLogStore {
public:
    enum class Log { Sent, Received };
    // The fields of a row, in the order the statements select them.
    enum SentField { L_SmsLogID, L_isOk, L_CustomName, L_nodeName, L_MobileNo, L_CurTime, L_SmsInfo, L_OperateTime,
                     L_MobileSend, L_MobileType };
    enum ReceivedField { R_sms_id, R_nodeName, R_CustomName, R_CustomCompany, R_sms_time, R_MobileNo, R_sms_content,
                         R_MobileType, R_isRead };

    explicit SmsLogStore(QSqlDatabase db) : m_db(std::move(db)) {}

    static CustomerCondition condition(const SentLogFilter& filter);
    static CustomerCondition condition(const ReceivedFilter& filter);
    // The rows under the condition, newest first.
    static QString selectSql(Log log, const CustomerCondition& condition, QVariantList* values);

    QString deleteIds(Log log, const QVector<qint64>& ids);
    // Every row of the result that was shown: the rows under the condition that existed when it
    // was read (key up to lastId). removed: how many went.
    QString clearResult(Log log, const CustomerCondition& condition, qint64 lastId, int* removed);
    // The failed messages among these log rows go back into the outbox and leave the log; sent
    // ones stay. All or nothing; moved: how many went.
    QString resend(const QVector<qint64>& smsLogIds, int* moved);
    QString markRead(qint64 smsId);
    // The customers whose mobile field is exactly the number.
    bool customersOf(const QString& mobileNo, QVector<qint64>* ids, QString* error) const;

private:
    QSqlDatabase m_db;
};
