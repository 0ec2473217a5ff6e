// The numbers inside one phone field, without tables or windows: the split of a mobile field
// into its main number and extras, the landlines of a telephone field with the area code, and
// the batch-dial queue made from selected customers.
#include "customers/DialQueue.h"
#include "customers/NumberSplit.h"
#include "support/TestRegistry.h"

#include <QTest>

// Feeds literal fields and customers to the two number splitters and to DialQueue::make and
// compares the results whole. Each _data slot fills a table, and Qt Test runs the slot of the same
// name once for every row, reading the columns by name through QFETCH. dialQueue has no table and
// runs once. No slot leaves state behind for another, so there is no init or cleanup and the order
// does not matter.
class TestNumberSplit : public QObject {
    Q_OBJECT
private slots:
    void splitMobileNumbers_data();
    void splitMobileNumbers();
    void splitTelNumbers_data();
    void splitTelNumbers();
    void dialQueue();
};

void TestNumberSplit::splitMobileNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QStringList>("extras");
    QTest::newRow("two mobiles, comma (23)") << "13800000000,13900000000" << "13800000000" << QStringList{"13900000000"};
    QTest::newRow("area-coded landline (13)") << "0755-12345678" << "075512345678" << QStringList{};
    // The numbers in the row names are field lengths: 23 is 11 + 1 + 11, and this field has 13
    // characters. Here the blank and the letter go while # * and the comma stay, so the comma does
    // not split the field.
    QTest::newRow("13: digits # * , kept") << "1380000#*,9 x" << "1380000#*,9" << QStringList{};
    QTest::newRow("one mobile as typed") << "138 0000 0000" << "13800000000" << QStringList{};
    QTest::newRow("no mobile pattern: first run")
        << "075512345678 / 02087654321" << "075512345678" << QStringList{"02087654321"};
    // Position does not decide the main number. The landline comes first in the field, yet
    // 13912345678 becomes main because it looks like a mobile, and the landline moves to the
    // extras without its hyphen.
    QTest::newRow("mobile after a landline is main")
        << "0755-12345678;13912345678" << "13912345678" << QStringList{"075512345678"};
    QTest::newRow("runs of 6 digits or less dropped")
        << "13800000000 分机 123456 13900000000" << "13800000000" << QStringList{"13900000000"};
    QTest::newRow("full-width marks removed")
        << "（0755）12345678，13800000000" << "13800000000" << QStringList{"075512345678"};
    QTest::newRow("three numbers, order kept")
        << "13800000001、13800000002、13800000003" << "13800000001" << QStringList{"13800000002", "13800000003"};
    QTest::newRow("a 12 pattern is no mobile") << "12000000000 / 075512345678" << "12000000000" << QStringList{"075512345678"};
    // Without a run of digits the text itself comes back as main, so what somebody typed into the
    // field is not lost.
    QTest::newRow("long, no run: as it is") << "没有号码请打电话到公司前台问" << "没有号码请打电话到公司前台问" << QStringList{};
    QTest::newRow("empty") << "" << "" << QStringList{};
}

void TestNumberSplit::splitMobileNumbers()
{
    QFETCH(QString, field);
    QFETCH(QString, main);
    QFETCH(QStringList, extras);
    const MobileNumbers got = SplitMobileNumbers(field);
    QCOMPARE(got.main, main);
    QCOMPARE(got.extras, extras);
}

void TestNumberSplit::splitTelNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<QStringList>("numbers");
    // The area code goes only before a number that lacks one: 87654321 becomes 075587654321, while
    // 075512345678 already starts with 0 and stays as it is.
    QTest::newRow("area-coded and a second local number")
        << "0755-12345678/87654321" << "0755" << QStringList{"075512345678", "075587654321"};
    QTest::newRow("no area code: as found") << "0755-12345678/87654321" << "" << QStringList{"075512345678", "87654321"};
    QTest::newRow("brackets and plus removed") << "(020)87654321 +8613800000000" << "" << QStringList{"02087654321", "8613800000000"};
    QTest::newRow("a mobile starts with 1: no area code") << "13800000000" << "021" << QStringList{"13800000000"};
    QTest::newRow("three at most") << "22222222 33333333 44444444 55555555" << ""
                                   << QStringList{"22222222", "33333333", "44444444"};
    // Five digits are accepted where four and sixteen are not; the sixteen are dropped whole, not
    // cut to a shorter number.
    QTest::newRow("4 and 16 digits are no numbers") << "1234 1234567890123456 55555" << "" << QStringList{"55555"};
    QTest::newRow("glued to a Latin letter: no word") << "tel12345678 电话87654321" << "" << QStringList{"87654321"};
    // The underscore goes before the words are looked for. Otherwise 1234 and 5678 would each be
    // too short, and the result would be empty.
    QTest::newRow("underscore removed joins") << "1234_5678" << "" << QStringList{"12345678"};
    QTest::newRow("nothing") << "" << "0755" << QStringList{};
}

void TestNumberSplit::splitTelNumbers()
{
    QFETCH(QString, field);
    QFETCH(QString, areaCode);
    QFETCH(QStringList, numbers);
    QCOMPARE(SplitTelNumbers(field, areaCode), numbers);
}

void TestNumberSplit::dialQueue()
{
    const QDate today(2024, 6, 15);
    const QDateTime lunch(today, QTime(12, 0));
    // One candidate for each case: three numbers traced today, a blank number, a landline traced
    // yesterday, a trace two days old and no trace date. The last two count neither as today nor
    // as yesterday.
    const QVector<DialCandidate> selected = {
        {1, "13800000000,13900000000,13700000000", "张三", "男", "经理", "甲公司", "一路1号", lunch},
        {2, "  ", "空号", "女", "", "", "", {}},
        {3, "0755-12345678", "李四", "女", "", "乙公司", "二路2号", lunch.addDays(-1)},
        {4, "13600000000", "王五", "", "", "", "", lunch.addDays(-2)},
        {5, "13500000000", "赵六", "", "", "", "", {}},
    };
    const DialQueue q = DialQueue::make(selected, today);
    QCOMPARE(q.skipped, 1);
    QCOMPARE(q.today, 1);
    QCOMPARE(q.yesterday, 1);
    QCOMPARE(q.extraRows, 2);
    // The first value runs over the queue, 1 to 6, while the eighth stays the customer's id: 1, 1,
    // 1, 3, 4, 5. Id 2 is missing because its number is blank. Extra numbers get (*1), (*2) after
    // the name and carry no address.
    const QVector<DialQueueRow> expected = {
        {1, "13800000000", "张三", "男", "经理", "甲公司", "未拨打", 1, "一路1号"},
        {2, "13900000000", "张三(*1)", "男", "经理", "甲公司", "未拨打", 1, ""},
        {3, "13700000000", "张三(*2)", "男", "经理", "甲公司", "未拨打", 1, ""},
        // A 13-character landline field is one number, without its hyphen.
        {4, "075512345678", "李四", "女", "", "乙公司", "未拨打", 3, "二路2号"},
        {5, "13600000000", "王五", "", "", "", "未拨打", 4, ""},
        {6, "13500000000", "赵六", "", "", "", "未拨打", 5, ""},
    };
    QCOMPARE(q.rows, expected);
    // The dial window receives the rows as maps, so these upper-case keys are part of the
    // contract: a renamed key would read as an empty value there, not as an error.
    const QVariantMap first = q.toVariant().first().toMap();
    QCOMPARE(first.value("THENO").toInt(), 1);
    QCOMPARE(first.value("MOBILENO").toString(), QString("13800000000"));
    QCOMPARE(first.value("DIALSTATE").toString(), QString("未拨打"));
    QCOMPARE(first.value("CUSTOMID").toLongLong(), 1);
    QCOMPARE(first.value("COMPANYADDRESS").toString(), QString("一路1号"));
}

MOCHEL_TEST(TestNumberSplit);
#include "TestNumberSplit.moc"
