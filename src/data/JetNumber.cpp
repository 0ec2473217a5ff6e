/*
 * Reads numbers out of text and converts them for an integer column. toLong handles the empty
 * cases itself, leaves the syntax to parse, then rounds and checks the range.
 */
#include "data/JetNumber.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

std::optional<double> JetNumber::parse(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eEdD][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    QString normal = text.trimmed();
    normal.replace(QChar('d'), QChar('e')).replace(QChar('D'), QChar('e'));
    bool ok = false;
    const double value = normal.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QVariant> JetNumber::toLong(const QVariant& value)
{
    if (value.isNull())
        return QVariant(QMetaType(QMetaType::LongLong));
    const QString text = value.toString();
    if (text.isEmpty())
        return QVariant(QMetaType(QMetaType::LongLong));
    const std::optional<double> number = parse(text);
    if (!number)
        return std::nullopt;
    // 2.5 becomes floor(3.0) = 3 and -2.5 becomes ceil(-3.0) = -3. The range is checked while the
    // value is still a double, before the cast.
    const double rounded = *number < 0 ? std::ceil(*number - 0.5) : std::floor(*number + 0.5);
    if (rounded < double(std::numeric_limits<qint32>::min()) || rounded > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return QVariant(qlonglong(rounded));
}
