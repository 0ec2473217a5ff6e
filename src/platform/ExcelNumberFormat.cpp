#include "platform/ExcelNumberFormat.h"

#include <cmath>

ExcelNumberFormat::Kind ExcelNumberFormat::kindOfBuiltIn(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54)
        || id == 57 || id == 58)
        return Kind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return Kind::Time;
    return Kind::General;
}

ExcelNumberFormat::Kind ExcelNumberFormat::kindOfCode(const QString& code)
{
    bool date = false, time = false, month = false;
    const int n = int(code.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char(';'))
            break;   // the first section is the one for positive numbers
        if (c == QLatin1Char('"')) {
            while (++i < n && code.at(i) != QLatin1Char('"')) {
            }
            continue;
        }
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;   // an escaped character, a space as wide as one, a fill character
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                break;
            // [h], [mm], [ss] are elapsed times; colours, conditions and [$-804] are not.
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside.at(0)) == inside.size()
                && QStringLiteral("hms").contains(inside.at(0)))
                time = true;
            i = close;
            continue;
        }
        switch (c.toLower().unicode()) {
        case 'e':
            // E+ and E- are the exponent of a number; e alone the era year of East Asian dates.
            if (i + 1 < n && (code.at(i + 1) == QLatin1Char('+') || code.at(i + 1) == QLatin1Char('-')))
                break;
            date = true;
            break;
        case 'y':
        case 'd':
            date = true;
            break;
        case 'h':
        case 's':
            time = true;
            break;
        case 'm':
            month = true;
            break;
        case 'a':
            if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0
                || code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0)
                time = true;
            break;
        case 'g':
            if (code.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                i += 6;
            break;
        default:
            if (c == QChar(0x4E0A) || c == QChar(0x4E0B))   // 上午/下午
                time = true;
            break;
        }
    }
    if (date)
        return Kind::Date;
    if (time)
        return Kind::Time;   // m beside hours or seconds counts minutes
    return month ? Kind::Date : Kind::General;
}

ExcelNumberFormat::ExcelNumberFormat(bool date1904, QString dateFormat, QString timeFormat)
    : m_date1904(date1904), m_dateFormat(std::move(dateFormat)), m_timeFormat(std::move(timeFormat))
{
}

QString ExcelNumberFormat::general(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen significant digits hide the binary noise (0.1 + 0.2 shows 0.3), as Excel does.
    QString text = QString::number(value, 'g', 15);
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0)
        text[e] = QLatin1Char('E');
    return text;
}

std::optional<QDateTime> ExcelNumberFormat::dateTimeOf(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0)
        return std::nullopt;
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const int inDay = int(seconds % 86400);
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // Day 60 is 29 February 1900, which Excel counts though it never was.
        if (days == 0 || days == 60)
            return std::nullopt;
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    }
    if (date.year() > 9999)
        return std::nullopt;
    // UTC: a wall-clock time that needs no time zone (a local one would take a lock for every
    // cell, and move the hour that summer time skips).
    return QDateTime(date, QTime(0, 0).addSecs(inDay), Qt::UTC);
}

QString ExcelNumberFormat::dateTimeText(const QDateTime& at) const
{
    const QString day = at.date().toString(m_dateFormat);
    return at.time() == QTime(0, 0) ? day : day + QLatin1Char(' ') + at.time().toString(m_timeFormat);
}

QString ExcelNumberFormat::text(double value, Kind kind) const
{
    if (kind == Kind::General)
        return general(value);
    if (kind == Kind::Time && value >= 0 && value < 1) {
        const int seconds = int(std::llround(value * 86400.0));
        return QTime(0, 0).addSecs(seconds % 86400).toString(m_timeFormat);
    }
    // Day 0 of the 1900 system holds no date: what it carries is a time of day.
    if (!m_date1904 && value > 0 && value < 1)
        return QTime(0, 0).addSecs(int(std::llround(value * 86400.0)) % 86400).toString(m_timeFormat);
    const std::optional<QDateTime> at = dateTimeOf(value, m_date1904);
    return at ? dateTimeText(*at) : general(value);
}

QString ExcelNumberFormat::isoDateText(const QString& iso) const
{
    const qsizetype t = iso.indexOf(QLatin1Char('T'));
    const QDate date = QDate::fromString(t < 0 ? iso : iso.left(t), Qt::ISODate);
    QTime time(0, 0);
    if (t >= 0) {
        QString clock = iso.mid(t + 1);
        if (clock.endsWith(QLatin1Char('Z')))
            clock.chop(1);
        time = QTime::fromString(clock, Qt::ISODateWithMs);
    }
    if (!date.isValid()) {
        const QTime only = QTime::fromString(iso, Qt::ISODateWithMs);
        return only.isValid() ? only.toString(m_timeFormat) : iso;
    }
    if (!time.isValid())
        return iso;
    return dateTimeText(QDateTime(date, QTime(0, 0).addSecs(QTime(0, 0).secsTo(time)), Qt::UTC));   // whole seconds
}
