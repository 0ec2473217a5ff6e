// The plain rules of the direct-send forms: the tokens of the number box, the keys it lets
// through, the questions about a list line, the parts question and how a template joins a text.
#include "sms/SmsNumbers.h"
#include "sms/SmsTextRules.h"
#include "support/TestRegistry.h"

#include <QTest>

// Checks pure functions, so no window, database or fixture is needed. Each _data slot fills the
// table for the test of the same name, and Qt Test runs that test once per row.
class TestSmsRules : public QObject {
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void keys_data();
    void keys();
    void listQuestions_data();
    void listQuestions();
    void partsQuestion_data();
    void partsQuestion();
    void withTemplate_data();
    void withTemplate();
};

void TestSmsRules::tokens_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("one") << "13800000001" << QStringList{"13800000001"};
    QTest::newRow("two, trailing ; adds none") << "13800000001;13900000002;" << QStringList{"13800000001", "13900000002"};
    // Empty tokens in the middle or in front are kept, so a caller can still see that a number is
    // missing there.
    QTest::newRow(";; gives an empty token") << "13800000001;;13900000002" << QStringList{"13800000001", "", "13900000002"};
    QTest::newRow("leading ;") << ";13800000001" << QStringList{"", "13800000001"};
    QTest::newRow("blanks around are trimmed") << "  138 ; 139  " << QStringList{"138", "139"};
    QTest::newRow("blank box: none") << "   " << QStringList{};
    // A semicolon ends a token even when nothing stands before it. That makes one empty token
    // here, while the blank box above has none.
    QTest::newRow("only ;") << ";" << QStringList{""};
}

void TestSmsRules::tokens()
{
    QFETCH(QString, box);
    QFETCH(QStringList, tokens);
    QCOMPARE(SmsNumbers::tokens(box), tokens);
}

void TestSmsRules::keys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("digits") << "0123456789" << true;
    // "(" is allowed and ")" is not, as the next rows show. The two brackets are not a pair to
    // this rule.
    QTest::newRow("separators and signs") << ";+.(#$%&'" << true;
    // These keys arrive as control characters. Refusing them would block correcting, copying and
    // pasting in the box.
    QTest::newRow("Backspace, Ctrl+C, Ctrl+V, Ctrl+X") << QString("\x08\x03\x16\x18") << true;
    QTest::newRow("letter") << "a" << false;
    QTest::newRow("closing bracket") << ")" << false;
    QTest::newRow("comma, minus, blank") << ",- " << false;
    QTest::newRow("above code 63") << "@" << false;
    // The full-width semicolon does not separate numbers, so it is kept out while typing.
    QTest::newRow("Chinese semicolon") << "；" << false;
    QTest::newRow("Ctrl+A, Enter") << QString("\x01\r") << false;
}

void TestSmsRules::keys()
{
    QFETCH(QString, typed);
    QFETCH(bool, allowed);
    // Each character is judged alone, so a row must not mix allowed and refused ones. The message
    // gives the character's code, because control characters would not print.
    for (QChar c : typed)
        QVERIFY2(SmsNumbers::keyAllowed(c) == allowed, qPrintable(QString::number(c.unicode())));
}

void TestSmsRules::listQuestions_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("questions");
    QTest::newRow("11 digits: none") << "13800000001" << QStringList{};
    QTest::newRow("10 digits") << "1380000000" << QStringList{"手机号码1380000000不是11位，返回检查吗？"};
    // 12 characters with the blank, so both questions apply, the one about the length first.
    QTest::newRow("a blank inside: length and character")
        << "138 00000001"
        << QStringList{"手机号码138 00000001不是11位，返回检查吗？", "手机号码138 00000001包含非数字 ，返回检查吗？"};
    // The plus sign counts towards the length. With it there are 11 characters, so only the
    // character is asked about.
    QTest::newRow("two non-digits of 11") << "+8613800000"
                                          << QStringList{"手机号码+8613800000包含非数字+，返回检查吗？"};
    // QChar::isDigit() would accept this character. The rule has to compare with 0 to 9 to find
    // it.
    QTest::newRow("full-width digit") << "1380000000１" << QStringList{"手机号码1380000000１包含非数字１，返回检查吗？"};
}

void TestSmsRules::listQuestions()
{
    QFETCH(QString, number);
    QFETCH(QStringList, questions);
    QCOMPARE(SmsNumbers::listQuestions(number), questions);
}

// Both limits are inclusive: 70 and 160 characters raise no question, one more does.
void TestSmsRules::partsQuestion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("question");
    const QString wide = QStringLiteral("中文短信内容超过70字将分批发送，继续吗？");
    const QString narrow = QStringLiteral("英文短信内容超过160字将分批发送，继续吗？");
    QTest::newRow("70 Chinese") << QString(70, QChar(0x4E2D)) << QString();
    QTest::newRow("71 Chinese") << QString(71, QChar(0x4E2D)) << wide;
    // One Chinese character puts the whole text under the limit of 70. Here 70 letters and one
    // such character make 71, which would be far below 160.
    QTest::newRow("one Chinese among 71") << QString(70, 'a') + QChar(0x4E2D) << wide;
    QTest::newRow("160 English") << QString(160, 'a') << QString();
    QTest::newRow("161 English") << QString(161, 'a') << narrow;
}

void TestSmsRules::partsQuestion()
{
    QFETCH(QString, text);
    QFETCH(QString, question);
    // An empty result means that nothing needs to be asked.
    QCOMPARE(SmsTextRules::partsQuestion(text), question);
}

void TestSmsRules::withTemplate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    // Up to 14 characters count as a greeting, and the template is added behind it. With one more
    // character, in the next row, the typed text is lost to the template.
    QTest::newRow("greeting of 14 stays in front") << "张三丰先生您好，欢迎光临本店" << "张三丰先生您好，欢迎光临本店节日快乐";
    QTest::newRow("15 characters are replaced") << "张三丰先生您好，欢迎光临本店！" << "节日快乐";
    QTest::newRow("empty") << "" << "节日快乐";
}

void TestSmsRules::withTemplate()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QCOMPARE(SmsTextRules::withTemplate(typed, QStringLiteral("节日快乐")), result);
}

MOCHEL_TEST(TestSmsRules);
#include "TestSmsRules.moc"
