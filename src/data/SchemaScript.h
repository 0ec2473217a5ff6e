#pragma once
// The schema script of a new database (schema.sql, built into the program). An upgraded database
// receives from it what the upgrade steps do not make: the statements written "IF NOT EXISTS"
// (indexes, and any triggers or search tables), so that it ends equal to a new one.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class SchemaScript {
public:
    static QStringList statements();   // every statement of the script, comments kept
    // The IF NOT EXISTS statements whose object the database lacks.
    static QStringList missingObjects(QSqlDatabase db);
    // Runs them inside the caller's transaction; a search table made afresh is filled from its
    // content table. Throws SqlError.
    static void makeMissingObjects(QSqlDatabase db, const QStringList& missing);
};
