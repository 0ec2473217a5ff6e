// The import window 导入客户资料 on a real program folder: files loaded and refused, the mapping,
// 合并单元格, and imports with scripted answers, read back from the database and the lists the
// import writes.
#include "WorkbookFiles.h"
#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "customers/CustomerCommands.h"
#include "customers/CustomerFixture.h"
#include "customers/TFComCell.h"
#include "customers/TFNewImport.h"
#include "customers/DirectoryDropDown.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace customertest;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

namespace {
// Drives the real import window against a temporary program folder and its database, in which this
// directory is the target of the imports. A typical test writes a file, opens it through form(),
// sets the options, presses the import button and then compares the messages shown, the rows in
// S_CustomInfo and the text files written. Message boxes are answered by the recorder and opened
// files are recorded by Shell. Both records are global, so tests drain them before the step they
// measure. init() and cleanup() give each test a fresh folder and database.
const qint64 kNode = 7;
const QString kNodeName = QStringLiteral("导入客户");

// Returns a marker when the file cannot be read, so a test can tell a file that was never written
// from one written empty.
QString readText(const QString& path)
{
    QString text;
    return TextFile::read(path, &text) ? text : QStringLiteral("(missing)");
}

// The customers of the target directory, one "name|mobile|carrier|telephone|company|date|memo"
// each, in the order they were written.
QString stored()
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(QStringLiteral("select CustomName, mobileNo, MobileType, ContactTel, CustomCompany, curDate, CustomMemo "
                             "from S_CustomInfo where nodeId = ? order by CustomId"));
    // Only the target directory is read. The customers that a test puts elsewhere beforehand stay
    // out of the result.
    q.addBindValue(kNode);
    q.exec();
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // The bound must equal the number of columns selected above. A null value becomes an empty
        // text, which is why expected rows hold runs of bars such as 移动||||.
        for (int i = 0; i < 7; ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // With no customers the result is an empty text, the value tests compare with when nothing may
    // be stored.
    return rows.join(QLatin1Char(';'));
}

// The main window's counters, as the import asks for them.
class CountingShell : public ShellWindow {
public:
    QWidget* shellWidget() override { return nullptr; }
    QString getUserName() const override { return QStringLiteral("管理员"); }
    bool getDefaultClass(int&, QString&) const override { return false; }
    void setIsNeedSave(bool) override {}
    bool locked() const override { return false; }
    void setStatusText(const QString&) override {}
    void setWaitSmsCount(int) override {}
    // Only the two counters the import is expected to refresh are noted. The remaining overrides
    // do nothing or return fixed values.
    void StatTotal() override { calls << QStringLiteral("StatTotal"); }
    void statTodayTel() override {}
    void statCustom() override { calls << QStringLiteral("statCustom"); }
    void statHis() override {}
    void StatAlreadySms() override {}
    void DoIncOutCall() override {}
    // Names in the order of the calls, so a test can check the sequence as well as the set.
    QStringList calls;
};

// Finds the row by its caption in column 1 and returns the sheet title mapped to it in column 4. A
// field without a title gives 空, a caption that is not in the grid gives the marker at the end.
QString mappedTitle(TFNewImport* form, const QString& caption)
{
    auto* grid = form->findChild<QTableWidget*>(QStringLiteral("DBGridEh2"));
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 1)->text() == caption)
            return grid->item(r, 4)->text();
    return QStringLiteral("(no row)");
}
} // namespace

class TestNewImport : public QObject {
    Q_OBJECT
    std::unique_ptr<MessageRecorder> m_messages;
    // Declared after the recorder and so destroyed before it: messages can still be caught while
    // the folder goes away.
    std::unique_ptr<ProgramFolder> m_folder;

    // Writes the bytes exactly as given and replaces an older file of that name. The path is
    // returned so the call can stand inside openFile().
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder->file(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return path;
    }
    // The default argument is a null QByteArray and means that no file is opened. An empty but
    // non-null array would still be written and opened, which is why the test asks isNull() and
    // not isEmpty(). The target directory is set first, so tests that need one missing build the
    // window themselves.
    std::unique_ptr<TFNewImport> form(const QByteArray& csv = {})
    {
        auto f = std::make_unique<TFNewImport>();
        f->setTargetDirectory(kNode, kNodeName);
        f->show();
        if (!csv.isNull())
            f->openFile(file(QStringLiteral("客户.csv"), csv));
        return f;
    }
    QString count(TFNewImport* f) { return f->findChild<QLabel*>(QStringLiteral("lblCount"))->text(); }
    int rows(TFNewImport* f) { return f->findChild<QTableView*>(QStringLiteral("DBGE_list"))->model()->rowCount(); }

private slots:
    void init()
    {
        // The recorder comes first, so that a message raised while the folder and the data module
        // are set up is caught and does not wait for a user.
        m_messages = std::make_unique<MessageRecorder>();
        m_folder = std::make_unique<ProgramFolder>();
        // Logging in and adding the directory both come after this, since they need the open
        // database.
        QVERIFY(m_folder->openDataModule());
        m_folder->logIn();
        QVERIFY(addDirectory(kNode, kNodeName));
        Shell::setRecording(true);
        // Drops calls left from earlier, so the counts compared in the tests cover their own calls
        // only.
        Shell::takeCalls();
    }
    void cleanup()
    {
        Shell::setRecording(false);
        // Taken down in the reverse order of init(): the database goes while messages are still
        // recorded.
        m_folder.reset();
        m_messages.reset();
    }

    void mappingGrid()
    {
        // Has to run before the window is built, because the caption is expected in the grid as
        // soon as the window is there.
        QVERIFY(exec(QStringLiteral("update S_MyField set MyFieldShow = '微信' where MyFieldName = 'MyField3'")));
        auto f = form();
        auto* grid = f->findChild<QTableWidget*>(QStringLiteral("DBGridEh2"));
        QCOMPARE(grid->rowCount(), 45);
        // Joins the five cells of a row: number, caption, kind, length and mapped title. The index
        // counts from 0 and the number shown from 1, so row(31) is field 32.
        auto row = [grid](int r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << grid->item(r, c)->text();
            return cells.join(QLatin1Char('|'));
        };
        // The six widths that follow the schema, the kinds, the captions users gave their fields.
        QCOMPARE(row(0), QStringLiteral("1|公司名称|字符|250|空"));
        QCOMPARE(row(1), QStringLiteral("2|姓名|字符|40|空"));
        QCOMPARE(row(4), QStringLiteral("5|职务|字符|250|空"));
        QCOMPARE(row(5), QStringLiteral("6|手机号码|字符|200|空"));
        QCOMPARE(row(9), QStringLiteral("10|公司地址|字符|250|空"));
        // Dates and numbers show length 0, as their width does not limit them in the way it does a
        // text.
        QCOMPARE(row(16), QStringLiteral("17|登记日期|日期|0|空"));
        QCOMPARE(row(19), QStringLiteral("20|费用|数字|0|空"));
        QCOMPARE(row(20), QStringLiteral("21|客户编号|字符|20|空"));
        QCOMPARE(row(31), QStringLiteral("32|微信|字符|255|空"));
        QCOMPARE(row(44), QStringLiteral("45|昵称|字符|255|空"));
    }

    void automaticMapping_data()
    {
        QTest::addColumn<QByteArray>("titles");
        QTest::addColumn<QString>("mobileTitle");
        QTest::newRow("the caption") << QByteArray("姓名,手机号码") << "手机号码";
        // A title may also be the name of the database column. In both cases the title is kept as
        // the sheet spells it.
        QTest::newRow("the column name") << QByteArray("姓名,mobileNo") << "mobileNo";
        // Matching is exact: 手机 is close to 手机号码 but stays unmapped, and the user has to choose it
        // by hand.
        QTest::newRow("another word") << QByteArray("姓名,手机") << "空";
    }
    void automaticMapping()
    {
        QFETCH(QByteArray, titles);
        QFETCH(QString, mobileTitle);
        auto f = form(titles + "\r\n张三,13800138000\r\n");
        QCOMPARE(count(f.get()), QStringLiteral("共1条记录"));
        QCOMPARE(mappedTitle(f.get(), QStringLiteral("姓名")), QStringLiteral("姓名"));
        QCOMPARE(mappedTitle(f.get(), QStringLiteral("手机号码")), mobileTitle);
        // A mapped row is drawn bold, the others not.
        auto* grid = f->findChild<QTableWidget*>(QStringLiteral("DBGridEh2"));
        QVERIFY(grid->item(1, 1)->font().bold());
        // Row 5 is 手机号码. It is bold only in the two cases where a title was found, so the font
        // follows the mapping.
        QCOMPARE(grid->item(5, 4)->font().bold(), mobileTitle != QStringLiteral("空"));
    }

    void refusedSheets_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("rowsAfter");
        // The third title is a single space and counts as empty. The message counts columns from
        // 1. The two rows afterwards are those of the sheet loaded before, since this file has
        // just one.
        QTest::newRow("empty title in column 3")
            << QByteArray("姓名,手机号码, ,备注\r\n张三,13800138000,x,y\r\n")
            << "存在空标题列：3 \r\n请检查您的Excel文件，或者将列选中复制到一新建的Excel文件。\r\n"
               "也可以用Microsoft Excel或WPS打开该文件，另存为CSV格式的文件。"
            << "重要提示" << 2;
        QTest::newRow("two columns of one title")
            << QByteArray("姓名,手机号码,姓名\r\n张三,1,李四\r\n")
            << "读取Excel文件出错，建议用Excel或者CSV打开该文件重新保存：列标题“姓名”重复。" << "提示" << 2;
        // The one refusal in this table that does not keep the old sheet: the titles are valid, so
        // the list is replaced and ends up with 0 rows.
        QTest::newRow("no data rows") << QByteArray("姓名,手机号码\r\n") << "该Excel文件没有数据。" << "提示" << 0;
        QTest::newRow("nothing at all") << QByteArray("") << "该工作表没有数据。" << "提示" << 2;
        QTest::newRow("broken CSV") << QByteArray("姓名\r\n\"张三\r\n") << "读取CSV文件出错！\r\n\r\n第2行开始的引号没有结束。"
                                    << "提示" << 2;
    }
    void refusedSheets()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(int, rowsAfter);
        auto f = form("姓名,手机号码\r\n张三,13800138000\r\n李四,13900139000\r\n");
        QCOMPARE(rows(f.get()), 2);
        // The result is dropped on purpose: the call clears what the first file may have shown, so
        // exactly one message can be expected below.
        m_messages->texts();
        f->openFile(file(QStringLiteral("second.csv"), csv));
        const QVector<ShownMessage> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text, message);
        QCOMPARE(shown.at(0).caption, caption);
        QCOMPARE(shown.at(0).icon, QMessageBox::Warning);
        QCOMPARE(rows(f.get()), rowsAfter);
    }

    void refusedWorkbookKeepsTheSheet()
    {
        auto f = form("姓名,手机号码\r\n张三,13800138000\r\n");
        m_messages->texts();
        // An old xls workbook under the extension xlsx. The content does not fit the name, and the
        // window must notice that before it gives up the sheet already loaded.
        const QString misnamed = m_folder->file(QStringLiteral("客户.xlsx"));
        QVERIFY(QFile::copy(importtest::testFile(QStringLiteral("import-basic.xls")), misnamed));
        f->openFile(misnamed);
        const QVector<ShownMessage> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        // Only the beginning is compared, as the reader's own explanation continues after it.
        QVERIFY2(shown.at(0).text.startsWith(QStringLiteral(
                     "该文件不规范！请用Excel或者WPS打开该文件后重新保存为正常的文件！出错信息：\r\n\r\n这是Excel 97-2003格式")),
                 qPrintable(shown.at(0).text));
        QCOMPARE(shown.at(0).caption, QStringLiteral("重要提示"));
        auto* sheets = f->findChild<QComboBox*>(QStringLiteral("cbbSheetName"));
        // The list still offers the CSV alone, whose sheet name is the file name without its
        // extension, and its one row is still loaded.
        QCOMPARE(sheets->count(), 1);
        QCOMPARE(sheets->currentText(), QStringLiteral("客户"));
        QCOMPARE(rows(f.get()), 1);
        // The same workbook under its own name loads with its two sheets; the second by the list.
        const QString xls = m_folder->file(QStringLiteral("客户.xls"));
        QVERIFY(QFile::copy(importtest::testFile(QStringLiteral("import-basic.xls")), xls));
        f->openFile(xls);
        QCOMPARE(sheets->count(), 2);
        QCOMPARE(rows(f.get()), 3);
        QCOMPARE(mappedTitle(f.get(), QStringLiteral("登记日期")), QStringLiteral("登记日期"));
        sheets->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user,
        // so the test sends it to make the window load the second sheet.
        emit sheets->activated(1);
        QCOMPARE(count(f.get()), QStringLiteral("共1条记录"));
        // The mapping is worked out anew for each sheet: the date column of the first one is gone
        // and must not leave its title behind.
        QCOMPARE(mappedTitle(f.get(), QStringLiteral("登记日期")), QStringLiteral("空"));
        QCOMPARE(mappedTitle(f.get(), QStringLiteral("备注")), QStringLiteral("备注"));
    }

    void imports_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("mobileRule");
        QTest::addColumn<bool>("nameTelRule");
        QTest::addColumn<QString>("existing");   // "name|mobile|telephone" rows already there
        QTest::addColumn<QStringList>("shown");  // texts the window shows, in order
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("errorInfo");  // ErrorInfo.txt, when written
        QTest::addColumn<QString>("repeatList"); // 手机号码重复列表.txt, when written
        const QString none = QStringLiteral("(missing)");
        // The field takes 20 characters, as the mapping grid shows. One bad cell stops the whole
        // import, so nothing is stored and the reason goes to ErrorInfo.txt.
        QTest::newRow("a 21-character customer number")
            << QByteArray("姓名,手机号码,客户编号\r\n张三,13800138000,123456789012345678901\r\n") << true << false << ""
            << QStringList{"EXCEL数据有错误！请检查。"} << ""
            << "第2行：\r\n客户编号超过长度：123456789012345678901\r\n" << none;
        // Rows are counted as in the file: titles are row 1, 张三 is 2, the blank line is 3, so the
        // errors fall on 4 and 5. Skipped blank lines must still count, or users would look in the
        // wrong place.
        QTest::newRow("errors name the rows of the sheet")
            << QByteArray("姓名,手机号码,费用\r\n张三,13800138000,1\r\n\r\n李四,13800138001,abc\r\n王五,13800138002,123456789x\r\n")
            << true << false << "" << QStringList{"EXCEL数据有错误！请检查。"} << ""
            << "第4行：\r\n费用不是数字:abc\r\n第5行：\r\n费用不是数字:123456789x\r\n费用数字太大了:123456789x\r\n" << none;
        QTest::newRow("a date of zeros is no date")
            << QByteArray("姓名,手机号码,登记日期\r\n张三,13800138000,0000-00-00\r\n") << true << false << ""
            << QStringList{} << "张三|13800138000|移动||||" << none << none;
        QTest::newRow("a date with a time")
            << QByteArray("姓名,手机号码,登记日期\r\n张三,13800138000,2024-1-5 8:30\r\n") << true << false << ""
            << QStringList{} << "张三|13800138000|移动|||2024-01-05 08:30:00|" << none << none;
        // The first row with a number stays and the later one is removed before anything is
        // written, so the repeat list is not created.
        QTest::newRow("a number twice in the file")
            << QByteArray("姓名,手机号码\r\n张三,13800138000\r\n李四,13800138000\r\n") << true << false << ""
            << QStringList{"Excel文件中手机号码重复的记录共1条，已删除。\r\n\r\n现在开始导入到系统中。"}
            << "张三|13800138000|移动||||" << none << none;
        // The older customer lies in another directory, and the number still counts as taken. The
        // skipped number goes to the repeat list, while the other row is imported.
        QTest::newRow("a number already there")
            << QByteArray("姓名,手机号码\r\n张三,13800138000\r\n李四,13900139000\r\n") << true << false
            << "老客户|13800138000|"
            << QStringList{"未导入的重复记录1条。"} << "李四|13900139000|移动||||" << none << "13800138000\r\n";
        // The three bytes after the second number are the ideographic space in UTF-8. The carrier
        // proves that the mark and the space were gone before the look-up.
        QTest::newRow("? and the ideographic space")
            << QByteArray("姓名,手机号码\r\n张三,?13800138001\r\n李四,13300133002\xE3\x80\x80\r\n") << true << false << ""
            << QStringList{} << "张三|13800138001|移动||||;李四|13300133002|电信||||" << none << none;
        QTest::newRow("a space becomes /")
            << QByteArray("姓名,手机号码,公司名称\r\n张三,13800138000,墨橙 科技\r\n") << true << false << ""
            << QStringList{} << "张三|13800138000|移动||墨橙/科技||" << none << none;
        // Name and telephone must both agree: the second 张三 is skipped, while 王五 stays with the
        // same telephone. With the mobile rule off, a warning comes first.
        QTest::newRow("name and telephone twice in the file")
            << QByteArray("姓名,联系电话\r\n张三,0571-1\r\n张三,0571-1\r\n王五,0571-1\r\n") << false << true << ""
            << QStringList{"您没有选择手机号码重复的记录不导入，Excel文件中可能会存在重复记录。\r\n\r\n继续吗？",
                           "未导入的重复记录1条。"}
            << "张三|||0571-1|||;王五|||0571-1|||" << none << none;
        // 138 0013 8000 is stored with slashes, so it is compared in that form. A comparison of
        // the raw cell would miss the customer already there, although name and telephone differ.
        QTest::newRow("both rules: the number as it is stored")
            << QByteArray("姓名,手机号码,联系电话\r\n张三,138 0013 8000,0571-2\r\n李四,13900139000,0571-3\r\n") << true << true
            << "老客户|138/0013/8000|0571-9"
            << QStringList{"未导入的重复记录1条。"} << "李四|13900139000|移动|0571-3|||" << none << "138/0013/8000\r\n";
        // The rule cannot work without a column to compare, so the import stops before it writes,
        // rather than dropping the rule silently.
        QTest::newRow("the mobile rule without a mobile column")
            << QByteArray("姓名\r\n张三\r\n") << true << false << ""
            << QStringList{"您选择了手机号码重复的记录不导入，但\r\n您没有调整Excel文件相应的标题与系统中\r\n的手机号码字段对应。请检查！"}
            << "" << none << none;
    }
    void imports()
    {
        QFETCH(QByteArray, csv);
        QFETCH(bool, mobileRule);
        QFETCH(bool, nameTelRule);
        QFETCH(QString, existing);
        QFETCH(QStringList, shown);
        QFETCH(QString, stored);
        QFETCH(QString, errorInfo);
        QFETCH(QString, repeatList);
        // A second directory for the customers already present. stored() does not read it, so they
        // never mix with the imported ones.
        QVERIFY(addDirectory(1, QStringLiteral("老客户")));
        if (!existing.isEmpty()) {
            // The text must hold three parts. split() keeps empty ones, so a closing bar gives an
            // empty telephone and not a missing entry.
            const QStringList v = existing.split(QLatin1Char('|'));
            QVERIFY(exec(QStringLiteral("insert into S_CustomInfo (nodeId, CustomName, mobileNo, ContactTel) values (1, ?, ?, ?)"),
                         {v.at(0), v.at(1), v.at(2)}));
        }
        auto f = form(csv);
        f->findChild<QCheckBox*>(QStringLiteral("chkMobileNo"))->setChecked(mobileRule);
        f->findChild<QCheckBox*>(QStringLiteral("chkNameAndTel"))->setChecked(nameTelRule);
        m_messages->texts();
        // click() returns only when the import is over, as the recorder answers the questions on
        // the way. The checks below therefore need no waiting.
        f->findChild<QPushButton*>(QStringLiteral("btnBeginImport"))->click();
        const QStringList texts = m_messages->texts();
        int at = 0;
        for (const QString& s : shown) {
            // Looks for the expected texts in order and passes over others in between, such as the
            // usual questions. The search never goes back, so a wrong order fails.
            while (at < texts.size() && !texts.at(at).contains(s))
                ++at;
            QVERIFY2(at < texts.size(), qPrintable(s + QStringLiteral(" not among: ") + texts.join(QStringLiteral(" / "))));
        }
        // The scope operator is needed because the fetched variable of the same name hides the
        // function.
        QCOMPARE(::stored(), stored);
        QCOMPARE(readText(m_folder->file(QStringLiteral("ErrorInfo.txt"))), errorInfo);
        QCOMPARE(readText(m_folder->file(QStringLiteral("手机号码重复列表.txt"))), repeatList);
        // The lists the import wrote are opened for the user.
        const QVector<Shell::Call> calls = Shell::takeCalls();
        // One call per file written: 0, 1 or 2. A list that was not written must not be opened.
        QCOMPARE(calls.size(), int(errorInfo != QLatin1String("(missing)")) + int(repeatList != QLatin1String("(missing)")));
        // The window closes as accepted only if something was stored. After an error it keeps
        // result 0.
        QCOMPARE(f->result(), stored.isEmpty() ? 0 : int(QDialog::Accepted));
    }

    void summary()
    {
        // Made before the window and not passed to it: the import reaches the main window by its
        // own way.
        CountingShell shell;
        // The title 其他 matches no field. The second data row has a value only there, so for the
        // import it is empty and gets deleted, leaving two records of three.
        auto f = form("姓名,手机号码,其他\r\n张三,13800138000,\r\n,,x\r\n李四,13900139000,\r\n");
        m_messages->texts();
        f->findChild<QPushButton*>(QStringLiteral("btnBeginImport"))->click();
        const QVector<ShownMessage> shown = MessageBox::takeShown();
        // Two questions and the summary. No answer is scripted here, so the recorder's default
        // must let the import go on.
        QCOMPARE(shown.size(), 3);
        // Asked because 3 columns face 2 mapped fields. The unmapped column would be lost, and the
        // user has to agree to that.
        QCOMPARE(shown.at(0).text, QStringLiteral("Excel文件共3列，而您选择与系统对\r\n\r\n应的字段是2个，继续吗？"));
        QCOMPARE(shown.at(1).text, QStringLiteral("确实要将Excel文件中的2列导入到目录\"导入客户\"中去吗？"));
        QCOMPARE(shown.at(2).caption, QStringLiteral("保存完成"));
        QCOMPARE(shown.at(2).icon, QMessageBox::Information);
        // The record count is taken after the empty row was removed: 2 and 1, not 3 and 1. The
        // text is compared whole, so the run has to count as 0 seconds.
        QCOMPARE(shown.at(2).text, QStringLiteral("Excel文件共有记录2条。\r\n\r\n导入的有效记录2条。\r\n\r\n用时0秒。"
                                                  "\r\n\r\n删除的空记录1条。"));
        QCOMPARE(count(f.get()), QStringLiteral("共2条记录"));
        QCOMPARE(::stored(), QStringLiteral("张三|13800138000|移动||||;李四|13900139000|移动||||"));
        // Both counters must be refreshed once, and in this order.
        QCOMPARE(shell.calls, QStringList({QStringLiteral("statCustom"), QStringLiteral("StatTotal")}));
    }

    void guards()
    {
        // Built without form(), because both the file and the target directory have to be missing
        // at first.
        auto f = std::make_unique<TFNewImport>();
        f->show();
        QVERIFY(testsupport::trigger(f.get(), QStringLiteral("btnBeginImport")));
        QCOMPARE(m_messages->last(), QStringLiteral("请选择要导入的Excel文件！"));
        QVERIFY(testsupport::trigger(f.get(), QStringLiteral("SB_ComCell")));
        QCOMPARE(m_messages->last(), QStringLiteral("请选择要导入的Excel文件！"));
        f->openFile(file(QStringLiteral("a.csv"), "姓名,手机号码\r\n张三,13800138000\r\n"));
        QVERIFY(testsupport::trigger(f.get(), QStringLiteral("btnBeginImport")));
        // The checks run in order: with a file loaded, the missing directory is the next thing
        // reported.
        QCOMPARE(m_messages->last(), QStringLiteral("请选择要导入的目录！"));
        // No mapped title at all.
        f->setTargetDirectory(kNode, kNodeName);
        f->openFile(file(QStringLiteral("b.csv"), "甲,乙\r\n1,2\r\n"));
        // With the rule on, the missing mobile column would be reported instead, and the check for
        // a mapping without any title would not be reached.
        f->findChild<QCheckBox*>(QStringLiteral("chkMobileNo"))->setChecked(false);
        m_messages->texts();
        QVERIFY(testsupport::trigger(f.get(), QStringLiteral("btnBeginImport")));
        const QVector<ShownMessage> shown = MessageBox::takeShown();
        // The last message is the one that counts, as a question may come before it.
        QCOMPARE(shown.last().text, QStringLiteral("请选择Excel标题与系统字段的对应关系！"));
        QCOMPARE(shown.last().caption, QStringLiteral("警告"));
        QCOMPARE(::stored(), QString());
    }

    void mergeColumns()
    {
        auto f = form("姓名,手机号码,QQ,微信\r\n张三,13800138000,123,wx\r\n");
        // Nothing ticked: the dialog asks for a column; then two are ticked and the second chosen.
        whenModal<TFComCell>([](TFComCell* d) {
            // Pressed with nothing ticked. The dialog shows a message and stays open, which lets
            // the same function go on with it.
            d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            auto* list = d->findChild<QListWidget*>(QStringLiteral("CLB_Title"));
            list->item(2)->setCheckState(Qt::Checked);
            list->item(3)->setCheckState(Qt::Checked);
            auto* target = d->findChild<QComboBox*>(QStringLiteral("cbbNewCell"));
            // The target list offers only the ticked columns, so it has 2 entries and not 4, and
            // index 1 is 微信.
            QCOMPARE(target->count(), 2);
            target->setCurrentIndex(1);
            d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        m_messages->texts();
        // Answers are used in the order they are given: Ok for the request to choose a column, Yes
        // for the question whether to merge.
        m_messages->answer(QMessageBox::Ok);
        m_messages->answer(QMessageBox::Yes);
        f->findChild<QPushButton*>(QStringLiteral("SB_ComCell"))->click();
        QCOMPARE(m_messages->texts(), QStringList({QStringLiteral("请选择要合并的单元格。"),
                                                   QStringLiteral("确实要将单元格:QQ,微信\r\n\r\n合并到：微信 中去吗？"),
                                                   QStringLiteral("合并完成。\r\n\r\n合并后的单元格微信默认导入到备注字段中。")}));
        // The merged titles are written one per line in the order of the columns.
        QCOMPARE(readText(m_folder->file(QStringLiteral("tempcell.ini"))), QStringLiteral("QQ\r\n微信\r\n"));
        QCOMPARE(mappedTitle(f.get(), QStringLiteral("备注")), QStringLiteral("微信"));
        // Switched off to leave only the merge under test. The number is still mapped and stored.
        f->findChild<QCheckBox*>(QStringLiteral("chkMobileNo"))->setChecked(false);
        f->findChild<QPushButton*>(QStringLiteral("btnBeginImport"))->click();
        // Each merged value carries its old title, so 123 can still be recognised as the QQ
        // number. The line break survives because the target is the memo, which keeps its lines.
        QCOMPARE(::stored(), QStringLiteral("张三|13800138000|移动||||QQ:123\r\n微信:wx"));
    }

    void cancelledMidImport()
    {
        QByteArray csv("姓名,手机号码\r\n");
        // The 60 numbers run from 13910000000 upwards and are all different, so none is dropped as
        // a repeat and the run is long enough to be cancelled.
        for (int i = 0; i < 60; ++i)
            csv += "客户" + QByteArray::number(i) + ",139" + QByteArray::number(10000000 + i) + "\r\n";
        auto f = form(csv);
        f->findChild<QCheckBox*>(QStringLiteral("chkMobileNo"))->setChecked(false);
        bool closedWhileRunning = false;
        QTimer poll;
        // With interval 0 the timer fires whenever events are handled, including those the import
        // lets through while it runs. That is the only way into the middle of the click below.
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = f->findChild<QProgressDialog*>(QStringLiteral("importProgress"));
            // Waits for the writing phase. The progress dialog may be absent or show another step
            // before that, and cancelling then would test something else.
            if (!dialog || !dialog->labelText().startsWith(QStringLiteral("正在导入Excel文件，请稍候（")))
                return;
            // Stopped first, so the steps below happen once even if closing or cancelling handles
            // further events.
            poll.stop();
            // The window neither closes nor starts again while it runs.
            f->close();
            // Only noted here and checked after the import, since a failed check in this function
            // would not end the test while the import still runs.
            closedWhileRunning = !f->isVisible();
            dialog->cancel();
        });
        poll.start();
        f->findChild<QPushButton*>(QStringLiteral("btnBeginImport"))->click();
        QVERIFY(!closedWhileRunning);
        // Cancelling is all or nothing: rows written before it must not remain, which the next
        // check confirms in the database.
        QCOMPARE(m_messages->last(), QStringLiteral("导入已取消，没有导入任何客户。"));
        QCOMPARE(::stored(), QString());
        QVERIFY(f->isVisible());
        // The running state has to be cleared on this path too, or the window could be neither
        // closed nor started again.
        QVERIFY(!f->running());
    }

    void databaseRefusesARow()
    {
        // The trigger lets SQLite reject one name with a known text. This gives a real database
        // error in the middle of an import without touching the window's code.
        QVERIFY(exec(QStringLiteral("create trigger refuse before insert on S_CustomInfo when new.CustomName = '坏' "
                                    "begin select raise(abort, 'refused by the test'); end")));
        // The good row stands first, so it may already be written when the second one fails. That
        // makes the empty result below a proof that the import is undone as a whole.
        auto f = form("姓名,手机号码\r\n张三,13800138000\r\n坏,13900139000\r\n");
        f->findChild<QPushButton*>(QStringLiteral("btnBeginImport"))->click();
        const QVector<ShownMessage> shown = MessageBox::takeShown();
        QVERIFY2(shown.last().text.startsWith(QStringLiteral("保存出错！\r\n")), qPrintable(shown.last().text));
        // The database's own text must reach the user, not just the general heading.
        QVERIFY(shown.last().text.contains(QStringLiteral("refused by the test")));
        QCOMPARE(shown.last().caption, QStringLiteral("警告"));
        QCOMPARE(::stored(), QString());
    }

    void help()
    {
        auto f = form();
        // The fresh folder has no help file yet, so the window has to say so and open nothing.
        QVERIFY(testsupport::trigger(f.get(), QStringLiteral("btnHelp")));
        QVERIFY(m_messages->last().startsWith(QStringLiteral("没有找到导入客户资料的帮助文件：")));
        // Copied from the program's own files, with the path joined at compile time from the macro
        // and the literal.
        QVERIFY(QFile::copy(QStringLiteral(MOCHEL_PROGRAM_DIR "/exportexcel.htm"), m_folder->file(QStringLiteral("exportexcel.htm"))));
        QVERIFY(testsupport::trigger(f.get(), QStringLiteral("btnHelp")));
        const QVector<Shell::Call> calls = Shell::takeCalls();
        // One call after two presses: the first, without the file, must not have opened anything.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).target, m_folder->file(QStringLiteral("exportexcel.htm")));
    }

    void openedByName()
    {
        // The command exists only after this registration, and the window is then reached by name
        // alone, as a menu would do it.
        CustomerCommands::registerAll();
        QVERIFY(CommandRegistry::has(QStringLiteral("TFNewImport")));
        QString title, directory;
        // The values are copied out while the window is alive. After run() returns it can no
        // longer be asked.
        whenModal<TFNewImport>([&](TFNewImport* d) {
            title = d->windowTitle();
            directory = d->findChild<DirectoryDropDown*>(QStringLiteral("DBLTV_cat"))->text();
            d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        });
        // The arguments stand in for setTargetDirectory(). The directory box must show the name
        // passed here, which is compared after the window has closed.
        QVERIFY(CommandRegistry::run(QStringLiteral("TFNewImport"), nullptr,
                                     {{QStringLiteral("nodeId"), kNode}, {QStringLiteral("nodeName"), kNodeName}}));
        QCOMPARE(title, QStringLiteral("导入客户资料"));
        QCOMPARE(directory, kNodeName);
    }
};

MOCHEL_TEST(TestNewImport);
#include "TestNewImport.moc"
