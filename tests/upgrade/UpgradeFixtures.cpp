/*
 * Builds SQLite databases from schema scripts, runs statements on them, and reads schema and rows
 * back as plain strings that two databases can be compared by; a separate part writes a Paradox
 * table through pxlib. The SQLite functions open the file for one call and close it on return, so
 * nothing but the file itself carries state from one call to the next. The schema and scalar
 * readers get their results through query(), which turns cells into texts, while rowsOf() steps
 * its own statement because it needs the stored type of a value. The Paradox writer shares nothing
 * with them except the namespace.
 */
#include "UpgradeFixtures.h"

#include "platform/TextCodec.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

// paradox.h declares C functions without saying so.
extern "C" {
#include <paradox.h>
}
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace upgradefixtures {

namespace {
// One connection for the lifetime of the object. A statement still open at sqlite3_close would
// keep the connection alive, so the statements made on it are finalized first.
struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& file) { sqlite3_open(QFile::encodeName(file).constData(), &handle); }
    ~Db() { sqlite3_close(handle); }
};

// SQLite owns the returned bytes and may drop them at the next step or at finalize, so they are
// copied into a QString at once.
QString text(sqlite3_stmt* s, int column)
{
    const auto* t = sqlite3_column_text(s, column);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

// Every row of a query as texts.
QVector<QStringList> query(sqlite3* db, const QString& sql)
{
    QVector<QStringList> rows;
    sqlite3_stmt* s = nullptr;
    // SQL that does not prepare gives no rows, just like a query that finds none. No statement
    // exists then, so there is nothing to finalize.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        QStringList row;
        // NULL becomes the word NULL, which keeps a missing column default apart from an empty
        // one. scalarOn() relies on this word to recognise NULL.
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            row << (sqlite3_column_type(s, c) == SQLITE_NULL ? QStringLiteral("NULL") : text(s, c));
        rows << row;
    }
    sqlite3_finalize(s);
    return rows;
}

// Makes CREATE texts that differ only in line breaks or indentation compare equal.
QString single(const QString& sql) { return sql.simplified(); }

// The column definitions of a CREATE TABLE text, by lower-case column name.
QMap<QString, QString> columnDefinitions(const QString& createText)
{
    QString body;
    {
        // Drop comments first, then take what the outer brackets hold.
        QString t = createText;
        // This has to happen while the line breaks are still there, as they end the comment. A
        // comma or bracket left over from a comment would upset the splitting below.
        t.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
        const qsizetype open = t.indexOf(QChar('('));
        // The last closing bracket, not the first: in "(Name varchar(20), Age int)" the first one
        // belongs to varchar.
        const qsizetype close = t.lastIndexOf(QChar(')'));
        body = t.mid(open + 1, close - open - 1);
    }
    QMap<QString, QString> definitions;
    // Only a comma outside inner brackets separates definitions. In "Price numeric(10,2) default
    // 0, Name varchar(50)" the comma in (10,2) is met at depth 1 and kept; the one after 0 is met
    // at depth 0 and ends the entry "price".
    int depth = 0;
    QString current;
    // The key is the first word without double quotes, in lower case. A table constraint is filed
    // the same way, so PRIMARY KEY (a, b) ends up under "primary", and schemaOf() passes over it
    // unless a column has that name.
    auto flush = [&] {
        const QString d = current.simplified();
        if (!d.isEmpty())
            definitions.insert(d.section(QChar(' '), 0, 0).remove(QChar('"')).toLower(), d);
        current.clear();
    };
    for (const QChar c : body) {
        if (c == QChar('('))
            ++depth;
        else if (c == QChar(')'))
            --depth;
        if (c == QChar(',') && depth == 0)
            flush();
        else
            current += c;
    }
    // No comma follows the last definition, so the loop leaves it in current.
    flush();
    return definitions;
}
} // namespace

// The script runs on whatever the file already holds, since nothing is deleted first. False means
// that the script could not be opened or that a statement failed.
bool writeVersion(const QString& version, const QString& file)
{
    QFile script(QStringLiteral(MOCHEL_TEST_DATA_DIR "/schema-%1.sql").arg(version));
    if (!script.open(QIODevice::ReadOnly))
        return false;
    return execOn(file, QString::fromUtf8(script.readAll()));
}

// sqlite3_exec stops at the first failing statement. Those before it keep their effect unless the
// SQL opened a transaction around them.
bool execOn(const QString& file, const QString& sql)
{
    Db db(file);
    char* error = nullptr;
    if (sqlite3_exec(db.handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        qWarning("%s", error ? error : "sqlite error");
        // The message was allocated by SQLite and has to go back through its own free function.
        sqlite3_free(error);
        return false;
    }
    return true;
}

// The value comes back as a string even for numbers: count(*) over no rows gives "0", which
// toInt() then parses. No row, a NULL and a failed query all give an invalid QVariant.
QVariant scalarOn(const QString& file, const QString& sql)
{
    Db db(file);
    const QVector<QStringList> rows = query(db.handle, sql);
    if (rows.isEmpty() || rows.first().isEmpty() || rows.first().first() == QLatin1String("NULL"))
        return {};
    return rows.first().first();
}

// Views are described too, after the tables. Since cid is part of a column's line, the same
// columns in another order count as a difference.
QStringList schemaOf(const QString& file)
{
    Db db(file);
    QStringList lines;
    // SQLite's own tables are left out because they come and go with use: sqlite_sequence, for
    // one, appears with the first AUTOINCREMENT table.
    const auto tables = query(db.handle, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                                                        "name NOT LIKE 'sqlite_%' ORDER BY lower(name)"));
    for (const QStringList& table : tables) {
        const QString name = table[0];
        lines << QStringLiteral("table %1").arg(name);
        const QMap<QString, QString> definitions = columnDefinitions(table[1]);
        // table_xinfo also lists generated columns, which table_info leaves out. The arg() call
        // with several strings fills all places in one pass, so a default or definition that
        // itself contains %1 stays as it is.
        for (const QStringList& c : query(db.handle, QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk, "
                                                                    "hidden FROM pragma_table_xinfo('%1') ORDER BY cid")
                                                         .arg(name)))
            lines << QStringLiteral("  column %1 %2 | %3 | notnull %4 | default %5 | pk %6 | hidden %7 | %8")
                         .arg(c[0], c[1], c[2], c[3], c[4], c[5], c[6], definitions.value(c[1].toLower()));
        // The LEFT JOIN keeps indexes that have no CREATE text: one made by a UNIQUE constraint
        // has NULL there and is written as NULL.
        for (const QStringList& i : query(db.handle, QStringLiteral("SELECT l.name, l.\"unique\", l.origin, l.partial, "
                                                                    "m.sql FROM pragma_index_list('%1') l LEFT JOIN "
                                                                    "sqlite_master m ON m.name = l.name ORDER BY l.name")
                                                         .arg(name))) {
            QStringList columns;
            // The order of the columns counts, as an index on (a, b) serves other queries than one
            // on (b, a). A column that is an expression has no name and reads NULL here; its text
            // is in the index's SQL.
            for (const QStringList& ic : query(db.handle, QStringLiteral("SELECT seqno, name FROM pragma_index_info('%1') "
                                                                         "ORDER BY seqno")
                                                              .arg(i[0])))
                columns << ic[1];
            lines << QStringLiteral("  index %1 unique %2 origin %3 partial %4 (%5) | %6")
                         .arg(i[0], i[1], i[2], i[3], columns.join(QChar(',')), single(i[4]));
        }
        for (const QStringList& t : query(db.handle, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = "
                                                                    "'trigger' AND tbl_name = '%1' ORDER BY name")
                                                         .arg(name)))
            lines << QStringLiteral("  trigger %1 | %2").arg(t[0], single(t[1]));
    }
    for (const QStringList& v : query(db.handle, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' "
                                                                "ORDER BY name")))
        lines << QStringLiteral("view %1 | %2").arg(v[0], single(v[1]));
    return lines;
}

// Table and column names are put in lower case, so a change of spelling alone makes no difference.
// Columns are looked up by name, so their position does not matter either.
Rows rowsOf(const QString& file)
{
    Db db(file);
    Rows rows;
    for (const QStringList& table : query(db.handle, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                                    "AND name NOT LIKE 'sqlite_%'"))) {
        sqlite3_stmt* s = nullptr;
        // The row id comes first and becomes the key of the row. A table without row ids does not
        // prepare and is left out.
        if (sqlite3_prepare_v2(db.handle, QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(table[0]).toUtf8().constData(),
                               -1, &s, nullptr) != SQLITE_OK)
            continue;
        // Taking the reference here creates the entry even if no row follows, so an empty table
        // still differs from a missing one.
        auto& of = rows[table[0].toLower()];
        while (sqlite3_step(s) == SQLITE_ROW) {
            QMap<QString, QString> values;
            for (int c = 1; c < sqlite3_column_count(s); ++c) {
                // Numbers by value, so that 5 kept in a column that became REAL still reads 5.
                QString value;
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL: value = QStringLiteral("NULL"); break;
                case SQLITE_INTEGER: value = QString::number(sqlite3_column_int64(s, c)); break;
                // Fifteen digits print 5.0 as "5", the same as the integer 5, and hide rounding
                // noise: 0.1 + 0.2 reads 0.3. Whole numbers of up to 15 digits match their integer
                // form.
                case SQLITE_FLOAT: value = QString::number(sqlite3_column_double(s, c), 'g', 15); break;
                default: value = text(s, c);
                }
                values.insert(QString::fromUtf8(sqlite3_column_name(s, c)).toLower(), value);
            }
            of.insert(sqlite3_column_int64(s, 0), values);
        }
        sqlite3_finalize(s);
    }
    return rows;
}

namespace {
double paradoxTimestamp(const QDateTime& at)
{
    // Milliseconds from 1 January of the year 1, which Paradox counts as day 1.
    const qint64 days = at.date().toJulianDay() - 1721425;
    // For 2000-01-01 00:00:01 the Julian day 2451545 gives day 730120, and the result is (730120 *
    // 86400 + 1) * 1000 = 63082368001000. Date and time are taken as they read, without a time
    // zone shift.
    return (double(days) * 86400.0 + at.time().msecsSinceStartOfDay() / 1000.0) * 1000.0;
}

// The cell is allocated through the document, so it has to be released with FREE_PXVAL on the same
// px.
pxval_t* value(pxdoc_t* px, int type)
{
    pxval_t* v = nullptr;
    MAKE_PXVAL(px, v);
    v->type = type;
    return v;
}
} // namespace

// Creates the table, then inserts one record per event. Columns that OldEvent has no member for,
// such as Category or RepeatCode, stay NULL in every record.
bool writeOldEvents(const QString& dbFile, const QVector<OldEvent>& events)
{
    struct Field {
        const char* name;
        char type;
        int length;
    };
    // The planner's columns as its Paradox store declared them.
    static const Field layout[] = {
        {"RecordID", pxfLong, 4},        {"StartTime", pxfTimestamp, 8}, {"EndTime", pxfTimestamp, 8},
        {"ResourceID", pxfLong, 4},      {"Description", pxfAlpha, 255}, {"Notes", pxfMemoBLOb, 11},
        {"Category", pxfLong, 4},        {"AllDayEvent", pxfLogical, 1}, {"DingPath", pxfAlpha, 255},
        {"AlarmSet", pxfLogical, 1},     {"AlarmAdvance", pxfLong, 4},   {"AlarmAdvanceType", pxfLong, 4},
        {"SnoozeTime", pxfTimestamp, 8}, {"RepeatCode", pxfLong, 4},     {"RepeatRangeEnd", pxfTimestamp, 8},
        {"CustomInterval", pxfLong, 4},  {"UserField0", pxfAlpha, 100},  {"UserField1", pxfAlpha, 100},
    };
    constexpr int count = int(sizeof layout / sizeof layout[0]);
    pxdoc_t* px = PX_new();
    // The array and the field names come from the document's own allocator and are handed to
    // PX_create_file; this function does not free them itself.
    auto* fields = static_cast<pxfield_t*>(px->malloc(px, count * sizeof(pxfield_t), "fields"));
    for (int i = 0; i < count; ++i) {
        fields[i].px_fname = PX_strdup(px, layout[i].name);
        fields[i].px_ftype = layout[i].type;
        fields[i].px_flen = layout[i].length;
        fields[i].px_fdc = 0;
    }
    if (PX_create_file(px, fields, count, QFile::encodeName(dbFile).constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(px);
        return false;
    }
    QString mb = dbFile;
    // Only the ending is replaced, in either case, so Events.DB gives Events.mb. The name passed
    // in has to end in .db, or both files would get the same name.
    mb.replace(QRegularExpression(QStringLiteral("\\.db$"), QRegularExpression::CaseInsensitiveOption), QStringLiteral(".mb"));
    PX_set_blob_file(px, QFile::encodeName(mb).constData());
    bool ok = true;
    for (const OldEvent& e : events) {
        QVector<pxval_t*> row(count);
        QList<QByteArray> keep;   // the texts must live until the record is written
        for (int i = 0; i < count; ++i) {
            row[i] = value(px, layout[i].type);
            // A cell starts as NULL and stays so until a setter below fills it. That is how an
            // empty text or an invalid time reaches the file as NULL.
            row[i]->isnull = 1;
        }
        // Also used for the logical columns, which take 0 or 1.
        auto setLong = [&](int i, qint64 v) {
            row[i]->isnull = 0;
            row[i]->value.lval = long(v);
        };
        auto setTime = [&](int i, const QDateTime& at) {
            if (!at.isValid())
                return;
            row[i]->isnull = 0;
            row[i]->value.dval = paradoxTimestamp(at);
        };
        auto setText = [&](int i, const QString& t) {
            if (t.isEmpty())
                return;
            // The cell only points at these bytes. When the list grows it moves the QByteArray
            // objects but not their data, so earlier pointers stay good. The length counts GBK
            // bytes, not characters: two Chinese characters make 4.
            keep << TextCodec::toGbk(t);
            row[i]->isnull = 0;
            row[i]->value.str.val = keep.last().data();
            row[i]->value.str.len = int(keep.last().size());
        };
        // The numbers are positions in layout, so a column added or moved there shifts them.
        setLong(0, e.recordId);
        setTime(1, e.start);
        setTime(2, e.end);
        setLong(3, e.resourceId);
        setText(4, e.description);
        setText(5, e.notes);
        setLong(7, e.allDay ? 1 : 0);
        setLong(9, e.alarmSet ? 1 : 0);
        setLong(10, e.alarmAdvance);
        setText(16, e.userField0);
        setText(17, e.userField1);
        // The insert stands left of the && so that later events are still written after a failure,
        // while one failure is enough to make the result false.
        ok = PX_insert_record(px, row.data()) >= 0 && ok;
        for (pxval_t* v : row)
            FREE_PXVAL(px, v);
    }
    PX_close(px);
    PX_delete(px);
    return ok;
}

} // namespace upgradefixtures
