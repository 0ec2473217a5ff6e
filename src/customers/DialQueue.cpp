/*
 * Turns the selected customers into dial rows and counts in a single pass, keeping the order of
 * the selection. Each number gets its own row, with the customer's details repeated in it.
 * toVariant then copies the finished rows into maps without changing them.
 */
#include "customers/DialQueue.h"

#include "customers/NumberSplit.h"

#include <QVariantMap>

DialQueue DialQueue::make(const QVector<DialCandidate>& selected, const QDate& today)
{
    DialQueue q;
    int next = 1;
    for (const DialCandidate& c : selected) {
        const QString field = c.mobileNo.trimmed();
        // Left before the trace dates are looked at, so a skipped customer adds nothing to today
        // or yesterday.
        if (field.isEmpty()) {
            ++q.skipped;
            continue;
        }
        if (c.lastTrace.isValid()) {
            if (c.lastTrace.date() == today)
                ++q.today;
            else if (c.lastTrace.date() == today.addDays(-1))
                ++q.yesterday;
        }
        // The trace counts above go by customer, the rows below by number.
        const MobileNumbers numbers = SplitMobileNumbers(field);
        q.rows.push_back({next++, numbers.main, c.customName, c.customSex, c.customPosition, c.customCompany,
                          notDialled(), c.customId, c.companyAddress});
        // With two extra numbers a customer "A" gives the rows "A", "A(*1)" and "A(*2)", numbered
        // consecutively. The company address stays on the main row only.
        for (int k = 0; k < numbers.extras.size(); ++k) {
            q.rows.push_back({next++, numbers.extras[k], c.customName + QStringLiteral("(*%1)").arg(k + 1), c.customSex,
                              c.customPosition, c.customCompany, notDialled(), c.customId, QString()});
            ++q.extraRows;
        }
    }
    return q;
}

QVariantList DialQueue::toVariant() const
{
    QVariantList out;
    for (const DialQueueRow& r : rows)
        out << QVariantMap{{QStringLiteral("THENO"), r.theNo},
                           {QStringLiteral("MOBILENO"), r.mobileNo},
                           {QStringLiteral("CUSTOMNAME"), r.customName},
                           {QStringLiteral("CUSTOMSEX"), r.customSex},
                           {QStringLiteral("CUSTOMPOSITION"), r.customPosition},
                           {QStringLiteral("CustomCompany"), r.customCompany},
                           {QStringLiteral("DIALSTATE"), r.dialState},
                           {QStringLiteral("CUSTOMID"), r.customId},
                           {QStringLiteral("COMPANYADDRESS"), r.companyAddress}};
    return out;
}
