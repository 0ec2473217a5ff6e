#include "telephony/DialNumberList.h"

#include <QRegularExpression>

CustomerNumbers DialNumberList::fromCustomer(const QString& mobileNo, const QString& telNo, const QString& areaCode)
{
    // [0-9], not \d: digits of other scripts are nothing a device dials.
    static const QRegularExpression run(QStringLiteral("[0-9]+"));
    CustomerNumbers out;
    const QString given = areaCode.trimmed();
    out.areaCode = given;
    auto it = run.globalMatch(mobileNo + QLatin1Char(' ') + telNo);
    while (it.hasNext()) {
        QString number = it.next().captured();
        if (given.isEmpty()) {
            if ((number.size() == 3 || number.size() == 4) && number.startsWith(QLatin1Char('0')))
                out.areaCode = number;
        } else if (number == given) {
            continue;
        } else if (number.size() > given.size() && number.startsWith(given)) {
            number = number.mid(given.size());
        }
        out.entries.append(number);
    }
    if (out.entries.size() == 1) {
        out.selected = 0;
    } else if (out.entries.size() > 1) {
        // A customer filed as "0571 88886666" lists the area code first; the number is meant.
        const QString& first = out.entries.first();
        out.selected = first.startsWith(QLatin1Char('0')) && first == out.areaCode ? 1 : 0;
    }
    return out;
}
