// The directory tree as every form shows it, the move rule, the MyDbField3 entries and the
// amounts of the classification rules: plain logic, no window, no database.
#include "customers/AutoClassRules.h"
#include "customers/BelongList.h"
#include "customers/DirectoryTree.h"
#include "customers/MyFieldStore.h"
#include "support/TestRegistry.h"

#include <QTest>

using Order = DirectoryTree::Order;
using Check = DirectoryTree::MoveCheck;

namespace {
DirectoryRow row(qint64 id, const char* name, std::optional<qint64> parent = std::nullopt)
{
    // The names come in as UTF-8 literals, so they are converted explicitly. A row without a
    // parent argument is a top-level row.
    return DirectoryRow{id, QString::fromUtf8(name), parent};
}

// 1 客户 (2 张三的朋友 (5 深层), 3 李四), 4 阿里; 6 孤儿 under a deleted 99; 7 names itself.
QVector<DirectoryRow> fixture()
{
    // Row 5 follows row 4 although it belongs under 2, so the tree cannot be built on the
    // assumption that children directly follow their parent.
    return {row(1, "客户"), row(2, "张三的朋友", 1), row(3, "李四", 1), row(4, "阿里"),
            row(5, "深层", 2), row(6, "孤儿", 99), row(7, "自己", 7)};
}

// Each node's text with its depth, in shown order: "客户/张三的朋友//深层".
QStringList shape(const DirectoryTree& tree)
{
    QStringList out;
    // A std::function is needed because the lambda calls itself. It has no guard of its own
    // against a ring and ends only if children() does not lead back to a node above, which the
    // ring test depends on.
    std::function<void(qint64, int)> walk = [&](qint64 id, int depth) {
        out << QString(depth, QChar('/')) + tree.name(id);
        for (qint64 child : tree.children(id))
            walk(child, depth + 1);
    };
    for (qint64 id : tree.topLevel())
        walk(id, 0);
    return out;
}
} // namespace

class TestDirectoryTree : public QObject {
    Q_OBJECT
private slots:
    void builtFromRows();
    void unreachableRowsShownAtTopLevel();
    void pinyinOrder_data();
    void pinyinOrder();
    void moveCheck_data();
    void moveCheck();
    void belongList_data();
    void belongList();
    void amounts_data();
    void amounts();
    void ruleMatching();
    void shownRun_data();
    void shownRun();
    void controlNumber();
};

void TestDirectoryTree::builtFromRows()
{
    const DirectoryTree tree(fixture(), Order::AsStored);
    QCOMPARE(shape(tree), QStringList({"客户", "/张三的朋友", "//深层", "/李四", "阿里", "孤儿", "自己"}));
    // Tree order goes down before it goes on: 1, its child 2, then 5 under 2, then 3, and only
    // after that the next top-level nodes.
    QCOMPARE(tree.inTreeOrder(), QVector<qint64>({1, 2, 5, 3, 4, 6, 7}));
    QCOMPARE(tree.firstNode(), std::optional<qint64>(1));
    QCOMPARE(tree.shownParent(5), std::optional<qint64>(2));
    // The stored parent 99 has no row, so the node is lifted to the top level and reports no shown
    // parent.
    QCOMPARE(tree.shownParent(6), std::nullopt);
    QCOMPARE(tree.shownParent(7), std::nullopt);   // not its own child
    QVERIFY(!DirectoryTree({}, Order::AsStored).firstNode());
}

void TestDirectoryTree::unreachableRowsShownAtTopLevel()
{
    // A ring 10 -> 11 -> 12 -> 10 (left by the moves older versions let through) with a child 13:
    // shown once each, lifted at the first row of the ring, and the walk ends.
    const DirectoryTree tree({row(11, "乙", 10), row(10, "甲", 12), row(12, "丙", 11), row(13, "丁", 12)},
                             Order::AsStored);
    // Row 11 comes first and is lifted. Row 12 hangs under 11, and 10 and 13 hang under 12. Row 10
    // is the stored parent of 11, but 11 is not repeated below it.
    QCOMPARE(shape(tree), QStringList({"乙", "/丙", "//甲", "//丁"}));
    QCOMPARE(tree.inTreeOrder().size(), 4);
    // The answer follows the stored parents, 13 to 12 to 11 to 10. In the shown tree 10 is a
    // sibling of 13, so the shown parents would give a different result.
    QVERIFY(tree.hasAncestor(13, 10));
    QVERIFY(!tree.hasAncestor(13, 99));   // the upward walk stops in the ring
}

void TestDirectoryTree::pinyinOrder_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("surnames by pinyin") << QStringList{"张", "李", "阿"} << QStringList{"阿", "李", "张"};
    QTest::newRow("numbered groups") << QStringList{"02远期客户", "01意向客户"} << QStringList{"01意向客户", "02远期客户"};
    // Read as chong the name falls between chen and zhang. Read as zhong it would come last, after
    // zhang.
    QTest::newRow("polyphone 重庆 as chong") << QStringList{"张家", "重庆", "陈"} << QStringList{"陈", "重庆", "张家"};
    // The two names that differ only in the case of the letter compare as equal and come out in
    // the order they were stored, before b.
    QTest::newRow("latin without case") << QStringList{"b组", "A组", "a组"} << QStringList{"A组", "a组", "b组"};
}

void TestDirectoryTree::pinyinOrder()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, sorted);
    // The same names as top-level nodes and as the children of one node.
    QVector<DirectoryRow> rows{row(100, "根")};
    for (int i = 0; i < stored.size(); ++i) {
        rows << DirectoryRow{i + 1, stored[i], std::nullopt};
        // Each name is entered twice, with ids from 1 for the top level and from 50 for the
        // children of 100. The ids stay distinct as long as a row has fewer than 50 names.
        rows << DirectoryRow{i + 50, stored[i], 100};
    }
    const DirectoryTree byName(rows, Order::ByName);
    const DirectoryTree asStored(rows, Order::AsStored);
    QStringList top, kids, keptTop;
    for (qint64 id : byName.topLevel())
        if (id != 100)
            top << byName.name(id);
    for (qint64 id : byName.children(100))
        kids << byName.name(id);
    for (qint64 id : asStored.topLevel())
        if (id != 100)
            keptTop << asStored.name(id);
    QCOMPARE(top, sorted);
    QCOMPARE(kids, sorted);
    QCOMPARE(keptTop, stored);
}

void TestDirectoryTree::moveCheck_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("target");   // -1: no node
    QTest::addColumn<Check>("expected");
    QTest::newRow("leaf to other branch") << qint64(5) << qint64(3) << Check::Allowed;
    QTest::newRow("branch under top-level") << qint64(1) << qint64(4) << Check::Allowed;
    // Node 6 has lost its parent but is shown, so it can take children like any other node.
    QTest::newRow("under an orphan") << qint64(3) << qint64(6) << Check::Allowed;
    QTest::newRow("onto itself") << qint64(2) << qint64(2) << Check::SameNode;
    QTest::newRow("into own child") << qint64(1) << qint64(2) << Check::IntoOwnSubtree;
    QTest::newRow("into own grandchild") << qint64(1) << qint64(5) << Check::IntoOwnSubtree;
    QTest::newRow("onto its parent") << qint64(2) << qint64(1) << Check::AlreadyThere;
    QTest::newRow("on no node") << qint64(2) << qint64(-1) << Check::NoTarget;
    // 99 is named as the parent of row 6, yet it has no row of its own and counts as no target.
    QTest::newRow("on a missing node") << qint64(2) << qint64(99) << Check::NoTarget;
    QTest::newRow("missing node") << qint64(42) << qint64(1) << Check::UnknownNode;
    // Node 7 is its own stored parent but is shown at the top level, so moving it under 4 is a
    // real move, and the search for its ancestors has to end.
    QTest::newRow("self-parented under its neighbour") << qint64(7) << qint64(4) << Check::Allowed;
}

void TestDirectoryTree::moveCheck()
{
    QFETCH(qint64, id);
    QFETCH(qint64, target);
    QFETCH(Check, expected);
    const DirectoryTree tree(fixture(), Order::AsStored);
    // The table holds a plain number, so a negative target is turned into an empty optional here.
    QCOMPARE(tree.checkMove(id, target < 0 ? std::nullopt : std::optional<qint64>(target)), expected);
}

void TestDirectoryTree::belongList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<qint64>>("ids");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("3 and 17") << "\"3\",\"17\"," << QVector<qint64>{3, 17} << "\"3\",\"17\",";
    QTest::newRow("empty") << "" << QVector<qint64>{} << "";
    // An entry is digits in quotes followed by a comma. Here abc has no digits and 17 lacks the
    // comma, so 3 alone is kept.
    QTest::newRow("noise ignored") << "x\"3\",junk\"abc\",\"17\"" << QVector<qint64>{3} << "\"3\",";
    QTest::newRow("no comma, no entry") << "\"3\"" << QVector<qint64>{} << "";
    QTest::newRow("blank inside") << "\" 3\",\"4\"," << QVector<qint64>{4} << "\"4\",";
    // Twenty digits do not fit a 64-bit id, whose largest value has nineteen. The entry is dropped
    // and the one after it is still read.
    QTest::newRow("beyond an id") << "\"99999999999999999999\",\"5\"," << QVector<qint64>{5} << "\"5\",";
    QTest::newRow("order kept") << "\"17\",\"3\"," << QVector<qint64>{17, 3} << "\"17\",\"3\",";
}

void TestDirectoryTree::belongList()
{
    QFETCH(QString, text);
    QFETCH(QVector<qint64>, ids);
    QFETCH(QString, formatted);
    QCOMPARE(BelongList::parse(text), ids);
    // The ids are written back in clean form, so a text with noise does not come back as it was
    // read.
    QCOMPARE(BelongList::format(ids), formatted);
}

void TestDirectoryTree::amounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shownAgain");
    QTest::newRow("whole") << "10000" << true << 10000.0 << "10000";
    QTest::newRow("zero") << "0" << true << 0.0 << "0";
    // 8000.125 is exact in binary and therefore a true tie. Half up gives 8000.13, where rounding
    // to the even digit would give 8000.12.
    QTest::newRow("rounded half up") << "8000.125" << true << 8000.13 << "8000.13";
    QTest::newRow("one decimal") << "99.5" << true << 99.5 << "99.5";
    QTest::newRow("blanks around") << "  500 " << true << 500.0 << "500";
    // Zero and minus zero compare as equal, so the text is what shows that the sign is gone.
    QTest::newRow("minus zero") << "-0" << true << 0.0 << "0";
    QTest::newRow("letters") << "abc" << false << 0.0 << "";
    QTest::newRow("empty") << "" << false << 0.0 << "";
    QTest::newRow("grouping") << "1,000" << false << 0.0 << "";
    QTest::newRow("infinity") << "inf" << false << 0.0 << "";
    QTest::newRow("too large") << "1e400" << false << 0.0 << "";
    QTest::newRow("full-width digits") << "１００" << false << 0.0 << "";
}

void TestDirectoryTree::amounts()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(double, amount);
    QFETCH(QString, shownAgain);
    const auto parsed = AutoClassRules::parseAmount(typed);
    QCOMPARE(parsed.has_value(), valid);
    // For refused input the amount and text columns are mere fillers and are not compared.
    if (valid) {
        QCOMPARE(*parsed, amount);
        QCOMPARE(AutoClassRules::amountText(*parsed), shownAgain);
    }
}

void TestDirectoryTree::ruleMatching()
{
    const AutoClassRules rules({{1, 10, "金牌", 10000}, {2, 11, "银牌", 8000}, {3, 12, "普通", 0}});
    // 12000 reaches all three amounts and gets the class with the highest one. The next check
    // shows that an amount equal to the total counts as reached.
    QCOMPARE(rules.classFor(12000), std::optional<qint64>(10));
    QCOMPARE(rules.classFor(10000), std::optional<qint64>(10));
    QCOMPARE(rules.classFor(7000), std::optional<qint64>(12));   // after a return
    // The zero rule starts at zero, so a negative total finds no class even when that rule exists.
    QCOMPARE(rules.classFor(-5), std::nullopt);
    QVERIFY(rules.hasZeroRule());
    QVERIFY(rules.forClass(11));
    QVERIFY(!rules.forClass(13));
    // Without a zero rule a total below every rule files the customer nowhere.
    const AutoClassRules noZero({{1, 10, "金牌", 10000}, {2, 11, "银牌", 8000}});
    QVERIFY(!noZero.hasZeroRule());
    QCOMPARE(noZero.classFor(7000), std::nullopt);
}

void TestDirectoryTree::shownRun_data()
{
    QTest::addColumn<QString>("pattern");   // one character per row: 1 shown, 0 hidden
    QTest::addColumn<bool>("valid");
    QTest::newRow("all shown") << "111111111" << true;
    QTest::newRow("7, 8 and 9 hidden") << "111111000" << true;
    QTest::newRow("all hidden") << "000000000" << true;
    QTest::newRow("3 hidden, 4 shown") << "110111111" << false;
    // The shown fields have to start at the first one: eight in a row after a hidden first field
    // still count as broken.
    QTest::newRow("only the first hidden") << "011111111" << false;
    QTest::newRow("gap near the end") << "111111101" << false;
}

void TestDirectoryTree::shownRun()
{
    QFETCH(QString, pattern);
    QFETCH(bool, valid);
    QVector<bool> shown;
    for (QChar c : pattern)
        shown << (c == QChar('1'));
    QCOMPARE(MyFieldStore::shownRunIsUnbroken(shown), valid);
}

void TestDirectoryTree::controlNumber()
{
    // The number is the digit at the end of the name, 1 to 9, whatever the case of the letters. 0
    // is the answer for a name without a control pair.
    QCOMPARE(MyFieldStore::controlNumber("MyField1"), 1);
    QCOMPARE(MyFieldStore::controlNumber("MyField9"), 9);
    QCOMPARE(MyFieldStore::controlNumber("myfield4"), 4);
    QCOMPARE(MyFieldStore::controlNumber("MyField10"), 0);   // ends in 0: no control pair
    QCOMPARE(MyFieldStore::controlNumber("MyField"), 0);
    QCOMPARE(MyFieldStore::controlNumber(""), 0);
}

MOCHEL_TEST(TestDirectoryTree);
#include "TestDirectoryTree.moc"
