/*
 * Serves the time from one optional fixed value, falling back to the system clock, and converts
 * dates to and from the database's text form.
 */
#include "platform/Clock.h"

#include <optional>

namespace {
std::optional<QDateTime>& fixedTime()
{
    static std::optional<QDateTime> t;
    return t;
}
} // namespace

QDateTime Clock::now() { return fixedTime() ? *fixedTime() : QDateTime::currentDateTime(); }
QDate Clock::today() { return now().date(); }
void Clock::setFixed(const QDateTime& at) { fixedTime() = at; }
// Does nothing while the system clock is in use.
void Clock::advance(qint64 msecs)
{
    if (fixedTime())
        fixedTime() = fixedTime()->addMSecs(msecs);
}
void Clock::reset() { fixedTime().reset(); }

QString sqlDateTime(const QDateTime& value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString sqlDate(const QDate& value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString();
}

QDateTime fromSqlDateTime(const QString& text)
{
    const QString t = text.trimmed();
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text without a full time falls back to its first ten characters at midnight: "2024-05-06
    // 7:30" gives 2024-05-06 00:00:00. If those are no date either, the result is invalid.
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt;
}
