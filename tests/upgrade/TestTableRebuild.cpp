// A column changed by rebuilding its table: the rest of the table's text, its rows and row ids,
// its indexes and triggers, the views and other tables' triggers that name it, and its
// AUTOINCREMENT counter all stay as they were.
#include "data/SqlError.h"
#include "data/TableRebuild.h"
#include "support/TestRegistry.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Gives an invalid QVariant both for SQL that fails and for a query without rows; otherwise the
// first column of the first row.
QVariant scalar(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// Prints the statement with the database's error, as the bare false in a QVERIFY would not tell
// the reason. The insert that is meant to fail prints its warning as well.
bool exec(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    const bool ok = q.exec(sql);
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return ok;
}

// A database file in its own temporary folder, opened under the fixed connection name "rebuild";
// two of these must therefore not exist at the same time.
struct Database {
    QTemporaryDir dir;
    QSqlDatabase db;
    Database()
    {
        db = QSqlDatabase::addDatabase("QSQLITE", "rebuild");
        db.setDatabaseName(dir.filePath("t.db"));
        db.open();
    }
    ~Database()
    {
        db.close();
        // Qt wants no QSqlDatabase object to refer to a connection when it is removed, so the
        // member is replaced by an empty one first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("rebuild");
    }
};
} // namespace

// In each test the caller opens and ends the transaction around alterColumns, so a rebuild that
// throws can be rolled back as a whole.
class TestTableRebuild : public QObject {
    Q_OBJECT
private slots:
    void keepsEverythingButTheColumn();
    void tableWithoutIntegerKeyKeepsRowIds();
    void unknownColumnChangesNothing();
};

void TestTableRebuild::keepsEverythingButTheColumn()
{
    Database d;
    // Declared after d and so destroyed before it, which releases this second handle before
    // ~Database removes the connection.
    QSqlDatabase db = d.db;
    QVERIFY(exec(db, "CREATE TABLE Sale (\n    -- the key\n    Id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                     "    Amount INTEGER, -- pieces\n    Note TEXT COLLATE NOCASE CHECK (length(Note) <= 5)\n)"));
    QVERIFY(exec(db, "CREATE INDEX idx_Sale_Note ON Sale (Note)"));
    QVERIFY(exec(db, "CREATE TABLE Log (what TEXT)"));
    QVERIFY(exec(db, "CREATE TRIGGER sale_logged AFTER INSERT ON Sale BEGIN INSERT INTO Log VALUES ('sale ' || NEW.Id); END"));
    // WHERE 0 changes no row; the trigger is here because it belongs to another table and names
    // Sale in its text, which a rename of Sale could rewrite.
    QVERIFY(exec(db, "CREATE TRIGGER log_counts AFTER INSERT ON Log BEGIN UPDATE Sale SET Amount = Amount WHERE 0; END"));
    QVERIFY(exec(db, "CREATE VIEW BigSales AS SELECT Id, Amount FROM Sale WHERE Amount > 2"));
    QVERIFY(exec(db, "INSERT INTO Sale (Amount, Note) VALUES (1, 'a'), (3, 'b'), (4, NULL), (9, 'gone')"));
    // Now the highest key is 3 while the AUTOINCREMENT counter stands at 4, so a counter rebuilt
    // from the rows would show.
    QVERIFY(exec(db, "DELETE FROM Sale WHERE Id = 4"));
    // The four inserts were logged. With the log empty, an entry written while the rebuild copies
    // rows would come before 'sale 5' below.
    QVERIFY(exec(db, "DELETE FROM Log"));
    const QString otherObjects = "SELECT group_concat(name || ':' || sql, '|') FROM (SELECT name, sql FROM sqlite_master "
                                 "WHERE type IN ('index', 'trigger', 'view') ORDER BY name)";
    const QVariant before = scalar(db, otherObjects);

    QVERIFY(db.transaction());
    // Table and column are given in another case than declared. The second text replaces the
    // column's definition, the third is the type its values are converted to.
    TableRebuild::alterColumns(db, "sale", {{"amount", "Amount REAL", "REAL"}});
    QVERIFY(db.commit());

    QCOMPARE(scalar(db, "SELECT sql FROM sqlite_master WHERE name = 'Sale'").toString(),
             QString("CREATE TABLE Sale (\n    -- the key\n    Id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                     "    Amount REAL, -- pieces\n    Note TEXT COLLATE NOCASE CHECK (length(Note) <= 5)\n)"));
    // Names and full texts of the index, both triggers and the view, compared as one string.
    QCOMPARE(scalar(db, otherObjects), before);
    QCOMPARE(scalar(db, "SELECT group_concat(Id || '=' || Amount || '/' || coalesce(Note, '-'), ' ') FROM Sale").toString(),
             QString("1=1.0/a 2=3.0/b 3=4.0/-"));
    QCOMPARE(scalar(db, "SELECT count(*) FROM sqlite_master WHERE name LIKE '%upgrade%'").toInt(), 0);
    // The deleted fourth key is not handed out again; the trigger, the index and the CHECK work.
    QVERIFY(exec(db, "INSERT INTO Sale (Amount, Note) VALUES (2.5, 'c')"));
    QCOMPARE(scalar(db, "SELECT max(Id) FROM Sale").toInt(), 5);
    QCOMPARE(scalar(db, "SELECT what FROM Log").toString(), QString("sale 5"));
    // Amounts 3.0, 4.0 and the new 2.5 are above 2, so the view reads the rebuilt table.
    QCOMPARE(scalar(db, "SELECT count(*) FROM BigSales").toInt(), 3);
    // Seven characters against a limit of five.
    QVERIFY(!exec(db, "INSERT INTO Sale (Note) VALUES ('toolong')"));
    QCOMPARE(scalar(db, "SELECT group_concat(name) FROM pragma_index_list('Sale')").toString(), QString("idx_Sale_Note"));
}

void TestTableRebuild::tableWithoutIntegerKeyKeepsRowIds()
{
    Database d;
    QSqlDatabase db = d.db;
    QVERIFY(exec(db, "CREATE TABLE Info (Version TEXT, Flag INTEGER)"));
    // Row ids with gaps: a copy that did not carry them over would number the rows 1 and 2.
    QVERIFY(exec(db, "INSERT INTO Info (rowid, Version, Flag) VALUES (3, '3.0', 1), (10, '3.1', 0)"));
    QVERIFY(db.transaction());
    TableRebuild::alterColumns(db, "Info", {{"Flag", "Flag TEXT", "TEXT"}});
    QVERIFY(db.commit());
    QCOMPARE(scalar(db, "SELECT group_concat(rowid || ':' || Version || ':' || typeof(Flag), ' ') FROM Info").toString(),
             QString("3:3.0:text 10:3.1:text"));
}

void TestTableRebuild::unknownColumnChangesNothing()
{
    Database d;
    QSqlDatabase db = d.db;
    QVERIFY(exec(db, "CREATE TABLE Info (Version TEXT)"));
    const QVariant before = scalar(db, "SELECT group_concat(sql) FROM sqlite_master");
    QVERIFY(db.transaction());
    // The exception has to be a SqlError; after the rollback the stored table text must be the
    // same as before.
    QVERIFY_THROWS_EXCEPTION(SqlError, TableRebuild::alterColumns(db, "Info", {{"Missing", "Missing REAL", "REAL"}}));
    QVERIFY(db.rollback());
    QCOMPARE(scalar(db, "SELECT group_concat(sql) FROM sqlite_master"), before);
}

MOCHEL_TEST(TestTableRebuild);
#include "TestTableRebuild.moc"
