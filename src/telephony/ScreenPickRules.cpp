/*
 * Extracts phone numbers from free text in one pass over its runs of digits. The length of a run
 * selects the rule, and pending carries the last area code on to later local numbers; runs that
 * fit no rule are dropped. areaCodesOf supplies the area-code test, with a memory of earlier
 * answers.
 */
#include "telephony/ScreenPickRules.h"

#include "telephony/CityTable.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <memory>

ScreenPickRules::AreaCodeTest ScreenPickRules::areaCodesOf(const CityTable& cities)
{
    // Held by a shared pointer, so that copies of the returned function use one cache; the city
    // table is captured by value and need not outlive the call.
    auto known = std::make_shared<QHash<QString, bool>>();
    return [cities, known](const QString& code) {
        const auto it = known->constFind(code);
        if (it != known->constEnd())
            return *it;
        const bool is = cities.isAreaCode(code);
        known->insert(code, is);
        return is;
    };
}

QVector<PickedNumber> ScreenPickRules::pick(const QString& text, const AreaCodeTest& isAreaCode)
{
    static const QRegularExpression messenger(QStringLiteral("QQ[^0-9]{0,3}[0-9]+"));
    // [0-9], not \d: the digits of other scripts are nothing a phone dials.
    static const QRegularExpression run(QStringLiteral("[0-9]+"));
    QString rest = text;
    // Removed before the scan, because an account of 8 or 11 digits could otherwise pass for a
    // phone number.
    rest.remove(messenger);

    QVector<PickedNumber> out;
    // With 0755 known, "0755-23456789, 34567890" gives two landlines, both with code 0755. It
    // stays empty until a code is seen.
    QString pending;   // the last area code seen, for the local numbers after it
    auto landline = [&out](const QString& code, const QString& number) {
        out.push_back({QString(), QString(), code, number, landlineType()});
    };
    auto it = run.globalMatch(rest);
    while (it.hasNext()) {
        const QString n = it.next().captured();
        const QChar first = n.at(0);
        switch (n.size()) {
        case 3:
        case 4:
            if (first == QLatin1Char('0') && isAreaCode(n))
                pending = n;
            break;
        case 7:
        case 8:
            if (first >= QLatin1Char('2') && first <= QLatin1Char('8'))
                landline(pending, n);
            break;
        case 11:
            if (first == QLatin1Char('1') && n.at(1) >= QLatin1Char('3')) {
                out.push_back({QString(), QString(), QString(), n, mobileType()});
            } else if (first == QLatin1Char('0')) {
                // Three-digit codes go first: with 010 known, 01023456789 splits into 010 and
                // 23456789. Otherwise four digits of code and seven of number are tried.
                if (isAreaCode(n.left(3))) {
                    pending = n.left(3);
                    landline(pending, n.mid(3, 8));
                } else if (isAreaCode(n.left(4))) {
                    pending = n.left(4);
                    landline(pending, n.mid(4, 7));
                }
            }
            break;
        case 12:
            if (first == QLatin1Char('0') && isAreaCode(n.left(4))) {
                pending = n.left(4);
                landline(pending, n.mid(4, 8));
            }
            break;
        default:
            break;
        }
    }
    return out;
}

QVector<PickedNumber> ScreenPickRules::withoutRepeats(const QVector<PickedNumber>& numbers)
{
    QVector<PickedNumber> out;
    QSet<QString> seen;
    for (const PickedNumber& n : numbers) {
        // Only telNum is compared, so of equal local numbers under two area codes the first one
        // stays.
        if (seen.contains(n.telNum))
            continue;
        seen.insert(n.telNum);
        out.push_back(n);
    }
    return out;
}
