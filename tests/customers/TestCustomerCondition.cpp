// The conditions of the customer searches, the list that holds their result and the directory
// counts, without a window, on a real program folder.
#include "SearchFixture.h"
#include "customers/CustomerCondition.h"
#include "customers/CustomerListModel.h"
#include "customers/CustomerRowColours.h"
#include "customers/DirectoryCounts.h"
#include "customers/DirectoryStore.h"
#include "platform/Clock.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"

#include <QPalette>
#include <QSignalSpy>
#include <QTest>

using namespace searchtest;
using testsupport::ProgramFolder;

// Checks the search conditions by running them: a condition is built from filters, a tree click or
// a quick list, opened in a CustomerListModel, and the names found are compared. init() gives each
// test function its own program folder with five customers in directories and a sixth that is an
// orphan. listed() is the common path from condition to names, and directoryCounts() uses it to
// hold the counts against what a click really lists. Pattern matching, row colours, loading in
// slices, sorting and a failing query are tested on their own. The declaration here lets
// CustomerFilters travel in a test data column.
Q_DECLARE_METATYPE(CustomerFilters)

class TestCustomerCondition : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filters_data();
    void filters();
    void treeClick_data();
    void treeClick();
    void quickLists();
    void valuesAreBound();
    void ageBounds();
    void likePatterns_data();
    void likePatterns();
    void directoryCounts();
    void rowColours_data();
    void rowColours();
    void largeListComesInSlices();
    void sortOrders_data();
    void sortOrders();
    void failedQueryLeavesListClosed();

private:
    // Runs a condition and returns the names in sorted order, so expected lists go through
    // sorted() as well. A failed query comes back as an "error: " entry and shows up in the
    // comparison.
    QStringList listed(const CustomerCondition& condition);
    // Read from the database at each call, so it reflects the directories as they are then.
    DirectoryTree tree() const { return DirectoryStore(DM_ADOConn->ADOConn()).tree(DirectoryTree::Order::AsStored); }

    std::unique_ptr<ProgramFolder> m_folder;
};

void TestCustomerCondition::init()
{
    // The order matters: the data module opens in the new folder, the login follows, and the
    // customers are written last through the open connection.
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    QVERIFY(addStandardCustomers());
}

void TestCustomerCondition::cleanup()
{
    // quickLists() fixes the clock. Releasing it here works even when that test stops at a failed
    // check, because cleanup() still runs.
    Clock::reset();
    m_folder.reset();
}

QStringList TestCustomerCondition::listed(const CustomerCondition& condition)
{
    CustomerListModel list;
    QString error;
    if (!list.open(DM_ADOConn->ADOConn(), condition, {}, &error))
        return {QStringLiteral("error: ") + error};
    return sortedNames(&list);
}

void TestCustomerCondition::filters_data()
{
    QTest::addColumn<CustomerFilters>("filters");
    QTest::addColumn<int>("use");
    QTest::addColumn<QStringList>("expected");
    // Builds filters with only the fields set by the given function; the others keep their
    // defaults and must not restrict the result.
    auto with = [](auto set) {
        CustomerFilters f;
        set(f);
        return f;
    };
    // The use travels as an int, so its enum needs no metatype; filters() casts it back.
    const int search = int(CustomerFilters::Use::Search);
    const int custom = int(CustomerFilters::Use::CustomFields);
    QTest::newRow("nothing: every customer with a directory")
        << CustomerFilters() << search << sorted({"张三", "李四", "王五", "赵六", "钱七"});
    // The same text is run twice to show the two uses apart: in a search % matches only itself, in
    // the custom fields it spans any run of characters and finds 李四 too.
    QTest::newRow("company literally: % is a percent sign")
        << with([](CustomerFilters& f) { f.company = "阿里%巴巴"; }) << search << QStringList{"张三"};
    QTest::newRow("company as a pattern: % any run")
        << with([](CustomerFilters& f) { f.company = "阿里%巴巴"; }) << custom << sorted({"张三", "李四"});
    QTest::newRow("position literally: _ is an underscore")
        << with([](CustomerFilters& f) { f.position = "_"; }) << search << QStringList{"王五"};
    // The pattern may match anywhere in the text, so a single _ finds every customer whose
    // position has at least one character. 李四 and 钱七 drop out.
    QTest::newRow("position as a pattern: _ any one character")
        << with([](CustomerFilters& f) { f.position = "_"; }) << custom << sorted({"张三", "王五", "赵六"});
    QTest::newRow("position as a pattern: % any run")
        << with([](CustomerFilters& f) { f.position = "项目%经理"; }) << custom << sorted({"王五", "赵六"});
    // City is the exception among the search fields: _ still stands for one character here, unlike
    // in position.
    QTest::newRow("city contains keeps the pattern")
        << with([](CustomerFilters& f) { f.city = "上_"; }) << search << sorted({"张三", "李四"});
    QTest::newRow("name literally, blanks around ignored")
        << with([](CustomerFilters& f) { f.name = " 三 "; }) << search << QStringList{"张三"};
    // 赵六 can only be found through the telephone, since quickLists() shows that his mobile is not
    // longer than 0 characters.
    QTest::newRow("number in mobile or telephone")
        << with([](CustomerFilters& f) { f.number = "1390000000"; }) << search << sorted({"张三", "李四", "赵六"});
    // 王五 has 男士 stored and would be found by a "contains" comparison.
    QTest::newRow("sex equals, not contains")
        << with([](CustomerFilters& f) { f.sex = "男"; }) << search << QStringList{"张三"};
    // The name filter does not descend: 李四, filed below 上海 in 浦东, is missing here, although a tree
    // click on 上海 lists him.
    QTest::newRow("directory name: filed there or listed under it")
        << with([](CustomerFilters& f) { f.nodeName = "上海"; }) << search << sorted({"张三", "王五"});
    QTest::newRow("directory name matching several directories")
        << with([](CustomerFilters& f) { f.nodeName = "华"; }) << search << sorted({"王五", "赵六", "李四", "钱七"});
    // Either date bound leaves out 钱七, who has no registration date.
    QTest::newRow("registered from: the whole first day")
        << with([](CustomerFilters& f) { f.registeredFrom = QDate(2024, 3, 15); }) << search
        << sorted({"李四", "王五", "赵六"});
    QTest::newRow("registered to: the whole last day")
        << with([](CustomerFilters& f) { f.registeredTo = QDate(2024, 3, 31); }) << search
        << sorted({"张三", "李四", "王五"});
    QTest::newRow("QQ and e-mail together")
        << with([](CustomerFilters& f) {
               f.qq = "234";
               f.email = "@example";
           })
        << search << QStringList{"钱七"};
    // As a literal, % finds nobody; as a pattern it would find everybody.
    QTest::newRow("no match") << with([](CustomerFilters& f) { f.name = "%"; }) << search << QStringList();
}

void TestCustomerCondition::filters()
{
    QFETCH(CustomerFilters, filters);
    QFETCH(int, use);
    QFETCH(QStringList, expected);
    QString directoriesError;
    // The directory rows are read first and handed to condition(), which the directory name filter
    // needs to find the directories meant.
    const QVector<DirectoryRow> directories = DirectoryStore(DM_ADOConn->ADOConn()).load(&directoriesError);
    QCOMPARE(listed(filters.condition(directories, CustomerFilters::Use(use))), expected);
}

void TestCustomerCondition::treeClick_data()
{
    QTest::addColumn<qint64>("directory");
    QTest::addColumn<QStringList>("expected");
    // 上海: its own and 浦东's customers, 王五 who lists 上海; not 赵六, who lists only 浦东.
    QTest::newRow("with a sub-directory") << qint64(2) << sorted({"张三", "李四", "王五"});
    QTest::newRow("a leaf listed by another") << qint64(3) << sorted({"李四", "赵六"});
    // Being listed counts only for the directory clicked, not for those above it: 王五 lists 上海,
    // which lies below directory 1, and is still absent.
    QTest::newRow("top level") << qint64(1) << sorted({"张三", "李四"});
    QTest::newRow("listed beside a deleted directory") << qint64(4) << sorted({"王五", "赵六", "李四", "钱七"});
    QTest::newRow("a directory that is gone lists nobody") << qint64(99) << QStringList();
}

void TestCustomerCondition::treeClick()
{
    QFETCH(qint64, directory);
    QFETCH(QStringList, expected);
    QCOMPARE(listed(CustomerCondition::inDirectory(tree(), directory)), expected);
}

void TestCustomerCondition::quickLists()
{
    // Fixes today at 2024-06-15, on which all the dates below depend.
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    // One hour before midnight: by 09:00 on the 15th only three days and ten hours have passed,
    // but by calendar days it is four.
    QVERIFY(customertest::exec("update S_CustomInfo set AlarmDate = '2024-06-11 23:00:00' where CustomName = '张三'"));
    QVERIFY(customertest::exec("update S_CustomInfo set AlarmDate = '2024-06-12 00:00:00' where CustomName = '李四'"));
    QVERIFY(customertest::exec("update S_CustomInfo set endDate = '2024-06-14 23:59:59' where CustomName = '王五'"));
    QVERIFY(customertest::exec("update S_CustomInfo set endDate = '2024-06-15 00:00:00' where CustomName = '赵六'"));
    // Four whole days since the 11th, three since the 12th.
    QCOMPARE(listed(CustomerCondition::notContactedFor(3, Clock::today())), QStringList{"张三"});
    // With a limit of 2 the three days of 李四 are enough; the limit itself is not, as the 3 above
    // shows.
    QCOMPARE(listed(CustomerCondition::notContactedFor(2, Clock::today())), sorted({"张三", "李四"}));
    // Membership has to end before today begins. 赵六, ending at 00:00:00 today, is not yet expired
    // in this list, while the row colours compare down to the second.
    QCOMPARE(listed(CustomerCondition::expired(Clock::today())), QStringList{"王五"});
    QCOMPARE(listed(CustomerCondition::mobileLongerThan(17)), QStringList{"李四"});
    // More than 0 characters means that there is a mobile at all; 赵六 and 钱七 have none.
    QCOMPARE(listed(CustomerCondition::mobileLongerThan(0)), sorted({"张三", "李四", "王五"}));
    // A refinement of a tree click keeps the click's condition.
    QCOMPARE(listed(CustomerCondition::inDirectory(tree(), 4) && CustomerCondition::mobileLongerThan(0)),
             sorted({"王五", "李四"}));
}

void TestCustomerCondition::valuesAreBound()
{
    // Quotes and a statement in a filter stay a value: nothing is found, nothing is dropped.
    CustomerFilters f;
    // The quote would end a text literal if the value were pasted into the statement; as a bound
    // value it is merely a name nobody has.
    f.name = "'; drop table S_CustomInfo; --";
    f.nodeName = "'\"";
    const CustomerCondition c = f.condition({});
    // sql() must carry placeholders only, so no part of the typed name may appear in it.
    QVERIFY(!c.sql().contains("drop"));
    QVERIFY(!c.sql().contains(f.name));
    QCOMPARE(listed(c), QStringList());
    // Six are the five customers with a directory plus the orphan, which the lists never show.
    QCOMPARE(customertest::scalar("select count(*) from S_CustomInfo").toInt(), 6);
}

void TestCustomerCondition::ageBounds()
{
    // Older than 30 and younger than 40 in 2024: born from 1 January 1984 to 31 December 1994.
    QVERIFY(addCustomer({{"CustomName", "甲"}, {"nodeId", 5}, {"CustomBirth", "1983-12-31 00:00:00"}}));
    QVERIFY(addCustomer({{"CustomName", "乙"}, {"nodeId", 5}, {"CustomBirth", "1984-01-01 00:00:00"}}));
    QVERIFY(addCustomer({{"CustomName", "丙"}, {"nodeId", 5}, {"CustomBirth", "1994-12-31 00:00:00"}}));
    QVERIFY(addCustomer({{"CustomName", "丁"}, {"nodeId", 5}, {"CustomBirth", "1995-01-01 00:00:00"}}));
    CustomFieldFilters f;
    f.olderThan = 30;
    f.youngerThan = 40;
    // Age is the difference of the years, whatever the birthday: 丙 is still 29 on 15 June 2024 but
    // counts as 30, and 乙 is already 40 but passes as younger. 甲 (41) and 丁 (29) fall outside by
    // one year.
    QCOMPARE(listed(f.condition(QDate(2024, 6, 15))), sorted({"乙", "丙"}));
    QVERIFY(customertest::exec("update S_CustomInfo set MyField3 = 'VIP会员', endDate = '2024-07-01 00:00:00' "
                               "where CustomName = '乙'"));
    CustomFieldFilters g;
    // The array starts at 0, so index 2 is the column MyField3. Blanks are dropped and case is
    // ignored, so VIP会员 matches.
    g.myFields[2] = " vip ";
    // The first day counts from midnight, and the end date of 乙 is exactly that moment.
    g.endFrom = QDate(2024, 7, 1);
    QCOMPARE(listed(g.condition(QDate(2024, 6, 15))), QStringList{"乙"});
}

void TestCustomerCondition::likePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("contains") << "%华%" << "华东" << true;
    QTest::newRow("one character") << "%上_%" << "上海" << true;
    // _ needs a character of its own; after 上 nothing is left for it.
    QTest::newRow("one character, none left") << "%上_" << "上" << false;
    QTest::newRow("letters without case") << "%vip%" << "VIP客户" << true;
    // After the first "ab", "abc" is tried at the second "ab" and fails on the x. The matcher has
    // to go back, let % swallow more, and find "abc" at the end.
    QTest::newRow("a run that must back-track") << "%ab%abc" << "ababxabc" << true;
    QTest::newRow("no match") << "%西%" << "华东" << false;
}

void TestCustomerCondition::likePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(CustomerCondition::likeMatches(pattern, text), matches);
    // The database agrees.
    QCOMPARE(customertest::scalar("select ? like ?", {text, pattern}).toBool(), matches);
}

void TestCustomerCondition::directoryCounts()
{
    const DirectoryTree t = tree();
    DirectoryCounts counts(DM_ADOConn->ADOConn());
    QString error;
    // Filed in the directory or below it; the orphan counts nowhere.
    const QHash<qint64, int> totals = counts.totals(t, &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(totals, (QHash<qint64, int>{{1, 2}, {2, 2}, {3, 1}, {4, 2}, {5, 1}}));
    // What a click lists: members listed under a directory count there too.
    const QHash<qint64, int> listedCounts = counts.listed(t, &error);
    QVERIFY(error.isEmpty());
    // Against the totals, directory 2 gains 王五 and directory 3 gains 赵六. Directory 1 stays at 2,
    // because a listing does not count upwards.
    QCOMPARE(listedCounts, (QHash<qint64, int>{{1, 2}, {2, 3}, {3, 2}, {4, 4}, {5, 1}}));
    // Ties the counts to the condition of a click: each number must equal the rows that clicking
    // the directory brings.
    for (auto it = listedCounts.cbegin(); it != listedCounts.cend(); ++it)
        QCOMPARE(listed(CustomerCondition::inDirectory(t, it.key())).size(), it.value());
}

// Needed before the enum is used as a data column below.
Q_DECLARE_METATYPE(CustomerRowColours::Text)

void TestCustomerCondition::rowColours_data()
{
    using T = CustomerRowColours::Text;
    QTest::addColumn<int>("owner");
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<CustomerRowColours::Text>("text");
    const int query = int(CustomerRowColours::Owner::QueryWindow);
    const int manager = int(CustomerRowColours::Owner::Manager);
    // Now: 2024-06-15 10:00.
    QTest::newRow("nothing set") << query << "" << "" << "" << false << false << 3 << T::Normal;
    QTest::newRow("not contacted for long") << query << "2024-06-11 23:00:00" << "" << "" << false << false << 3 << T::Green;
    // 12 to 15 June is three days, and green needs more than the threshold of 3.
    QTest::newRow("just within N days") << query << "2024-06-12 00:00:00" << "" << "" << false << false << 3 << T::Normal;
    // 0 switches green off; taken as an ordinary limit it would colour nearly every row.
    QTest::newRow("N = 0: never green") << query << "2000-01-01 00:00:00" << "" << "" << false << false << 0 << T::Normal;
    // A selected row takes the window's base colour in place of its own text colour.
    QTest::newRow("green on a selected row") << query << "2024-06-01 00:00:00" << "" << "" << true << false << 3 << T::Window;
    // One second past the end is enough here, even though the day itself is today.
    QTest::newRow("expired wins over green") << query << "2024-06-01 00:00:00" << "2024-06-15 09:59:59" << "" << false
                                             << false << 3 << T::Blue;
    QTest::newRow("membership ends later today") << query << "" << "2024-06-15 10:00:01" << "" << false << false << 3
                                                 << T::Normal;
    // Sets the order for the query window: traced today, then expired, then not contacted for
    // long.
    QTest::newRow("traced today wins over all") << query << "2024-06-01 00:00:00" << "2024-01-01 00:00:00"
                                                << "2024-06-15 08:00:00" << false << false << 3 << T::Maroon;
    QTest::newRow("traced today, selected") << query << "" << "" << "2024-06-15 08:00:00" << true << false << 3
                                            << T::Window;
    // The calendar day decides, not the last 24 hours: this trace is only some ten hours old.
    QTest::newRow("traced yesterday") << query << "" << "" << "2024-06-14 23:59:59" << false << false << 3 << T::Normal;
    QTest::newRow("manager: shared mobile") << manager << "" << "" << "" << false << true << 3 << T::Red;
    QTest::newRow("manager: green wins over red") << manager << "2024-06-01 00:00:00" << "" << "" << false << true << 3
                                                  << T::Green;
    // The manager ignores the end and trace dates, which would give maroon in the query window.
    QTest::newRow("manager: no blue, no maroon") << manager << "" << "2024-01-01 00:00:00" << "2024-06-15 08:00:00"
                                                 << false << false << 3 << T::Normal;
}

void TestCustomerCondition::rowColours()
{
    QFETCH(int, owner);
    QFETCH(QString, alarm);
    QFETCH(QString, end);
    QFETCH(QString, trace);
    QFETCH(bool, selected);
    QFETCH(bool, shared);
    QFETCH(int, threshold);
    QFETCH(CustomerRowColours::Text, text);
    // An empty text stands for a date that is not set, and such a date colours nothing.
    auto date = [](const QString& s) { return CustomerListModel::storedDateTime(s.toStdString()); };
    const CustomerRowDates dates{date(alarm), date(end), date(trace)};
    QCOMPARE(CustomerRowColours::text(CustomerRowColours::Owner(owner), dates, selected, shared, threshold,
                                      QDateTime(QDate(2024, 6, 15), QTime(10, 0))),
             text);
    QPalette palette;
    // An unusual base colour, so that a fixed white in place of the palette's colour would be
    // noticed.
    palette.setColor(QPalette::Base, QColor(0xFE, 0xFD, 0xFC));
    if (text == CustomerRowColours::Text::Maroon)
        QCOMPARE(CustomerRowColours::colour(text, palette), QColor(0x80, 0x00, 0x00));
    if (text == CustomerRowColours::Text::Window)
        QCOMPARE(CustomerRowColours::colour(text, palette), QColor(0xFE, 0xFD, 0xFC));
}

void TestCustomerCondition::largeListComesInSlices()
{
    QSqlDatabase db = DM_ADOConn->ADOConn();
    // One transaction for all the inserts; otherwise each would be committed separately, which is
    // slow for this many rows.
    db.transaction();
    for (int i = 0; i < 3 * CustomerListModel::firstScreenRows; ++i)
        QVERIFY(addCustomer({{"CustomName", QString("客户%1").arg(i)}, {"nodeId", 5}}));
    db.commit();
    CustomerListModel list;
    // Connected before open(), so that no signal can be missed.
    QSignalSpy loaded(&list, &CustomerListModel::loaded);
    QVERIFY(list.open(db, CustomerCondition::inDirectory(tree(), 5)));
    // The first screen at once, the rest on the event loop.
    QCOMPARE(list.rowCount(), CustomerListModel::firstScreenRows);
    QVERIFY(list.loading());
    // wait() runs the event loop, on which the remaining slices arrive.
    QVERIFY(loaded.wait(5000));
    // The extra row is 钱七, who is already filed in directory 5.
    QCOMPARE(list.rowCount(), 3 * CustomerListModel::firstScreenRows + 1);
    // The signal carries the number of rows and comes when the list is complete, not after each
    // slice.
    QCOMPARE(loaded.first().first().toInt(), list.rowCount());
    // With a sort the rows show only when they are all in and in order.
    QVERIFY(list.open(db, CustomerCondition::inDirectory(tree(), 5),
                      {{CustomerColumns::ofField("CustomName"), true}}));
    // Showing a first screen before sorting would put rows in places they do not keep.
    QCOMPARE(list.rowCount(), 0);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(list.rowCount(), 3 * CustomerListModel::firstScreenRows + 1);
    // true means descending: 钱七 (qian) comes after all the 客户 (ke) names in pinyin and so stands
    // first.
    QCOMPARE(list.text(0, CustomerColumns::ofField("CustomName")), QString("钱七"));
}

void TestCustomerCondition::sortOrders_data()
{
    QTest::addColumn<QVector<CustomerListModel::SortKey>>("keys");
    QTest::addColumn<QStringList>("expected");
    const int name = CustomerColumns::ofField("CustomName");
    const int sex = CustomerColumns::ofField("CustomSex");
    const int registered = CustomerColumns::ofField("curDate");
    // Names by pinyin (li, qian, wang, zhang, zhao), not by code point.
    QTest::newRow("name") << QVector<CustomerListModel::SortKey>{{name, false}}
                          << QStringList{"李四", "钱七", "王五", "张三", "赵六"};
    // "sex DESC, name": 女 (nü), 男士, 男 (nan), then the two without by name (an empty value
    // comes last going down).
    QTest::newRow("A DESC, B") << QVector<CustomerListModel::SortKey>{{sex, true}, {name, false}}
                               << QStringList{"李四", "王五", "张三", "钱七", "赵六"};
    QTest::newRow("date, empty first") << QVector<CustomerListModel::SortKey>{{registered, false}}
                                       << QStringList{"钱七", "张三", "李四", "王五", "赵六"};
}

void TestCustomerCondition::sortOrders()
{
    QFETCH(QVector<CustomerListModel::SortKey>, keys);
    QFETCH(QStringList, expected);
    CustomerListModel list;
    // An empty condition still leaves out the orphan: five names are expected, not six.
    QVERIFY(list.open(DM_ADOConn->ADOConn(), {}));
    list.sortBy(keys);
    QCOMPARE(names(&list), expected);
    // Without keys no particular order is promised, so only the set of names is compared; no row
    // may be lost.
    list.sortBy({});
    QCOMPARE(sortedNames(&list), sorted(expected));
}

void TestCustomerCondition::failedQueryLeavesListClosed()
{
    CustomerListModel list;
    // Opens successfully first, so that the failing call has old rows to get rid of.
    QVERIFY(list.open(DM_ADOConn->ADOConn(), {}));
    QString error;
    QVERIFY(!list.open(DM_ADOConn->ADOConn(), CustomerCondition("NoSuchColumn = ?", {1}), {}, &error));
    // The database's own message has to reach the caller, recognised by the name of the unknown
    // column.
    QVERIFY2(error.contains("NoSuchColumn"), qPrintable(error));
    QVERIFY(!list.isOpen());
    // Rows of the earlier query must not remain, or they would pass for the result of the failed
    // one.
    QCOMPARE(list.rowCount(), 0);
}

MOCHEL_TEST(TestCustomerCondition);
#include "TestCustomerCondition.moc"
