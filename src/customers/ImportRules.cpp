/*
 * Cell texts are checked and converted here before an import stores them. check picks its tests by
 * the field's kind and relies on number and dateTime, so a value it passes as a number or date can
 * be converted by the same functions afterwards. storedText and carrierOf work on the raw cell and
 * trim it themselves. The date format given to the constructor matters only for the order of day,
 * month and year.
 */
#include "customers/ImportRules.h"

#include "customers/ImportSheet.h"
#include "data/SharedFunctions.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
const QChar kIdeographicSpace(0x3000);

// "?13800138000" and "13800138000　", as older exports write them.
QString withoutMarks(QString text)
{
    if (text.startsWith(QLatin1Char('?')))
        text.remove(0, 1);
    if (text.endsWith(kIdeographicSpace))
        text.chop(1);
    return text;
}
} // namespace

ImportRules::ImportRules(QString dateFormat, QString timeFormat)
    : m_dateFormat(std::move(dateFormat)), m_timeFormat(std::move(timeFormat))
{
}

// An empty value passes for every kind. clearDate is reset at each call, so the caller has to read
// it before checking the next value.
QStringList ImportRules::check(const ImportField& field, const QString& value, bool* clearDate) const
{
    QStringList lines;
    *clearDate = false;
    if (value.isEmpty())
        return lines;
    switch (field.kind) {
    case ImportField::Kind::Text:
        if (value.size() > field.length)
            lines.prepend(field.title + QStringLiteral("超过长度：") + value);
        break;
    case ImportField::Kind::Number:
        // The limit counts characters, sign and decimal point included, and the second test still
        // runs: "abcdefghij" gives two lines, the "not a number" one on top because lines are
        // prepended.
        if (value.size() > 8)
            lines.prepend(field.title + QStringLiteral("数字太大了:") + value);
        if (!number(value))
            lines.prepend(field.title + QStringLiteral("不是数字:") + value);
        break;
    case ImportField::Kind::Date:
        if (value.startsWith(QLatin1String("0000")))
            *clearDate = true;
        else if (!dateTime(value))
            lines.prepend(field.title + QStringLiteral("日期格式错误:") + value);
        break;
    }
    return lines;
}

std::optional<double> ImportRules::number(const QString& value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(value, &ok);
    // A text may convert and still be no usable amount; isfinite keeps infinities and NaN out.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QDateTime> ImportRules::dateTime(const QString& value) const
{
    // The order of year, month and day comes from the program's date format.
    QString order;
    // Each letter counts once, at its first appearance: "dd/MM/yyyy" gives "dmy". A format that
    // lacks one of the three falls back to year, month, day.
    for (const QChar c : m_dateFormat) {
        const QChar l = c.toLower();
        if ((l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d')) && !order.contains(l))
            order += l;
    }
    if (order.size() != 3)
        order = QStringLiteral("ymd");
    // Each of the three places takes up to four digits because the year may stand in any of them;
    // a day or month that is too large is turned away by QDate below.
    static const QRegularExpression shape(QStringLiteral(
        "^(\\d{1,4})[-/.](\\d{1,4})[-/.](\\d{1,4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = shape.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    int y = 0, mo = 0, d = 0;
    for (int i = 0; i < 3; ++i) {
        const int n = m.captured(i + 1).toInt();
        (order.at(i) == QLatin1Char('y') ? y : order.at(i) == QLatin1Char('m') ? mo : d) = n;
        // Years of one or two digits get a century: 49 becomes 2049 and 50 becomes 1950. With the
        // order "dmy", "5/1/24" is 5 January 2024.
        if (order.at(i) == QLatin1Char('y') && m.capturedLength(i + 1) <= 2)
            y = n < 50 ? 2000 + n : 1900 + n;
    }
    const QDate date(y, mo, d);
    // Missing seconds are an empty capture, which converts to 0; without a time the value is
    // midnight.
    const QTime time = m.capturedLength(4) ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())
                                           : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // UTC has no daylight saving, so no clock time is skipped or shifted.
    return QDateTime(date, time, Qt::UTC);
}

// The order of the steps matters. Quotes go first so that a "?" inside them is at the front for
// withoutMarks, and runs of spaces shrink before the slashes come: "A  B" is stored as "A/B", but
// as "A//B" in a memo.
QString ImportRules::storedText(const QString& cell, bool memo)
{
    QString text = ImportSheet::trimmed(cell);
    if (text.size() > 1 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    if (text.size() > 2)
        text = withoutMarks(text);
    if (!memo) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        static const QRegularExpression spaces(QStringLiteral(" {2,}"));
        text.replace(spaces, QStringLiteral(" "));
    }
    return text.replace(QLatin1Char(' '), QLatin1Char('/'));
}

QString ImportRules::carrierOf(const QString& cell)
{
    QString number = ImportSheet::trimmed(cell);
    if (number.size() > 4)
        number = withoutMarks(number);
    // The marks must be gone before this length test: a marked number of twelve characters would
    // fail it. The first three characters, such as "138", then choose the carrier.
    if (number.size() != 11 || !number.startsWith(QLatin1Char('1')))
        return {};
    return GetNoType(number.left(3));
}
