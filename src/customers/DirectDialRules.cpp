/*
 * Pure text rules for a call through a linked phone. landlineNumber extracts a number without its
 * area code, dialString puts back the codes that the call needs, and choosePhone and toastText
 * settle the phone and the message. They share no state, so each can be called alone.
 */
#include "customers/DirectDialRules.h"

#include <QRegularExpression>

QString DirectDialRules::landlineNumber(const QString& landlineText, const QString& areaCode)
{
    static const QRegularExpression runs(QStringLiteral("\\d+"));
    const QString area = areaCode.trimmed();
    const qsizetype a = area.size();
    auto it = runs.globalMatch(landlineText.trimmed());
    while (it.hasNext()) {
        const QString run = it.next().captured(0);
        if (a > 0 && run == area)
            continue;
        if (a == 0) {
            if (run.size() > 4)
                return run;
            continue;
        }
        // With area code "010", both "010-12345678" and "01012345678" give "12345678". A run no
        // longer than the code, such as an extension "12", is passed over.
        if (run.size() > a)
            return run.startsWith(area) ? run.mid(a) : run;
    }
    return {};
}

QString DirectDialRules::dialString(const QString& number, const QString& areaCode, const DialSettings& settings)
{
    const QString area = areaCode.trimmed();
    if (area.isEmpty() || area == settings.localAreaCode.trimmed())
        return number;
    static const QRegularExpression mobile(QRegularExpression::anchoredPattern(QStringLiteral("1[3-9]\\d{9}")));
    const QString prefix = settings.mobileLong.trimmed();
    if (mobile.match(number).hasMatch())
        return prefix.isEmpty() ? number : prefix + QLatin1Char('0') + number;
    // With prefix "9" and area code "010", "12345678" becomes "901012345678", while the mobile
    // number 13800000000 becomes "9013800000000" above.
    return prefix + area + number;
}

QString DirectDialRules::choosePhone(const QStringList& online, const QString& defaultPhone)
{
    if (online.isEmpty())
        return {};
    // A default phone that is offline is not an error: the first one online takes the call.
    if (online.size() > 1 && !defaultPhone.isEmpty() && online.contains(defaultPhone))
        return defaultPhone;
    return online.first();
}

QString DirectDialRules::masked(const QString& number)
{
    QString out = number;
    for (QChar& c : out)
        if (c.isDigit())
            c = QLatin1Char('*');
    return out;
}

QString DirectDialRules::toastText(const QString& phone, const QString& dialString, bool hideNumbers)
{
    // One substitution of both: a "%1" in a phone's name stays as it is.
    return QStringLiteral("正在通过手机%1拨打电话:%2").arg(phone, hideNumbers ? masked(dialString) : dialString);
}
