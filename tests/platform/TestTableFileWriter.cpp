// The file writers and the table printer on real files: a workbook read back by openpyxl (long
// numbers still text, Chinese intact, numbers and dates typed), the text, CSV and HTML files by
// their bytes, a cancelled or failed export that leaves the old file and no temporary one, and
// the printer's pages.
#include "platform/TableFileWriter.h"
#include "platform/TablePrinter.h"
#include "support/TestRegistry.h"
#include "support/XlsxReadBack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Writes small in-memory tables to temporary folders and compares what ends up on disk: a workbook
// through an independent reader, the text formats byte for byte. MemoryTable supplies titles,
// cells and column hints through the TableSource interface, and both the writer and the printer
// pull from it. Cancelled and failed exports are checked for what they leave in the folder. The
// page tests need no printer, since they look only at how rows and columns are divided.
Q_DECLARE_METATYPE(TableFileWriter::Format)

namespace {
// A small table held in memory.
class MemoryTable : public TableSource {
public:
    // The tests fill these fields directly. The number of titles alone sets the column count, so a
    // table without titles has no columns, whatever its cells hold.
    QStringList titles;
    QVector<QVariantList> cells;
    QVector<int> textColumns;
    QVector<int> widths;

    int columnCount() const override { return int(titles.size()); }
    QString title(int column) const override { return titles.value(column); }
    int rowCount() const override { return int(cells.size()); }
    QString text(int row, int column) const override
    {
        // The row must exist, as it is indexed directly. A column beyond the end of a short row
        // gives an empty value instead.
        const QVariant v = cells[row].value(column);
        // Dates get unpadded text, such as 2024-3-1. A QDateTime is a different type and falls
        // through to QVariant's own text form.
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString("yyyy-M-d");
        return v.toString();
    }
    QVariant value(int row, int column) const override { return cells[row].value(column); }
    bool keepsText(int column) const override { return textColumns.contains(column); }
    // A column for which no width was given counts as 90 wide.
    int width(int column) const override { return widths.value(column, 90); }
};

MemoryTable customers()
{
    MemoryTable t;
    t.titles = {"姓名", "身份证号码", "手机号码", "年龄", "登记日期", "最后跟踪日期", "备注"};
    // The identity and mobile numbers must stay text: 18 digits are more than a spreadsheet number
    // holds exactly, and a leading zero would be lost.
    t.textColumns = {1, 2};
    t.cells = {
        {"张三", "440301199001011234", "013800000000", 35, QDate(2024, 3, 1), QDateTime(QDate(2024, 6, 15), QTime(9, 30, 5)),
         "第一行\r\n第二行"},
        // A character outside the Basic Multilingual Plane, and an empty row but for the name.
        {QString::fromUcs4(U"王\U00020000五"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    return t;
}

QByteArray readBytes(const QString& path)
{
    // A file that cannot be opened gives an empty array, so a missing file shows up as a failed
    // comparison in the caller.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestTableFileWriter : public QObject {
    Q_OBJECT
private slots:
    void workbookReadBack();
    void longTextCut();
    void textFiles_data();
    void textFiles();
    void cancelledLeavesOldFile_data();
    void cancelledLeavesOldFile();
    void failureSaysWhy();
    void pages_data();
    void pages();
};

void TestTableFileWriter::workbookReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("客户.xlsx");
    TableFileWriter::Options options;
    options.sheetName = "客户资料";
    QString error;
    QCOMPARE(TableFileWriter::write(path, TableFileWriter::Format::Xlsx, customers(), options, &error),
             TableFileWriter::Result::Written);
    const testsupport::XlsxBook book = testsupport::readXlsx(path);
    QVERIFY2(book.read, qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{"客户资料"});
    // One title row and two customers. Row 0 of the book is therefore the titles, and cell(1, ...)
    // is the first customer.
    QCOMPARE(book.rows.size(), 3);
    QCOMPARE(book.cell(0, 1).value.toString(), QString("身份证号码"));
    // Long numbers and leading zeros stay text, formatted as text.
    QCOMPARE(book.cell(1, 1).value.toString(), QString("440301199001011234"));
    QCOMPARE(book.cell(1, 1).type, QString("s"));
    QCOMPARE(book.cell(1, 1).format, QString("@"));
    QCOMPARE(book.cell(1, 2).value.toString(), QString("013800000000"));
    QCOMPARE(book.cell(1, 2).format, QString("@"));
    // Numbers and dates as such.
    QCOMPARE(book.cell(1, 3).type, QString("n"));
    QCOMPARE(book.cell(1, 3).value.toInt(), 35);
    QCOMPARE(book.cell(1, 4).type, QString("d"));
    // The reader gives a plain date as midnight of that day. The next line has a cell with a real
    // time in it.
    QCOMPARE(book.cell(1, 4).value.toString(), QString("2024-03-01 00:00:00"));
    QCOMPARE(book.cell(1, 5).value.toString(), QString("2024-06-15 09:30:05"));
    // The CR LF in the source becomes a single line feed inside the cell.
    QCOMPARE(book.cell(1, 6).value.toString(), QString("第一行\n第二行"));
    // U+20000 takes two QChars in a QString, a surrogate pair that has to survive writing as one
    // character.
    QCOMPARE(book.cell(2, 0).value.toString(), QString::fromUcs4(U"王\U00020000五"));
    // An empty value leaves the cell without a value, even in a column that is kept as text.
    QVERIFY(book.cell(2, 1).value.isNull());
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"客户.xlsx"});
}

void TestTableFileWriter::longTextCut()
{
    QTemporaryDir dir;
    MemoryTable t;
    t.titles = {"备注"};
    // One row with one cell of 40000 characters, more than a workbook cell may hold. The export is
    // still expected to succeed, with the text cut to maxCellText.
    t.cells = {{QString(40000, QChar(u'长'))}};
    const QString path = dir.filePath("long.xlsx");
    QCOMPARE(TableFileWriter::write(path, TableFileWriter::Format::Xlsx, t, {}), TableFileWriter::Result::Written);
    const testsupport::XlsxBook book = testsupport::readXlsx(path);
    QVERIFY2(book.read, qPrintable(book.error));
    QCOMPARE(book.cell(1, 0).value.toString().size(), TableFileWriter::maxCellText);
}

void TestTableFileWriter::textFiles_data()
{
    // Passing the enum through a test data column is what the metatype declaration at the top is
    // for.
    QTest::addColumn<TableFileWriter::Format>("format");
    QTest::addColumn<QByteArray>("bytes");
    // The UTF-8 byte order mark. The csv and txt files start with it, while the HTML page names
    // its encoding in a meta tag.
    const QByteArray bom = "\xEF\xBB\xBF";
    // A field is quoted only where it needs it: for the comma and the quotes, which are doubled,
    // for the line break, which stays CR LF, and for the outer blanks. The empty number is just
    // nothing between two commas.
    QTest::newRow("csv") << TableFileWriter::Format::Csv
                         << bom + "姓名,手机号码,备注\r\n张三,013800000000,\"说 \"\"你好\"\", 再见\"\r\n"
                                  "李四,,\"两行\r\n文字\"\r\n"
                                  "王五,,\" 前后空格 \"\r\n";
    // Nothing is quoted here. A line break inside a cell becomes one blank, because a row has to
    // stay on one line; outer blanks are kept.
    QTest::newRow("txt") << TableFileWriter::Format::Text
                         << bom + "姓名\t手机号码\t备注\r\n张三\t013800000000\t说 \"你好\", 再见\r\n"
                                  "李四\t\t两行 文字\r\n"
                                  "王五\t\t 前后空格 \r\n";
    // Special characters are escaped, in the title too, and a line break becomes a br tag. Cells
    // of the text column carry a number format that makes a spreadsheet keep 013800000000 as text,
    // and an empty cell there holds a non-breaking space.
    QTest::newRow("htm") << TableFileWriter::Format::Html
                         << QByteArray("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                                       "<title>客户&amp;资料</title>\r\n</head>\r\n<body>\r\n"
                                       "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n"
                                       "<tr><th>姓名</th><th>手机号码</th><th>备注</th></tr>\r\n"
                                       "<tr><td>张三</td><td style=\"mso-number-format:'\\@'\">013800000000</td>"
                                       "<td>说 &quot;你好&quot;, 再见</td></tr>\r\n"
                                       "<tr><td>李四</td><td style=\"mso-number-format:'\\@'\">&nbsp;</td>"
                                       "<td>两行<br>文字</td></tr>\r\n"
                                       "<tr><td>王五</td><td style=\"mso-number-format:'\\@'\">&nbsp;</td>"
                                       "<td> 前后空格 </td></tr>\r\n"
                                       "</table>\r\n</body>\r\n</html>\r\n");
}

void TestTableFileWriter::textFiles()
{
    QFETCH(TableFileWriter::Format, format);
    QFETCH(QByteArray, bytes);
    MemoryTable t;
    t.titles = {"姓名", "手机号码", "备注"};
    t.textColumns = {1};
    t.cells = {{"张三", "013800000000", "说 \"你好\", 再见"}, {"李四", "", "两行\r\n文字"}, {"王五", "", " 前后空格 "}};
    QTemporaryDir dir;
    // The name has no extension, so the format can come only from the argument.
    const QString path = dir.filePath("out");
    TableFileWriter::Options options;
    options.sheetName = "客户&资料";
    QCOMPARE(TableFileWriter::write(path, format, t, options), TableFileWriter::Result::Written);
    QCOMPARE(readBytes(path), bytes);
}

void TestTableFileWriter::cancelledLeavesOldFile_data()
{
    QTest::addColumn<TableFileWriter::Format>("format");
    QTest::newRow("xlsx") << TableFileWriter::Format::Xlsx;
    QTest::newRow("csv") << TableFileWriter::Format::Csv;
}

void TestTableFileWriter::cancelledLeavesOldFile()
{
    QFETCH(TableFileWriter::Format, format);
    MemoryTable t;
    t.titles = {"姓名"};
    for (int i = 0; i < 1000; ++i)
        t.cells.push_back({QString("客户%1").arg(i)});
    QTemporaryDir dir;
    const QString path = dir.filePath("old.file");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the old export");
    old.close();
    int told = 0;
    TableFileWriter::Options options;
    // Returning false asks the writer to stop. Called with 200 it would return true, with 400
    // false, and told would stay at 400.
    options.progress = [&told](int rows) {
        told = rows;
        return rows < 400;   // the user cancels while rows 400 to 600 are written
    };
    QCOMPARE(TableFileWriter::write(path, format, t, options), TableFileWriter::Result::Cancelled);
    // The upper bound proves that the writer stopped at the refusal and did not carry on to row
    // 1000.
    QVERIFY(told >= 400 && told < 1000);
    // The old content must be intact and the folder must hold just this one file, so new data may
    // not go into the target before the export is complete.
    QCOMPARE(readBytes(path), QByteArray("the old export"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.file"});
}

void TestTableFileWriter::failureSaysWhy()
{
    QTemporaryDir dir;
    // The parent folder does not exist, so the file cannot be created. A workbook and a text file
    // are both tried, and each has to give a reason in error.
    const QString path = dir.filePath("没有这个文件夹/out.xlsx");
    for (TableFileWriter::Format f : {TableFileWriter::Format::Xlsx, TableFileWriter::Format::Text}) {
        QString error;
        QCOMPARE(TableFileWriter::write(path, f, customers(), {}, &error), TableFileWriter::Result::Failed);
        QVERIFY(!error.isEmpty());
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestTableFileWriter::pages_data()
{
    using Page = TablePrinter::Page;
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVector<int>>("widths");
    // A page reads as first row, row count, first column, column count. {42, 8, 0, 1} is rows 42
    // to 49 of column 0. The 42 comes from 277 - 10 - 8 - 6 = 253 mm left for rows, divided by 6
    // and rounded down.
    QTest::addColumn<QVector<Page>>("pages");
    // A4 upright inside 10 mm margins: 190 x 277 mm; 6 mm rows, 10 mm heading, 8 mm foot: 42 rows
    // a page under the title row. At 96 dpi 190 mm are 718 pixels.
    QTest::newRow("one page") << 10 << QVector<int>{200, 200} << QVector<Page>{{0, 10, 0, 2}};
    QTest::newRow("rows over two pages") << 50 << QVector<int>{200} << QVector<Page>{{0, 42, 0, 1}, {42, 8, 0, 1}};
    // 400 + 300 = 700 fits into 718 pixels, but another 400 does not, so columns 2 and 3 form a
    // second band of 500. Both bands of the first 42 rows come before the remaining 8 rows.
    QTest::newRow("wide: bands, rows first")
        << 50 << QVector<int>{400, 300, 400, 100}
        << QVector<Page>{{0, 42, 0, 2}, {0, 42, 2, 2}, {42, 8, 0, 2}, {42, 8, 2, 2}};
    // 100 + 900 is too wide, so column 0 ends its page alone. Column 1 exceeds a page by itself
    // and still gets one, and column 2 starts afresh.
    QTest::newRow("a column wider than the page gets its own")
        << 1 << QVector<int>{100, 900, 100} << QVector<Page>{{0, 1, 0, 1}, {0, 1, 1, 1}, {0, 1, 2, 1}};
    // An empty table still gives one page with a row count of 0, so the titles are printed.
    QTest::newRow("no rows: the titles") << 0 << QVector<int>{100} << QVector<Page>{{0, 0, 0, 1}};
}

void TestTableFileWriter::pages()
{
    QFETCH(int, rows);
    QFETCH(QVector<int>, widths);
    QFETCH(QVector<TablePrinter::Page>, pages);
    MemoryTable t;
    // The titles are needed for the column count even though their text does not matter here.
    for (int i = 0; i < widths.size(); ++i)
        t.titles << QString::number(i);
    t.widths = widths;
    for (int r = 0; r < rows; ++r)
        t.cells.push_back(QVariantList(widths.size(), "x"));
    TablePrinter::Metrics m;
    // Only the area is set, in millimetres. The row, heading and foot heights keep their defaults,
    // and the expected pages depend on them.
    m.area = QSizeF(190, 277);
    QCOMPARE(TablePrinter::paginate(t, m), pages);
}

MOCHEL_TEST(TestTableFileWriter);
#include "TestTableFileWriter.moc"
