/*
 * Converts talk times between the call log's text and seconds. Reading is strict and gives 0 for a
 * malformed text, while writing picks a form that does not wrap at midnight.
 */
#include "telephony/CallDuration.h"

#include "platform/LocaleFormats.h"

#include <QStringList>
#include <QTime>

qint64 CallDuration::seconds(const QString& recordTime)
{
    const QStringList parts = recordTime.trimmed().split(QLatin1Char(':'));
    if (parts.size() > 3)
        return 0;
    // The first part is hours however many parts follow: "1:05" is 3900 seconds, "0:01:05" is 65.
    static constexpr qint64 kUnit[] = {3600, 60, 1};
    qint64 total = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        // Hours as long as they come, minutes and seconds with one or two digits.
        if (p.isEmpty() || (i > 0 && p.size() > 2) || p.size() > 9)
            return 0;
        bool ok = false;
        const qint64 v = p.toLongLong(&ok);
        if (!ok || v < 0 || (i > 0 && v > 59))
            return 0;
        total += v * kUnit[i];
    }
    return total;
}

QString CallDuration::totalText(qint64 seconds)
{
    if (seconds <= 0)
        return QStringLiteral("0");
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CallDuration::phoneText(qint64 seconds)
{
    if (seconds <= 0)
        return QStringLiteral("0");
    // QTime starts again at midnight, so 86400 seconds would show as zero; from there on
    // totalText() gives "24:00:00".
    if (seconds < 86400)
        return LocaleFormats::formatTime(QTime(0, 0).addSecs(int(seconds)));
    return totalText(seconds);
}
