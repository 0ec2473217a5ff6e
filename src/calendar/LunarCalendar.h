#pragma once
// The Chinese lunar calendar for the years 1900 to 2100: conversions both ways, the stem-branch
// cycle, solar terms, festivals and the texts the calendar forms show. The conversions are
// stateless; only the festival texts and the week numbering belong to an instance.
#include "calendar/TFestivalList.h"
#include "calendar/TGzDate.h"
#include "calendar/THzDate.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

class LunarCalendar {
public:
    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 2100;

    // Year table.
    static int DaysOfLunarYear(int y);
    static int leapMonth(int y);               // 0 when the year has none
    static int daysofleapMonth(int y);         // 29 or 30, 0 when the year has no leap month
    static int Daysofmonth(int y, int m);      // the ordinary month m

    // Conversions. ToLunar answers all zero outside 1900-01-31 to 2100-12-31; ToGreg answers
    // 0001-01-01 for a lunar date that ChkHzDate refuses (lunar years 1901 to 2099 only).
    static THzDate ToLunar(const QDate& TheDate);
    static QDate ToGreg(const THzDate& objDate);
    static bool ChkHzDate(const THzDate& objDate);

    // Stem-branch numbers; the year turns at 立春 (to the minute), the month on the day of its
    // first term. All zero before 1900.
    static TGzDate GetGZ(const QDateTime& TheDate);
    static TGzDate GetGZ(const QDate& TheDate);

    // Solar term n (0 小寒 to 23 冬至) of Gregorian year y, as a wall-clock time.
    static QDateTime sTerm(int y, int n);
    static QDate sTermDay(int y, int n);
    // The name of the term falling on that day, or empty; a value with a time of day never matches.
    static QString GetJQ(const QDate& TheDate);
    static QString GetJQ(const QDateTime& TheDate);
    static QString termName(int n);

    // Texts.
    static QString cyclical(int num);
    static QString GetAnimal(int y);
    static QString FormatLunarDay(int day);
    static QString FormatLunarMonth(int month, bool isLeap);
    static QString FormatLunarYear(int year);
    static QString FormatWeekDay(int WeekDay);   // 0 Sunday
    static QString Constellation(const QDate& TheDate);

    // Instance state.
    bool UseISO8601() const { return m_useISO8601; }
    void setUseISO8601(bool on) { m_useISO8601 = on; }
    TFestivalList& FtvList() { return m_ftvList; }
    const TFestivalList& FtvList() const { return m_ftvList; }

    // Festival text of a day: the eve of a lunar month, the lunar, solar and week festivals,
    // joined by spaces; the colour of the first hit, invalid when there is none.
    QString GetFtv(const QDate& TheDate) const;
    QString GetFtv(const QDate& TheDate, QColor& colour) const;
    int WeekOfYear(const QDate& TheDate) const;

private:
    bool m_useISO8601 = false;
    TFestivalList m_ftvList;
};
