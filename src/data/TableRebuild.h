#pragma once
// SQLite has no ALTER COLUMN: a column gets its new definition by rebuilding the table inside the
// caller's transaction. The old table is renamed aside, the table is made again from its own CREATE
// text with the new definitions, the rows are copied (changed columns through CAST), the old table
// is dropped, its indexes and triggers are made again, and the AUTOINCREMENT counter is kept, so
// that no deleted key is handed out twice.
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TableRebuild {
public:
    struct Change {
        QString column;       // as the table names it, compared without case
        QString definition;   // the whole new column definition, name first
        QString castType;     // how the copy converts the values: "INTEGER", "REAL", "TEXT"
    };
    // Throws SqlError with the database's text.
    static void alterColumns(QSqlDatabase db, const QString& table, const QList<Change>& changes);

    // The CREATE TABLE text with the definitions of the named columns replaced; everything else
    // (comments, spacing, other columns, constraints) as it stands. Throws SqlError for a column
    // the text does not declare.
    static QString replaceDefinitions(const QString& createText, const QList<Change>& changes);

    // The suffix of the name the old table is renamed to while it is rebuilt.
    static QString asideSuffix() { return QStringLiteral("__upgrade"); }
};
