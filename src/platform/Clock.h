#pragma once
// Now and today for the whole program; tests set the time.
#include <QDateTime>

class Clock {
public:
    static QDateTime now();
    static QDate today();
    static void setFixed(const QDateTime& at);   // tests: the clock stands at this time
    static void advance(qint64 msecs);            // tests: move a fixed clock on
    static void reset();                          // back to the system clock
};

// Every date goes to the database through these: 'yyyy-MM-dd HH:mm:ss', date-only values at 00:00:00.
QString sqlDateTime(const QDateTime& value);
QString sqlDate(const QDate& value);
QDateTime fromSqlDateTime(const QString& text);
