/*
 * Answers questions about a set of rules held in memory and converts amounts between typed text
 * and numbers. The rules may stand in any order, since each lookup scans them all or stops at the
 * first hit.
 */
#include "customers/AutoClassRules.h"

#include "data/SharedFunctions.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

const AutoClassRule* AutoClassRules::forClass(qint64 classId) const
{
    // The answer points into m_rules, so it must not outlive this object.
    for (const AutoClassRule& r : m_rules)
        if (r.classId == classId)
            return &r;
    return nullptr;
}

bool AutoClassRules::hasZeroRule() const
{
    for (const AutoClassRule& r : m_rules)
        if (r.lowest == 0)
            return true;
    return false;
}

std::optional<qint64> AutoClassRules::classFor(double total) const
{
    const AutoClassRule* best = nullptr;
    // With lowest amounts 0, 1000 and 5000, a total of 3000 picks 1000. Of two equal amounts the
    // earlier rule stays, because only a strictly higher one replaces it.
    for (const AutoClassRule& r : m_rules)
        if (r.lowest <= total && (!best || r.lowest > best->lowest))
            best = &r;
    if (!best)
        return std::nullopt;
    return best->classId;
}

std::optional<double> AutoClassRules::parseAmount(const QString& text)
{
    // Plain decimal notation only: no "inf", "nan", hex or grouping that a looser parser takes.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the user's settings; a number too
    // large for a double is refused below.
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = SSWR(value);
    if (!std::isfinite(rounded))
        return std::nullopt;
    return rounded == 0 ? 0.0 : rounded;   // no "-0" in the table
}

QString AutoClassRules::amountText(double amount)
{
    // Works on exactly two decimals: "2000.00" loses ".00" and "8000.50" its last "0", while the
    // zeros before the point stay.
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    QString text = QString::number(amount, 'f', 2);
    text.remove(trailingZeros);
    return text;
}
