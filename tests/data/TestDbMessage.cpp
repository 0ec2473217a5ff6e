// The database errors a user can meet, raised by a real database in a program folder, as the
// user reads them: a Chinese sentence, then the database's own text.
#include "data/DbMessage.h"
#include "data/TDM_ADOConn.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QSqlQuery>
#include <QTest>
#include <QUuid>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

// Provokes one failing statement per data row and compares what dbMessage() makes of the resulting
// QSqlError with the full expected text. With empty options the statement runs on the data
// module's own connection. Otherwise a second connection opens the same file, so the failure can
// come from how it was opened or from a lock the first one holds. The last slot needs no database
// and passes hand-made errors.
class TestDbMessage : public QObject {
    Q_OBJECT
private slots:
    void userErrors_data();
    void userErrors();
    void nothingFromTheDatabase();
};

void TestDbMessage::userErrors_data()
{
    QTest::addColumn<QStringList>("setup");      // run first, on the data module's connection
    QTest::addColumn<QString>("statement");      // the one that fails
    QTest::addColumn<QString>("opening");        // how the second connection is opened
    QTest::addColumn<QString>("message");
    // 100000 characters exceed even SQLite's largest page of 65536 bytes, so this insert has to
    // claim further pages.
    const QString big = "insert into S_CustomInfo (CustomMemo) values (printf('%.100000c', 'x'))";
    // The value has 17 characters, one more than the CHECK allows.
    QTest::newRow("text too long for its column")
        << QStringList() << "insert into S_CustomType (CustomType) values ('一二三四五六七八九十一二三四五六七')" << ""
        << "输入的文字超过了该项允许的长度（最多16个字符）。\r\nCHECK constraint failed: length(CustomType) <= 16";
    // SQLite does not lower the limit below the present size, so asking for 1 page freezes the
    // file as it is.
    QTest::newRow("disk full")
        << QStringList{"PRAGMA max_page_count = 1"} << big << ""
        << "磁盘空间已满，数据无法写入数据库。\r\ndatabase or disk is full";
    QTest::newRow("read-only database")
        << QStringList() << "update S_CustomType set remark = 'x'" << "QSQLITE_OPEN_READONLY"
        << "数据库文件是只读的，数据无法写入。请检查程序文件夹和数据库文件的写入权限。\r\n"
           "attempt to write a readonly database";
    QTest::newRow("missing table")
        << QStringList() << "select * from S_NoSuchTable" << ""
        << "数据库中缺少数据表 S_NoSuchTable。\r\nno such table: S_NoSuchTable";
    QTest::newRow("missing column")
        << QStringList() << "select NoSuchColumn from S_CustomType" << ""
        << "数据库中缺少字段 NoSuchColumn。\r\nno such column: NoSuchColumn";
    // The setup leaves its transaction open on the first connection. A timeout of 0 makes the
    // second one fail at once instead of waiting for the lock.
    QTest::newRow("held by another program")
        << QStringList{"BEGIN EXCLUSIVE"} << "update S_CustomType set remark = 'x'" << "QSQLITE_BUSY_TIMEOUT=0"
        << "数据库正被其他程序占用，请稍后再试。\r\ndatabase is locked";
    QTest::newRow("anything else: the database's text")
        << QStringList() << "selec * from S_CustomType" << "" << "near \"selec\": syntax error";
}

void TestDbMessage::userErrors()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, statement);
    QFETCH(QString, opening);
    QFETCH(QString, message);
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    QSqlDatabase db = folder.dataModule()->ADOConn();
    for (const QString& sql : setup) {
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    const QString name = QUuid::createUuid().toString();
    QString shown;
    {
        // The handle and the query must be gone before removeDatabase() below, or Qt warns that
        // the connection is still in use. Only the text leaves this block.
        QSqlDatabase used = db;
        if (!opening.isEmpty()) {
            used = QSqlDatabase::addDatabase("QSQLITE", name);
            used.setDatabaseName(db.databaseName());
            used.setConnectOptions(opening);
            QVERIFY(used.open());
        }
        QSqlQuery q(used);
        QVERIFY(!q.exec(statement));
        shown = dbMessage(q.lastError());
    }
    // Rows without options never registered this name.
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    QCOMPARE(shown, message);
}

void TestDbMessage::nothingFromTheDatabase()
{
    // With neither text present a fixed sentence stands in; driver text alone comes back
    // unchanged.
    QCOMPARE(dbMessage(QSqlError()), QString("数据库操作失败。"));
    QCOMPARE(dbMessage(QSqlError("driver text only")), QString("driver text only"));
}

MOCHEL_TEST(TestDbMessage);
#include "TestDbMessage.moc"
