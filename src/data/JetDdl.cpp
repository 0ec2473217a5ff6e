/*
 * Translates Jet column declarations into SQLite ones and builds CREATE TABLE and ALTER TABLE
 * statements from them. Both statement builders pass each declaration through column, which splits
 * it into name and type and tries the known types in turn. Nothing is run here: the result is SQL
 * text, and an unknown type throws before any statement is returned.
 */
#include "data/JetDdl.h"

#include "data/SqlError.h"

#include <QRegularExpression>

QString JetDdl::column(const QString& jetDeclaration)
{
    // Collapsing runs of blanks lets the first space separate name from type and lets the patterns
    // below expect single spaces.
    const QString simplified = jetDeclaration.simplified();
    const qsizetype space = simplified.indexOf(QChar(' '));
    const QString name = simplified.left(space);
    const QString type = simplified.mid(space + 1).toLower();
    // A seed and step, as in "counter(1, 1) primary key", are accepted but not carried over to the
    // SQLite column.
    static const QRegularExpression counter(QStringLiteral("^counter(\\(\\d+, ?\\d+\\))? primary key$"));
    static const QRegularExpression integer(QStringLiteral("^(integer|smallint|long)( not null)?( primary key)?$"));
    static const QRegularExpression text(QStringLiteral("^varchar\\((\\d+)\\)( not null)?( primary key)?$"));
    QRegularExpressionMatch m;
    if (space <= 0)
        throw SqlError(QStringLiteral("列定义不完整：") + jetDeclaration);
    if (counter.match(type).hasMatch())
        return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    if ((m = integer.match(type)).hasMatch())
        return name + QStringLiteral(" INTEGER") + (m.capturedLength(2) ? QStringLiteral(" NOT NULL") : QString())
               + (m.capturedLength(3) ? QStringLiteral(" PRIMARY KEY") : QString());
    if (type == QLatin1String("real") || type == QLatin1String("float") || type == QLatin1String("currency"))
        return name + QStringLiteral(" REAL");
    if (type == QLatin1String("datetime"))
        return name + QStringLiteral(" TEXT");
    if (type == QLatin1String("yesno"))
        return name + QStringLiteral(" INTEGER NOT NULL DEFAULT 0 CHECK (%1 IN (0,1))").arg(name);
    if (type == QLatin1String("longtext") || type == QLatin1String("memo") || type == QLatin1String("text"))
        return name + QStringLiteral(" TEXT COLLATE NOCASE");
    if ((m = text.match(type)).hasMatch()) {
        // SQLite lets a non-integer key hold NULL; Jet never does.
        const bool key = m.capturedLength(3) > 0;
        // "GoodsNo varchar(40) primary key" gives GoodsNo TEXT COLLATE NOCASE NOT NULL PRIMARY KEY
        // CHECK (length(GoodsNo) <= 40). ColumnWidth::widthsIn and the pattern in DbMessage.cpp
        // both read this length(...) <= N form, so a new spelling has to be changed there too.
        return name + QStringLiteral(" TEXT COLLATE NOCASE")
               + (m.capturedLength(2) || key ? QStringLiteral(" NOT NULL") : QString())
               + (key ? QStringLiteral(" PRIMARY KEY") : QString())
               + QStringLiteral(" CHECK (length(%1) <= %2)").arg(name, m.captured(1));
    }
    throw SqlError(QStringLiteral("未知的列类型：") + jetDeclaration);
}

QString JetDdl::createTable(const QString& table, const QStringList& jetColumns)
{
    QStringList definitions;
    for (const QString& c : jetColumns)
        definitions << QStringLiteral("    ") + column(c);
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(table, definitions.join(QStringLiteral(",\n")));
}

QString JetDdl::addColumn(const QString& table, const QString& jetDeclaration)
{
    // SQLite refuses to add a PRIMARY KEY column, or a NOT NULL one without a default, to an
    // existing table. A yesno column can be added because its translation carries DEFAULT 0.
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, column(jetDeclaration));
}

QStringList JetDdl::numbered(const QString& stem, int first, int last, const QString& jetType)
{
    QStringList columns;
    for (int n = first; n <= last; ++n)
        columns << QStringLiteral("%1%2 %3").arg(stem).arg(n).arg(jetType);
    return columns;
}
