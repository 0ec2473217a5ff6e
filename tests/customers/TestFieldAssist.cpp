// The rules behind the customer editor's help and its birthday reminder, as tables: carriers of
// typed numbers, birthdays in identity card numbers, names worth a duplicate look-up, e-mail
// texts, the forms of landline numbers that calls are handed over by, and the reminder a save
// hands to the planner.
#include "customers/BirthdayReminder.h"
#include "customers/FieldAssist.h"
#include "support/TestRegistry.h"

#include <QTest>

// Checks the functions of FieldAssist and the reminder record built by BirthdayReminder::make
// against tables of input and expected result, with no database or window. Each test slot has a
// partner ending in _data: Qt Test calls that one first and then runs the test once per row.
// QFETCH finds a value by column name and type, so both must agree in the two halves. The slots
// share no state, so a new rule is usually just a new row.
class TestFieldAssist : public QObject {
    Q_OBJECT
private slots:
    void carrier_data();
    void carrier();
    void idCardBirth_data();
    void idCardBirth();
    void nameWorthChecking_data();
    void nameWorthChecking();
    void email_data();
    void email();
    void landlineForms_data();
    void landlineForms();
    void birthdayReminder_data();
    void birthdayReminder();
    void birthdayReminderOff_data();
    void birthdayReminderOff();
};

void TestFieldAssist::carrier_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("carrier");
    QTest::newRow("138") << "13800138000" << "移动";
    // The country code must not hide the prefix: +8613312345678 is judged by 133, not by 861.
    QTest::newRow("+86 then 133") << "+8613312345678" << "电信";
    QTest::newRow("86 then 130") << "8613012345678" << "联通";
    // The data module's table: 133 and 153 are 电信, 177 is 电信, 198 is 移动.
    QTest::newRow("153") << "15312345678" << "电信";
    QTest::newRow("177") << "17712345678" << "电信";
    QTest::newRow("198") << "19812345678" << "移动";
    // Eleven digits, as long as a mobile number, so length alone does not settle it. A number
    // without a carrier gives 未知, not an empty text.
    QTest::newRow("landline") << "01062345678" << "未知";
    QTest::newRow("empty") << "" << "未知";
}

void TestFieldAssist::carrier()
{
    QFETCH(QString, typed);
    QFETCH(QString, carrier);
    QCOMPARE(FieldAssist::carrierOf(typed), carrier);
}

void TestFieldAssist::idCardBirth_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QDate>("birth");
    // Digits 7 to 14 hold the birthday: 110105 19491231 002X. The X is a legal last character and
    // must not spoil the reading.
    QTest::newRow("18 digits, X") << "11010519491231002X" << QDate(1949, 12, 31);
    // The short form has a two-digit year at digits 7 and 8, read as 19xx: 110105 491231 002 gives
    // 1949.
    QTest::newRow("15 digits") << "110105491231002" << QDate(1949, 12, 31);
    QTest::newRow("18: 1990-03-07") << "110105199003070011" << QDate(1990, 3, 7);
    QTest::newRow("15: 90-03-07") << "110105900307001" << QDate(1990, 3, 7);
    // A full date stands at digits 7 to 14 here too, but the length is neither 15 nor 18, so the
    // answer is a null date.
    QTest::newRow("16 digits") << "1101051990030700" << QDate();
    QTest::newRow("month 13") << "110105199013070011" << QDate();
    QTest::newRow("30 February") << "110105199002300011" << QDate();
    // The tenth digit's neighbour is the letter O, not a zero: 1990O307 must be refused, not read
    // as 1990-03-07.
    QTest::newRow("letters in the date") << "1101051990O3070011" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestFieldAssist::idCardBirth()
{
    QFETCH(QString, id);
    QFETCH(QDate, birth);
    QCOMPARE(FieldAssist::birthFromIdCard(id), birth);
}

void TestFieldAssist::nameWorthChecking_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("checked");
    QTest::newRow("two-character name") << "张三" << true;
    QTest::newRow("four characters") << "欧阳娜娜" << true;
    QTest::newRow("surname and 先生") << "王先生" << false;
    QTest::newRow("surname and 姐") << "李姐" << false;
    QTest::newRow("surname and 总") << "王总" << false;
    // Four characters, just like 欧阳娜娜 above, so the title at the end decides and not the length.
    QTest::newRow("surname and 总经理") << "赵总经理" << false;
    QTest::newRow("one character") << "王" << false;
}

void TestFieldAssist::nameWorthChecking()
{
    QFETCH(QString, name);
    QFETCH(bool, checked);
    QCOMPARE(FieldAssist::nameWorthChecking(name), checked);
}

void TestFieldAssist::email_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("one") << "zhang.san@example.com" << true;
    QTest::newRow("two") << "a@b.com;c-d@e.com.cn" << true;
    // Blanks around an address, also after the last one, do not count against it.
    QTest::newRow("blanks around ;") << "a@b.com ; c@d.cn " << true;
    QTest::newRow("no dot after @") << "a@b" << false;
    QTest::newRow("no @") << "zhang.example.com" << false;
    QTest::newRow("comma") << "a@b.com,c@d.com" << false;
    // The closing semicolon leaves an empty address behind it, which makes the whole text invalid.
    QTest::newRow("ends in ;") << "a@b.com;" << false;
}

void TestFieldAssist::email()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(FieldAssist::emailLooksValid(text), valid);
}

void TestFieldAssist::landlineForms_data()
{
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QStringList>("forms");
    // The order matters to the comparison: first as typed, then the digits with the area code,
    // then the number without it.
    QTest::newRow("with code and dash") << "010-10086123" << "010"
                                        << QStringList{"010-10086123", "01010086123", "10086123"};
    // A number typed without a code gets the stored one put in front: 010 and 10086123 make
    // 01010086123.
    QTest::newRow("without code") << "10086123" << "010" << QStringList{"10086123", "01010086123"};
    // An area of one blank counts as none, so 62345678 stays alone, while the second number brings
    // its own code before the dash.
    QTest::newRow("several, no code stored") << "62345678;0571-88886666" << " "
                                             << QStringList{"62345678", "0571-88886666", "057188886666", "88886666"};
    // A blank separates numbers as well as a semicolon does. The mobile number has no dash and is
    // treated like a number without a code, hence the form 0571 plus 13800138000.
    QTest::newRow("mobile beside") << "0571-88886666 13800138000" << "0571"
                                   << QStringList{"0571-88886666", "057188886666", "88886666", "13800138000",
                                                  "057113800138000"};
    // Without a number there are no forms, not even the bare area code.
    QTest::newRow("empty") << "" << "010" << QStringList{};
}

void TestFieldAssist::landlineForms()
{
    QFETCH(QString, tel);
    QFETCH(QString, area);
    QFETCH(QStringList, forms);
    const QStringList got = FieldAssist::landlineForms(tel, area);
    QCOMPARE(got, forms);
    // QStringList::contains compares whole entries, so 10086123 does not trip this. It would fail
    // if a number were cut down to 10086.
    QVERIFY(!got.contains(QStringLiteral("10086")));
}

void TestFieldAssist::birthdayReminder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("hzDate");
    QTest::addColumn<int>("leadDays");
    QTest::newRow("31 December, the day before") << "公历提醒" << QDate(1990, 12, 31) << "3" << QDate(2024, 12, 30)
                                                 << QDate(2024, 12, 31) << "张三:生日快乐[公历1990-12-31]" << "" << 3;
    // The birthday of 2024 has passed by 2 January 2025, so the next one is at the end of 2025.
    QTest::newRow("31 December, two days after") << "公历提醒" << QDate(1990, 12, 31) << "3" << QDate(2025, 1, 2)
                                                 << QDate(2025, 12, 31) << "张三:生日快乐[公历1990-12-31]" << "" << 3;
    // A birthday that falls on today still counts as the next one. An empty lead gives 0 days.
    QTest::newRow("on the day itself") << "公历提醒" << QDate(1990, 12, 31) << "" << QDate(2025, 12, 31)
                                       << QDate(2025, 12, 31) << "张三:生日快乐[公历1990-12-31]" << "" << 0;
    // 2025 has no 29 February, so the day moves to the 28th, while the description keeps the real
    // birthday.
    QTest::newRow("29 February in January") << "公历提醒" << QDate(2000, 2, 29) << "0" << QDate(2025, 1, 15)
                                            << QDate(2025, 2, 28) << "张三:生日快乐[公历2000-2-29]" << "" << 0;
    // On 1 March 2025 the substitute day, 28 February, is past, so the reminder goes to 2026,
    // again on the 28th.
    QTest::newRow("29 February in March") << "公历提醒" << QDate(2000, 2, 29) << "0" << QDate(2025, 3, 1)
                                          << QDate(2026, 2, 28) << "张三:生日快乐[公历2000-2-29]" << "" << 0;
    QTest::newRow("29 February, leap year") << "公历提醒" << QDate(2000, 2, 29) << "" << QDate(2028, 1, 1)
                                            << QDate(2028, 2, 29) << "张三:生日快乐[公历2000-2-29]" << "" << 0;
    // 5 February 2000 was the first day of the lunar year, so the reminder follows that lunar date
    // to 29 January 2025. hzDate carries the lunar date as 2000-1-1; it stays empty for 公历提醒. The
    // lunar description also has a full-width colon where the other has an ASCII one.
    QTest::newRow("lunar new year") << "农历提醒" << QDate(2000, 2, 5) << "5" << QDate(2025, 1, 10)
                                    << QDate(2025, 1, 29) << "张三：生日快乐[农历二零零零年正月初一(属龙)]" << "2000-1-1"
                                    << 5;
    QTest::newRow("lunar, already past this year") << "农历提醒" << QDate(2000, 2, 5) << "" << QDate(2025, 2, 1)
                                                   << QDate(2026, 2, 17) << "张三：生日快乐[农历二零零零年正月初一(属龙)]"
                                                   << "2000-1-1" << 0;
    QTest::newRow("lead not a number") << "公历提醒" << QDate(1990, 6, 1) << "abc" << QDate(2025, 1, 2)
                                       << QDate(2025, 6, 1) << "张三:生日快乐[公历1990-6-1]" << "" << 0;
}

void TestFieldAssist::birthdayReminder()
{
    QFETCH(QString, kind);
    QFETCH(QDate, birth);
    QFETCH(QString, lead);
    QFETCH(QDate, today);
    QFETCH(QDate, day);
    QFETCH(QString, description);
    QFETCH(QString, hzDate);
    QFETCH(int, leadDays);
    const BirthdayReminderCall call = BirthdayReminder::make(QStringLiteral("张三"), kind, birth, lead, today);
    QVERIFY(call.enabled);
    QVERIFY(call.valid);
    // The lead does not move the start: with a lead of 3 the time is still on the birthday itself,
    // and the 3 travels apart in leadDays.
    QCOMPARE(call.beginTime, QDateTime(day, QTime(0, 1)));
    QCOMPARE(call.endTime, QDateTime(day, QTime(0, 30)));
    QCOMPARE(call.description, description);
    QCOMPARE(call.hzDate, hzDate);
    QCOMPARE(call.note, QStringLiteral("生日快乐！"));
    QCOMPARE(call.leadDays, leadDays);
}

// Two ways to have no reminder: the kind asks for none, or a kind is chosen but there is no
// birthday to count from.
void TestFieldAssist::birthdayReminderOff_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QDate>("birth");
    QTest::newRow("不提醒") << "不提醒" << QDate(1990, 12, 31);
    QTest::newRow("no kind") << "" << QDate(1990, 12, 31);
    QTest::newRow("no birthday") << "公历提醒" << QDate();
    QTest::newRow("lunar, no birthday") << "农历提醒" << QDate();
}

void TestFieldAssist::birthdayReminderOff()
{
    QFETCH(QString, kind);
    QFETCH(QDate, birth);
    const BirthdayReminderCall call = BirthdayReminder::make(QStringLiteral("张三"), kind, birth, "3", QDate(2025, 1, 2));
    QVERIFY(!call.enabled);
    QCOMPARE(call.description, QStringLiteral("张三：生日提醒"));
    // A reminder that is off still carries fixed values: both times are midnight on 1 January
    // 1900, whatever birthday and lead were passed in.
    QCOMPARE(call.beginTime, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    QCOMPARE(call.endTime, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    QVERIFY(call.hzDate.isEmpty());
}

MOCHEL_TEST(TestFieldAssist);
#include "TestFieldAssist.moc"
