/*
 * Changes column definitions of an SQLite table by building the table anew. replaceDefinitions
 * edits the stored CREATE TABLE text, using tableItems to find where each definition starts and
 * ends. alterColumns first gathers what the old table owns, then renames it aside, runs the new
 * text, copies the rows and drops the old one, and last restores indexes, triggers and the
 * AUTOINCREMENT counter. It neither begins nor commits a transaction, so undoing a half-done
 * rebuild is up to the caller.
 */
#include "data/TableRebuild.h"

#include "data/SqlError.h"
#include "data/SqlRun.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {
QString quoted(const QString& name)
{
    // An inner quote is doubled, as SQL wants it: a"b becomes "a""b".
    return QChar('"') + QString(name).replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"');
}

QString unquoted(const QString& token)
{
    // The size check keeps front() off an empty token and a lone quote from counting as a pair.
    if (token.size() >= 2) {
        const QChar first = token.front(), last = token.back();
        if ((first == QChar('"') && last == QChar('"')) || (first == QChar('`') && last == QChar('`'))
            || (first == QChar('[') && last == QChar(']')))
            return token.mid(1, token.size() - 2);
    }
    return token;
}

// The top-level items between the outer brackets of a CREATE TABLE text: for each, where its
// first token starts and its last token ends, so that comments and spacing around it stay put.
struct Item {
    qsizetype begin = -1;
    qsizetype end = -1;
    QString firstToken;
};

// A small scanner that tracks bracket depth: 0 is the text before the outer bracket, 1 the item
// list, 2 and more the inside of an item. In "t (a TEXT, b DECIMAL(8,2) -- x" only the first
// comma, at depth 1, separates items, and b ends after its closing bracket, before the comment.
QList<Item> tableItems(const QString& text)
{
    QList<Item> items;
    Item current;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto token = [&](qsizetype from, qsizetype to) {
        if (depth < 1)
            return;
        if (current.begin < 0) {
            current.begin = from;
            current.firstToken = text.mid(from, to - from);
        }
        current.end = to;
    };
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QChar('-') && i + 1 < n && text[i + 1] == QChar('-')) {
            while (i < n && text[i] != QChar('\n'))
                ++i;
        } else if (c == QChar('/') && i + 1 < n && text[i + 1] == QChar('*')) {
            const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QChar('\'') || c == QChar('"') || c == QChar('`') || c == QChar('[')) {
            const QChar closing = c == QChar('[') ? QChar(']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == closing) {
                    // A doubled quote is part of the text, so 'it''s' stays one token; square
                    // brackets know no such doubling.
                    if (closing != QChar(']') && j + 1 < n && text[j + 1] == closing) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            token(i, qMin(j + 1, n));
            i = j + 1;
        } else if (c == QChar('(')) {
            if (depth >= 1)
                token(i, i + 1);
            ++depth;
            ++i;
        } else if (c == QChar(')')) {
            --depth;
            // The outer bracket is closed: the last item has no comma after it and is stored here,
            // and table options that follow are not scanned.
            if (depth == 0) {
                if (current.begin >= 0)
                    items << current;
                break;
            }
            token(i, i + 1);
            ++i;
        } else if (c == QChar(',') && depth == 1) {
            items << current;
            current = Item();
            ++i;
        } else {
            qsizetype j = i;
            while (j < n && !text[j].isSpace() && !QStringLiteral("(),'\"`[").contains(text[j])
                   && !(text[j] == QChar('-') && j + 1 < n && text[j + 1] == QChar('-')))
                ++j;
            // A comma inside nested brackets stops the inner loop at once; taking at least one
            // character keeps the scan moving.
            token(i, qMax(j, i + 1));
            i = qMax(j, i + 1);
        }
    }
    return items;
}
} // namespace

QString TableRebuild::replaceDefinitions(const QString& createText, const QList<Change>& changes)
{
    const QList<Item> items = tableItems(createText);
    QString result = createText;
    // From the last item back, so that earlier positions stay valid.
    QList<std::pair<Item, QString>> edits;
    for (const Change& change : changes) {
        bool found = false;
        for (const Item& item : items) {
            // The first match wins: column definitions come before table constraints, so a quoted
            // column named "check" is found ahead of a CHECK clause.
            if (unquoted(item.firstToken).compare(change.column, Qt::CaseInsensitive) == 0) {
                edits.append({item, change.definition});
                found = true;
                break;
            }
        }
        if (!found)
            throw SqlError(QStringLiteral("no such column: ") + change.column);
    }
    // With edits at 10 and 30, the one at 30 goes first; a longer text at 10 would otherwise shift
    // it.
    std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first.begin > b.first.begin; });
    for (const auto& [item, definition] : edits)
        result.replace(item.begin, item.end - item.begin, definition);
    return result;
}

void TableRebuild::alterColumns(QSqlDatabase db, const QString& table, const QList<Change>& changes)
{
    QSqlQuery master = runOrThrow(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                                              "COLLATE NOCASE"),
                           {table});
    if (!master.next())
        throw SqlError(QStringLiteral("no such table: ") + table);
    // The caller's spelling may differ in case; the later lookups by tbl_name compare exactly and
    // need the stored one.
    const QString name = master.value(0).toString();
    const QString createText = master.value(1).toString();
    // An open read on the schema could block the rename and drop below; the inner blocks end their
    // queries for the same reason.
    master.finish();
    const QString newText = replaceDefinitions(createText, changes);
    const QString aside = name + asideSuffix();

    QStringList remade;   // indexes and triggers, as they were written
    {
        // Indexes that SQLite makes for UNIQUE or PRIMARY KEY have no text; the new CREATE TABLE
        // brings them back itself.
        QSqlQuery q = runOrThrow(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                             "AND tbl_name = ? AND sql IS NOT NULL ORDER BY type, rowid"),
                          {name});
        while (q.next())
            remade << q.value(0).toString();
    }
    QVariant sequence;
    {
        QSqlQuery q(db);
        // sqlite_sequence exists only once an AUTOINCREMENT table was created, so a failure here
        // is no error and just leaves sequence null.
        if (q.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = '%1'").arg(QString(name).replace('\'', "''")))
            && q.next())
            sequence = q.value(0);
    }
    QStringList columns, copied;
    bool integerKey = false;
    {
        QSqlQuery q = runOrThrow(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {name});
        int keys = 0;
        while (q.next()) {
            const QString column = q.value(0).toString();
            columns << quoted(column);
            QString expression = quoted(column);
            for (const Change& change : changes)
                if (change.column.compare(column, Qt::CaseInsensitive) == 0)
                    expression = QStringLiteral("CAST(%1 AS %2)").arg(quoted(column), change.castType);
            copied << expression;
            if (q.value(2).toInt() > 0) {
                ++keys;
                integerKey = q.value(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
        // A single INTEGER key is the row id itself and is copied with the columns. With a TEXT
        // key or a key of two columns, rowid has to be listed separately.
        integerKey = integerKey && keys == 1;
    }
    // A table without an INTEGER key keeps its row ids too: later fix-ups find rows by them.
    if (!integerKey) {
        columns.prepend(QStringLiteral("rowid"));
        copied.prepend(QStringLiteral("rowid"));
    }

    // In legacy mode the rename leaves the text of views and of other tables' triggers alone: they
    // name the table, which exists again under that name when the rebuild is done.
    QVariant legacy;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA legacy_alter_table")) && q.next())
            legacy = q.value(0);
    }
    runOrThrow(db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        runOrThrow(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(name), quoted(aside)));
    } catch (...) {
        // The setting belongs to the connection, so it is put back on failure as well.
        runOrThrow(db, QStringLiteral("PRAGMA legacy_alter_table = %1").arg(legacy.toInt()));
        throw;
    }
    runOrThrow(db, QStringLiteral("PRAGMA legacy_alter_table = %1").arg(legacy.toInt()));
    runOrThrow(db, newText);
    runOrThrow(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                .arg(quoted(name), columns.join(QStringLiteral(", ")), copied.join(QStringLiteral(", ")), quoted(aside)));
    runOrThrow(db, QStringLiteral("DROP TABLE %1").arg(quoted(aside)));
    // Index names are free only after the drop, and triggers made after the copy do not fire for
    // the copied rows.
    for (const QString& sql : remade)
        runOrThrow(db, sql);
    // The copy sets the counter to the highest key present. If keys reached 9 but only rows up to
    // 5 remain, it would hand out 6 again; writing back 9 prevents that.
    if (!sequence.isNull()) {
        runOrThrow(db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {name});
        runOrThrow(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {name, sequence});
    }
}
