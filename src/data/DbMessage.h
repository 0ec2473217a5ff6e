#pragma once
// The text a failed statement shows the user. The errors a user can meet in daily work (text too
// long for its column, a full disk, a read-only database, a missing table or column, a database
// another program holds, a damaged file) are said in Chinese first; the database's own message
// follows on the next line (it names the column and its width), or the driver's when the
// database gave none. Never empty, since an empty answer means success to the callers.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

QString dbMessage(const QSqlError& error);

// For a failed begin or commit, whose error the connection keeps.
inline QString dbMessage(const QSqlDatabase& db) { return dbMessage(db.lastError()); }
