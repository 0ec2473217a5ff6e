#pragma once
// Festival texts of the lunar calendar: three lists of key=name entries, each with a colour.
// Solar keys are MMDD of the Gregorian date; lunar keys MMDD of the lunar date (the leap flag
// plays no part, and day 00 is the last day before lunar month MM); week keys MMND, with D the
// weekday (0 Sunday) and N 1 to 4 counted from the month's start, 5 or more from its end.
#include "calendar/THzDate.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TFestivalList {
public:
    enum Kind { Solar = 0, Lunar = 1, Week = 2 };

    TFestivalList();   // with the built-in festivals

    // False when Index is no list or fdate or fname is empty; an entry with the same key is replaced.
    bool addFestival(int Index, const QString& fdate, const QString& fname, const QColor& fcolor);

    // Each answers the festival's name, or empty with an invalid colour when there is none.
    QString GetSolarFtv(const QDate& TheDate, QColor& fcolor) const;
    QString GetLunarFtv(const THzDate& TheDate, QColor& fcolor) const;
    QString GetWeekFtv(const QDate& TheDate, QColor& fcolor) const;

    // The lists as "key=name" texts. Entries set this way are black, as a form stores no colours.
    QStringList SolarFestivals() const { return texts(Solar); }
    QStringList LunarFestivals() const { return texts(Lunar); }
    QStringList WeekFestivals() const { return texts(Week); }
    void setSolarFestivals(const QStringList& entries) { setTexts(Solar, entries); }
    void setLunarFestivals(const QStringList& entries) { setTexts(Lunar, entries); }
    void setWeekFestivals(const QStringList& entries) { setTexts(Week, entries); }

private:
    struct Entry {
        QString key;
        QString name;
        QColor color;
    };
    QStringList texts(Kind kind) const;
    void setTexts(Kind kind, const QStringList& entries);
    QString find(Kind kind, QStringView key, QColor& fcolor) const;

    QList<Entry> m_lists[3];
};
