#pragma once
// What a dial window writes on the customer it dialled: the last contact and the alarm date set
// to the moment of the call and the talk seconds of the last call (MyInt2); and the move into
// another directory. Each is one bound statement in its own transaction.
#include <QDateTime>
#include <QString>

class CustomerCallStamp {
public:
    // Empty on success, else the database's text.
    static QString stamp(qint64 customId, qint64 seconds, const QDateTime& at);
    static QString moveToDirectory(qint64 customId, qint64 nodeId);
};
