/*
 * Groups the customers by directory and company into counted lines, and supplies the query and
 * values that list the customers behind one line. Both sides reduce the company to the same key,
 * null read as empty and letter case ignored, so a line's count and its customers agree. A change
 * to the key in one query has to be made in the other.
 */
#include "customers/CompanyCustomers.h"

#include "data/DbMessage.h"

#include <QSqlQuery>
#include <QVariant>

CompanyCustomers::CompanyCustomers(QSqlDatabase db) : m_db(std::move(db)) {}

std::optional<QVector<CompanyLine>> CompanyCustomers::lines(const QString& filter, QString* error) const
{
    // "ACME" and "acme" in one directory form a single line, and its spelling comes from one of
    // the grouped rows. The grouping sits in an inner select so that the filter can test the
    // finished column shown, including the text for customers without company.
    QString sql = QStringLiteral(
        "select ClassId, nodeName, company, shown, contactNum from ("
        " select S_ClassType.ClassId, S_ClassType.nodeName,"
        " coalesce(S_CustomInfo.CustomCompany, '') collate nocase as company,"
        " case when length(coalesce(S_CustomInfo.CustomCompany, '')) = 0 then ? else S_CustomInfo.CustomCompany end"
        " as shown, count(*) as contactNum"
        " from S_CustomInfo join S_ClassType on S_CustomInfo.nodeId = S_ClassType.ClassId"
        " group by S_ClassType.ClassId, coalesce(S_CustomInfo.CustomCompany, '') collate nocase)");
    // Must come first: its placeholder stands in the inner select, ahead of the one the filter
    // appends.
    QVariantList values{unknownText()};
    const QString typed = filter.trimmed();
    if (!typed.isEmpty()) {
        sql += QStringLiteral(" where shown like ?");
        values << QStringLiteral("%") + typed + QStringLiteral("%");
    }
    // ClassId settles the order between directories of the same name, which would otherwise mix
    // their lines.
    sql += QStringLiteral(" order by nodeName, company, ClassId");
    QSqlQuery q(m_db);
    // The rows are read once from first to last, so the driver need not keep earlier ones.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : std::as_const(values))
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    QVector<CompanyLine> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toInt()});
    return out;
}

QString CompanyCustomers::customersSql(const QString& selectList)
{
    // Takes the directory first and the company second, the order in which customersValues gives
    // them.
    return QStringLiteral("select %1 from S_CustomInfo where nodeId = ? and coalesce(CustomCompany, '') = ? collate nocase "
                          "order by CustomId")
        .arg(selectList);
}

// Passes the stored company, not the shown one: customers without company are found by the empty
// text, not by "未知".
QVariantList CompanyCustomers::customersValues(const CompanyLine& line) { return {line.classId, line.company}; }
