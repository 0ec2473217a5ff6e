#pragma once
// The customers by company: one line per directory and company, with the number of customers,
// and the customers of a line. A customer without company counts with the empty company, shown
// as "未知". Each line keeps its directory's ClassId, so its customers are those of that
// directory (two directories of one name stay apart). Companies compare without letter case,
// as the database compares text. Values are bound.
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

struct CompanyLine {
    qint64 classId = 0;
    QString nodeName;
    QString company;   // as stored; empty for customers without company
    QString shown;     // the company, or "未知"
    int count = 0;
};

class CompanyCustomers {
public:
    static QString unknownText() { return QStringLiteral("未知"); }

    explicit CompanyCustomers(QSqlDatabase db);

    // The lines, by directory name and company; with a filter only those whose shown company
    // contains it (so "未知" finds the customers without company). None, with the database's
    // text, when the query fails.
    std::optional<QVector<CompanyLine>> lines(const QString& filter, QString* error = nullptr) const;

    // The query of a line's customers for the select list, in the order they were entered; its
    // values are customersValues(line).
    static QString customersSql(const QString& selectList);
    static QVariantList customersValues(const CompanyLine& line);

private:
    QSqlDatabase m_db;
};
