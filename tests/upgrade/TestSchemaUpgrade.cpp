// The schema upgrade at start-up on real program folders: every older version ends at 4.1 equal
// to a new database with every row kept, failing steps keep their version and finish once the
// obstacle is gone, the fills, the discount column, the old planner file and the safety copy.
#include "UpgradeFixtures.h"

#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using namespace upgradefixtures;

namespace {
// Each entry becomes one row of everyVersionToCurrent, so writeVersion has to be able to build a
// database of it. The current 4.1 is left out because it is where the chain ends.
const QStringList kOlderVersions = {"3.0", "3.1", "3.2", "3.3", "3.4", "3.5", "3.6", "3.7", "3.8", "3.9", "4.0"};

// The yardstick for an upgraded database: the description of the template a new installation
// starts from. The static reads the template once, and the later comparisons in this run share the
// result.
QStringList newDatabaseSchema()
{
    static const QStringList schema = schemaOf(ProgramFolder::templateFile());
    return schema;
}

// A program folder whose database is at the given older version.
struct OldFolder {
    // The order of the members matters: the initializer of mdb asks folder for the path, and the
    // constructor body then writes the database to that path.
    ProgramFolder folder{ProgramFolder::Nowhere};
    QString mdb = folder.file("DezerAVE.mdb");
    explicit OldFolder(const QString& version) { QVERIFY(writeVersion(version, mdb)); }
    // Opening the data module is what runs the upgrade. The tests take the shown messages after
    // start(), then call stop(), and only then read the database file, so they see it closed.
    bool start() { return folder.openDataModule(); }
    void stop() { folder.closeDataModule(); }
    // The version is kept and compared as text, since as a number '4.10' would equal 4.1.
    QString version() const { return scalarOn(mdb, "select DBVersion from s_DBInfo").toString(); }
    QVariant scalar(const QString& sql) const { return scalarOn(mdb, sql); }
};

// A hash over the whole file, not over its rows: it also reveals a write that leaves every row and
// table as it was, because SQLite changes its file header whenever a write is committed.
QByteArray digest(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Lines of the two descriptions that differ, for a readable failure.
QString difference(const QStringList& got, const QStringList& want)
{
    // Only membership is tested, so lists that differ just in order, or in how often a line
    // occurs, give an empty text. COMPARE_SCHEMA reports that case as "order differs".
    QStringList out;
    for (const QString& l : got)
        if (!want.contains(l))
            out << "+ " + l;
    for (const QString& l : want)
        if (!got.contains(l))
            out << "- " + l;
    return out.join('\n');
}

// A macro and not a function, so that the return inside QVERIFY2 leaves the test itself and the
// failure is reported at the line of the caller. Both arguments are stored first and thereby
// evaluated once, which matters because schemaOf opens a database.
#define COMPARE_SCHEMA(got, want)                                                            \
    do {                                                                                     \
        const QStringList g_ = (got), w_ = (want);                                           \
        QVERIFY2(g_ == w_, qPrintable(difference(g_, w_).isEmpty() ? "order differs" : difference(g_, w_))); \
    } while (0)
} // namespace

// Qt Test runs a slot once for each row its _data partner adds, with init() before and cleanup()
// after every row. Each test builds its own program folder and message recorder, so the rows share
// nothing but the cached schema of a new database and can run alone or in another order.
class TestSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    // The name of the safety copy contains the time. With the clock standing at 05:06:07 on 4
    // March 2026, everyVersionToCurrent can expect the exact name ending in 20260304050607.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))); }
    // Runs after a failed test too, so the fixed time does not reach the test classes that follow
    // in the same process.
    void cleanup() { Clock::reset(); }
    void everyVersionToCurrent_data();
    void everyVersionToCurrent();
    void currentDatabaseUntouched();
    void unknownVersion_data();
    void unknownVersion();
    void failingSteps_data();
    void failingSteps();
    void fills();
    void failingFills_data();
    void failingFills();
    void discountColumn_data();
    void discountColumn();
    void safetyCopyRefused();
    void plannerFile_data();
    void plannerFile();
};

// The row carries the version as its name, so a failure report says from which version the chain
// began.
void TestSchemaUpgrade::everyVersionToCurrent_data()
{
    QTest::addColumn<QString>("version");
    for (const QString& v : kOlderVersions)
        QTest::newRow(qPrintable(v)) << v;
}

// The main path: build the old database, note its contents, start, then compare schema, rows,
// counters and the safety copy, and start once more. The notes are taken before start() because
// the upgrade changes the file in place.
void TestSchemaUpgrade::everyVersionToCurrent()
{
    QFETCH(QString, version);
    MessageRecorder messages;
    OldFolder old(version);
    // A second copy of the untouched old database. By the time the safety copy is examined old.mdb
    // is at 4.1 and can no longer show what the old schema looked like.
    QVERIFY(QFile::copy(old.mdb, old.folder.file("fixture.mdb")));
    const Rows before = rowsOf(old.mdb);
    // A saved grid layout for the chain to remove or keep; which of the two is expected depends on
    // the starting version and is checked further down.
    QVERIFY(old.folder.writeFile("GLCustomInfo.ini", "[grid]\n"));

    QVERIFY(old.start());
    // An empty list also tells that no step or fill failed, since a failure is reported in a
    // message while start() still returns true.
    QCOMPARE(messages.texts(), QStringList());
    old.stop();
    QCOMPARE(old.version(), QString("4.1"));
    COMPARE_SCHEMA(schemaOf(old.mdb), newDatabaseSchema());

    // Every row with every value it had; the steps only add columns and rows (and move the version).
    const Rows after = rowsOf(old.mdb);
    // The loops walk the old contents by table, row id and column and look each value up in the
    // new contents. Whatever exists only in the new contents is never visited, so added tables,
    // rows and columns do not count as differences.
    for (auto table = before.begin(); table != before.end(); ++table) {
        // This table holds DBVersion, which has to change, so it cannot be compared value by
        // value; the version and three other fields of it are tested separately.
        if (table.key() == "s_dbinfo")
            continue;
        // A lookup of an unknown key in the const container gives an empty entry. Without the two
        // contains() checks a lost table or row would be reported as a changed value of its first
        // column.
        QVERIFY2(after.contains(table.key()), qPrintable(table.key()));
        for (auto row = table->begin(); row != table->end(); ++row) {
            QVERIFY2(after[table.key()].contains(row.key()), qPrintable(table.key() + " " + QString::number(row.key())));
            for (auto col = row->begin(); col != row->end(); ++col)
                QVERIFY2(after[table.key()][row.key()].value(col.key()) == col.value(),
                         qPrintable(QString("%1.%2 row %3: %4 -> %5").arg(table.key(), col.key()).arg(row.key())
                                        .arg(col.value(), after[table.key()][row.key()].value(col.key()))));
        }
    }
    // A deleted customer's key is not handed out again.
    QCOMPARE(scalarOn(old.mdb, "select seq from sqlite_sequence where name = 'S_CustomInfo'").toInt(), 5);
    // The same nine rows are expected whichever version the chain began at, so a long chain and a
    // short one must end with equal contents here.
    QCOMPARE(scalarOn(old.mdb, "select count(*) from S_MyField").toInt(), 9);
    // The number search index of a new database, filled with the customers the old one had.
    QCOMPARE(scalarOn(old.mdb, "select group_concat(rowid) from S_CustomInfo_Numbers "
                               "where S_CustomInfo_Numbers match '\"87654321\" OR \"0013900\"'").toString(),
             QString("1,2"));
    QCOMPARE(scalarOn(old.mdb, "select Description from Resources where ResourceID = 1").toString(), QString("Admin"));
    // In SQL a NULL in any of the three fields makes the whole concatenation NULL, so this one
    // comparison fails if a single field was left unfilled.
    QCOMPARE(scalarOn(old.mdb, "select UserDefField2 || UserDefField3 || UserDefField5 from s_DBInfo").toString(),
             QString("yesyesyes"));
    // Versions before 3.9 drop the customer grid layout with their new columns.
    QCOMPARE(QFileInfo::exists(old.folder.file("GLCustomInfo.ini")), version == "3.9" || version == "4.0");

    // The safety copy, taken before the first step, opens at the old version and holds the old rows.
    const QString copy = old.folder.file(QString("BackLast/DezerAVE_%1_20260304050607.mdb").arg(version));
    // If the expected name is not there, the failure lists what BackLast does contain, which shows
    // a wrong version or time in the name at once.
    QVERIFY2(QFileInfo::exists(copy), qPrintable(QDir(old.folder.file("BackLast")).entryList().join(',')));
    QCOMPARE(scalarOn(copy, "select DBVersion from s_DBInfo").toString(), version);
    QCOMPARE(schemaOf(copy), schemaOf(old.folder.file("fixture.mdb")));
    QCOMPARE(rowsOf(copy), before);
    // Exactly one file: the copy is taken once for the whole chain and not before every step, so
    // even the run from 3.0 leaves only the 3.0 copy.
    QCOMPARE(QDir(old.folder.file("BackLast")).entryList(QDir::Files), QStringList{QFileInfo(copy).fileName()});

    // The next start finds nothing to do.
    const QByteArray upgraded = digest(old.mdb);
    QVERIFY(old.start());
    QCOMPARE(messages.texts(), QStringList());
    old.stop();
    // Equal bytes mean that the second start committed no write at all. The count after it covers
    // the copy: one taken now would have 4.1 in its name and so show up as a second file, although
    // the clock has not moved.
    QCOMPARE(digest(old.mdb), upgraded);
    QCOMPARE(QDir(old.folder.file("BackLast")).entryList(QDir::Files).size(), 1);
}

// ProgramFolder::Database supplies a database that is already current. Start-up must then show
// nothing and write nothing, and even the BackLast folder must not appear, since it is needed only
// when a step is about to run.
void TestSchemaUpgrade::currentDatabaseUntouched()
{
    MessageRecorder messages;
    ProgramFolder folder(ProgramFolder::Database | ProgramFolder::Nowhere);
    const QByteArray before = digest(folder.file("DezerAVE.mdb"));
    QVERIFY(folder.openDataModule());
    QCOMPARE(messages.texts(), QStringList());
    folder.closeDataModule();
    QCOMPARE(digest(folder.file("DezerAVE.mdb")), before);
    QVERIFY(!QFileInfo::exists(folder.file("BackLast")));
}

// Each row turns a current database into one the upgrade has no step for, by changing nothing but
// DBVersion.
void TestSchemaUpgrade::unknownVersion_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    QTest::newRow("newer") << "update s_DBInfo set DBVersion = '4.2'"
                           << "数据库版本“4.2”不是本程序能升级的版本，数据库没有升级。";
    // Guards the comparison of the version as a whole text: read as a number, or only by its first
    // three characters, '4.10' would pass for the current 4.1 and no message would appear.
    QTest::newRow("whole text") << "update s_DBInfo set DBVersion = '4.10'"
                                << "数据库版本“4.10”不是本程序能升级的版本，数据库没有升级。";
    // An empty version gets a message of its own, because there is no version text to quote in the
    // other one.
    QTest::newRow("empty") << "update s_DBInfo set DBVersion = ''" << "数据库中没有版本记录，数据库没有升级。";
}

void TestSchemaUpgrade::unknownVersion()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    MessageRecorder messages;
    ProgramFolder folder(ProgramFolder::Database | ProgramFolder::Nowhere);
    QVERIFY(execOn(folder.file("DezerAVE.mdb"), statement));
    // Taken after the statement has run, as that statement itself changes the file; from here on
    // only start-up could alter it.
    const QByteArray before = digest(folder.file("DezerAVE.mdb"));
    // An unknown version does not stop the program: the data module opens, one message is shown
    // and the database is left alone, without a copy.
    QVERIFY(folder.openDataModule());
    QCOMPARE(messages.texts(), QStringList{message});
    folder.closeDataModule();
    QCOMPARE(digest(folder.file("DezerAVE.mdb")), before);
    QVERIFY(!QFileInfo::exists(folder.file("BackLast")));
}

// Each obstacle occupies a name that a step wants to create, a table or a column, so SQLite
// refuses the step's statement. The removal has to undo the obstacle completely, because
// failingSteps ends by comparing the schema with a new database.
void TestSchemaUpgrade::failingSteps_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("removal");
    QTest::addColumn<QString>("message");    // the whole text, %1 the database's
    QTest::addColumn<QString>("dbText");     // a part of the database's text
    QTest::addColumn<QString>("kept");       // the version after the failure
    // The pair builds obstacle and removal from the same name. The single column x is enough, as
    // only the name has to collide.
    auto table = [](const char* name) { return QString("CREATE TABLE %1 (x)").arg(name); };
    auto drop = [](const char* name) { return QString("DROP TABLE %1").arg(name); };
    // 3.0 to 3.1 rebuilds S_CustomSale beside a table of the name it moves the old one to.
    QTest::newRow("3.0-3.1") << "3.0" << table("s_CustomSale__upgrade") << drop("s_CustomSale__upgrade")
                             << "客户资料备注字段仍旧为100字节。" << "" << "3.0";
    QTest::newRow("3.1-3.2") << "3.1" << table("S_NotesDes") << drop("S_NotesDes") << "升级数据库出错。\r\n%1"
                             << "S_NotesDes" << "3.1";
    // This row and the next two start at 3.1 but expect 3.2 to be kept: the step to 3.2 commits,
    // and the obstacle is met only after it. The chain must hold on to the steps it has finished.
    QTest::newRow("rights") << "3.1" << "ALTER TABLE S_User ADD COLUMN L30 INTEGER"
                            << "ALTER TABLE S_User DROP COLUMN L30" << "升级数据库出错。\r\n%1" << "L30" << "3.2";
    // A message without %1 is compared as a whole, so dbText stays empty and is not used.
    QTest::newRow("quantity") << "3.1" << table("s_goodsLib__upgrade") << drop("s_goodsLib__upgrade")
                              << "进销存的数量字段仍旧为整型。" << "" << "3.2";
    QTest::newRow("call record") << "3.1" << "ALTER TABLE S_TelRecord ADD COLUMN userDefField10 TEXT"
                                 << "ALTER TABLE S_TelRecord DROP COLUMN userDefField10" << "升级数据库出错。\r\n%1"
                                 << "userDefField10" << "3.2";
    QTest::newRow("3.2-3.3") << "3.2" << table("Events") << drop("Events") << "升级数据库出错33。\r\n%1" << "Events"
                             << "3.2";
    QTest::newRow("3.3-3.4") << "3.3" << "ALTER TABLE S_CustomInfo ADD COLUMN MyInt3 INTEGER"
                             << "ALTER TABLE S_CustomInfo DROP COLUMN MyInt3" << "升级数据库出错3.4。\r\n%1" << "MyInt3"
                             << "3.3";
    QTest::newRow("3.4-3.5") << "3.4" << "ALTER TABLE Temp_Ready_sms ADD COLUMN StrDef2 TEXT"
                             << "ALTER TABLE Temp_Ready_sms DROP COLUMN StrDef2" << "升级数据库出错3.5。\r\n%1"
                             << "StrDef2" << "3.4";
    QTest::newRow("3.5-3.6") << "3.5" << table("S_MoneyLog") << drop("S_MoneyLog") << "升级数据库出错3.6。\r\n%1"
                             << "S_MoneyLog" << "3.5";
    QTest::newRow("3.6-3.7") << "3.6" << "ALTER TABLE S_CustomInfo ADD COLUMN County TEXT"
                             << "ALTER TABLE S_CustomInfo DROP COLUMN County" << "升级数据库出错。\r\n%1" << "County"
                             << "3.6";
    QTest::newRow("3.7-3.8") << "3.7" << "ALTER TABLE S_GoodsLib ADD COLUMN LastSaleDate TEXT"
                             << "ALTER TABLE S_GoodsLib DROP COLUMN LastSaleDate" << "升级数据库出错3.8。\r\n%1"
                             << "LastSaleDate" << "3.7";
    QTest::newRow("3.8-3.9") << "3.8" << table("S_RECIEVELIST") << drop("S_RECIEVELIST") << "升级数据库出错3.9。\r\n%1"
                             << "S_RECIEVELIST" << "3.8";
    QTest::newRow("3.9-4.0") << "3.9" << table("S_BUYPAYLIST") << drop("S_BUYPAYLIST") << "升级数据库出错4.0。\r\n%1"
                             << "S_BUYPAYLIST" << "3.9";
    QTest::newRow("4.0-4.1") << "4.0" << table("S_GOODSSPLITSETUP") << drop("S_GOODSSPLITSETUP")
                             << "升级数据库出错41。\r\n%1" << "S_GOODSSPLITSETUP" << "4.0";
}

// Two starts on one folder: the first meets the obstacle and must report it once and keep the
// version reached, the second, with the obstacle removed, must carry on from that version to 4.1.
void TestSchemaUpgrade::failingSteps()
{
    QFETCH(QString, version);
    QFETCH(QString, obstacle);
    QFETCH(QString, removal);
    QFETCH(QString, message);
    QFETCH(QString, dbText);
    QFETCH(QString, kept);
    MessageRecorder messages;
    OldFolder old(version);
    QVERIFY(execOn(old.mdb, obstacle));
    // Read after the obstacle is in place, so that the obstacle belongs to the expected schema;
    // otherwise the comparison after the failed start would always differ by it.
    const QStringList schemaBefore = schemaOf(old.mdb);

    QVERIFY(old.start());   // start-up goes on
    const QStringList shown = messages.texts();
    old.stop();
    // One message and no more: had the later steps been tried on the half-way database, they would
    // have added messages of their own.
    QCOMPARE(shown.size(), 1);
    // The fixed part before the placeholder: "升级数据库出错。\r\n%1" gives "升级数据库出错。\r\n". A message
    // without %1 is returned whole.
    const QString head = message.section("%1", 0, 0);
    QVERIFY2(shown.first().startsWith(head), qPrintable(shown.first()));
    if (message.contains("%1")) {
        // The wording of the database is left open; something has to follow the head, and it has
        // to name the colliding object. Case is ignored because SQLite names are case-insensitive
        // and a step may spell one differently from the row.
        QVERIFY2(shown.first().size() > head.size() && shown.first().mid(head.size()).contains(dbText, Qt::CaseInsensitive),
                 qPrintable(shown.first()));
    } else {
        QCOMPARE(shown.first(), message);
    }
    // The version it had, and none of the failed step's work; the steps after it waited.
    QCOMPARE(old.version(), kept);
    // The schema can be expected unchanged only if the very first step failed. For the rows from
    // 3.1 to a kept 3.2 a finished step has changed it rightly.
    if (kept == version)
        QCOMPARE(schemaOf(old.mdb), schemaBefore);

    // Without the obstacle the next start finishes the chain.
    QVERIFY(execOn(old.mdb, removal));
    QVERIFY(old.start());
    // The message of the first start was taken by the earlier call of texts(), so this list holds
    // only what the second start showed.
    QCOMPARE(messages.texts(), QStringList());
    old.stop();
    QCOMPARE(old.version(), QString("4.1"));
    COMPARE_SCHEMA(schemaOf(old.mdb), newDatabaseSchema());
}

// Starts at 3.5 with hand-made goods, sales, fees and purchases, small enough to work out each
// filled value by hand. The amounts include exact halves such as 15.125 and 0.125 to pin the
// rounding to two places.
void TestSchemaUpgrade::fills()
{
    MessageRecorder messages;
    OldFolder old("3.5");
    // The fixture's own rows are deleted first, since the queries below join all rows of a table
    // into one text and would otherwise include them.
    QVERIFY(execOn(old.mdb, R"(
        DELETE FROM S_GoodsLib; DELETE FROM S_SaleMaster; DELETE FROM S_SaleSlave; DELETE FROM S_BuyMaster;
        DELETE FROM S_PayoutList;
        -- no cost yet: the last purchase price is taken; a cost of its own stays
        INSERT INTO S_GoodsLib (GoodsLibId, GoodsTypeId, GoodsName, BuyNowPrice, LastPrice) VALUES (1, 1, '张三', NULL, 2.5);
        INSERT INTO S_GoodsLib (GoodsLibId, GoodsTypeId, GoodsName, BuyNowPrice, LastPrice) VALUES (2, 1, '苹果abc', 3, 4);
        INSERT INTO S_GoodsLib (GoodsLibId, GoodsTypeId, GoodsName, BuyNowPrice, LastPrice) VALUES (3, 1, NULL, 0, 0);
        INSERT INTO S_SaleSlave (SaleNo, GoodsLibId, SaleSlaveAmount, SaleSlaveMoney) VALUES ('S1', 1, 2, 10);
        INSERT INTO S_SaleSlave (SaleNo, GoodsLibId, SaleSlaveAmount, SaleSlaveMoney) VALUES ('s1', 2, 1, 5.125);
        INSERT INTO S_SaleSlave (SaleNo, GoodsLibId, SaleSlaveAmount, SaleSlaveMoney) VALUES ('S2', 3, 1, 9);
        INSERT INTO S_SaleMaster (SaleMasterID, SaleNo, SaleMoney, SendDate) VALUES (1, 'S1', 15.125, '2009-03-05 00:00:00');
        INSERT INTO S_SaleMaster (SaleMasterID, SaleNo, SaleMoney, SendDate) VALUES (2, 'S2', 8, NULL);
        INSERT INTO S_SaleMaster (SaleMasterID, SaleNo, SaleMoney, SendDate) VALUES (3, 'S3', 1.005, '');
        INSERT INTO S_PayoutList (PayoutMoney, SaleNo) VALUES (1.2, 'S1');
        INSERT INTO S_PayoutList (PayoutMoney, SaleNo) VALUES (NULL, 'S1');
        INSERT INTO S_PayoutList (PayoutMoney, SaleNo) VALUES (7, '');
        INSERT INTO S_BuyMaster (BuyMasterID, BuyNo, BuyMoney, StrDef2) VALUES (1, 'B1', 99.994, '2009-4-1');
        INSERT INTO S_BuyMaster (BuyMasterID, BuyNo, BuyMoney, StrDef2) VALUES (2, 'B2', 50, NULL);
        INSERT INTO S_BuyMaster (BuyMasterID, BuyNo, BuyMoney, StrDef2) VALUES (3, 'B3', 0.125, '2009-04-02 13:05:09');
        UPDATE S_CustomInfo SET AlarmContent = '销售时手动扣金额和次数(无卡)' WHERE CustomId = 2;
    )"));
    QVERIFY(old.start());
    QCOMPARE(messages.texts(), QStringList());
    old.stop();
    QCOMPARE(old.version(), QString("4.1"));
    // toString() turns NULL into an empty text, so the checks that need to tell the two apart call
    // old.scalar() and isNull() instead.
    auto value = [&](const QString& sql) { return old.scalar(sql).toString(); };
    // Costs: taken from the last price where there was none.
    QCOMPARE(value("select group_concat(BuyNowPrice, '|') from (select BuyNowPrice from S_GoodsLib order by GoodsLibId)"),
             QString("2.5|3.0|0.0"));
    // The cost of each sale line comes from its goods: 2.5 and 3.0, while goods 3 with a cost of 0
    // leaves NULL. group_concat skips NULLs, so coalesce is needed to keep the third place
    // visible.
    QCOMPARE(value("select group_concat(coalesce(srefDef1, 'NULL'), '|') from (select srefDef1 from S_SaleSlave "
                   "order by SaleSlaveID)"),
             QString("2.5|3.0|NULL"));
    // Profit of S1 (sale numbers compare without case): 10 - 2 * 2.5 + 5.125 - 3 = 7.125 -> 7.13.
    QCOMPARE(value("select mrefDef1 || ' ' || mintDef1 from S_SaleMaster where SaleMasterID = 1"), QString("7.13 -1"));
    // The only line of S2 has no cost, so its profit stays unknown instead of being reckoned as
    // the full 9.
    QVERIFY(old.scalar("select mrefDef1 from S_SaleMaster where SaleMasterID = 2").isNull());
    // Fees: 1.2 and nothing.
    QCOMPARE(value("select mrefDef2 from S_SaleMaster where SaleMasterID = 1"), QString("1.2"));
    // S2 has no fee entry and keeps NULL, not 0. The fee of 7 with an empty sale number belongs to
    // none of the sales, and the NULL amount for S1 adds nothing to its 1.2.
    QVERIFY(old.scalar("select mrefDef2 from S_SaleMaster where SaleMasterID = 2").isNull());
    // Receivables: a sent sale is paid on its sending date, the others are owed.
    QCOMPARE(value("select group_concat(RECIEVEMONEY || '/' || NOTRECIEVEMONEY, '|') from (select * from S_SaleMaster "
                   "order by SaleMasterID)"),
             QString("15.13/0.0|0.0/8.0|0.0/1.0"));
    // Only S1 has a sending date, so only S1 gets an entry: 15.125 rounded to 15.13. S2 with NULL
    // and S3 with an empty date are owed and have none. The 1.005 of S3 becomes 1.0 because the
    // nearest double lies just below it.
    QCOMPARE(value("select group_concat(SaleNo || ' ' || RECIEVEMONEY || ' ' || RECIEVEDATE, '|') from S_RECIEVELIST"),
             QString("S1 15.13 2009-03-05 00:00:00"));
    // Payables: the payment date read from its text.
    QCOMPARE(value("select group_concat(PAYMONEY || '/' || NOTPAY, '|') from (select * from S_BuyMaster order by BuyMasterID)"),
             QString("99.99/0.0|0.0/50.0|0.13/0.0"));
    // B1 shows a short date, '2009-4-1', being completed to full form and 99.994 rounding down; B3
    // keeps its time of day, and its half, 0.125, goes up to 0.13. B2 has no date, is owed in full
    // and gets no entry.
    QCOMPARE(value("select group_concat(BUYNO || ' ' || BUYPAYMONEY || ' ' || BUYPAYDATE, '|') from (select * from "
                   "S_BUYPAYLIST order by BUYPAYLISTID)"),
             QString("B1 99.99 2009-04-01 00:00:00|B3 0.13 2009-04-02 13:05:09"));
    // Pinyin initials of the goods, and the renamed deduction.
    QCOMPARE(value("select group_concat(coalesce(GOODSPY, 'NULL'), '|') from (select GOODSPY from S_GoodsLib order by "
                   "GoodsLibId)"),
             QString("ZS|PGABC|"));
    QCOMPARE(value("select AlarmContent from S_CustomInfo where CustomId = 2"), QString("充值扣款"));
}

// These obstacles let the schema steps pass and hit only the filling of data. In the first row the
// prices are set to NULL before the trigger exists: afterwards the trigger would refuse that too,
// and with prices present the fill would have nothing to do.
void TestSchemaUpgrade::failingFills_data()
{
    QTest::addColumn<QString>("obstacle");
    // The complete texts in the order shown; after the line break comes the text of the error
    // itself, such as the one a trigger raises.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("check");      // a query that reads what the failed fill left
    QTest::addColumn<QString>("expected");
    // The cost fill fails: the profit and fee fills after it do not run.
    QTest::newRow("costs")
        << "UPDATE S_GoodsLib SET BuyNowPrice = NULL;"
           "CREATE TRIGGER locked BEFORE UPDATE OF BuyNowPrice ON S_GoodsLib BEGIN SELECT RAISE(ABORT, '成本单价已锁定'); END"
        << QStringList{"更新商品库成本单价出错。\r\n成本单价已锁定"}
        << "select coalesce(mrefDef1, 'NULL') || coalesce(mrefDef2, 'NULL') from S_SaleMaster" << "NULLNULL";
    // A later fill fails on its own: the ones after it still run.
    QTest::newRow("sales locked")
        << "CREATE TRIGGER locked BEFORE UPDATE ON S_SaleMaster BEGIN SELECT RAISE(ABORT, '销售单已锁定'); END"
        << QStringList{"更新销售单利润出错。\r\n销售单已锁定", "更新销售费用出错。\r\n销售单已锁定",
                       "更新RecieveList出错3.9。\r\n销售单已锁定"}
        << "select coalesce(mrefDef1, 'NULL') || coalesce(mrefDef2, 'NULL') || coalesce(RECIEVEMONEY, 'NULL') || "
           "(select count(*) from S_RECIEVELIST) || (select count(*) from S_BUYPAYLIST) from S_SaleMaster"
        << "NULLNULLNULL00";
    // A date that cannot be read stops the whole payables fill: NOTPAY stays NULL and no payment
    // is entered.
    QTest::newRow("payment date") << "UPDATE S_BuyMaster SET StrDef2 = '上月底'"
                                  << QStringList{"升级数据库出错4.0。\r\n“上月底”不是有效的日期和时间。"}
                                  << "select coalesce(NOTPAY, 'NULL') || (select count(*) from S_BUYPAYLIST) from S_BuyMaster"
                                  << "NULL0";
    // printf repeats the x 120 times, so the initials made from the name are longer than the 100
    // characters the CHECK on GOODSPY admits. The column stays NULL, which the query shows as
    // none.
    QTest::newRow("pinyin too long") << "UPDATE S_GoodsLib SET GoodsName = printf('%.120c', 'x')"
                                     << QStringList{"PY出错:v3.9。\r\n输入的文字超过了该项允许的长度（最多100个字符）。\r\n"
                                                    "CHECK constraint failed: length(GOODSPY) <= 100"}
                                     << "select coalesce(GOODSPY, 'none') from S_GoodsLib" << "none";
}

void TestSchemaUpgrade::failingFills()
{
    QFETCH(QString, obstacle);
    QFETCH(QStringList, messages);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    MessageRecorder recorder;
    OldFolder old("3.5");
    QVERIFY(execOn(old.mdb, obstacle));
    QVERIFY(old.start());
    QCOMPARE(recorder.texts(), messages);
    old.stop();
    // The step commits without the part that failed.
    QCOMPARE(old.version(), QString("4.1"));
    QCOMPARE(old.scalar(check).toString(), expected);
}

// DisCountMoney becomes INTEGER only if every value can be converted; a single one that cannot
// keeps the column TEXT with all values exactly as they were.
void TestSchemaUpgrade::discountColumn_data()
{
    QTest::addColumn<QStringList>("values");   // "NULL" for NULL
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("stored");
    const QStringList mixed = {" 12 ", "12.5", "", "NULL", "1e3", "-2.5", "7"};
    // Blanks around a number are dropped, an empty text becomes NULL and 1e3 is read as 1000.
    // Halves go away from zero: 12.5 gives 13 and -2.5 gives -3.
    QTest::newRow("numbers") << mixed << "INTEGER" << QStringList{"12", "13", "NULL", "NULL", "1000", "-3", "7"};
    // The same values plus one word. Even " 12 " must keep its blanks here, which shows that
    // nothing is converted before all values have been tested.
    QTest::newRow("one word") << (QStringList(mixed) << "abc") << "TEXT"
                              << (QStringList{" 12 ", "12.5", "", "NULL", "1e3", "-2.5", "7", "abc"});
    // Blanks alone are not taken for an empty value: "" counts as NULL, two spaces keep the column
    // as text.
    QTest::newRow("blanks only") << QStringList{"5", "  "} << "TEXT" << QStringList{"5", "  "};
    // 3e10 is a valid number, but 30000000000 is above 2147483647, the largest 32-bit value.
    QTest::newRow("beyond a Long") << QStringList{"5", "3e10"} << "TEXT" << QStringList{"5", "3e10"};
    QTest::newRow("thousands") << QStringList{"1,000"} << "TEXT" << QStringList{"1,000"};
}

void TestSchemaUpgrade::discountColumn()
{
    QFETCH(QStringList, values);
    QFETCH(QString, type);
    QFETCH(QStringList, stored);
    MessageRecorder messages;
    OldFolder old("3.1");
    QString sql = "DELETE FROM S_CustomSale;";
    // The word NULL goes into the SQL without quotes and becomes a real NULL; every other value is
    // quoted and stored as text, blanks included.
    for (const QString& v : values)
        sql += QString("INSERT INTO S_CustomSale (CustomId, DisCountMoney) VALUES (1, %1);")
                   .arg(v == "NULL" ? v : "'" + v + "'");
    QVERIFY(execOn(old.mdb, sql));
    QVERIFY(old.start());
    QCOMPARE(messages.texts(), QStringList());
    old.stop();
    QCOMPARE(old.scalar("select type from pragma_table_info('S_CustomSale') where name = 'DisCountMoney'").toString(), type);
    // Ordering by the key restores the order of insertion, and coalesce keeps NULLs from being
    // skipped. An empty text survives as an empty part between two separators when the result is
    // split.
    QCOMPARE(old.scalar("select group_concat(coalesce(DisCountMoney, 'NULL'), '|') from (select DisCountMoney from "
                        "S_CustomSale order by CustomSaleID)")
                 .toString()
                 .split('|'),
             stored);
    // The rest of the chain does not wait for a column that stays text; the test runs at every start.
    QCOMPARE(old.version(), QString("4.1"));
    if (type == "TEXT") {
        // Leaves only values that convert, or an empty table as in the "thousands" row. NULL needs
        // its own condition, because NULL NOT IN (...) is NULL and would not delete the row.
        QVERIFY(execOn(old.mdb, "DELETE FROM S_CustomSale WHERE DisCountMoney NOT IN ('5', '7') OR DisCountMoney IS NULL"));
        // The database is already at 4.1, so no version step is due; that the column still changes
        // shows that its conversion does not depend on the version.
        QVERIFY(old.start());
        old.stop();
        QCOMPARE(old.scalar("select type from pragma_table_info('S_CustomSale') where name = 'DisCountMoney'").toString(),
                 QString("INTEGER"));
        COMPARE_SCHEMA(schemaOf(old.mdb), newDatabaseSchema());
    }
}

// The upgrade must not begin without its copy. A plain file named BackLast stands where the folder
// has to be made, so the copy cannot be written.
void TestSchemaUpgrade::safetyCopyRefused()
{
    MessageRecorder messages;
    OldFolder old("3.0");
    QVERIFY(old.folder.writeFile("BackLast", "a file where the folder should be"));
    // The hash is taken after the old database is complete and before start-up, so any committed
    // write by a step would change it.
    const QByteArray before = digest(old.mdb);
    QVERIFY(old.start());
    const QStringList shown = messages.texts();
    old.stop();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith("升级数据库前备份出错，数据库没有升级。\r\n") && shown.first().contains("BackLast"),
             qPrintable(shown.first()));
    // No step ran: the database is as it was, byte for byte (the start-up writes nothing else).
    QCOMPARE(old.version(), QString("3.0"));
    // These two reads repeat in part what the hash below proves, but when they fail they say which
    // change got through.
    QVERIFY(old.scalar("select count(*) from pragma_table_info('S_User') where name = 'L1'").toInt() == 0);
    QCOMPARE(old.scalar("select userDefField1 from s_comSetup").toString(), QString("45"));
    QCOMPARE(digest(old.mdb), before);
}

// The old planner kept its events in a Paradox table under Data/. The rows vary the name and state
// of that file; rows lists what the Events table must hold afterwards, one text per event.
void TestSchemaUpgrade::plannerFile_data()
{
    QTest::addColumn<QString>("file");                 // what Data/ holds
    QTest::addColumn<QVector<OldEvent>>("events");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("rows");
    OldEvent birthday;
    birthday.recordId = 7;
    birthday.start = QDateTime(QDate(2009, 3, 5), QTime(14, 30, 15));
    birthday.end = QDateTime(QDate(2009, 3, 5), QTime(15, 0, 0));
    birthday.description = "张三的生日";
    birthday.notes = QString("记得打电话祝贺，并寄出贺卡。").repeated(6);   // longer than the leader: in Events.mb
    birthday.alarmSet = true;
    birthday.alarmAdvance = 30;
    birthday.userField0 = "2";
    birthday.userField1 = "15";
    // The opposite of the birthday: all day, with no end, alarm or user fields set, so that the
    // unset values are seen to arrive as NULL or 0.
    OldEvent call;
    call.recordId = 8;
    call.start = QDateTime(QDate(2010, 12, 31), QTime(0, 0));
    call.allDay = true;
    call.description = "call back";
    call.notes = "x";
    // The fields stand in the order of the query in plannerFile: key, start, end, resource,
    // description, notes, all-day flag, alarm flag, alarm advance and the two user fields. Both
    // events are expected under resource 1.
    const QStringList both = {
        "7|2009-03-05 14:30:15|2009-03-05 15:00:00|1|张三的生日|" + birthday.notes + "|0|1|30|2|15",
        "8|2010-12-31 00:00:00|NULL|1|call back|x|1|0|0|NULL|NULL"};
    QTest::newRow("two events") << "Events.db" << QVector<OldEvent>{birthday, call} << QStringList() << both;
    // On a file system that distinguishes case, a lookup of Events.db alone would not find this
    // name.
    QTest::newRow("name in upper case") << "EVENTS.DB" << QVector<OldEvent>{birthday, call} << QStringList() << both;
    QTest::newRow("no file") << "" << QVector<OldEvent>{} << QStringList() << QStringList();
    // An unreadable file is passed over like an absent one: no message, no events, and the chain
    // still reaches 4.1.
    QTest::newRow("not a Paradox file") << "garbage" << QVector<OldEvent>{} << QStringList() << QStringList();
    // Both events now have key 7. The second insert breaks the unique key, and as no rows are
    // expected, the first event must not remain either: the file is taken over whole or not at
    // all.
    OldEvent twin = call;
    twin.recordId = 7;
    QTest::newRow("duplicate key") << "Events.db" << QVector<OldEvent>{birthday, twin}
                                   << QStringList{"添加事件出错。\r\nUNIQUE constraint failed: Events.RecordID"}
                                   << QStringList();
}

// Starts at 3.2 because the Events table is created by the next step, so the database has nowhere
// to put events before it.
void TestSchemaUpgrade::plannerFile()
{
    QFETCH(QString, file);
    QFETCH(QVector<OldEvent>, events);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, rows);
    MessageRecorder recorder;
    OldFolder old("3.2");
    QVERIFY(QDir(old.folder.path()).mkpath("Data"));
    // "garbage" is a marker and not a file name: it writes 3600 bytes of plain text as Events.db.
    // An empty name writes no file and leaves Data/ empty.
    if (file == "garbage")
        QVERIFY(old.folder.writeFile("Data/Events.db", QByteArray("not a table\n").repeated(300)));
    else if (!file.isEmpty())
        QVERIFY(writeOldEvents(old.folder.file("Data/" + file), events));
    QVERIFY(old.start());
    // Takes the shown messages themselves instead of their texts, because the icon is tested too:
    // trouble with the planner file is a warning.
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    old.stop();
    QStringList texts;
    for (const ShownMessage& m : shown) {
        texts << m.text;
        QCOMPARE(m.icon, QMessageBox::Warning);
    }
    QCOMPARE(texts, messages);
    QCOMPARE(old.version(), QString("4.1"));
    // Each event becomes one line. The columns that may be NULL are wrapped in coalesce, since one
    // NULL would make the whole line NULL and group_concat would silently drop the event.
    const QString got = old.scalar(
        "select group_concat(line, char(10)) from (select RecordID || '|' || StartTime || '|' || coalesce(EndTime, 'NULL') "
        "|| '|' || ResourceID || '|' || Description || '|' || Notes || '|' || AllDayEvent || '|' || AlarmSet || '|' || "
        "coalesce(AlarmAdvance, 'NULL') || '|' || coalesce(UserField0, 'NULL') || '|' || coalesce(UserField1, 'NULL') "
        "as line from Events order by RecordID)").toString();
    // Splitting an empty text gives a list with one empty entry, not an empty list, so the case
    // without events is handled apart.
    QCOMPARE(got.isEmpty() ? QStringList() : got.split('\n'), rows);
    if (!file.isEmpty() && file != "garbage")
        QVERIFY(QFileInfo::exists(old.folder.file("Data/" + file)));   // the old file stays
}

MOCHEL_TEST(TestSchemaUpgrade);
#include "TestSchemaUpgrade.moc"
