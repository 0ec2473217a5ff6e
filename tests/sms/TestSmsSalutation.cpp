// The greeting of a group text: the twelve salutation types by name, job title, sex and nickname,
// and the text each recipient receives.
#include "sms/SmsSalutation.h"
#include "support/TestRegistry.h"

#include <QTest>

// Qt Test pairs each test slot with the _data slot named after it: the data slot fills a table and
// the test slot runs once per row, fetching the columns by name. The types and names in addColumn
// and QFETCH must therefore agree.
class TestSmsSalutation : public QObject {
    Q_OBJECT
private slots:
    void greeting_data();
    void greeting();
    void personalised_data();
    void personalised();
};

// Values given with << fill the columns in the order they were added, so a new column needs a
// value in every row. Most rows have nick on but an empty nickname, which shows that an empty one
// leaves the type in charge.
void TestSmsSalutation::greeting_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<bool>("nick");
    QTest::addColumn<QString>("greeting");
    const QString male = QStringLiteral("男"), female = QStringLiteral("女");
    // QString counts UTF-16 units: the first character takes two and the name three. left(2) is
    // thus the whole first character, where left(1) would cut a pair in half.
    const QString surrogate = QString::fromUcs4(U"\U00020000明");   // a name whose first character is outside the BMP

    QTest::newRow("无称呼") << 0 << "张三" << "经理" << male << "" << true << "";
    QTest::newRow("仅姓名") << 1 << "张三" << "" << male << "" << true << "张三";
    QTest::newRow("姓名+职务") << 2 << "张三" << "总监" << male << "" << true << "张三总监";
    // An empty or blank job title becomes 经理 where the type joins a name with a job, so 张三 still
    // gets a title.
    QTest::newRow("姓名+职务 no job") << 2 << "张三" << "" << male << "" << true << "张三经理";
    QTest::newRow("姓名+职务 blank job") << 2 << "张三" << "  " << male << "" << true << "张三经理";
    QTest::newRow("姓名+小姐或先生 男") << 3 << "张三" << "" << male << "" << true << "张三先生";
    QTest::newRow("姓名+小姐或先生 女") << 3 << "李四" << "" << female << "" << true << "李四小姐";
    // The title depends on the sex being exactly 男 or 女. With an empty or other value nothing is
    // appended, and the name or surname stands alone.
    QTest::newRow("姓名+小姐或先生 no sex") << 3 << "李四" << "" << "" << "" << true << "李四";
    QTest::newRow("姓+职务 no job") << 4 << "张三" << "" << male << "" << true << "张经理";
    QTest::newRow("姓+职务") << 4 << "张三" << "总监" << female << "" << true << "张总监";
    QTest::newRow("姓+小姐或先生 男") << 5 << "张三" << "" << male << "" << true << "张先生";
    QTest::newRow("姓+小姐或先生 女") << 5 << "李四" << "" << female << "" << true << "李小姐";
    QTest::newRow("姓+小姐或先生 other sex") << 5 << "李四" << "" << "未知" << "" << true << "李";
    QTest::newRow("姓名+女士或先生 女") << 6 << "李四" << "" << female << "" << true << "李四女士";
    QTest::newRow("姓名+女士或先生 男") << 6 << "张三" << "" << male << "" << true << "张三先生";
    QTest::newRow("姓名+女士或先生 no sex") << 6 << "张三" << "" << "" << "" << true << "张三";
    QTest::newRow("姓+女士或先生 女") << 7 << "李四" << "" << female << "" << true << "李女士";
    QTest::newRow("姓+女士或先生 no sex") << 7 << "李四" << "" << "" << "" << true << "李";
    // Type 8 differs from type 7 in the female form alone: 李姐 against 李女士.
    QTest::newRow("姓+姐或先生 女") << 8 << "李四" << "" << female << "" << true << "李姐";
    QTest::newRow("姓+姐或先生 男") << 8 << "张三" << "" << male << "" << true << "张先生";
    QTest::newRow("姓+姐或先生 no sex") << 8 << "张三" << "" << "" << "" << true << "张";
    QTest::newRow("仅职务") << 9 << "张三" << "董事长" << male << "" << true << "董事长";
    // Here a missing job falls back to the full name, not to 经理 as in types 2 and 4.
    QTest::newRow("仅职务 no job") << 9 << "张三" << "" << male << "" << true << "张三";
    QTest::newRow("仅名 three characters") << 10 << "张三丰" << "" << male << "" << true << "三丰";
    // Dropping the surname from a one-character name would leave an empty greeting, so the name is
    // kept whole.
    QTest::newRow("仅名 one character") << 10 << "张" << "" << male << "" << true << "张";
    QTest::newRow("仅名 empty") << 10 << "" << "" << male << "" << true << "";
    QTest::newRow("仅姓") << 11 << "张三丰" << "" << male << "" << true << "张";
    // A nickname replaces the whole greeting, title included: type 2 would otherwise give 张三经理.
    QTest::newRow("nickname first") << 2 << "张三" << "" << male << "老张" << true << "老张";
    // Spaces matter only for deciding whether there is a nickname. One that has other characters
    // keeps its spaces, while the all-space one further down counts as none.
    QTest::newRow("nickname as stored") << 11 << "张三" << "" << male << " 老张 " << true << " 老张 ";
    QTest::newRow("nickname off") << 2 << "张三" << "" << male << "老张" << false << "张三经理";
    QTest::newRow("blank nickname") << 5 << "张三" << "" << male << "  " << true << "张先生";
    QTest::newRow("surrogate 仅姓") << 11 << surrogate << "" << male << "" << true << surrogate.left(2);
    QTest::newRow("surrogate 仅名") << 10 << surrogate << "" << male << "" << true << "明";
    QTest::newRow("surrogate 姓+职务") << 4 << surrogate << "" << male << "" << true << surrogate.left(2) + "经理";
    // Two units but a single character: judging by length() would take it for a two-character name
    // and cut it, so the one-character rule has to count characters.
    QTest::newRow("surrogate alone 仅名") << 10 << surrogate.left(2) << "" << male << "" << true << surrogate.left(2);
}

void TestSmsSalutation::greeting()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, position);
    QFETCH(QString, sex);
    QFETCH(QString, nickname);
    QFETCH(bool, nick);
    QFETCH(QString, greeting);
    // The fifth field of the recipient is the points text, which plays no part in the greeting.
    QCOMPARE(SmsSalutation::of(type, {name, position, sex, nickname, QString()}, nick), greeting);
}

void TestSmsSalutation::personalised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("result");
    // Both occurrences are replaced, not just the first.
    QTest::newRow("every placeholder") << "?%?好，?%?" << 5 << "" << "张先生好，张先生";
    QTest::newRow("points") << "?%?您的积分[积分]分" << 1 << "12.50" << "张三您的积分12.50分";
    // Type 0 has an empty greeting and the points are empty too, yet the [积分] mark must still
    // disappear from the text.
    QTest::newRow("no points staged") << "积分：[积分]" << 0 << "" << "积分：";
    QTest::newRow("no salutation keeps the text") << "您好" << 0 << "1.00" << "您好";
    QTest::newRow("full width not here") << "？％？您好" << 1 << "" << "？％？您好";
}

void TestSmsSalutation::personalised()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, points);
    QFETCH(QString, result);
    // The recipient is the same in each row, a male 张三 without job or nickname, so type 5 yields
    // 张先生 and type 1 yields 张三.
    QCOMPARE(SmsSalutation::personalised(text, type, {"张三", "", "男", "", points}, true), result);
}

MOCHEL_TEST(TestSmsSalutation);
#include "TestSmsSalutation.moc"
