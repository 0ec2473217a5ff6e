/*
 * Computes record numbers, follow-up dates and warnings from the arguments alone, keeping no state
 * between calls. A button index ties the two tables together: quickDays(), quickCaption() and
 * quickNextText() go from button to result, while interval() goes back from two dates to the
 * button that fits. Typed text becomes a QDateTime in parseNextTime(), a form that
 * withDefaultHour(), nextTimeText() and interval() all accept. Input that cannot be used yields an
 * empty or default result, not an error.
 */
#include "telephony/ContactRecordRules.h"

#include "platform/LocaleFormats.h"

#include <QRegularExpression>

namespace {
// Parallel to kCaptions: entry i of both belongs to button i, so a change to one needs the same
// change in the other.
constexpr int kDays[ContactRecordRules::quickButtons] = {3, 7, 15, 30, 60, 90, 180, 365};
const char* const kCaptions[ContactRecordRules::quickButtons] = {"3天", "7天", "15天", "1月", "2月", "3月", "6月", "1年"};
} // namespace

int ContactRecordRules::quickDays(int button) { return button >= 0 && button < quickButtons ? kDays[button] : 0; }

QString ContactRecordRules::quickCaption(int button)
{
    return button >= 0 && button < quickButtons ? QString::fromUtf8(kCaptions[button]) : QString();
}

QString ContactRecordRules::nextRecNo(const QVariant& highest)
{
    bool isNumber = false;
    const qint64 number = highest.isNull() ? 0 : highest.toString().trimmed().toLongLong(&isNumber);
    // Seven is a minimum width: "0000041" gives "0000042", null or "A12" gives "0000001", and
    // 9999999 grows to the eight digits 10000000.
    return QStringLiteral("%1").arg((isNumber ? number : 0) + 1, 7, 10, QLatin1Char('0'));
}

QString ContactRecordRules::quickNextText(const QDate& recordDate, int button)
{
    // An index outside the table adds 0 days, which leaves the record date itself.
    return LocaleFormats::formatDate(recordDate.addDays(quickDays(button))) + QStringLiteral(" 09:00:00");
}

std::optional<QDateTime> ContactRecordRules::parseNextTime(const QString& text)
{
    // A date of digits with "-", "/" or "." between, then an optional time of hours and minutes
    // with optional seconds.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Missing seconds are captured as empty text and read as 0, so "9:30" becomes 09:30:00.
    const QTime time = m.captured(4).isEmpty() ? QTime(0, 0)
                                               : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only the shape; 2024-02-30 or 25:00 matches it and is turned down here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QDateTime ContactRecordRules::withDefaultHour(const QDateTime& at)
{
    // Seconds are not looked at, so 00:00:30 also moves to 09:00:00.
    if (at.time().hour() == 0 && at.time().minute() == 0)
        return QDateTime(at.date(), QTime(9, 0));
    return at;
}

QString ContactRecordRules::nextTimeText(const QDateTime& at)
{
    return LocaleFormats::formatDate(at.date()) + QLatin1Char(' ') + at.time().toString(QStringLiteral("HH:mm:ss"));
}

ContactRecordRules::Interval ContactRecordRules::interval(const QDate& recordDate, const QDateTime& next)
{
    Interval shown;
    if (!recordDate.isValid() || !next.isValid())
        return shown;
    const QDateTime from(recordDate, QTime(0, 0));
    if (from > next)
        return shown;
    // Counted from midnight of the record date in whole 86400-second days, the rest dropped: 1
    // March to 8 March 09:00 is 7 days and 9 hours, hence 7, which checks button 1.
    const int days = int(from.secsTo(next) / 86400);
    for (int b = 0; b < quickButtons; ++b)
        if (kDays[b] == days)
            shown.checkedButton = b;
    // The bar spans a year and stretches for longer gaps, so position never exceeds maximum: 40
    // days gives 40 of 365, 400 days gives 400 of 400.
    shown.maximum = days >= 366 ? days : 365;
    shown.position = days;
    return shown;
}

QStringList ContactRecordRules::warnings(const QDate& day, const QString& editText, int dueThatDay, int nextNum,
                                         bool saturday, bool sunday)
{
    QStringList shown;
    const QString iso = day.toString(QStringLiteral("yyyy-MM-dd"));
    // Reaching the limit is enough: with nextNum 5, a day that already has 5 reminders warns. A
    // limit of 0 or less turns this check off.
    if (nextNum > 0 && dueThatDay >= nextNum)
        shown << iso + QStringLiteral("已经有提醒") + QString::number(dueThatDay) + QStringLiteral("条，超过了您设置的数量： ")
                     + QString::number(nextNum);
    // The weekend lines name the day in ISO form when a limit is set, otherwise just as the user
    // typed it.
    const QString dayText = nextNum > 0 ? iso : editText;
    if (saturday && day.dayOfWeek() == Qt::Saturday)
        shown << dayText + QStringLiteral("是星期六。");
    if (sunday && day.dayOfWeek() == Qt::Sunday)
        shown << dayText + QStringLiteral("是星期日。");
    return shown;
}
