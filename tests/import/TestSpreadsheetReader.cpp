// The spreadsheet reader over files made here: .xlsx written by libxlsxwriter and put together
// part by part, the .xls fixtures of tests/files, CSV bytes; and the hostile files it refuses.
#include "WorkbookFiles.h"
#include "platform/CsvReader.h"
#include "platform/ExcelNumberFormat.h"
#include "platform/SpreadsheetReader.h"
#include "platform/TextCodec.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

using namespace importtest;
// QTest carries table values in QVariant, so each type used in addColumn and QFETCH below has to
// be a metatype; the macro must stand at global scope, outside namespace importtest.
Q_DECLARE_METATYPE(importtest::Parts)
Q_DECLARE_METATYPE(SpreadsheetLimits)
Q_DECLARE_METATYPE(ExcelNumberFormat::Kind)

namespace {
// A workbook as Excel users fill it, written by libxlsxwriter: shared and rich strings, dates by
// custom codes and built-in ids, formulas with their results, an empty row, a second sheet.
bool writeLibraryWorkbook(const QString& path)
{
    // libxlsxwriter counts rows and columns from 0, whereas the reader's rows count from 1: row 1
    // here is row 2 in workbookOfLibrary_data. Row index 2 is never written, which makes the empty
    // row 3 that the test asks for.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "客户资料");
    lxw_worksheet* second = workbook_add_worksheet(wb, "第二页");
    // Gives each call a format of its own. The workbook owns the formats and frees them in
    // workbook_close, so nothing here deletes them.
    auto numFormat = [wb](const char* code) {
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format(f, code);
        return f;
    };
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* chineseDate = workbook_add_format(wb);
    // Set by index, so the file carries only a number format id and no code text; the reader must
    // know by itself that ids 31 and 14 mean dates.
    format_set_num_format_index(chineseDate, 31);
    lxw_format* builtinDate = workbook_add_format(wb);
    format_set_num_format_index(builtinDate, 14);

    worksheet_write_string(ws, 0, 0, "姓名", nullptr);
    worksheet_write_string(ws, 0, 1, "手机号码", nullptr);
    lxw_rich_string_tuple first = {bold, const_cast<char*>("张")};
    lxw_rich_string_tuple rest = {nullptr, const_cast<char*>("三")};
    // libxlsxwriter reads the runs up to the closing nullptr. The two runs differ in format, so
    // the cell is stored in pieces and the reader has to join them to 张三.
    lxw_rich_string_tuple* runs[] = {&first, &rest, nullptr};
    worksheet_write_rich_string(ws, 1, 0, runs, nullptr);
    worksheet_write_number(ws, 1, 1, 13800138000.0, nullptr);
    worksheet_write_number(ws, 1, 2, 45292, numFormat("yyyy-mm-dd"));
    worksheet_write_number(ws, 1, 3, 45292.5, numFormat("yyyy/m/d h:mm"));
    worksheet_write_number(ws, 1, 4, 61, builtinDate);
    // The library calculates nothing: the last argument is stored as the formula's cached result,
    // and this is what the reader is expected to return, 2 here and 姓名 in the next cell.
    worksheet_write_formula_num(ws, 1, 5, "=1+1", nullptr, 2);
    worksheet_write_formula_str(ws, 1, 6, "=A1", nullptr, "姓名");
    worksheet_write_boolean(ws, 1, 7, 1, nullptr);
    worksheet_write_number(ws, 1, 8, 0.1 + 0.2, nullptr);
    worksheet_write_number(ws, 1, 9, 0.75, numFormat("h:mm"));
    worksheet_write_number(ws, 1, 10, 0.5, numFormat("0.00%"));
    worksheet_write_number(ws, 1, 11, 45292, numFormat("yyyy\"年\"m\"月\"d\"日\""));
    worksheet_write_number(ws, 1, 12, 45292, chineseDate);
    // The code shows the month alone, but the expected text is still the full 2024-1-1: a code
    // only decides whether a number is a date or a time, not how it is laid out.
    worksheet_write_number(ws, 1, 13, 45292, numFormat("[$-804]mmmm"));
    worksheet_write_string(ws, 3, 0, "末行", nullptr);
    worksheet_write_string(second, 0, 0, "x", nullptr);
    // The file is written only here, and the workbook with its sheets and formats is freed, so
    // none of the pointers above may be used afterwards.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Turns a read into a text to compare: the error on refusal, or "(read)" when the file was
// accepted, so that a test expecting a refusal fails with a telling message. Pass `into` to look
// at the workbook afterwards; otherwise the result is thrown away.
QString readError(const QString& path, const SpreadsheetLimits& limits = {}, Spreadsheet* into = nullptr)
{
    Spreadsheet book;
    QString error;
    if (SpreadsheetReader::read(path, into ? into : &book, &error, limits))
        return QStringLiteral("(read)");
    return error;
}

// Repeats one <si> item count times for the sharedItems argument of xlsxParts. The text goes in
// unescaped, so it must not contain markup characters.
QString sharedItems(int count, const QString& text)
{
    QString items;
    items.reserve(count * (text.size() + 14));
    for (int i = 0; i < count; ++i)
        items += QStringLiteral("<si><t>") + text + QStringLiteral("</t></si>");
    return items;
}
} // namespace

// Runs the reader against tables of cases: QTest calls each slot once for every row its _data twin
// adds, and the slot fetches the columns by name. Most slots make or copy a file in the temporary
// folder, read it, and compare either the one-line text from describe or a part of the error
// message. The folder lives as long as the object, so a file name used by several rows must be
// overwritten or removed first, unless reuse is wanted as in workbookOfLibrary.
class TestSpreadsheetReader : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Date letters count only where Excel would treat them as such. The cases pair codes that
    // contain such letters harmlessly, in quotes, colours or locale tags, with codes that really
    // are dates or times.
    void numberFormatKinds_data()
    {
        using K = ExcelNumberFormat::Kind;
        QTest::addColumn<QString>("code");
        QTest::addColumn<K>("kind");
        QTest::newRow("general") << "General" << K::General;
        // The d in [Red] must not make this a date; the same tag opens the last case, where the
        // code after it is one.
        QTest::newRow("decimals") << "#,##0.00_);[Red](#,##0.00)" << K::General;
        QTest::newRow("percent") << "0.00%" << K::General;
        QTest::newRow("exponent") << "0.00E+00" << K::General;
        QTest::newRow("text") << "@" << K::General;
        // d, y and s are all date or time letters, but within quotes they are literal text.
        QTest::newRow("quoted letters") << "0\"days\"" << K::General;
        QTest::newRow("Chinese date") << "yyyy\"年\"m\"月\"d\"日\"" << K::Date;
        QTest::newRow("locale tag") << "[$-804]yyyy-mm-dd" << K::Date;
        // m is ambiguous: alone it is a month and gives Date, while next to h or s, as in the two
        // cases after the next, it is minutes and gives Time.
        QTest::newRow("month name") << "mmmm" << K::Date;
        // A code with both parts counts as Date; Time is for codes without any day, month or year.
        QTest::newRow("date and time") << "yyyy/m/d h:mm" << K::Date;
        QTest::newRow("minutes") << "h:mm" << K::Time;
        QTest::newRow("minutes and seconds") << "mm:ss" << K::Time;
        // Brackets are not skipped blindly: [h] is elapsed hours and belongs to the time, unlike
        // [Red] or [$-804].
        QTest::newRow("elapsed hours") << "[h]:mm:ss" << K::Time;
        QTest::newRow("Chinese morning") << "上午/下午h\"时\"mm\"分\"" << K::Time;
        QTest::newRow("AM/PM") << "h AM/PM" << K::Time;
        QTest::newRow("colour first") << "[Red]yyyy-mm-dd;@" << K::Date;
    }
    void numberFormatKinds()
    {
        QFETCH(QString, code);
        QFETCH(ExcelNumberFormat::Kind, kind);
        QCOMPARE(ExcelNumberFormat::kindOfCode(code), kind);
    }

    // The same double gives different text by kind and by date system. Values that have no date in
    // the chosen system fall back to the General text instead of failing.
    void numbersAndDates_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("kind");   // 0 General, 1 date, 2 time
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("text");
        QTest::newRow("mobile number") << 13800138000.0 << 0 << false << "13800138000";
        QTest::newRow("15 digits") << 123456789012345.0 << 0 << false << "123456789012345";
        // General keeps 15 significant digits. One digit more and the value turns to scientific
        // notation with the last digit rounded: 1234567890123456 gives 1.23456789012346E+15.
        QTest::newRow("16 digits") << 1234567890123456.0 << 0 << false << "1.23456789012346E+15";
        // The sum is 0.30000000000000004 as a double; rounding to 15 significant digits brings
        // back 0.3.
        QTest::newRow("binary noise") << 0.1 + 0.2 << 0 << false << "0.3";
        QTest::newRow("negative") << -12.5 << 0 << false << "-12.5";
        QTest::newRow("large") << 1e20 << 0 << false << "1E+20";
        QTest::newRow("small") << 0.00001 << 0 << false << "1E-05";
        QTest::newRow("2024-1-1") << 45292.0 << 1 << false << "2024-1-1";
        // Excel counts a 29 February 1900 that never existed, as serial 60. So 59 is 28 February,
        // 61 is 1 March, and 60 itself has no real date and stays the number 60.
        QTest::newRow("after the leap day Excel invents") << 61.0 << 1 << false << "1900-3-1";
        QTest::newRow("before it") << 59.0 << 1 << false << "1900-2-28";
        QTest::newRow("the invented day") << 60.0 << 1 << false << "60";
        // The time is added only when the serial has a fraction: 45292 gives the date alone,
        // 45292.5 gives the date, a blank and 12:00:00.
        QTest::newRow("date with time") << 45292.5 << 1 << false << "2024-1-1 12:00:00";
        QTest::newRow("time only") << 0.75 << 2 << false << "18:00:00";
        // The 1904 system starts 1462 days later, so the day that is 45292 in the 1900 system is
        // 45292 - 1462 = 43830 here. Its day 0 is a valid date, 1904-1-1.
        QTest::newRow("1904: 2024-1-1") << 43830.0 << 1 << true << "2024-1-1";
        QTest::newRow("1904: day 0") << 0.0 << 1 << true << "1904-1-1";
        QTest::newRow("negative date") << -1.0 << 1 << false << "-1";
    }
    void numbersAndDates()
    {
        QFETCH(double, value);
        QFETCH(int, kind);
        QFETCH(bool, date1904);
        QFETCH(QString, text);
        // The patterns use Qt's letters, where M is the month and m the minutes; single letters
        // leave out leading zeros, hence 2024-1-1.
        const ExcelNumberFormat format(date1904, QStringLiteral("yyyy-M-d"), QStringLiteral("H:mm:ss"));
        // The table's int is cast straight to Kind, so the cases rely on the enumerators having
        // the values 0, 1 and 2 in the order General, Date, Time.
        QCOMPARE(format.text(value, ExcelNumberFormat::Kind(kind)), text);
    }

    // Each case names one cell of the workbook from writeLibraryWorkbook, with the row counted
    // from 1 and the column from 0.
    void workbookOfLibrary_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("shared string") << 1 << 1 << "手机号码";
        QTest::newRow("rich runs joined") << 2 << 0 << "张三";
        QTest::newRow("11-digit number") << 2 << 1 << "13800138000";
        QTest::newRow("custom date code") << 2 << 2 << "2024-1-1";
        QTest::newRow("date with time") << 2 << 3 << "2024-1-1 12:00:00";
        QTest::newRow("built-in date id") << 2 << 4 << "1900-3-1";
        QTest::newRow("formula number") << 2 << 5 << "2";
        QTest::newRow("formula text") << 2 << 6 << "姓名";
        QTest::newRow("boolean") << 2 << 7 << "TRUE";
        QTest::newRow("General") << 2 << 8 << "0.3";
        QTest::newRow("time code") << 2 << 9 << "18:00:00";
        // A percent code is neither date nor time, so the stored 0.5 comes out as it is and not as
        // 50%.
        QTest::newRow("percent as General") << 2 << 10 << "0.5";
        QTest::newRow("Chinese date code") << 2 << 11 << "2024-1-1";
        QTest::newRow("Chinese-locale id 31") << 2 << 12 << "2024-1-1";
        QTest::newRow("month name code") << 2 << 13 << "2024-1-1";
        QTest::newRow("after an empty row") << 4 << 0 << "末行";
    }
    void workbookOfLibrary()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        const QString path = file(QStringLiteral("library.xlsx"));
        // Only the first case writes the workbook; the later ones read the same file again, as the
        // temporary folder outlives them.
        if (!QFile::exists(path))
            QVERIFY(writeLibraryWorkbook(path));
        Spreadsheet book;
        QString error;
        QVERIFY2(SpreadsheetReader::read(path, &book, &error), qPrintable(error));
        QCOMPARE(book.sheetNames(), QStringList({QStringLiteral("客户资料"), QStringLiteral("第二页")}));
        const SpreadsheetSheet& sheet = book.sheets.at(0);
        QCOMPARE(sheet.text(row, column), text);
        // The second sheet row fills columns 0 to 13, which makes 14 columns although the heading
        // row has just two.
        QCOMPARE(sheet.columnCount(), 14);
        QCOMPARE(sheet.lastRow(), 4);
        // A row without cells is not kept as an empty row: asking for it gives null, while the row
        // after it keeps its number 4.
        QVERIFY(!sheet.row(3));
    }

    // Each case gives the raw XML of a sheet's rows, with shared strings, styles and workbookPr
    // where needed, and the sheet expected from it in the notation of describe.
    void partsOfExcel_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("styles");
        QTest::addColumn<QString>("workbookPr");
        QTest::addColumn<QString>("sheet");
        // A null string, on which xlsxParts leaves out the shared strings or styles part
        // altogether.
        const QString none;
        // A cell's s attribute is an index into cellXfs counted from 0: s="1" picks the second
        // entry, whose built-in id 14 is a date, and s="0" picks General.
        const QString dateXf = QStringLiteral("<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>");
        QTest::newRow("inline string")
            << "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> 李 四 </t></is></c></row>"
            << none << none << none << "1:B= 李 四 ";
        // The two <r> runs are joined, but the <rPh> reading aid has a <t> as well; a reader that
        // collected every <t> would append the kana to 东京.
        QTest::newRow("phonetic runs left out")
            << "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
            << "<si><r><rPr><b/></rPr><t>东</t></r><r><t>京</t></r><rPh sb=\"0\" eb=\"2\"><t>とうきょう</t></rPh>"
               "<phoneticPr fontId=\"1\"/></si>"
            << none << none << "1:A=东京";
        QTest::newRow("1904 dates")
            << "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>43830</v></c><c r=\"B1\" s=\"1\"><v>0</v></c></row>"
            << none << dateXf << "<workbookPr date1904=\"1\"/>" << "1:A=2024-1-1|B=1904-1-1";
        // One cell for each of the types d, e, b and str: the ISO date is rewritten in the
        // program's own pattern, losing the leading zero of 08, the error text stays, 0 becomes
        // FALSE, and the formula text is ignored in favour of its value.
        QTest::newRow("ISO date, error, boolean, cached formula text")
            << "<row r=\"2\"><c r=\"A2\" t=\"d\"><v>2024-01-01T08:30:00</v></c><c r=\"B2\" t=\"e\"><f>1/0</f>"
               "<v>#DIV/0!</v></c><c r=\"C2\" t=\"b\"><v>0</v></c><c r=\"D2\" t=\"str\"><f>A1</f><v>文本</v></c></row>"
            << none << none << none << "2:A=2024-1-1 8:30:00|B=#DIV/0!|C=FALSE|D=文本";
        // Without an r attribute a row or cell takes the place after the one before it: the cell
        // after C5 is D5, the row after row 5 is row 6, and columns start again at A.
        QTest::newRow("cells and rows without references follow on")
            << "<row><c><v>1</v></c><c><v>2</v></c></row><row r=\"5\"><c r=\"C5\"><v>3</v></c><c><v>4</v></c></row>"
               "<row><c><v>5</v></c></row>"
            << none << none << none << "1:A=1|B=2;5:C=3|D=4;6:A=5";
        // A1 has only a format and B1 an empty value, so both are dropped; row 1 is then left
        // without cells and disappears, while row 2 keeps its number.
        QTest::newRow("empty cells and rows kept out")
            << "<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\"><v></v></c></row><row r=\"2\"><c r=\"C2\"><v>7</v></c></row>"
            << none << dateXf << none << "2:C=7";
        // Both lists hold xf elements, but s counts in cellXfs alone. If cellStyleXfs were counted
        // too, s="0" would find id 14 and 45292 would become a date.
        QTest::newRow("style formats are not cell formats")
            << "<row r=\"1\"><c r=\"A1\" s=\"0\"><v>45292</v></c></row>"
            << none << "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs><xf numFmtId=\"0\"/></cellXfs>"
            << none << "1:A=45292";
        // The path is s="1", second xf, id 164, then the code in numFmts. The code makes it a
        // date, and the fraction .25 of a day gives 6:00:00.
        QTest::newRow("custom code by id")
            << "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45292.25</v></c></row>"
            << none << "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/></numFmts>"
                       "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>"
            << none << "1:A=2024-1-1 6:00:00";
        // These ids come without a numFmts entry, so their kind must be known from the id alone:
        // 57 is a date and 32 a time.
        QTest::newRow("Chinese-locale ids 57 and 32")
            << "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45292</v></c><c r=\"B1\" s=\"2\"><v>0.5</v></c></row>"
            << none << "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"57\"/><xf numFmtId=\"32\"/></cellXfs>"
            << none << "1:A=2024-1-1|B=12:00:00";
        // Rows and cells come back in ascending order whatever their order in the XML.
        QTest::newRow("rows out of order")
            << "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row><row r=\"1\"><c r=\"B1\"><v>2</v></c><c r=\"A1\"><v>1</v></c></row>"
            << none << none << none << "1:A=1|B=2;3:A=3";
    }
    void partsOfExcel()
    {
        QFETCH(QString, rows);
        QFETCH(QString, shared);
        QFETCH(QString, styles);
        QFETCH(QString, workbookPr);
        QFETCH(QString, sheet);
        const QString path = file(QStringLiteral("parts.xlsx"));
        // writeZip replaces the archive of the case before, so all cases can share one name.
        QVERIFY(writeZip(path, xlsxParts(rows, shared, styles, workbookPr)));
        Spreadsheet book;
        QString error;
        QVERIFY2(SpreadsheetReader::read(path, &book, &error), qPrintable(error));
        QCOMPARE(book.sheets.size(), 1);
        QCOMPARE(describe(book.sheets.at(0)), sheet);
    }

    // Each case is one file that must be refused and a piece of the message expected. Most change
    // just one thing in an otherwise readable package or lower one limit, so that the refusal can
    // be traced to a single rule.
    void hostileXlsx_data()
    {
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<int>("keepBytes");   // > 0: the archive cut to this many bytes
        QTest::addColumn<QString>("fixture"); // a file of tests/files read as .xlsx instead
        QTest::addColumn<SpreadsheetLimits>("limits");
        QTest::addColumn<QString>("reason");
        const SpreadsheetLimits defaults;
        auto cell = [](const QString& ref) {
            return xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"%1\"><v>1</v></c></row>").arg(ref));
        };

        SpreadsheetLimits small;
        // The limit is 1048576 bytes and the cell text 2097152, though a run of one letter
        // deflates to very little: what counts is the unpacked size, not the size of the file.
        small.maxEntryBytes = 1 << 20;
        const QString big = QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>%1</t></is></c></row>")
                                .arg(QString(2 << 20, QLatin1Char('x')));
        QTest::newRow("zip bomb") << xlsxParts(big) << 0 << QString() << small << "解压后超过1 MB";
        SpreadsheetLimits total;
        // Two texts of 614400 bytes come to 1228800, over the total of 1048576. The limit on a
        // single entry keeps its default here, so the total is the one being tested.
        total.maxTotalBytes = 1 << 20;
        const QString half = QString(600 << 10, QLatin1Char('y'));
        QTest::newRow("all parts together")
            << xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                         QStringLiteral("<si><t>%1</t></si><si><t>%1</t></si>").arg(half))
            << 0 << QString() << total << "文件解压后超过1 MB";
        QTest::newRow("a million shared strings")
            << xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), sharedItems(1'000'000, "s"))
            << 0 << QString() << defaults << "共享字符串超过800000个";
        SpreadsheetLimits chars;
        // Two items of 6 characters make 12, over the limit of 10: the characters are summed
        // across the table, as neither item alone is too long.
        chars.maxSharedStringChars = 10;
        QTest::newRow("shared string characters")
            << xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), sharedItems(2, "123456"))
            << 0 << QString() << chars << "共享字符串超过10个字符";
        SpreadsheetLimits cells;
        cells.maxCells = 2;
        QTest::newRow("cells")
            << xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>1</v></c><c r=\"C1\"><v>1</v></c></row>"))
            << 0 << QString() << cells << "单元格超过2个";
        QTest::newRow("reference A0") << cell("A0") << 0 << QString() << defaults << "单元格位置“A0”不正确或超出范围";
        // XFD is the last column and the row element is still valid, but 1048577 is one past the
        // last row, so only the cell's reference is at fault.
        QTest::newRow("reference past XFD1048576")
            << xlsxParts(QStringLiteral("<row r=\"1048576\"><c r=\"XFD1048577\"><v>1</v></c></row>"))
            << 0 << QString() << defaults << "“XFD1048577”不正确或超出范围";
        QTest::newRow("reference 1A") << cell("1A") << 0 << QString() << defaults << "“1A”不正确或超出范围";
        QTest::newRow("row past Excel's last")
            << xlsxParts(QStringLiteral("<row r=\"1048577\"><v>1</v></row>"))
            << 0 << QString() << defaults << "行号“1048577”不正确或超出范围";
        SpreadsheetLimits rows;
        // The limit applies to the row number, not to how many rows there are: a single row
        // numbered 11 is already too much for 10.
        rows.maxRows = 10;
        QTest::newRow("rows") << xlsxParts(QStringLiteral("<row r=\"11\"><c r=\"A11\"><v>1</v></c></row>")) << 0 << QString() << rows
                              << "行号“11”不正确或超出范围";
        Parts doctype = xlsxParts(QString());
        // Index 4 is the worksheet in the order in which xlsxParts adds its parts; index 2,
        // removed further down, is xl/workbook.xml. Changing that order breaks both cases.
        doctype[4].second = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
                            "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]><worksheet><sheetData><row r=\"1\">"
                            "<c r=\"A1\" t=\"inlineStr\"><is><t>&lol2;</t></is></c></row></sheetData></worksheet>";
        QTest::newRow("DOCTYPE with entities") << doctype << 0 << QString() << defaults << "含有文档类型声明（DOCTYPE）";
        // The table has one item, so 0 is the only valid index and 5 points past its end.
        QTest::newRow("shared string that is not there")
            << xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>"), sharedItems(1, "a"))
            << 0 << QString() << defaults << "引用了不存在的共享字符串（5）";
        QTest::newRow("broken XML")
            << xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></row>")) << 0 << QString() << defaults
            << "不是正确的XML";
        Parts noWorkbook = xlsxParts(QString());
        noWorkbook.removeAt(2);
        QTest::newRow("no workbook") << noWorkbook << 0 << QString() << defaults << "文件中缺少“xl/workbook.xml”";
        // A zip archive keeps its directory at the end, so cutting the file to 3000 bytes takes
        // away what is needed to find the entries.
        QTest::newRow("truncated archive") << xlsxParts(big) << 3000 << QString() << defaults << "或者文件不完整";
        QTest::newRow(".xls named .xlsx") << Parts() << 0 << "import-basic.xls" << defaults << "扩展名却是.xlsx";
        QTest::newRow("encrypted workbook") << Parts() << 0 << "import-encrypted.xlsx" << defaults << "已加密";
    }
    void hostileXlsx()
    {
        QFETCH(Parts, parts);
        QFETCH(int, keepBytes);
        QFETCH(QString, fixture);
        QFETCH(SpreadsheetLimits, limits);
        QFETCH(QString, reason);
        const QString path = file(QStringLiteral("hostile.xlsx"));
        // QFile::copy does not overwrite, so the file of the case before has to go first.
        QFile::remove(path);
        if (!fixture.isEmpty()) {
            QVERIFY(QFile::copy(testFile(fixture), path));
        } else {
            QVERIFY(writeZip(path, parts));
            if (keepBytes > 0)
                QVERIFY(QFile::resize(path, keepBytes));
        }
        Spreadsheet book;
        // The workbook starts with a sheet of its own, and the last check finds it unchanged: a
        // refused file must leave the caller's workbook as it was, without half-read sheets.
        book.sheets.append(SpreadsheetSheet{QStringLiteral("原有"), {}});
        const QString error = readError(path, limits, &book);
        // The table holds only a part of the message, so it is searched for and not compared
        // whole.
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(book.sheetNames(), QStringList(QStringLiteral("原有")));
    }

    // The expected texts show what is left out as well: D3 and the whole of row 4 are missing
    // because they hold no value.
    void excel97Fixtures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("sheetIndex");
        QTest::addColumn<QString>("sheet");
        // Formula cells (E2, E3, A5, C5) come from their cached results; F3 has the Chinese-locale
        // date id 31, which FreeXL takes for a plain number.
        QTest::newRow("first sheet")
            << "import-basic.xls" << 0
            << "1:A=姓名|B=手机号码|C=登记日期|D=费用|E=公式|F=备注|G=时间;"
               "2:A=张三|B=13800138000|C=2024-1-1|D=12.5|E=42|F=2024-1-1|G=12:00:00;"
               "3:A=李四|B=1234567|C=2024-1-1 12:00:00|E=甲乙|F=1900-3-1;5:A=TRUE|C=2024-1-2";
        QTest::newRow("second sheet") << "import-basic.xls" << 1 << "1:A=备注;2:A=0.1";
        // FreeXL gives day 0 of the 1904 system as 1904-01-02.
        QTest::newRow("1904 date system")
            << "import-1904.xls" << 0 << "1:A=登记日期;2:A=1904-1-1;3:A=2024-1-1;4:A=2024-1-1;5:A=2024-1-1 18:00:00";
    }
    void excel97Fixtures()
    {
        QFETCH(QString, fixture);
        QFETCH(int, sheetIndex);
        QFETCH(QString, sheet);
        Spreadsheet book;
        QString error;
        QVERIFY2(SpreadsheetReader::read(testFile(fixture), &book, &error), qPrintable(error));
        if (fixture == QLatin1String("import-basic.xls"))
            QCOMPARE(book.sheetNames(), QStringList({QStringLiteral("客户"), QStringLiteral("Sheet2")}));
        QCOMPARE(describe(book.sheets.at(sheetIndex)), sheet);
    }

    // An empty fixture means that the test makes the file itself, and the name then decides how:
    // x.xls becomes an .xlsx package, any other name plain text.
    void refusedExcel97_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("password") << "import-encrypted.xls" << "x.xls" << "已加密";
        QTest::newRow(".xlsx named .xls") << "" << "x.xls" << "扩展名却是.xls";
        QTest::newRow("text named .xls") << "" << "notes.xls" << "不是Excel 97-2003格式";
    }
    void refusedExcel97()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString path = file(name);
        QFile::remove(path);
        if (!fixture.isEmpty())
            QVERIFY(QFile::copy(testFile(fixture), path));
        else if (name == QLatin1String("x.xls"))
            QVERIFY(writeZip(path, xlsxParts(QString())));
        else {
            // The file is closed, and its buffer written out, when f goes out of scope at the end
            // of this block; the read below depends on that.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(5000, 'a'));
        }
        const QString error = readError(path);
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // CSV cells are plain text: digits are never taken for numbers, so 0571 keeps its zero and no
    // date or General rule applies.
    void csv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("UTF-8") << QByteArray("姓名,手机\r\n张三,13800138000\r\n") << "1:A=姓名|B=手机;2:A=张三|B=13800138000";
        QTest::newRow("UTF-8 with BOM, leading zeros kept")
            << QByteArray("\xEF\xBB\xBF姓名,区号\n张三,0571\n") << "1:A=姓名|B=区号;2:A=张三|B=0571";
        // These bytes are not valid UTF-8, which is how they can be told from the first two cases
        // without a byte order mark.
        QTest::newRow("GB18030") << TextCodec::toGb18030(QStringLiteral("姓名,地址\r\n李四,杭州市䶮\r\n"))
                                 << "1:A=姓名|B=地址;2:A=李四|B=杭州市䶮";
        // Inside quotes a line break belongs to the cell and is kept as CR LF, and a doubled quote
        // stands for one. The next record therefore counts as row 2 although it spans two lines.
        QTest::newRow("quoted line break and doubled quotes")
            << QByteArray("备注,名\r\n\"第一行\r\n第二行\",\"说\"\"好\"\"\"\r\n") << "1:A=备注|B=名;2:A=第一行\r\n第二行|B=说\"好\"";
        QTest::newRow("quoted comma") << QByteArray("\"a,b\",c") << "1:A=a,b|B=c";
        // The blank line and the line of commas give no rows, yet they are counted, so d stands in
        // row 4.
        QTest::newRow("empty lines and cells keep the row numbers")
            << QByteArray("a,,c\r\n\r\n,,\r\nd\r\n") << "1:A=a|C=c;4:A=d";
        QTest::newRow("lone CR, no final break") << QByteArray("a\rb") << "1:A=a;2:A=b";
        // Text after the closing quote is joined to the cell instead of being refused: "ab"c gives
        // abc.
        QTest::newRow("text after a closing quote") << QByteArray("\"ab\"c,d") << "1:A=abc|B=d";
    }
    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, sheet);
        const QString path = file(QStringLiteral("客户名单.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closed before reading, so that the bytes are on disk and not in the buffer of f.
        f.close();
        Spreadsheet book;
        QString error;
        QVERIFY2(SpreadsheetReader::read(path, &book, &error), qPrintable(error));
        // A CSV file has no sheet name, so the sheet is called after the file, without its
        // extension.
        QCOMPARE(book.sheetNames(), QStringList(QStringLiteral("客户名单")));
        QCOMPARE(describe(book.sheets.at(0)), sheet);
    }

    void csvRefused()
    {
        SpreadsheetSheet sheet;
        QString error;
        QVERIFY(!CsvReader::parse("a,b\r\nc,\"open\r\nd", &sheet, &error));
        QCOMPARE(error, QStringLiteral("第2行开始的引号没有结束。"));
        SpreadsheetLimits limits;
        limits.maxColumns = 2;
        QVERIFY(!CsvReader::parse("a,b,c", &sheet, &error, limits));
        QCOMPARE(error, QStringLiteral("第1行超过2列。"));
    }
};

MOCHEL_TEST(TestSpreadsheetReader);
#include "TestSpreadsheetReader.moc"
