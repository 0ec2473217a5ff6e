/*
 * Converts between Gregorian and lunar dates by walking year and month lengths read from a packed
 * table, and computes solar terms as fixed offsets within a mean tropical year. ToLunar counts
 * days forward from the epoch, while ToGreg counts from the start of lunar 2000 once ChkHzDate has
 * accepted the date. GetGZ and GetJQ both rest on termMoment, so month boundaries and term names
 * agree. GetGZ yields running numbers that cyclical and GetAnimal reduce to characters. GetFtv
 * combines ToLunar with the instance's festival list.
 */
#include "calendar/LunarCalendar.h"

#include <bit>
#include <cmath>

namespace {
// One word per lunar year from 1900: bits 15 to 4 are months 1 to 12 (set: 30 days, clear: 29),
// bits 3 to 0 the leap month (0 or F: none). A leap month has 30 days when the next year's low
// four bits are all set.
constexpr quint16 lunarInfo[LunarCalendar::LastYear - LunarCalendar::FirstYear + 1] = {
    0x4BD8, 0x4AE0, 0xA570, 0x54D5, 0xD260, 0xD950, 0x5554, 0x56AF, 0x9AD0, 0x55D2,   // 1900
    0x4AE0, 0xA5B6, 0xA4D0, 0xD250, 0xD295, 0xB54F, 0xD6A0, 0xADA2, 0x95B0, 0x4977,   // 1910
    0x497F, 0xA4B0, 0xB4B5, 0x6A50, 0x6D40, 0xAB54, 0x2B6F, 0x9570, 0x52F2, 0x4970,   // 1920
    0x6566, 0xD4A0, 0xEA50, 0x6A95, 0x5ADF, 0x2B60, 0x86E3, 0x92EF, 0xC8D7, 0xC95F,   // 1930
    0xD4A0, 0xD8A6, 0xB55F, 0x56A0, 0xA5B4, 0x25DF, 0x92D0, 0xD2B2, 0xA950, 0xB557,   // 1940
    0x6CA0, 0xB550, 0x5355, 0x4DAF, 0xA5B0, 0x4573, 0x52BF, 0xA9A8, 0xE950, 0x6AA0,   // 1950
    0xAEA6, 0xAB50, 0x4B60, 0xAAE4, 0xA570, 0x5260, 0xF263, 0xD950, 0x5B57, 0x56A0,   // 1960
    0x96D0, 0x4DD5, 0x4AD0, 0xA4D0, 0xD4D4, 0xD250, 0xD558, 0xB540, 0xB6A0, 0x95A6,   // 1970
    0x95BF, 0x49B0, 0xA974, 0xA4B0, 0xB27A, 0x6A50, 0x6D40, 0xAF46, 0xAB60, 0x9570,   // 1980
    0x4AF5, 0x4970, 0x64B0, 0x74A3, 0xEA50, 0x6B58, 0x5AC0, 0xAB60, 0x96D5, 0x92E0,   // 1990
    0xC960, 0xD954, 0xD4A0, 0xDA50, 0x7552, 0x56A0, 0xABB7, 0x25D0, 0x92D0, 0xCAB5,   // 2000
    0xA950, 0xB4A0, 0xBAA4, 0xAD50, 0x55D9, 0x4BA0, 0xA5B0, 0x5176, 0x52BF, 0xA930,   // 2010
    0x7954, 0x6AA0, 0xAD50, 0x5B52, 0x4B60, 0xA6E6, 0xA4E0, 0xD260, 0xEA65, 0xD530,   // 2020
    0x5AA0, 0x76A3, 0x96D0, 0x4AFB, 0x4AD0, 0xA4D0, 0xD0B6, 0xD25F, 0xD520, 0xDD45,   // 2030
    0xB5A0, 0x56D0, 0x55B2, 0x49B0, 0xA577, 0xA4B0, 0xAA50, 0xB255, 0x6D2F, 0xADA0,   // 2040
    0x4B63, 0x937F, 0x49F8, 0x4970, 0x64B0, 0x68A6, 0xEA5F, 0x6B20, 0xA6C4, 0xAAEF,   // 2050
    0x92E0, 0xD2E3, 0xC960, 0xD557, 0xD4A0, 0xDA50, 0x5D55, 0x56A0, 0xA6D0, 0x55D4,   // 2060
    0x52D0, 0xA9B8, 0xA950, 0xB4A0, 0xB6A6, 0xAD50, 0x55A0, 0xABA4, 0xA5B0, 0x52B0,   // 2070
    0xB273, 0x6930, 0x7337, 0x6AA0, 0xAD50, 0x4B55, 0x4B6F, 0xA570, 0x54E4, 0xD260,   // 2080
    0xE968, 0xD520, 0xDAA0, 0x6AA6, 0x56DF, 0x4AE0, 0xA9D4, 0xA4D0, 0xD150, 0xF252,   // 2090
    0xD520,   // 2100
};

// Minutes of each solar term within the tropical year, from 小寒.
constexpr int termMinutes[24] = {
    0,      21208,  42467,  63836,  85337,  107014, 128867, 150921,
    173149, 195551, 218072, 240693, 263343, 285989, 308563, 331033,
    353350, 375494, 397447, 419210, 440795, 462224, 483532, 504758,
};
// Same order as termMinutes. Month m owns the terms 2m - 2 and 2m - 1, which GetGZ and GetJQ rely
// on: March has 4 (惊蛰) and 5 (春分).
constexpr const char16_t* termNames[24] = {
    u"小寒", u"大寒", u"立春", u"雨水", u"惊蛰", u"春分", u"清明", u"谷雨",
    u"立夏", u"小满", u"芒种", u"夏至", u"小暑", u"大暑", u"立秋", u"处暑",
    u"白露", u"秋分", u"寒露", u"霜降", u"立冬", u"小雪", u"大雪", u"冬至",
};
constexpr char16_t stems[] = u"甲乙丙丁戊己庚辛壬癸";
constexpr char16_t branches[] = u"子丑寅卯辰巳午未申酉戌亥";
constexpr char16_t animals[] = u"鼠牛虎兔龙蛇马羊猴鸡狗猪";
constexpr char16_t numerals[] = u"日一二三四五六七八九十";   // 0 doubles as Sunday

// The % operator keeps the sign of a, so a negative number would index before an array; -1 with n
// = 10 gives 9 here.
int floorMod(int a, int n) { return ((a % n) + n) % n; }

bool inTable(int y) { return y >= LunarCalendar::FirstYear && y <= LunarCalendar::LastYear; }
// No range check: callers first test inTable or get a nonzero leapMonth.
quint16 info(int y) { return lunarInfo[y - LunarCalendar::FirstYear]; }

const QDate lunarEpoch(1900, 1, 31);     // lunar 1900-1-1
const QDate lunar2000(2000, 2, 5);       // lunar 2000-1-1
// Exclusive bound. The table's last lunar year, 2100, runs on into January 2101, but conversion
// stops at the Gregorian year's end.
const QDate endOfRange(2101, 1, 1);

// A term's moment as day and milliseconds into it: the engine compares wall-clock values and
// never lets a time zone rule move them.
struct Moment {
    QDate date;
    qint64 msecs = 0;
};

Moment termMoment(int y, int n)
{
    // 1900-01-06 02:05:00 plus whole tropical years and the term's minutes, rounded half to even.
    const double r = double(y - 1900) * 31556925974.7 + double(termMinutes[n]) * 60000.0;
    const qint64 total = qint64(std::nearbyint(r)) + (2 * 60 + 5) * 60 * 1000;
    constexpr qint64 day = 86400000;
    qint64 days = total / day;
    qint64 rest = total % day;
    // Years before 1900 give a negative total, and integer division rounds toward zero. For 小寒 of
    // 1899 the total is -31549425975: days -365 and rest -13425975 become -366 and 72974025, which
    // is 1899-01-05 at about 20:16.
    if (rest < 0) {
        rest += day;
        --days;
    }
    return {QDate(1900, 1, 6).addDays(days), rest};
}
} // namespace

int LunarCalendar::DaysOfLunarYear(int y)
{
    if (!inTable(y))
        return 0;
    // 348 is twelve months of 29 days, and each set month bit adds one. 1900 is 0x4BD8 with seven
    // such bits, so 355, and its leap month adds 29 for 384.
    return 348 + std::popcount(unsigned(info(y) >> 4) & 0xFFFu) + daysofleapMonth(y);
}

int LunarCalendar::leapMonth(int y)
{
    if (!inTable(y))
        return 0;
    const int n = info(y) & 0xF;
    // F only tells the length of the previous year's leap month, so it must not pass for a month
    // number.
    return n == 0xF ? 0 : n;
}

// The length sits in the following year's word: 1906 (0x5554) has leap month 4, and the low bits
// of 1907 (0x56AF) are all set, so that month has 30 days.
int LunarCalendar::daysofleapMonth(int y)
{
    // A year outside the table also stops here, because leapMonth answers 0 for it.
    if (leapMonth(y) == 0)
        return 0;
    // 2100 has no leap month, so the word after the table is never needed.
    return (info(y + 1) & 0xF) == 0xF ? 30 : 29;
}

int LunarCalendar::Daysofmonth(int y, int m)
{
    if (!inTable(y) || m > 12)
        return 0;
    // Month 1 is bit 15 and month 12 is bit 4; a month below 1 is read as month 1.
    const int bit = m < 2 ? 15 : 16 - m;
    return (info(y) >> bit) & 1 ? 30 : 29;
}

THzDate LunarCalendar::ToLunar(const QDate& TheDate)
{
    if (!TheDate.isValid() || TheDate < lunarEpoch || TheDate >= endOfRange)
        return {};
    qint64 offset = lunarEpoch.daysTo(TheDate);
    int y = FirstYear;
    int len = 0;
    // Takes off whole years until nothing is left. Exactly zero is the first day of year y; a
    // negative rest means one year too many was taken, and the step after the loop gives it back.
    while (offset > 0) {
        len = DaysOfLunarYear(y);
        offset -= len;
        ++y;
    }
    if (offset < 0) {
        offset += len;
        --y;
    }
    const int leap = leapMonth(y);
    bool isLeap = false;
    int m = 0;
    // The same by months, trying the leap month right after the ordinary month of that number.
    // 2023-03-22 is 59 days into its lunar year: month 1 takes 29, month 2 takes 30 and leaves 0,
    // the leap month takes 29 and ends at -29, so the result is leap month 2, day 1.
    do {
        ++m;
        len = Daysofmonth(y, m);
        offset -= len;
        if (offset >= 0 && m == leap) {
            len = daysofleapMonth(y);
            offset -= len;
            if (offset < 0)
                isLeap = true;
        }
    } while (offset >= 0);
    // len still holds the month that overshot, so adding it back leaves the zero-based day within
    // that month.
    offset += len;
    return {y, m, int(offset) + 1, isLeap};
}

bool LunarCalendar::ChkHzDate(const THzDate& objDate)
{
    // Month and day below 1 are refused as well: (2023, 0, 0) is no date.
    if (objDate.Year <= 1900 || objDate.Year >= 2100 || objDate.Month < 1 || objDate.Month > 12
        || objDate.Day < 1 || objDate.Day > 30)
        return false;
    if (!objDate.isLeap)
        return objDate.Day <= Daysofmonth(objDate.Year, objDate.Month);
    // Month is at least 1 here, so a year without a leap month, where leapMonth is 0, never
    // matches.
    return objDate.Month == leapMonth(objDate.Year) && objDate.Day <= daysofleapMonth(objDate.Year);
}

QDate LunarCalendar::ToGreg(const THzDate& objDate)
{
    // The refusal value is itself a valid QDate, so isValid() does not reveal it.
    if (!ChkHzDate(objDate))
        return QDate(1, 1, 1);
    const int y = objDate.Year;
    const int leap = leapMonth(y);
    // Days since the first day of the lunar year. The loop adds a leap month only when its
    // ordinary month lies before objDate.Month.
    qint64 d = 0;
    for (int m = 1; m < objDate.Month; ++m) {
        d += Daysofmonth(y, m);
        if (m == leap)
            d += daysofleapMonth(y);
    }
    d += objDate.Day - 1;
    if (objDate.isLeap)   // ChkHzDate made sure it is this year's leap month, after the ordinary one
        d += Daysofmonth(y, objDate.Month);
    // Shifts from the start of year y to that of 2000: later years add the lengths of 2000 to y -
    // 1, earlier ones subtract those of y to 1999, and 2000 itself needs no shift.
    if (y > 2000)
        for (int i = 2000; i < y; ++i)
            d += DaysOfLunarYear(i);
    else
        for (int i = y; i < 2000; ++i)
            d -= DaysOfLunarYear(i);
    return lunar2000.addDays(d);
}

TGzDate LunarCalendar::GetGZ(const QDateTime& TheDate)
{
    const QDate date = TheDate.date();
    if (!date.isValid() || date.year() < 1900)
        return {};
    const int y = date.year();
    const int m = date.month();
    const Moment t = termMoment(y, 2 * m - 2);
    const qint64 at = TheDate.time().isValid() ? TheDate.time().msecsSinceStartOfDay() : 0;
    const bool beforeTerm = date < t.date || (date == t.date && at < t.msecs);
    TGzDate gz;
    // January still belongs to the previous cycle year, and so does February until the term's
    // moment. The term computed for 2024 falls on 4 February at about 14:39, so that day gives 159
    // (癸卯) at midnight and 160 (甲辰) at 15:00.
    gz.Year = y - 1900 + ((m == 1 || (m == 2 && beforeTerm)) ? 35 : 36);
    // Only the day counts here, not the time. 2024-03-10 lies after its term, so 124 * 12 + 3 + 12
    // = 1503, which cyclical shows as 丁卯.
    gz.Month = (y - 1900) * 12 + m + (date >= t.date ? 12 : 11);
    // 1900-01-01 gets number 10, 甲戌, and each day adds one.
    gz.Day = int(QDate(1900, 1, 1).daysTo(date)) + 10;
    return gz;
}

// Taken at midnight, so the day of 立春 still counts to the old year unless the term falls at
// midnight itself.
TGzDate LunarCalendar::GetGZ(const QDate& TheDate) { return GetGZ(QDateTime(TheDate, QTime(0, 0))); }

QDateTime LunarCalendar::sTerm(int y, int n)
{
    if (n < 0 || n > 23)
        return {};
    const Moment t = termMoment(y, n);
    return QDateTime(t.date, QTime::fromMSecsSinceStartOfDay(int(t.msecs)));
}

QDate LunarCalendar::sTermDay(int y, int n)
{
    if (n < 0 || n > 23)
        return {};
    return termMoment(y, n).date;
}

QString LunarCalendar::GetJQ(const QDate& TheDate)
{
    if (!TheDate.isValid())
        return {};
    const int y = TheDate.year();
    const int m = TheDate.month();
    if (termMoment(y, 2 * m - 2).date == TheDate)
        return termName(2 * m - 2);
    if (termMoment(y, 2 * m - 1).date == TheDate)
        return termName(2 * m - 1);
    return {};
}

QString LunarCalendar::GetJQ(const QDateTime& TheDate)
{
    if (TheDate.time().isValid() && TheDate.time().msecsSinceStartOfDay() != 0)
        return {};
    return GetJQ(TheDate.date());
}

QString LunarCalendar::termName(int n)
{
    return n >= 0 && n < 24 ? QString::fromUtf16(termNames[n]) : QString();
}

// Both indexes advance together, so the pair repeats every 60 numbers, starting with 甲子 at 0.
QString LunarCalendar::cyclical(int num)
{
    return QString(QChar(stems[floorMod(num, 10)])) + QChar(branches[floorMod(num, 12)]);
}

// y is a cycle number like the Year from GetGZ, not a Gregorian year: 160 gives 龙, whereas 2024
// would give 猴.
QString LunarCalendar::GetAnimal(int y) { return QString(QChar(animals[floorMod(y, 12)])); }

QString LunarCalendar::FormatLunarDay(int day)
{
    if (day >= 1 && day <= 10)
        return QStringLiteral("初") + QChar(numerals[day]);
    if (day >= 11 && day <= 19)
        return QStringLiteral("十") + QChar(numerals[day - 10]);
    // 20 and 30 need their own texts because numerals[0] is 日, not a zero.
    if (day == 20)
        return QStringLiteral("二十");
    if (day >= 21 && day <= 29)
        return QStringLiteral("廿") + QChar(numerals[day - 20]);
    if (day == 30)
        return QStringLiteral("三十");
    return {};
}

QString LunarCalendar::FormatLunarMonth(int month, bool isLeap)
{
    // A month outside 1 to 12 adds no number, which leaves 月 or 闰月 alone.
    QString text = isLeap ? QStringLiteral("闰") : QString();
    if (month == 1)
        text += u'正';
    else if (month >= 2 && month <= 10)
        text += QChar(numerals[month]);
    else if (month == 11)
        text += QStringLiteral("十一");
    else if (month == 12)
        text += u'腊';
    return text + u'月';
}

QString LunarCalendar::FormatLunarYear(int year)
{
    if (year < 0 || year > 9999)
        return {};
    // Digit by digit, a zero digit as 零: 2023 is 二零二三年, 1900 is 一九零零年.
    QString text;
    for (int divisor = 1000; divisor >= 1; divisor /= 10) {
        const int digit = (year / divisor) % 10;
        text += digit == 0 ? QChar(u'零') : QChar(numerals[digit]);
    }
    return text + u'年';
}

// Modulo 7 makes Qt's 7 for Sunday read 日, just as 0 does.
QString LunarCalendar::FormatWeekDay(int WeekDay) { return QString(QChar(numerals[floorMod(WeekDay, 7)])); }

QString LunarCalendar::Constellation(const QDate& TheDate)
{
    if (!TheDate.isValid())
        return {};
    // The sign that begins in month m on its day starts[m - 1]; before that day, the previous one.
    static constexpr int starts[12] = {20, 19, 21, 20, 21, 22, 23, 23, 23, 24, 22, 22};
    static constexpr const char16_t* signs[12] = {
        u"水瓶座", u"双鱼座", u"白羊座", u"金牛座", u"双子座", u"巨蟹座",
        u"狮子座", u"处女座", u"天秤座", u"天蝎座", u"射手座", u"摩羯座",
    };
    int index = TheDate.month() - 1;
    // Adding 11 steps back one sign without going negative: 5 January has index 0 and wraps to 11,
    // 摩羯座.
    if (TheDate.day() < starts[index])
        index = (index + 11) % 12;
    return QString::fromUtf16(signs[index]);
}

QString LunarCalendar::GetFtv(const QDate& TheDate) const
{
    QColor colour;
    return GetFtv(TheDate, colour);
}

QString LunarCalendar::GetFtv(const QDate& TheDate, QColor& colour) const
{
    colour = QColor();
    if (!TheDate.isValid())
        return {};
    QString text;
    QColor hit;
    const THzDate lunar = ToLunar(TheDate);
    // Only month numbers are compared, so the day before a leap month, which repeats the number,
    // gets no eve lookup.
    const THzDate next = ToLunar(TheDate.addDays(1));
    // The last day before a lunar month carries the key of that month with day 00 (除夕).
    if (lunar.Month != next.Month) {
        text = m_ftvList.GetLunarFtv(THzDate{next.Year, next.Month, 0, false}, hit);
        if (!text.isEmpty())
            colour = hit;
    }
    // The lookup in the argument runs before this body, so hit holds what that lookup left. The
    // first valid colour stays.
    const auto append = [&](const QString& name) {
        if (name.isEmpty())
            return;
        if (!colour.isValid())
            colour = hit;
        text += u' ' + name;
    };
    append(m_ftvList.GetLunarFtv(lunar, hit));
    append(m_ftvList.GetSolarFtv(TheDate, hit));
    append(m_ftvList.GetWeekFtv(TheDate, hit));
    return text.trimmed();
}

int LunarCalendar::WeekOfYear(const QDate& TheDate) const
{
    if (!TheDate.isValid())
        return 0;
    // ISO weeks may belong to the neighbouring year: 2021-01-01 is week 53.
    if (m_useISO8601)
        return TheDate.weekNumber();
    // Weeks begin on Sunday; week 1 holds 1 January.
    const int janFirst = QDate(TheDate.year(), 1, 1).dayOfWeek() % 7;
    // janFirst counts the days of week 1 that lie before 1 January. 2024 begins on a Monday, so 6
    // January gives (5 + 1) / 7 + 1 = 1 and Sunday the 7th gives 2.
    return (TheDate.dayOfYear() - 1 + janFirst) / 7 + 1;
}
