/*
 * Cuts the built-in schema script into single statements, picks those written IF NOT EXISTS whose
 * object the database lacks, and runs that list. Lookup and creation are separate calls, so a
 * caller can skip its transaction when nothing is missing. A failed lookup counts as present, not
 * as missing.
 */
#include "data/SchemaScript.h"

#include "data/SqlRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

// Q_INIT_RESOURCE must be expanded outside any namespace, so this function stands above the
// anonymous one.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace {
QRegularExpression ifNotExists()
{
    // Capture 1 is the object's name: CREATE UNIQUE INDEX IF NOT EXISTS ix_a ON t(a) gives ix_a.
    return QRegularExpression(
        QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?(?:INDEX|TRIGGER|VIEW|TABLE|VIRTUAL\\s+TABLE)\\s+IF\\s+NOT\\s+"
                       "EXISTS\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
}

// Leading comment lines belong to the statement after them; the pattern looks past them.
QString withoutLeadingComments(const QString& statement)
{
    QStringList lines = statement.split(QChar('\n'));
    while (!lines.isEmpty() && (lines.front().trimmed().startsWith(QLatin1String("--")) || lines.front().trimmed().isEmpty()))
        lines.removeFirst();
    return lines.join(QChar('\n'));
}
} // namespace

QStringList SchemaScript::statements()
{
    initSchemaResource();
    QFile file(QStringLiteral(":/data/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList result;
    QByteArray pending;
    for (const QByteArray& line : file.readAll().split('\n')) {
        pending += line + '\n';
        // True only at a semicolon outside strings, comments and trigger bodies, so a trigger with
        // several inner statements stays whole.
        if (sqlite3_complete(pending.constData())) {
            const QString statement = QString::fromUtf8(pending).trimmed();
            if (!statement.isEmpty())
                result << statement;
            pending.clear();
        }
    }
    return result;
}

QStringList SchemaScript::missingObjects(QSqlDatabase db)
{
    const QRegularExpression pattern = ifNotExists();
    QStringList missing;
    for (const QString& statement : statements()) {
        const QRegularExpressionMatch m = pattern.match(withoutLeadingComments(statement));
        if (!m.hasMatch())
            continue;
        QSqlQuery q(db);
        // SQLite names ignore case, so the lookup does too.
        q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
        q.addBindValue(m.captured(1));
        if (q.exec() && q.next() && q.value(0).toInt() == 0)
            missing << statement;
    }
    return missing;
}

void SchemaScript::makeMissingObjects(QSqlDatabase db, const QStringList& missing)
{
    const QRegularExpression pattern = ifNotExists();
    static const QRegularExpression search(QStringLiteral("USING\\s+fts5\\s*\\(.*content\\s*=")
                                           , QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    for (const QString& statement : missing) {
        runOrThrow(db, statement);
        if (search.match(statement).hasMatch()) {
            const QString name = pattern.match(withoutLeadingComments(statement)).captured(1);
            // The name cannot be bound, but the pattern admits only letters, digits and
            // underscores.
            runOrThrow(db, QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(name));
        }
    }
}
