// The lunar engine against published dates: Chinese New Year, leap months, the day pillar and
// solar terms, the whole range round trip, the refused inputs and the festival and text forms.
#include "calendar/LunarCalendar.h"
#include "support/TestRegistry.h"

#include <QTest>

// Checks the lunar engine by feeding it dates with known answers and by walking day by day through
// its range. Qt Test runs a slot once for each row that its matching _data slot adds, and the
// QFETCH names must equal the column names. The conversions, pillars and text forms are static
// calls, while festivals and week numbers need a LunarCalendar object, so those tests build a
// fresh one and share no state between rows. THzDate is registered as a metatype here so that it
// can travel in a data column.
Q_DECLARE_METATYPE(THzDate)

namespace {
// Fills the struct in field order and checks nothing, so the tests can also build impossible dates
// such as month 13 or day -1. The leap flag defaults to false, meaning the ordinary month.
THzDate hz(int y, int m, int d, bool leap = false) { return THzDate{y, m, d, leap}; }
// The colours expected when the first hit is a lunar festival (purple) or a week-based one (navy).
const QColor purple(0x80, 0x00, 0x80);
const QColor navy(0x00, 0x00, 0x80);
} // namespace

namespace QTest {
// QCOMPARE picks up this specialization to print both dates when they differ. It must sit in
// namespace QTest, where the primary template lives.
template <> char* toString(const THzDate& d)
{
    // Qt Test frees the returned text with delete[], so it has to be a qstrdup copy and not a
    // pointer into the temporary byte array. A leap date prints as "2023-2-1 leap".
    return qstrdup(QString::asprintf("%d-%d-%d%s", d.Year, d.Month, d.Day, d.isLeap ? " leap" : "").toUtf8());
}
} // namespace QTest

// Qt Test finds the tests through the private slots, so a test moved out of that section would
// silently stop running. Because the Q_OBJECT class is declared in a .cpp file, its moc output has
// to be included at the end of the same file.
class TestLunarCalendar : public QObject {
    Q_OBJECT
private slots:
    void newYear_data();
    void newYear();
    void leapMonths_data();
    void leapMonths();
    void roundTripOverTheWholeRange();
    void rangeEdges();
    void refusedLunarDates_data();
    void refusedLunarDates();
    void stemBranch_data();
    void stemBranch();
    void yearPillarTurnsAtTheMinuteOfLiChun();
    void solarTerms_data();
    void solarTerms();
    void festivals_data();
    void festivals();
    void festivalColourIsTheFirstHit();
    void festivalList();
    void texts();
    void constellation_data();
    void constellation();
    void weekOfYear_data();
    void weekOfYear();
};

// Chinese New Year as published (Hong Kong Observatory and the national calendars).
void TestLunarCalendar::newYear_data()
{
    QTest::addColumn<QDate>("date");
    const QDate dates[] = {
        {1901, 2, 19}, {1910, 2, 10}, {1912, 2, 18}, {1920, 2, 20}, {1930, 1, 30}, {1949, 1, 29},
        {1950, 2, 17}, {1960, 1, 28}, {1970, 2, 6},  {1976, 1, 31}, {1980, 2, 16}, {1984, 2, 2},
        {1985, 2, 20}, {1990, 1, 27}, {1995, 1, 31}, {1996, 2, 19}, {1997, 2, 7},  {1998, 1, 28},
        {1999, 2, 16}, {2000, 2, 5},  {2001, 1, 24}, {2002, 2, 12}, {2003, 2, 1},  {2004, 1, 22},
        {2005, 2, 9},  {2006, 1, 29}, {2007, 2, 18}, {2008, 2, 7},  {2009, 1, 26}, {2010, 2, 14},
        {2011, 2, 3},  {2012, 1, 23}, {2013, 2, 10}, {2014, 1, 31}, {2015, 2, 19}, {2016, 2, 8},
        {2017, 1, 28}, {2018, 2, 16}, {2019, 2, 5},  {2020, 1, 25}, {2021, 2, 12}, {2022, 2, 1},
        {2023, 1, 22}, {2024, 2, 10}, {2025, 1, 29}, {2026, 2, 17}, {2027, 2, 6},  {2028, 1, 26},
        {2029, 2, 13}, {2030, 2, 3},  {2031, 1, 23}, {2032, 2, 11}, {2033, 1, 31}, {2034, 2, 19},
        {2035, 2, 8},  {2036, 1, 28}, {2037, 2, 15}, {2038, 2, 4},  {2039, 1, 24}, {2040, 2, 12},
        {2050, 1, 23}, {2051, 2, 11}, {2060, 2, 2},  {2100, 2, 9},
    };
    // The ISO date serves as row name, so a failure says at once which year is wrong.
    for (const QDate& d : dates)
        QTest::newRow(qPrintable(d.toString(Qt::ISODate))) << d;
}

void TestLunarCalendar::newYear()
{
    QFETCH(QDate, date);
    // The lunar year has the number of the Gregorian year in which it starts, so 2024-02-10 must
    // give 2024-1-1 with no leap flag.
    QCOMPARE(LunarCalendar::ToLunar(date), hz(date.year(), 1, 1));
    // The day before still belongs to the old lunar year, whose last month has 29 or 30 days. For
    // the 1901 row this reaches back into lunar 1900, which ToLunar covers although ToGreg refuses
    // it.
    const THzDate eve = LunarCalendar::ToLunar(date.addDays(-1));
    QCOMPARE(eve.Year, date.year() - 1);
    QCOMPARE(eve.Month, 12);
    QVERIFY(!eve.isLeap);
    QVERIFY(eve.Day == 29 || eve.Day == 30);
    // ToGreg accepts lunar years only up to 2099, so the 2100 row is checked in one direction.
    if (date.year() < 2100)
        QCOMPARE(LunarCalendar::ToGreg(hz(date.year(), 1, 1)), date);
    LunarCalendar engine;
    // Only the start is compared, because solar and week festivals of the same day follow the
    // lunar name, as in "春节 国际气象节" on 2024-02-10.
    QVERIFY(engine.GetFtv(date.addDays(-1)).startsWith(QStringLiteral("除夕")));
    QVERIFY(engine.GetFtv(date).startsWith(QStringLiteral("春节")));
}

// Published leap months with the day each begins.
void TestLunarCalendar::leapMonths_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("first");
    QTest::newRow("1984 闰十月") << 1984 << 10 << QDate(1984, 11, 23);
    QTest::newRow("1987 闰六月") << 1987 << 6 << QDate(1987, 7, 26);
    QTest::newRow("1990 闰五月") << 1990 << 5 << QDate(1990, 6, 23);
    QTest::newRow("1993 闰三月") << 1993 << 3 << QDate(1993, 4, 22);
    QTest::newRow("1995 闰八月") << 1995 << 8 << QDate(1995, 9, 25);
    QTest::newRow("1998 闰五月") << 1998 << 5 << QDate(1998, 6, 24);
    QTest::newRow("2001 闰四月") << 2001 << 4 << QDate(2001, 5, 23);
    QTest::newRow("2004 闰二月") << 2004 << 2 << QDate(2004, 3, 21);
    QTest::newRow("2006 闰七月") << 2006 << 7 << QDate(2006, 8, 24);
    QTest::newRow("2009 闰五月") << 2009 << 5 << QDate(2009, 6, 23);
    QTest::newRow("2012 闰四月") << 2012 << 4 << QDate(2012, 5, 21);
    QTest::newRow("2014 闰九月") << 2014 << 9 << QDate(2014, 10, 24);
    QTest::newRow("2017 闰六月") << 2017 << 6 << QDate(2017, 7, 23);
    QTest::newRow("2020 闰四月") << 2020 << 4 << QDate(2020, 5, 23);
    QTest::newRow("2023 闰二月") << 2023 << 2 << QDate(2023, 3, 22);
    QTest::newRow("2025 闰六月") << 2025 << 6 << QDate(2025, 7, 25);
    QTest::newRow("2028 闰五月") << 2028 << 5 << QDate(2028, 6, 23);
    QTest::newRow("2031 闰三月") << 2031 << 3 << QDate(2031, 4, 22);
    // The latest leap month in the table: it starts in late December, so most of it and the whole
    // twelfth month of lunar 2033 fall in Gregorian 2034.
    QTest::newRow("2033 闰十一月") << 2033 << 11 << QDate(2033, 12, 22);
}

void TestLunarCalendar::leapMonths()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QDate, first);
    QCOMPARE(LunarCalendar::leapMonth(year), month);
    // A leap month repeats the number of the ordinary month before it, and only the flag tells
    // them apart. 2023-03-22 is 2-1 leap, while 2023-03-21 is still in month 2 without the flag.
    QCOMPARE(LunarCalendar::ToLunar(first), hz(year, month, 1, true));
    QCOMPARE(LunarCalendar::ToLunar(first.addDays(-1)).isLeap, false);
    QCOMPARE(LunarCalendar::ToLunar(first.addDays(-1)).Month, month);
    // The flag must count on the way back too: without it, ToGreg would have to return the first
    // day of the ordinary month, about 30 days earlier.
    QCOMPARE(LunarCalendar::ToGreg(hz(year, month, 1, true)), first);
    // The year after a leap year has none (no two leap months are ever this close).
    QCOMPARE(LunarCalendar::leapMonth(year + 1), 0);
    // Zero stands for "no leap month" in both look-ups, the month number and the length.
    QCOMPARE(LunarCalendar::daysofleapMonth(year + 1), 0);
}

void TestLunarCalendar::roundTripOverTheWholeRange()
{
    const QDate first(1901, 2, 19);
    const QDate last(2100, 2, 8);
    // Seeds the walk with the last day of lunar 1900, so that the first pass already counts as a
    // year start.
    THzDate previous = LunarCalendar::ToLunar(first.addDays(-1));
    QCOMPARE(previous, hz(1900, 12, LunarCalendar::Daysofmonth(1900, 12)));
    int years = 0;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const THzDate l = LunarCalendar::ToLunar(d);
        // Each day follows the one before: the next day of the month, or day 1 of the next month,
        // of the leap month after its ordinary month, or of the next year.
        const bool nextDay = l.Year == previous.Year && l.Month == previous.Month && l.isLeap == previous.isLeap
                             && l.Day == previous.Day + 1;
        // The leap month must open right after its ordinary twin and only in the month that
        // leapMonth names for that year.
        const bool leapStarts = l.Year == previous.Year && l.Month == previous.Month && l.isLeap && !previous.isLeap
                                && l.Day == 1 && LunarCalendar::leapMonth(l.Year) == l.Month;
        // The flag of the previous day is left open on purpose of the rule: month 3 of 2023
        // follows the leap second month, and both carry a number one below it.
        const bool monthStarts = l.Year == previous.Year && l.Month == previous.Month + 1 && !l.isLeap && l.Day == 1;
        const bool yearStarts = l == hz(previous.Year + 1, 1, 1) && previous.Month == 12;
        // QFAIL leaves the function, so the walk stops at the first bad day and names it, instead
        // of reporting the errors that would follow from it.
        if (!(nextDay || leapStarts || monthStarts || yearStarts))
            QFAIL(qPrintable(d.toString(Qt::ISODate) + QStringLiteral(" does not follow the day before")));
        // When an ordinary month opens, the last day seen must equal the length the engine gives
        // for the month just closed, taken from the leap look-up if that month was leap. Since the
        // test is for inequality, a month that runs too long fails as well.
        if (l.Day == 1 && !l.isLeap) {
            const int len = previous.isLeap ? LunarCalendar::daysofleapMonth(previous.Year)
                                            : LunarCalendar::Daysofmonth(previous.Year, previous.Month);
            if (previous.Day != len)
                QFAIL(qPrintable(d.toString(Qt::ISODate) + QStringLiteral(": the month before ended early")));
        }
        if (yearStarts)
            ++years;
        // The loop stays within lunar 1901-1-1 to 2099-12-30, exactly the span ToGreg accepts, so
        // a refusal here is an error too.
        if (LunarCalendar::ToGreg(l) != d)
            QFAIL(qPrintable(d.toString(Qt::ISODate) + QStringLiteral(" does not come back from the lunar date")));
        // Must come last, since the checks above compare against the day before.
        previous = l;
    }
    // The first pass counts the start of 1901 and the loop ends one day before the new year of
    // 2100, which gives 199 starts.
    QCOMPARE(years, 2099 - 1901 + 1);
    QCOMPARE(previous, hz(2099, 12, LunarCalendar::Daysofmonth(2099, 12)));
    QCOMPARE(LunarCalendar::ToLunar(last.addDays(1)), hz(2100, 1, 1));
    // Year lengths agree with the table's own sum.
    QCOMPARE(first.daysTo(last) + 1, [] {
        // The sum is qint64 to match daysTo on the other side of the comparison. The 1 added there
        // counts both end days, and the total is 72674 days.
        qint64 sum = 0;
        for (int y = 1901; y <= 2099; ++y)
            sum += LunarCalendar::DaysOfLunarYear(y);
        return sum;
    }());
}

void TestLunarCalendar::rangeEdges()
{
    // The first day of the range is lunar 1900-1-1; one day earlier ToLunar returns a null date.
    QCOMPARE(LunarCalendar::ToLunar(QDate(1900, 1, 31)), hz(1900, 1, 1));
    QVERIFY(LunarCalendar::ToLunar(QDate(1900, 1, 30)).isNull());
    // The upper limit is the end of Gregorian 2100, not of the lunar year, so lunar 2100 is
    // reached only up to 12-1.
    QCOMPARE(LunarCalendar::ToLunar(QDate(2100, 12, 31)), hz(2100, 12, 1));
    QVERIFY(LunarCalendar::ToLunar(QDate(2101, 1, 1)).isNull());
    QVERIFY(LunarCalendar::ToLunar(QDate()).isNull());
    // Lunar 1900 and 2100 lie outside what ToGreg accepts.
    QCOMPARE(LunarCalendar::ToGreg(hz(1900, 1, 1)), QDate(1, 1, 1));
    // The two directions have different ranges: ToLunar can return dates in lunar 1900 and 2100
    // that ToGreg will not take back.
    QCOMPARE(LunarCalendar::ToGreg(hz(1900, 12, 29)), QDate(1, 1, 1));
    QCOMPARE(LunarCalendar::ToGreg(hz(2100, 1, 1)), QDate(1, 1, 1));
    QCOMPARE(LunarCalendar::ToGreg(hz(2100, 12, 1)), QDate(1, 1, 1));
    // Outside the table the year look-ups answer nothing rather than read past it.
    QCOMPARE(LunarCalendar::DaysOfLunarYear(1899), 0);
    QCOMPARE(LunarCalendar::Daysofmonth(2101, 1), 0);
    QCOMPARE(LunarCalendar::leapMonth(2101), 0);
    // A month number past 12 gives length 0 even in a year the table holds.
    QCOMPARE(LunarCalendar::Daysofmonth(2023, 13), 0);
}

void TestLunarCalendar::refusedLunarDates_data()
{
    QTest::addColumn<THzDate>("date");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDate>("greg");
    // ToGreg signals refusal with 0001-01-01. That is a valid QDate, so a caller cannot detect it
    // with isValid().
    const QDate none(1, 1, 1);
    QTest::newRow("month and day zero") << hz(2023, 0, 0) << false << none;
    QTest::newRow("day zero") << hz(2023, 1, 0) << false << none;
    QTest::newRow("month zero") << hz(2023, 0, 1) << false << none;
    QTest::newRow("negative day") << hz(2023, 1, -1) << false << none;
    QTest::newRow("negative month") << hz(2023, -1, 1) << false << none;
    QTest::newRow("month 13") << hz(2023, 13, 1) << false << none;
    QTest::newRow("day 31") << hz(2023, 3, 31) << false << none;
    QTest::newRow("day 30 of a 29-day month") << hz(2023, 1, 30) << false << none;
    // The month starts on 2023-01-22, so day 29 is 28 days later, 2023-02-19, and day 30 does not
    // exist.
    QTest::newRow("day 29 of that month") << hz(2023, 1, 29) << true << QDate(2023, 2, 19);
    // The leap month of 2023 is the second, so the flag on month 3 names a month that does not
    // exist.
    QTest::newRow("leap flag on a month without leap") << hz(2023, 3, 1, true) << false << none;
    QTest::newRow("leap flag in a year without leap") << hz(2024, 2, 1, true) << false << none;
    QTest::newRow("day 30 of a 29-day leap month") << hz(2023, 2, 30, true) << false << none;
    QTest::newRow("last day of that leap month") << hz(2023, 2, 29, true) << true << QDate(2023, 4, 19);
    // Leap months have their own length: this one has 30 days, from 2017-07-23 to 2017-08-21,
    // while that of 2023 has 29.
    QTest::newRow("day 30 of a 30-day leap month") << hz(2017, 6, 30, true) << true << QDate(2017, 8, 21);
    QTest::newRow("year 1900") << hz(1900, 6, 1) << false << none;
    QTest::newRow("year 2100") << hz(2100, 1, 1) << false << none;
    QTest::newRow("all zero") << THzDate{} << false << none;
    QTest::newRow("first accepted") << hz(1901, 1, 1) << true << QDate(1901, 2, 19);
    QTest::newRow("last accepted") << hz(2099, 12, 30) << true << QDate(2100, 2, 8);
}

void TestLunarCalendar::refusedLunarDates()
{
    QFETCH(THzDate, date);
    QFETCH(bool, valid);
    QFETCH(QDate, greg);
    // ChkHzDate and ToGreg must agree: a date the check rejects has to come back as the refusal
    // date.
    QCOMPARE(LunarCalendar::ChkHzDate(date), valid);
    QCOMPARE(LunarCalendar::ToGreg(date), greg);
}

void TestLunarCalendar::stemBranch_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("animal");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::newRow("1900-01-01") << QDate(1900, 1, 1) << "己亥" << "猪" << "丙子" << "甲戌";
    QTest::newRow("1949-10-01") << QDate(1949, 10, 1) << "己丑" << "牛" << "癸酉" << "甲子";
    // The empty day text means that the day pillar is not compared in this row.
    QTest::newRow("1984-06-01") << QDate(1984, 6, 1) << "甲子" << "鼠" << "己巳" << "";
    QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << "己卯" << "兔" << "丙子" << "戊午";
    QTest::newRow("2024-02-10") << QDate(2024, 2, 10) << "甲辰" << "龙" << "丙寅" << "甲辰";
    // Seven days before the row above, so the day pillar is seven steps back in the cycle of
    // sixty: 甲辰 is index 40 and 丁酉 is 33. Year, animal and month still have their old values
    // because 立春 falls on 2024-02-04.
    QTest::newRow("before 立春 2024") << QDate(2024, 2, 3) << "癸卯" << "兔" << "乙丑" << "丁酉";
}

void TestLunarCalendar::stemBranch()
{
    QFETCH(QDate, date);
    QFETCH(QString, year);
    QFETCH(QString, animal);
    QFETCH(QString, month);
    QFETCH(QString, day);
    // GetGZ returns the pillars as numbers, and cyclical turns them into names. The animal is
    // taken from the same year number, so it changes at 立春 and not at the lunar new year.
    const TGzDate gz = LunarCalendar::GetGZ(date);
    QCOMPARE(LunarCalendar::cyclical(gz.Year), year);
    QCOMPARE(LunarCalendar::GetAnimal(gz.Year), animal);
    QCOMPARE(LunarCalendar::cyclical(gz.Month), month);
    if (!day.isEmpty())
        QCOMPARE(LunarCalendar::cyclical(gz.Day), day);
}

void TestLunarCalendar::yearPillarTurnsAtTheMinuteOfLiChun()
{
    // Terms are numbered from 0 for 小寒, two to each Gregorian month, so 2 is the first term of
    // February.
    const QDateTime liChun = LunarCalendar::sTerm(2024, 2);
    QCOMPARE(liChun.date(), QDate(2024, 2, 4));
    // The date-and-time form of GetGZ compares the year pillar with the exact moment of the term,
    // which itself already belongs to the new year.
    const TGzDate before = LunarCalendar::GetGZ(liChun.addSecs(-60));
    const TGzDate at = LunarCalendar::GetGZ(liChun);
    QCOMPARE(LunarCalendar::cyclical(before.Year), QStringLiteral("癸卯"));
    QCOMPARE(LunarCalendar::cyclical(at.Year), QStringLiteral("甲辰"));
    // The month turns with the whole day of the term.
    QCOMPARE(before.Month, at.Month);
    // On the day of 立春 the new month 丙寅 therefore stands beside the old year 癸卯 until the term's
    // minute arrives.
    QCOMPARE(LunarCalendar::cyclical(at.Month), QStringLiteral("丙寅"));
    // A date before 1900 gives the default TGzDate.
    QVERIFY(LunarCalendar::GetGZ(QDate(1899, 12, 31)) == TGzDate{});
}

void TestLunarCalendar::solarTerms_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("term");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("name");
    QTest::newRow("立春 2024") << 2024 << 2 << QDate(2024, 2, 4) << "立春";
    // Term 23 is the last one, the second of December, just as 11 is the second of June.
    QTest::newRow("冬至 2024") << 2024 << 23 << QDate(2024, 12, 21) << "冬至";
    QTest::newRow("清明 2023") << 2023 << 6 << QDate(2023, 4, 5) << "清明";
    QTest::newRow("夏至 2024") << 2024 << 11 << QDate(2024, 6, 21) << "夏至";
    QTest::newRow("小寒 1900") << 1900 << 0 << QDate(1900, 1, 6) << "小寒";
}

void TestLunarCalendar::solarTerms()
{
    QFETCH(int, year);
    QFETCH(int, term);
    QFETCH(QDate, day);
    QFETCH(QString, name);
    QCOMPARE(LunarCalendar::sTerm(year, term).date(), day);
    QCOMPARE(LunarCalendar::GetJQ(day), name);
    QCOMPARE(LunarCalendar::GetJQ(day.addDays(-1)), QString());
    // With a date and time, the name comes back at midnight but not at noon, so a caller that
    // wants the term of a day should pass the plain date.
    QCOMPARE(LunarCalendar::GetJQ(QDateTime(day, QTime(0, 0))), name);
    QCOMPARE(LunarCalendar::GetJQ(QDateTime(day, QTime(12, 0))), QString());
}

void TestLunarCalendar::festivals_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    // 除夕 has no fixed lunar date: it is 12-30 or 12-29, depending on the length of the month.
    QTest::newRow("除夕 after a 30-day month") << QDate(2024, 2, 9) << "除夕";
    QTest::newRow("除夕 after a 29-day month") << QDate(2025, 1, 28) << "除夕";
    QTest::newRow("春节 with a solar festival") << QDate(2024, 2, 10) << "春节 国际气象节";
    // The leap fifth month began on 2009-06-23, so this is its day 5. The festival is found in
    // both fifth months of that year.
    QTest::newRow("端午 in a leap fifth month") << QDate(2009, 6, 27) << "端午节";
    QTest::newRow("端午 in the ordinary month") << QDate(2009, 5, 28) << "端午节";
    // The festival belongs to the last Sunday of January, which is the fourth in 2024 and the
    // fifth in 2023. The row for 2023-01-22 shows that a fourth Sunday with another after it does
    // not count.
    QTest::newRow("fourth Sunday is the last") << QDate(2024, 1, 28) << "世界麻风日";
    QTest::newRow("fifth Sunday is the last") << QDate(2023, 1, 29) << "世界麻风日";
    QTest::newRow("fourth Sunday before a fifth") << QDate(2023, 1, 22) << "春节";
    QTest::newRow("thanksgiving") << QDate(2024, 11, 28) << "感恩节";
    QTest::newRow("mother's day") << QDate(2024, 5, 12) << "国际护士节 国际母亲节";
    // Fixes the order of the joined text: lunar, then solar, then week festival, separated by one
    // space.
    QTest::newRow("lunar, solar and week") << QDate(2024, 9, 17) << "中秋节 甲午海战(1894年) 国际和平日";
    QTest::newRow("solar only") << QDate(2024, 12, 25) << "圣诞节";
    QTest::newRow("no festival") << QDate(2024, 3, 13) << "";
    // ToLunar has no answer for this day, yet the eve is still found, as the next day is the first
    // of lunar 1900.
    QTest::newRow("eve before the range") << QDate(1900, 1, 30) << "除夕";
    QTest::newRow("before the range") << QDate(1900, 1, 15) << "";
}

void TestLunarCalendar::festivals()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    LunarCalendar engine;
    QColor colour;
    QCOMPARE(engine.GetFtv(date, colour), text);
    // The colour is valid exactly when there is a festival text, so callers can test either one.
    QCOMPARE(colour.isValid(), !text.isEmpty());
}

void TestLunarCalendar::festivalColourIsTheFirstHit()
{
    LunarCalendar engine;
    QColor colour;
    QCOMPARE(engine.GetFtv(QDate(2024, 2, 10), colour), QStringLiteral("春节 国际气象节"));
    // The day has a lunar and a solar festival. The colour follows the lunar one, which also comes
    // first in the text.
    QCOMPARE(colour, purple);
    engine.GetFtv(QDate(2024, 12, 25), colour);
    QCOMPARE(colour, QColor(Qt::red));
    engine.GetFtv(QDate(2024, 11, 28), colour);
    QCOMPARE(colour, navy);
    engine.GetFtv(QDate(2024, 2, 9), colour);
    // The eve takes the lunar colour as well, even though its date has to be worked out.
    QCOMPARE(colour, purple);
}

void TestLunarCalendar::festivalList()
{
    TFestivalList list;
    QCOMPARE(list.SolarFestivals().size(), 99);
    QCOMPARE(list.LunarFestivals().size(), 13);
    QCOMPARE(list.WeekFestivals().size(), 12);
    // Entries are written as key, equals sign and name; for solar festivals the key is two digits
    // of month and two of day.
    QCOMPARE(list.SolarFestivals().first(), QStringLiteral("0101=新年元旦"));

    // Kinds 3 and -1, an empty key and an empty or blank name are refused; 0 is the solar list.
    QVERIFY(!list.addFestival(3, "0101", "x", Qt::blue));
    QVERIFY(!list.addFestival(-1, "0101", "x", Qt::blue));
    QVERIFY(!list.addFestival(0, "", "x", Qt::blue));
    QVERIFY(!list.addFestival(0, "0101", "", Qt::blue));
    QVERIFY(!list.addFestival(0, "0101", "   ", Qt::blue));
    // The name is trimmed and the existing entry for 0101 is replaced, not doubled, which is why
    // the size stays 99.
    QVERIFY(list.addFestival(0, "0101", "  元旦  ", Qt::blue));
    QCOMPARE(list.SolarFestivals().size(), 99);
    QColor colour;
    QCOMPARE(list.GetSolarFtv(QDate(2030, 1, 1), colour), QStringLiteral("元旦"));
    QCOMPARE(colour, QColor(Qt::blue));
    // A miss must reset the colour, which still holds blue from the call before.
    QCOMPARE(list.GetSolarFtv(QDate(2030, 1, 2), colour), QString());
    QVERIFY(!colour.isValid());

    // Lists set from texts, as a form stores them, are black.
    list.setLunarFestivals({"0101=正月初一", "no key here", "0505=端阳"});
    // Setting a list replaces the old one completely and drops the entry without an equals sign.
    QCOMPARE(list.LunarFestivals(), QStringList({"0101=正月初一", "0505=端阳"}));
    // The look-up goes by month and day alone. It ignores the leap flag and does not check that
    // the date exists: 2024 has no leap month.
    QCOMPARE(list.GetLunarFtv(hz(2024, 5, 5, true), colour), QStringLiteral("端阳"));
    QCOMPARE(colour, QColor(Qt::black));
}

void TestLunarCalendar::texts()
{
    // Runs in parallel with dayNumbers, so both must keep the same length. Days 0 and 31 lie
    // outside a lunar month and give an empty text.
    const QStringList days = {"", "初一", "初十", "十一", "十九", "二十", "廿一", "廿九", "三十", ""};
    const int dayNumbers[] = {0, 1, 10, 11, 19, 20, 21, 29, 30, 31};
    for (int i = 0; i < days.size(); ++i)
        QCOMPARE(LunarCalendar::FormatLunarDay(dayNumbers[i]), days[i]);

    QCOMPARE(LunarCalendar::FormatLunarMonth(1, false), QStringLiteral("正月"));
    QCOMPARE(LunarCalendar::FormatLunarMonth(2, true), QStringLiteral("闰二月"));
    QCOMPARE(LunarCalendar::FormatLunarMonth(10, false), QStringLiteral("十月"));
    QCOMPARE(LunarCalendar::FormatLunarMonth(11, false), QStringLiteral("十一月"));
    QCOMPARE(LunarCalendar::FormatLunarMonth(12, false), QStringLiteral("腊月"));
    // An unknown month loses its number but keeps the suffix, unlike an unknown day, which gives
    // nothing.
    QCOMPARE(LunarCalendar::FormatLunarMonth(13, false), QStringLiteral("月"));

    // The year is spelled digit by digit, so zeros inside and at the end are written out too.
    QCOMPARE(LunarCalendar::FormatLunarYear(2023), QStringLiteral("二零二三年"));
    QCOMPARE(LunarCalendar::FormatLunarYear(1900), QStringLiteral("一九零零年"));
    QCOMPARE(LunarCalendar::FormatLunarYear(2100), QStringLiteral("二一零零年"));
    QCOMPARE(LunarCalendar::FormatLunarYear(1910), QStringLiteral("一九一零年"));
    QCOMPARE(LunarCalendar::FormatLunarYear(2004), QStringLiteral("二零零四年"));

    QCOMPARE(LunarCalendar::FormatWeekDay(0), QStringLiteral("日"));
    QCOMPARE(LunarCalendar::FormatWeekDay(6), QStringLiteral("六"));
    // Sunday is accepted as 0 and as 7, the value QDate::dayOfWeek() uses.
    QCOMPARE(LunarCalendar::FormatWeekDay(7), QStringLiteral("日"));
    QCOMPARE(LunarCalendar::cyclical(0), QStringLiteral("甲子"));
    QCOMPARE(LunarCalendar::cyclical(59), QStringLiteral("癸亥"));
    // GetAnimal takes numbers beyond one cycle: 84 is 7 times 12, so it lands on the first animal.
    QCOMPARE(LunarCalendar::GetAnimal(84), QStringLiteral("鼠"));

    // 2023-04-19 is the last day of the leap second month.
    const THzDate l = LunarCalendar::ToLunar(QDate(2023, 4, 19));
    QCOMPARE(LunarCalendar::FormatLunarMonth(l.Month, l.isLeap) + LunarCalendar::FormatLunarDay(l.Day),
             QStringLiteral("闰二月廿九"));
}

void TestLunarCalendar::constellation_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("sign");
    // 摩羯座 runs over the turn of the year, from 12-22 to 01-19, so it has to appear at both ends of
    // the table.
    QTest::newRow("new year") << QDate(2024, 1, 1) << "摩羯座";
    QTest::newRow("day before 水瓶") << QDate(2024, 1, 19) << "摩羯座";
    QTest::newRow("水瓶 begins") << QDate(2024, 1, 20) << "水瓶座";
    QTest::newRow("双鱼 begins") << QDate(2024, 2, 19) << "双鱼座";
    QTest::newRow("天蝎 begins") << QDate(2024, 10, 24) << "天蝎座";
    QTest::newRow("day before 天蝎") << QDate(2024, 10, 23) << "天秤座";
    QTest::newRow("摩羯 begins") << QDate(2024, 12, 22) << "摩羯座";
    QTest::newRow("end of year") << QDate(2024, 12, 31) << "摩羯座";
}

void TestLunarCalendar::constellation()
{
    QFETCH(QDate, date);
    QFETCH(QString, sign);
    QCOMPARE(LunarCalendar::Constellation(date), sign);
}

void TestLunarCalendar::weekOfYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("iso");
    QTest::addColumn<int>("week");
    // Without ISO, week 1 holds January 1 and each Sunday starts a new week. 2021 began on a
    // Friday, so its first Sunday is already in week 2.
    QTest::newRow("first Sunday of 2021") << QDate(2021, 1, 3) << false << 2;
    QTest::newRow("Saturday before it") << QDate(2021, 1, 2) << false << 1;
    QTest::newRow("2025-12-29") << QDate(2025, 12, 29) << false << 53;
    // ISO weeks start on Monday and belong to the year of their Thursday, so this day is in week 1
    // of 2026, and 2021-01-03 is in week 53 of 2020.
    QTest::newRow("2025-12-29 ISO") << QDate(2025, 12, 29) << true << 1;
    // 2000 began on a Saturday, so week 1 had a single day. The leap year then ended on a Sunday,
    // which opened week 54, the highest number possible.
    QTest::newRow("2000-12-31 reaches 54") << QDate(2000, 12, 31) << false << 54;
    QTest::newRow("2021-01-03 ISO") << QDate(2021, 1, 3) << true << 53;
}

void TestLunarCalendar::weekOfYear()
{
    QFETCH(QDate, date);
    QFETCH(bool, iso);
    QFETCH(int, week);
    // The ISO setting is kept in the object, so a new engine for each row keeps it from reaching
    // the next.
    LunarCalendar engine;
    engine.setUseISO8601(iso);
    QCOMPARE(engine.WeekOfYear(date), week);
}

MOCHEL_TEST(TestLunarCalendar);
#include "TestLunarCalendar.moc"
