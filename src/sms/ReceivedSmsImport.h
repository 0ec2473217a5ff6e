#pragma once
// The messages downloaded from the phone into Receive_sms, without a window: each with the
// sender's customer data (carrier, directory, name, company) when the number belongs to a
// customer, else the number's carrier and "未知"; a message already there (same number, same
// time) is counted as a duplicate. All in one transaction; a message the database refuses is
// left out alone and counted. Values are always bound.
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

class ReceivedSmsImport {
public:
    static constexpr int kMaxText = 200;

    struct Message {
        QString number;
        QDateTime time;
        QString text;
    };
    // One record of testdownsms.xml: the number as stored, the time, the decoded text (empty when
    // smsinfo is no Base64). None without a number or a time.
    static std::optional<Message> messageOf(const QHash<QString, QString>& record);

    explicit ReceivedSmsImport(QSqlDatabase db) : m_db(std::move(db)) {}

    struct Result {
        int added = 0;
        int duplicates = 0;
        int refused = 0;   // the database refused the row
        QString error;     // nothing was imported
    };
    Result run(const QVector<Message>& messages) const;

    // "下载完成，新短信：…，重复短信：…", and what could not be read or stored.
    static QString resultText(const Result& result, int unrecognized);

private:
    QSqlDatabase m_db;
};
