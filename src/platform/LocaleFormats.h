#pragma once
// The short-date and time formats that the start-up check reads and sets. Linux has no system
// format a program may change, so these are the program's own settings (key "International"),
// and the program formats every date itself with them.
#include <QDate>
#include <QString>
#include <QTime>

class LocaleFormats {
public:
    static QString shortDateFormat();              // "yyyy-M-d" when never set
    static bool setShortDateFormat(const QString& format);
    static QString timeFormat();                   // "H:mm:ss" when never set
    static bool setTimeFormat(const QString& format);

    static QString formatDate(const QDate& date);
    static QString formatTime(const QTime& time);
    static QString formatDateTime(const QDateTime& value);
};
