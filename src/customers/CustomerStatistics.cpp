/*
 * Counts customers with one grouping query over S_CustomInfo. column supplies the field name for
 * the SQL text, the dates become bound values, and count numbers the result rows. column and title
 * switch over the same By, so a new value needs a case in both.
 */
#include "customers/CustomerStatistics.h"

#include "data/DbMessage.h"
#include "platform/Clock.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// A column name cannot be bound as a parameter, so it goes into the SQL as text; it comes only
// from these literals.
QString CustomerStatistics::column(By by)
{
    switch (by) {
    case By::CustomType:
        return QStringLiteral("customType");
    case By::Trade:
        return QStringLiteral("CUSTOMNATION");
    case By::City:
        return QStringLiteral("CustomCity");
    case By::Province:
        return QStringLiteral("CustomProvince");
    }
    return {};
}

QString CustomerStatistics::title(By by)
{
    switch (by) {
    case By::CustomType:
        return QStringLiteral("客户类型");
    case By::Trade:
        return QStringLiteral("行业类型");
    case By::City:
        return QStringLiteral("城市");
    case By::Province:
        return QStringLiteral("省份");
    }
    return {};
}

std::optional<QVector<StatisticsRow>> CustomerStatistics::count(const QSqlDatabase& db, By by, const QDate& begin,
                                                                const QDate& end, QString* error)
{
    // Both lists grow together, so each value meets its own question mark whichever dates are
    // given.
    QStringList conditions;
    QVariantList values;
    if (begin.isValid()) {
        conditions << QStringLiteral("curDate >= ?");
        values << sqlDateTime(QDateTime(begin, QTime(0, 0, 0)));
    }
    if (end.isValid()) {
        conditions << QStringLiteral("curDate <= ?");
        // The end day counts up to its last second, so the same date for begin and end covers that
        // whole day.
        values << sqlDateTime(QDateTime(end, QTime(23, 59, 59)));
    }
    // count(*), not count(c): customers without a value are counted too, not shown as 0.
    const QString c = column(by);
    // The name as second sort key keeps values with equal counts in a fixed order.
    const QString sql = QStringLiteral("select %1 as TYPECAPTION, count(*) as TYPENUM from S_CustomInfo%2 "
                                       "group by %1 order by TYPENUM desc, TYPECAPTION")
                            .arg(c, conditions.isEmpty() ? QString()
                                                         : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!ok || !q.exec()) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    QVector<StatisticsRow> rows;
    // The name is cut after grouping, so two values that differ only beyond the limit stay
    // separate rows with the same name.
    while (q.next())
        rows.push_back({int(rows.size()) + 1, q.value(0).toString().left(maxNameLength), q.value(1).toLongLong()});
    // An error while reading also ends the loop; without this test a partial count would pass for
    // a complete one.
    if (q.lastError().isValid()) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    return rows;
}
