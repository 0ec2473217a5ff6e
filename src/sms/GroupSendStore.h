#pragma once
// The SQL of group send: the candidates (customers with a mobile number that is neither staged,
// nor queued, nor sent to within the last hours), the staging table Temp_Ready_sms, and the move
// of the staged recipients with their personalised texts into the outbox Ready_sms. Each write is
// one transaction and answers the database's own message when it fails (empty on success).
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>

// RB_all, RB_yd, RB_lt.
enum class SmsCarrier { All, Mobile, Unicom };

struct CandidateQuery {
    QVector<qint64> directories;   // the chosen directory and every one below it; empty: no directory chosen
    SmsCarrier carrier = SmsCarrier::All;
    int hours = 24;                // SE_Hour: numbers logged within this many hours are left out
    QDateTime now;
};

// A recipient as the staging table holds it.
struct StagedRecipient {
    QString mobileNo;
    QString nodeName;
    QString customName;
    QString mobileType;
    QString customPosition;
    QString customSex;
    QString nickname;   // StrDef1
    QString points;     // StrDef2
};

class GroupSendStore {
public:
    // The fields of a candidate row, in the order candidateSql selects them.
    enum CandidateField {
        C_NodeName, C_CustomName, C_CustomSex, C_CustomPosition, C_CustomAge, C_MyField10, C_mobileNo,
        C_curDate, C_CustomCompany, C_MobileType, C_ContactTel, C_customType, C_NowPoint, C_beginDate,
        C_endDate, C_fee, C_CustomId, CandidateFieldCount
    };
    // The fields of a staged row, in the order stagedSql selects them.
    enum StagedField {
        S_TempReadySmsID, S_MobileNo, S_NodeName, S_CustomName, S_CustomSex, S_CustomPosition, S_StrDef1,
        S_StrDef2, S_MobileType, StagedFieldCount
    };

    explicit GroupSendStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // One statement; the directory ids, the carrier, the time and the minute count are bound.
    // A number counts as sent within the hours when the log's minute lies at most hours × 60
    // minute boundaries before now's, as Jet's DateDiff('n', curTime, Now()) counts them.
    static QString candidateSql(const CandidateQuery& query, QVariantList* values);
    static QString stagedSql();

    // Only a field that is one mobile number reaches a modem: a field holding several numbers
    // (or none) would go out as one bogus recipient.
    static bool isOneMobile(const QString& mobileNo);
    // The points as the staging table keeps them: "0.00".
    static QString pointsText(const QString& stored);

    QString stage(const QVector<StagedRecipient>& recipients);
    QString unstage(const QVector<qint64>& ids);
    QString emptyStaging();

    struct Queued {
        int queued = 0;         // rows inserted into Ready_sms
        int blank = 0;          // staged rows without a number
        int notOneMobile = 0;   // staged rows whose field is not one mobile number
        int emptyText = 0;      // rows whose personalised text came out empty
    };
    // Personalises the text for every staged row, drops the rows that cannot be sent, copies the
    // others into the outbox under the sender label and empties the staging table: all in one
    // transaction, so that a failure queues nothing and leaves the staged rows as they were.
    QString queue(const QString& text, int salutation, bool preferNickname, const QString& whoSend, Queued* result);

private:
    QSqlDatabase m_db;
};
