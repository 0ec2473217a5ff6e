#pragma once
// A date of the Chinese lunar calendar. All zero means "no lunar date" (outside the year table).
#include <QtGlobal>

struct THzDate {
    qint32 Year = 0;
    qint32 Month = 0;       // 1 to 12
    qint32 Day = 0;         // 1 to 30
    bool isLeap = false;    // the leap month that follows the ordinary month of the same number

    bool isNull() const { return Year == 0 && Month == 0 && Day == 0 && !isLeap; }
    friend bool operator==(const THzDate&, const THzDate&) = default;
};
