#pragma once
// What the batch dial writes when a call is over, as one transaction: the call's row (its
// duration, recording and start held on it) and the customer moved into the target directory and
// stamped with the moment and the talk seconds. Nothing of it stays when a step fails.
#include <QDateTime>
#include <QString>
#include <optional>

class CallRecordRow;

class AutoDialStore {
public:
    // Empty on success (the row's held changes are then cleared), else the database's text.
    // Without a target the customer stays in its directory.
    static QString finishCall(CallRecordRow& row, qint64 customId, std::optional<qint64> nodeId, qint64 seconds,
                              const QDateTime& at);
};
