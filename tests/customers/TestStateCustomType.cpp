// The customer statistics on a real program folder: the four criteria, the registration-date
// bounds, customers without a value, the footer, and the main window's command.
#include "CustomerFixture.h"
#include "calendar/OptionalDateEdit.h"
#include "common/CommandRegistry.h"
#include "customers/CustomerCommands.h"
#include "customers/TFStateCustomType.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using customertest::exec;
using customertest::whenModal;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

// Counts the same six customers under each criterion and compares the window's text with rows
// worked out by hand. init() fills a new program folder before every data row and cleanup() drops
// it, so no row sees another's data. shownRows() turns the grid and its footer into one list of
// strings, which lets a single comparison cover values, order, numbering and total. count() drives
// the window through its own controls, while openedCounted() reaches it through the command
// registry.
class TestStateCustomType : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void count_data();
    void count();
    void openedCounted();

private:
    // Created after m_messages and released before it, so the recorder is in place for the
    // folder's whole life.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
};

namespace {
// What the grid shows, row by row: 序号|value|数量, then its footer.
QStringList shownRows(TFStateCustomType* window)
{
    QStringList rows;
    // The footer comes last, so the final string is the total. Its first column is blank, which
    // gives "|总计|6". A null value also reads as an empty string, so customers with no value and
    // with an empty one both show as "||".
    for (QTableView* view : {window->grid(), window->footer()}) {
        QAbstractItemModel* m = view->model();
        for (int r = 0; r < m->rowCount(); ++r)
            rows << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString() + "|"
                        + m->index(r, 2).data().toString();
    }
    return rows;
}
} // namespace

void TestStateCustomType::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    // 代理商 is a type no customer has.
    QVERIFY(exec("insert into S_CustomType (CustomType) values ('VIP'), ('普通'), ('代理商')"));
    // An invalid QVariant goes to the database as NULL, while "" below is stored as an empty text;
    // the two must end up in separate groups.
    const QVariant null;
    struct Row {
        QVariant type, trade, city;
        const char* registered;
    };
    // The times sit on the edges of the tested days: the first second of 1 March, the last second
    // of 15 March and the first second of 16 March. The row of 28 February lies before each start
    // day used.
    const Row rows[] = {
        {"VIP", "IT", "杭州", "2024-03-01 00:00:00"},  {"VIP", "IT", "杭州", "2024-03-15 23:59:59"},
        {"普通", "IT", "宁波", "2024-03-16 00:00:00"}, {null, null, "宁波", "2024-03-10 12:00:00"},
        {"", "", null, "2024-03-20 08:00:00"},         {"普通", null, "杭州", "2024-02-28 10:00:00"},
    };
    for (const Row& r : rows)
        QVERIFY(exec("insert into S_CustomInfo (nodeId, CustomName, customType, CUSTOMNATION, CustomCity, curDate) "
                     "values (1, '客户', ?, ?, ?, ?)",
                     {r.type, r.trade, r.city, QString::fromLatin1(r.registered)}));
}

void TestStateCustomType::cleanup()
{
    m_folder.reset();
    m_messages.reset();
}

void TestStateCustomType::count_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows");
    // An invalid date leaves that bound open.
    const QDate none;
    // Never set and empty are two rows, each with its real count; 代理商 is not listed.
    QTest::newRow("type, all") << "rbCustomType" << none << none << "客户类型"
                               << QStringList{"1|VIP|2", "2|普通|2", "3||1", "4||1", "|总计|6"};
    // The start day counts from its first second: 15 March 23:59:59 (VIP), 16 March (普通) and 20
    // March (empty) remain. All three counts are 1, so the tie is settled by value, blank first.
    QTest::newRow("from a start day") << "rbCustomType" << QDate(2024, 3, 15) << none << "客户类型"
                                      << QStringList{"1||1", "2|VIP|1", "3|普通|1", "|总计|3"};
    // The end day counts in full, so VIP keeps its customer of 15 March 23:59:59, and 普通 loses the
    // one registered a second later.
    QTest::newRow("up to the end of a day") << "rbCustomType" << none << QDate(2024, 3, 15) << "客户类型"
                                            << QStringList{"1|VIP|2", "2||1", "3|普通|1", "|总计|4"};
    QTest::newRow("between two days") << "rbCustomType" << QDate(2024, 3, 1) << QDate(2024, 3, 15) << "客户类型"
                                      << QStringList{"1|VIP|2", "2||1", "|总计|3"};
    // Two customers have NULL as trade and one has an empty text, hence two blank rows with 2 and
    // 1.
    QTest::newRow("trade") << "rbTradeType" << none << none << "行业类型"
                           << QStringList{"1|IT|3", "2||2", "3||1", "|总计|6"};
    QTest::newRow("city") << "rbCity" << none << none << "城市"
                          << QStringList{"1|杭州|3", "2|宁波|2", "3||1", "|总计|6"};
    // init() never fills the province, so all six customers fall into one blank group.
    QTest::newRow("province, nobody has one") << "rbProvince" << none << none << "省份"
                                              << QStringList{"1||6", "|总计|6"};
    QTest::newRow("nobody registered then") << "rbCity" << QDate(2025, 1, 1) << none << "城市" << QStringList{"|总计|0"};
}

void TestStateCustomType::count()
{
    QFETCH(QString, radio);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);
    TFStateCustomType window;
    window.show();
    // Nothing is counted before the user asks.
    QCOMPARE(shownRows(&window), QStringList{"|总计|0"});
    // Both bounds must be set before the click below, because the click is what counts.
    window.findChild<OptionalDateEdit*>("DE_Begin")->setDateOrEmpty(begin);
    window.findChild<OptionalDateEdit*>("DE_End")->setDateOrEmpty(end);
    // rbCustomType is never clicked here: its rows rely on it being the window's initial choice
    // and use the button instead.
    if (radio == "rbCustomType")
        window.findChild<QPushButton*>("btnStat")->click();
    else
        window.findChild<QRadioButton*>(radio)->click();   // a click counts at once
    QCOMPARE(shownRows(&window), rows);
    QCOMPARE(window.grid()->model()->headerData(1, Qt::Horizontal).toString(), title);
    QCOMPARE(window.grid()->model()->headerData(0, Qt::Horizontal).toString(), QString("序号"));
    QCOMPARE(window.grid()->model()->headerData(2, Qt::Horizontal).toString(), QString("数量"));
    // Nothing may pop up, not even for a range without customers.
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestStateCustomType::openedCounted()
{
    CustomerCommands::registerAll();
    QStringList rows;
    QString caption;
    // Set up before run(), since the command's window is modal. The lambda copies what it needs
    // and closes the window, which lets run() return.
    whenModal<TFStateCustomType>([&](TFStateCustomType* window) {
        caption = window->windowTitle();
        rows = shownRows(window);
        window->close();
    });
    // Unlike a window built directly, one opened by the command already shows its counts without a
    // click.
    QVERIFY(CommandRegistry::run("TFStateCustomType", nullptr, {{"caption", "客户类型统计"}}));
    QCOMPARE(caption, QString("客户类型统计"));
    QCOMPARE(rows, (QStringList{"1|VIP|2", "2|普通|2", "3||1", "4||1", "|总计|6"}));
}

MOCHEL_TEST(TestStateCustomType);
#include "TestStateCustomType.moc"
