#pragma once
// The column declarations of the upgrade steps, written as the Jet SQL of the Windows versions
// ("GoodsNo varchar(40)", "LogTime datetime"), in the SQLite form that schema.sql declares for the
// same column, so that an upgraded database equals a new one.
#include <QString>
#include <QStringList>

class JetDdl {
public:
    // "GoodsNo varchar(40)" -> "GoodsNo TEXT COLLATE NOCASE CHECK (length(GoodsNo) <= 40)".
    // Throws SqlError for a type it does not know.
    static QString column(const QString& jetDeclaration);
    static QString createTable(const QString& table, const QStringList& jetColumns);
    static QString addColumn(const QString& table, const QString& jetDeclaration);
    // "StrDef1" .. "StrDef4" of one type: numbered("StrDef", 1, 4, "varchar(100)").
    static QStringList numbered(const QString& stem, int first, int last, const QString& jetType);
};
