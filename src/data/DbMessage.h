#pragma once
// The text a failed statement shows the user: the database's own message (a CHECK constraint
// names the column and its width), or the driver's when the database gave none. Never empty,
// since an empty answer means success to the callers.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

inline QString dbMessage(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("数据库操作失败。") : text;
}

// For a failed begin or commit, whose error the connection keeps.
inline QString dbMessage(const QSqlDatabase& db) { return dbMessage(db.lastError()); }
