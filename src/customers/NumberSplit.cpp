/*
 * Cuts the text of one phone field into separate numbers under two independent rules that keep no
 * state between calls. The mobile split selects digit runs by length and then looks for a mobile
 * number among them. The telephone split selects by word boundaries and may complete a number with
 * the area code.
 */
#include "customers/NumberSplit.h"

#include <QRegularExpression>

MobileNumbers SplitMobileNumbers(const QString& field)
{
    MobileNumbers out;
    if (field.size() <= 13) {
        for (QChar c : field)
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('#') || c == QLatin1Char('*')
                || c == QLatin1Char(','))
                out.main += c;
        return out;
    }
    QString text = field;
    for (const QString& mark : {QStringLiteral("-"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("－"),
                                QStringLiteral("（"), QStringLiteral("）")})
        text.remove(mark);
    static const QRegularExpression run(QStringLiteral("[0-9]+"));
    // Not anchored, so a run with a prefix, such as 013912345678, also counts as mobile and is
    // kept whole.
    static const QRegularExpression mobile(QStringLiteral("1[3-9][0-9]{9}"));
    QStringList kept;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QString digits = it.next().captured(0);
        if (digits.size() > 6)
            kept << digits;
    }
    if (kept.isEmpty()) {
        out.main = field;
        return out;
    }
    qsizetype mainAt = 0;
    for (qsizetype i = 0; i < kept.size(); ++i)
        if (mobile.match(kept[i]).hasMatch()) {
            mainAt = i;
            break;
        }
    // For "02112345678 13912345678" the second run matches, so mainAt is 1 and the extras keep
    // 02112345678.
    out.main = kept.takeAt(mainAt);
    out.extras = kept;
    return out;
}

QStringList SplitTelNumbers(const QString& field, const QString& areaCode)
{
    QString text = field;
    for (QChar mark : {QLatin1Char('('), QLatin1Char(')'), QLatin1Char('-'), QLatin1Char('_'), QLatin1Char('+')})
        text.remove(mark);
    // Words as the number rules of the program have always known them: ASCII letters, digits
    // and "_" make a word, so a run glued to a Latin letter is no number, one beside a Chinese
    // character is.
    static const QRegularExpression number(QStringLiteral("\\b[0-9]{5,15}\\b"));
    QStringList numbers;
    for (auto it = number.globalMatch(text); it.hasNext() && numbers.size() < 3;) {
        QString n = it.next().captured(0);
        // With area code 010, 62345678 becomes 01062345678, while numbers starting with 0 or 1
        // stay unchanged.
        if (!areaCode.isEmpty() && n[0] >= QLatin1Char('2') && n[0] <= QLatin1Char('9'))
            n.prepend(areaCode);
        numbers << n;
    }
    return numbers;
}
