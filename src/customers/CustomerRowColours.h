#pragma once
// The text colour of a row in the customer grids. In the query window, later rules win: green
// for customers not contacted for more than N days (N above 0), blue for an ended membership,
// maroon for a customer followed up today; on a selected row green and maroon give way to the
// window colour. The manager shows red for a mobile number that another customer shares, then
// green, and no blue or maroon. No widgets.
#include <QColor>
#include <QDateTime>

class QPalette;

struct CustomerRowDates {
    QDateTime alarm;   // AlarmDate, the latest contact; invalid when not set
    QDateTime end;     // endDate, the end of membership
    QDateTime trace;   // LastTraceDate, the latest follow-up
};

class CustomerRowColours {
public:
    enum class Owner { QueryWindow, Manager };
    enum class Text { Normal, Green, Blue, Maroon, Red, Window };

    static Text text(Owner owner, const CustomerRowDates& dates, bool selected, bool sharedMobile, int threshold,
                     const QDateTime& now);
    // Green needs a threshold above 0: the contact plus N days lies before the start of today.
    static bool notContacted(const QDateTime& alarm, int threshold, const QDate& today);

    // The colour to draw; Normal answers an invalid colour (the grid's own).
    static QColor colour(Text text, const QPalette& palette);
};
