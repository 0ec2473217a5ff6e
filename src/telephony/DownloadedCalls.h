#pragma once
// The calls of one download from the phone's call log, on their way into S_TelRecord: each
// record line is read, skipped when the log already has the call, given its customer, and held;
// at the end all of them are written in one transaction. A call is already there when a stored
// row or one taken earlier in this download has the same number and a start less than 68 seconds
// before or after it (the phone's clock and the PC's differ by that much).
#include "telephony/CallRecordRow.h"
#include "telephony/PhoneCallRecord.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

class DownloadedCalls {
public:
    enum class Outcome { Taken, Duplicate, Bad };

    // areaCodes: the area codes of city.xml.
    DownloadedCalls(QSqlDatabase db, QSet<QString> areaCodes);

    // One record line, URL-decoded. Bad: error says why (it may be empty), and the line is
    // counted among the bad ones.
    Outcome take(const QString& line, QString* error = nullptr);
    // A line the phone sent that could not even be decoded, or one more than it announced.
    void countBad() { ++m_bad; }

    const QVector<CallRecordRow::Values>& rows() const { return m_rows; }
    int badCount() const { return m_bad; }
    int duplicateCount() const { return m_duplicates; }

    // appendDownloadedCall for every call held, in one transaction. Empty on success.
    QString save() const;

    static constexpr int kSameCallSeconds = 68;

private:
    bool alreadyThere(const QString& number, const QDateTime& at, QString* error) const;
    // The customer of the number, or -1.
    qint64 customerOf(const QString& number, const CallNumber& kind, QString* error) const;
    qint64 firstHolding(const QString& number, QString* error) const;

    QSqlDatabase m_db;
    QSet<QString> m_areaCodes;
    QVector<CallRecordRow::Values> m_rows;
    QHash<QString, QVector<QDateTime>> m_taken;   // number -> starts taken in this download
    int m_bad = 0;
    int m_duplicates = 0;
};
