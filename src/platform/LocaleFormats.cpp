/*
 * Keeps two format strings in the program's Registry store and renders dates and times with them.
 * The format is read again on each call, so a changed one applies from the next call on.
 */
#include "platform/LocaleFormats.h"

#include "platform/Registry.h"

namespace {
const QString kKey = QStringLiteral("International");
const QString kShortDate = QStringLiteral("sShortDate");
const QString kTime = QStringLiteral("sTimeFormat");
} // namespace

QString LocaleFormats::shortDateFormat()
{
    // The default replaces only an absent or non-text value.
    return Registry::key(kKey).readString(kShortDate, QStringLiteral("yyyy-M-d"));
}

bool LocaleFormats::setShortDateFormat(const QString& format)
{
    Registry r = Registry::key(kKey);
    return r.writeString(kShortDate, format);
}

QString LocaleFormats::timeFormat()
{
    return Registry::key(kKey).readString(kTime, QStringLiteral("H:mm:ss"));
}

bool LocaleFormats::setTimeFormat(const QString& format)
{
    Registry r = Registry::key(kKey);
    return r.writeString(kTime, format);
}

QString LocaleFormats::formatDate(const QDate& date) { return date.toString(shortDateFormat()); }
// H leaves the hour unpadded: 09:07:03 comes out as 9:07:03 by default.
QString LocaleFormats::formatTime(const QTime& time) { return time.toString(timeFormat()); }
QString LocaleFormats::formatDateTime(const QDateTime& value)
{
    return formatDate(value.date()) + QChar(' ') + formatTime(value.time());
}
