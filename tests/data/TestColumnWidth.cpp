// The widths of the database's text columns, as the real template database enforces them, and
// the edits held to them.
#include "data/ColumnWidth.h"
#include "data/TDM_ADOConn.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

// Qt Test runs init() and cleanup() around each data row, so a row gets a database of its own and
// nothing inserted by one test reaches the next.
class TestColumnWidth : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void widths_data();
    void widths();
    void declaredWidths_data();
    void declaredWidths();
    void editsStopAtTheWidth();

private:
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ProgramFolder> m_folder;
};

void TestColumnWidth::init()
{
    // The recorder comes first so that it is already in place when opening the database shows a
    // message.
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    // A failure here makes Qt Test skip the test function, so the tests can rely on an open
    // database.
    QVERIFY(m_folder->openDataModule());
}

void TestColumnWidth::cleanup()
{
    // The reverse of init(): the folder goes while the recorder still stands.
    m_folder.reset();
    m_messages.reset();
}

// Zero means "no limit" and covers memo and number columns as well as names the database does not
// have. Table and column names match in any letter case.
void TestColumnWidth::widths_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("width");
    QTest::newRow("customer type") << "S_CustomType" << "CustomType" << 16;
    QTest::newRow("names in other case") << "s_customtype" << "CUSTOMTYPE" << 16;
    QTest::newRow("directory name") << "S_ClassType" << "nodeName" << 50;
    QTest::newRow("customer name") << "S_CustomInfo" << "CustomName" << 40;
    QTest::newRow("customer's type") << "S_CustomInfo" << "customType" << 16;
    QTest::newRow("field caption") << "S_MyField" << "MyFieldShow" << 100;
    QTest::newRow("memo: no width") << "S_CustomInfo" << "CustomMemo" << 0;
    QTest::newRow("number: no width") << "S_CustomInfo" << "nodeId" << 0;
    QTest::newRow("unknown column") << "S_CustomType" << "NoSuch" << 0;
    QTest::newRow("unknown table") << "S_NoSuch" << "CustomType" << 0;
}

void TestColumnWidth::widths()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, width);
    QCOMPARE(ColumnWidth::of(table, column), width);
}

void TestColumnWidth::declaredWidths_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("width");
    // The column is declared as A but looked up as "a": the keys of the result are lower case.
    // Here "a" maps to 12.
    QTest::newRow("as the schema writes it") << "create table T (A TEXT CHECK (length(A) <= 12))" << "a" << 12;
    // The brackets are not part of the key, and the quoted name with a blank before it must not
    // upset the parsing.
    QTest::newRow("quoted name, no blanks") << "create table T (\"A B\" TEXT, [Name] TEXT CHECK(length([Name])<=7))"
                                            << "name" << 7;
    QTest::newRow("added by an upgrade") << "CREATE TABLE T (A TEXT, B TEXT CHECK (LENGTH(B) <= 30))" << "b" << 30;
    // A CHECK without length() yields no width, and value() gives 0 for a column that has no
    // entry.
    QTest::newRow("other checks are no width") << "create table T (L1 INTEGER CHECK (L1 IN (0,1)))" << "l1" << 0;
}

void TestColumnWidth::declaredWidths()
{
    QFETCH(QString, sql);
    QFETCH(QString, column);
    QFETCH(int, width);
    QCOMPARE(ColumnWidth::widthsIn(sql).value(column), width);
}

// What the user can type is what the database takes.
void TestColumnWidth::editsStopAtTheWidth()
{
    // One character more than the column's 16. The character takes three bytes in UTF-8, so 16 of
    // them are 48 bytes and a limit counted in bytes would fail the test.
    const QString seventeen(17, QChar(u'型'));
    QLineEdit edit;
    ColumnWidth::limit(&edit, "S_CustomType", "CustomType");
    edit.show();
    // Sent one by one as key events, as typing would, so that the seventeenth is refused by the
    // edit itself.
    for (QChar c : seventeen)
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(edit.text(), QString(16, QChar(u'型')));
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare("insert into S_CustomType (CustomType) values (?)");
    q.addBindValue(edit.text());
    // The longest text the edit lets through must also pass the column's own CHECK.
    QVERIFY(q.exec());

    QComboBox combo;
    combo.setEditable(true);
    ColumnWidth::limit(&combo, "S_CustomInfo", "CustomPart");
    // Text set by the program is cut as well: 25 characters become 20.
    combo.lineEdit()->setText(QString(25, QChar('x')));
    QCOMPARE(combo.currentText(), QString(20, QChar('x')));

    QLineEdit memo;
    ColumnWidth::limit(&memo, "S_CustomInfo", "CustomMemo");
    QCOMPARE(memo.maxLength(), QLineEdit().maxLength());   // no width: as it was

    QStandardItemModel model(1, 2);
    QTableView grid;
    grid.setModel(&model);
    ColumnWidth::limitColumn(&grid, 1, "S_MyField", "MyFieldShow");
    grid.show();
    // The limit can be seen only on the editor that the view creates when editing begins, and
    // views make that editor a child of their viewport.
    grid.edit(model.index(0, 1));
    auto* cell = grid.viewport()->findChild<QLineEdit*>();
    QVERIFY(cell);
    QCOMPARE(cell->maxLength(), 100);
}

MOCHEL_TEST(TestColumnWidth);
#include "TestColumnWidth.moc"
