#pragma once
// One row of the call log S_TelRecord, as every writer of the program makes it: inserted at once
// with its key read back, then changed field by field (summary, recording, duration, start) and
// written when the window says so, the way the forms' queries held their changes in batch mode.
// Each write is one statement in its own transaction; a failure answers the database's text and
// keeps the changes for the next write.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

// The five call kinds of userDefField2; the call log, the dashboard and the statistics select on
// these exact texts.
struct CallKind {
    static QString landlineIncoming() { return QStringLiteral("座机来电"); }
    static QString mobileIncoming() { return QStringLiteral("手机来电"); }
    static QString landlineOutgoing() { return QStringLiteral("座机去电"); }
    static QString mobileOutgoing() { return QStringLiteral("手机去电"); }
    static QString mobileMissed() { return QStringLiteral("未接手机来电"); }
};

class CallRecordRow {
public:
    struct Values {
        qint64 customId = -1;    // CustomId: -1 when the number belongs to no customer
        QString number;          // userDefField1: the number received, or the dial string as sent
        QString kind;            // userDefField2: one of CallKind
        QString areaCode;        // userDefField3
        QString landline;        // userDefField4
        QString mobile;          // userDefField5
        QString summary;         // userDefField6
        QString fromPhoneLog;    // userDefField7: "1" for rows of the phone's call log
        QDateTime start;         // userDefField10: the clock's now when not set
        QString recordTime;      // RecordTime
        QString fileName;        // FileName
    };

    // Inserts the row; empty on success, else the text to show. The key is then id().
    QString append(const Values& values);
    // Inserts all the rows in one transaction: all of them or none. Empty on success.
    static QString appendAll(const QVector<Values>& rows);
    qint64 id() const { return m_id; }
    bool isAppended() const { return m_id > 0; }

    // Changes held until write().
    void setSummary(const QString& summary) { set(QStringLiteral("userDefField6"), summary); }
    void setStart(const QDateTime& start);
    void setRecordTime(const QString& text) { set(QStringLiteral("RecordTime"), text); }
    void setFileName(const QString& path) { set(QStringLiteral("FileName"), path); }
    bool hasChanges() const { return !m_pending.isEmpty(); }
    QVariant pending(const QString& column) const { return m_pending.value(column); }

    // Writes the held changes; empty on success (also when nothing was held or no row exists).
    QString write();

    // The moment a row is written, as userDefField10 holds it.
    static QString startText(const QDateTime& at);

private:
    static QString insertSql();
    static QVariantList insertValues(const Values& values);
    void set(const QString& column, const QVariant& value) { m_pending.insert(column, value); }

    qint64 m_id = 0;
    QMap<QString, QVariant> m_pending;
};
