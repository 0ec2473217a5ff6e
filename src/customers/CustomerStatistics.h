#pragma once
// Customers counted by type, trade, city or province, optionally within a range of registration
// dates: one row per value in use, the most frequent first. Customers without a value count as
// they are: those whose column is empty and those where it was never set form two rows with an
// empty name, each with its real number of customers. No widgets.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

struct StatisticsRow {
    int index = 0;        // KMINDEXNO: 1, 2, ... in result order
    QString name;         // TYPENAME: the column's value, at most 200 characters
    qint64 count = 0;     // TYPENUM
    bool operator==(const StatisticsRow&) const = default;
};

class CustomerStatistics {
public:
    enum class By { CustomType, Trade, City, Province };
    static constexpr int maxNameLength = 200;

    static QString column(By by);   // the column counted
    static QString title(By by);    // the grid's title of the value column

    // Registered on or after begin (from 0:00:00) and on or before end (up to 23:59:59); an
    // invalid date sets no bound. None, with the database's message in error, when it fails.
    static std::optional<QVector<StatisticsRow>> count(const QSqlDatabase& db, By by, const QDate& begin,
                                                       const QDate& end, QString* error);
};
