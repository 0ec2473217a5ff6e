#pragma once
// Sexagenary (stem-branch) cycle numbers of a day: n shows as stem n mod 10 and branch n mod 12.
#include <QtGlobal>

struct TGzDate {
    qint32 Year = 0;
    qint32 Month = 0;
    qint32 Day = 0;

    friend bool operator==(const TGzDate&, const TGzDate&) = default;
};
