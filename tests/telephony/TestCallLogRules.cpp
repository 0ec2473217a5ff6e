// The call log's rules without windows: talk times read and summed, the phone's record lines,
// the kinds of their numbers, the date condition sent to the phone, and the range buttons' spans.
#include "platform/LocaleFormats.h"
#include "support/TestRegistry.h"
#include "telephony/CallDuration.h"
#include "telephony/DateRanges.h"
#include "telephony/PhoneCallRecord.h"
#include "telephony/TFSelectDownDate.h"

#include <QTest>
#include <ctime>

// The rules are called directly, with plain values in and out, without database, phone or window.
// The program's date and time formats are shared settings that some results depend on, so they are
// fixed once for the class, and a test that changes one has to put it back.
class TestCallLogRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Talk times from phoneText() follow the time format; with H:mm:ss, 65 s reads 0:01:05.
        LocaleFormats::setShortDateFormat(QStringLiteral("yyyy-M-d"));
        LocaleFormats::setTimeFormat(QStringLiteral("H:mm:ss"));
    }

    void durationSeconds_data()
    {
        QTest::addColumn<QString>("recordTime");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("not answered") << "0" << qint64(0);
        QTest::newRow("a minute and five") << "0:01:05" << qint64(65);
        QTest::newRow("recorder's clock") << "00:01:05" << qint64(65);
        QTest::newRow("one hour") << "1:00:00" << qint64(3600);
        // Hours are not limited to 23: 25 times 3600 is 90000.
        QTest::newRow("past a day") << "25:00:00" << qint64(90000);
        // Two parts are hours and minutes, not minutes and seconds: 3600 + 30 * 60 = 5400.
        QTest::newRow("hours and minutes") << "1:30" << qint64(5400);
        // Minutes above 59 make the whole text invalid, and an invalid text counts as 0 instead of
        // being carried over into hours.
        QTest::newRow("sixty minutes") << "0:60:00" << qint64(0);
        QTest::newRow("no time") << "abc" << qint64(0);
        QTest::newRow("too many parts") << "1:00:00:00" << qint64(0);
    }
    void durationSeconds()
    {
        QFETCH(QString, recordTime);
        QFETCH(qint64, seconds);
        QCOMPARE(CallDuration::seconds(recordTime), seconds);
    }

    void durationTexts()
    {
        QCOMPARE(CallDuration::totalText(0), QString("0"));
        // 26 * 3600 = 93600, and the remaining 65 s are 1:05. The sum goes on past 24 hours
        // without turning into days.
        QCOMPARE(CallDuration::totalText(93665), QString("26:01:05"));
        QCOMPARE(CallDuration::phoneText(65), QString("0:01:05"));
        // No talk time gives a bare 0 and not 0:00:00, the form in which unanswered calls are
        // saved.
        QCOMPARE(CallDuration::phoneText(0), QString("0"));
        // A talk time of a day and more keeps its hours.
        QCOMPARE(CallDuration::phoneText(90061), QString("25:01:01"));
        // Two H in the program's format give the hour its leading zero. The old format is set
        // again below because the later tests of this class count on it.
        LocaleFormats::setTimeFormat(QStringLiteral("HH:mm:ss"));
        QCOMPARE(CallDuration::phoneText(65), QString("00:01:05"));
        LocaleFormats::setTimeFormat(QStringLiteral("H:mm:ss"));
    }

    void record_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("recordTime");
        // The error text is filled only when the date cannot be read; the other invalid lines are
        // turned down with an empty text.
        QTest::addColumn<QString>("error");
        const QString mobile = QStringLiteral("13800138000");
        // Type 1 stands for two kinds, told apart by the duration: 0 is a missed call, more than 0
        // an answered one.
        QTest::newRow("missed") << "<date=2024-5-6 10:15:30/><number=13800138000/><type=1/><duration=0/>" << true
                                << mobile << "未接手机来电" << "0" << "";
        QTest::newRow("outgoing") << "<date=2024-5-6 10:15:30/><number=13800138000/><type=2/><duration=65/>" << true
                                  << mobile << "手机去电" << "0:01:05" << "";
        QTest::newRow("answered") << "<date=2024-5-6 10:15:30/><number=13800138000/><type=1/><duration=12/>" << true
                                  << mobile << "手机来电" << "0:00:12" << "";
        // The blanks around the number are dropped. The kind is missed although 7 s were talked,
        // and the 7 s are kept.
        QTest::newRow("other type is missed") << "<date=2024-5-6 10:15:30/><number= 13800138000 /><type=3/><duration=7/>"
                                              << true << mobile << "未接手机来电" << "0:00:07" << "";
        // An empty duration is valid and counts as 0, while letters in the type make the line
        // invalid.
        QTest::newRow("no duration") << "<date=2024-5-6 10:15:30/><number=13800138000/><type=2/><duration=/>" << true
                                     << mobile << "手机去电" << "0" << "";
        QTest::newRow("no record") << "hello" << false << "" << "" << "" << "";
        QTest::newRow("letters in the type") << "<date=2024-5-6 10:15:30/><number=1/><type=x/><duration=1/>" << false
                                             << "" << "" << "" << "";
        QTest::newRow("no date") << "<date=yesterday/><number=13800138000/><type=2/><duration=1/>" << false << ""
                                 << "" << "" << "Error Code:401:“yesterday”不是有效的日期时间。";
        // The remaining rows are well-formed records that are refused for size alone: a number of
        // 256 digits, a duration of ten digits, and a line that 64 KiB of blanks make too long.
        QTest::newRow("number too long") << "<date=2024-5-6 10:15:30/><number=" + QString(256, '1')
                                                + "/><type=2/><duration=1/>"
                                         << false << "" << "" << "" << "";
        QTest::newRow("duration too long") << "<date=2024-5-6 10:15:30/><number=1/><type=2/><duration=1234567890/>"
                                           << false << "" << "" << "" << "";
        QTest::newRow("line too long") << "<date=2024-5-6 10:15:30/><number=1/><type=2/><duration=1/>"
                                              + QString(64 * 1024, ' ')
                                       << false << "" << "" << "" << "";
    }
    void record()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        QFETCH(QString, number);
        QFETCH(QString, kind);
        QFETCH(QString, recordTime);
        QFETCH(QString, error);
        // Starts with a leftover text, so that comparing it below shows parse() overwriting it
        // with an empty one when there is nothing to report.
        QString why = "stale";
        const std::optional<PhoneCall> call = PhoneCallRecord::parse(line, &why);
        QCOMPARE(call.has_value(), valid);
        QCOMPARE(why, error);
        // For an invalid line there is no call to look into, so the empty number, kind and time in
        // those rows are not compared.
        if (!call)
            return;
        QCOMPARE(call->at, QDateTime(QDate(2024, 5, 6), QTime(10, 15, 30)));
        QCOMPARE(call->number, number);
        QCOMPARE(PhoneCallRecord::kindOf(*call), kind);
        QCOMPARE(PhoneCallRecord::recordTimeOf(*call), recordTime);
    }

    void numberKind_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("areaCode");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("mobile");
        QTest::newRow("mobile") << "13800138000" << int(CallNumber::Mobile) << "" << "" << "13800138000";
        // One 0 before a mobile number is a dialling prefix and is removed, although landline area
        // codes start with 0 too.
        QTest::newRow("mobile with a 0") << "013800138000" << int(CallNumber::Mobile) << "" << "" << "13800138000";
        QTest::newRow("86 and a mobile") << "8613800138000" << int(CallNumber::Mobile) << "" << "" << "13800138000";
        QTest::newRow("+86 and a mobile") << "+8613800138000" << int(CallNumber::Mobile) << "" << "" << "13800138000";
        QTest::newRow("four-digit area code") << "075587654321" << int(CallNumber::Landline) << "0755" << "87654321" << "";
        QTest::newRow("three-digit area code") << "01087654321" << int(CallNumber::Landline) << "010" << "87654321" << "";
        // 86 is removed first and the rest, 075587654321, is then split like a number without it.
        QTest::newRow("86 and a landline") << "86075587654321" << int(CallNumber::Landline) << "0755" << "87654321" << "";
        // Built like a landline number, but 099 and 0999 are not among the known codes, so nothing
        // is split off and all three parts stay empty.
        QTest::newRow("unknown area code") << "09990000000" << int(CallNumber::Other) << "" << "" << "";
        QTest::newRow("seven digits") << "8765432" << int(CallNumber::Other) << "" << "" << "";
        QTest::newRow("service number") << "10086" << int(CallNumber::Other) << "" << "" << "";
    }
    void numberKind()
    {
        QFETCH(QString, number);
        QFETCH(int, kind);
        QFETCH(QString, areaCode);
        QFETCH(QString, local);
        QFETCH(QString, mobile);
        // classify() gets the known area codes through a function, so a set of two codes is enough
        // here and no database is needed.
        const QSet<QString> codes{QStringLiteral("010"), QStringLiteral("0755")};
        const CallNumber n = PhoneCallRecord::classify(number, [&codes](const QString& c) { return codes.contains(c); });
        QCOMPARE(int(n.kind), kind);
        QCOMPARE(n.areaCode, areaCode);
        QCOMPARE(n.local, local);
        QCOMPARE(n.mobile, mobile);
    }

    void phoneCondition_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("condition");
        // The end day counts to its last second: two days are 172800 s, and one second less added
        // to the begin gives 1715126399000 ms.
        QTest::newRow("both") << QDate(2024, 5, 6) << QDate(2024, 5, 7)
                              << "Calls.DATE >=1714953600000 and Calls.DATE <=1715126399000";
        // An open side drops its half together with the "and"; with both sides open the condition
        // is empty.
        QTest::newRow("from") << QDate(2024, 5, 6) << QDate() << "Calls.DATE >=1714953600000";
        QTest::newRow("until") << QDate() << QDate(2024, 5, 7) << "Calls.DATE <=1715126399000";
        QTest::newRow("none") << QDate() << QDate() << "";
    }
    void phoneCondition()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QString, condition);
        // The days count as UTC whatever the zone of the machine.
        const QByteArray zone = qgetenv("TZ");
        // Shanghai is eight hours ahead of UTC. If the local midnight were used, the begin would
        // come out 28800000 ms lower, as 1714924800000. tzset() makes the C library read the
        // changed variable.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        const QString got = TFSelectDownDate::phoneCondition(QStringLiteral("Calls.DATE"), begin, end);
        // Restored before the comparison, because a failed QCOMPARE returns at once and would
        // leave the changed zone to later tests. A null value means that TZ was not set, so it is
        // removed and not set to an empty text.
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
        QCOMPARE(got, condition);
    }

    void ranges_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // Around Sunday 5 May 2024.
        QTest::newRow("yesterday") << 0 << QDate(2024, 5, 4) << QDate(2024, 5, 4);
        // Weeks run from Monday to Sunday. Sunday 5 May is thus the last day of the week that
        // began on 29 April; with weeks starting on Sunday it would be the first of a new one.
        QTest::newRow("this week") << 1 << QDate(2024, 4, 29) << QDate(2024, 5, 5);
        QTest::newRow("last week") << 2 << QDate(2024, 4, 22) << QDate(2024, 4, 28);
        // Month and year are given whole, with the days still to come after 5 May.
        QTest::newRow("this month") << 3 << QDate(2024, 5, 1) << QDate(2024, 5, 31);
        QTest::newRow("last month") << 4 << QDate(2024, 4, 1) << QDate(2024, 4, 30);
        QTest::newRow("this year") << 5 << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    }
    void ranges()
    {
        QFETCH(int, which);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const QDate day(2024, 5, 5);
        // The numbers in the which column index this array, so its order and that of the rows have
        // to change together.
        DateRange (*const spans[])(const QDate&) = {&DateRanges::yesterday, &DateRanges::thisWeek,
                                                    &DateRanges::lastWeek,  &DateRanges::thisMonth,
                                                    &DateRanges::lastMonth, &DateRanges::thisYear};
        QCOMPARE(spans[which](day), (DateRange{first, last}));
    }
};

MOCHEL_TEST(TestCallLogRules);
#include "TestCallLogRules.moc"
