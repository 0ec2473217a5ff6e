/*
 * Picks a row's text colour in two steps: text lets each later rule overwrite the result of the
 * earlier ones, and colour turns that result into a QColor. Everything is passed in, the current
 * time included, so nothing is kept between calls.
 */
#include "customers/CustomerRowColours.h"

#include <QPalette>

bool CustomerRowColours::notContacted(const QDateTime& alarm, int threshold, const QDate& today)
{
    // With a threshold of 7 and today the 20th, a contact at 23:59 on the 12th counts, one at 0:00
    // on the 13th does not.
    return threshold > 0 && alarm.isValid() && alarm.addDays(threshold) < QDateTime(today, QTime(0, 0));
}

CustomerRowColours::Text CustomerRowColours::text(Owner owner, const CustomerRowDates& dates, bool selected,
                                                  bool sharedMobile, int threshold, const QDateTime& now)
{
    Text t = Text::Normal;
    if (owner == Owner::Manager && sharedMobile)
        t = Text::Red;
    if (notContacted(dates.alarm, threshold, now.date()))
        t = selected ? Text::Window : Text::Green;
    if (owner == Owner::Manager)
        return t;
    // The end of membership is compared to the moment, the follow-up below by calendar day only.
    if (dates.end.isValid() && dates.end < now)
        t = Text::Blue;
    if (dates.trace.isValid() && dates.trace.date() == now.date())
        t = selected ? Text::Window : Text::Maroon;
    return t;
}

QColor CustomerRowColours::colour(Text text, const QPalette& palette)
{
    switch (text) {
    case Text::Normal:
        return {};
    case Text::Green:
        return QColor(0x00, 0x80, 0x00);
    case Text::Blue:
        return QColor(0x00, 0x00, 0xFF);
    case Text::Maroon:
        return QColor(0x80, 0x00, 0x00);
    case Text::Red:
        return QColor(0xFF, 0x00, 0x00);
    case Text::Window:
        return palette.color(QPalette::Base);
    }
    return {};
}
