#pragma once
// The customers a caller's number belongs to: those whose mobile number or telephone text holds
// the number anywhere (a telephone field may carry several numbers, area codes and notes). The
// search index S_CustomInfo_Numbers answers it without reading every customer; the number is a
// bound value.
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

struct CallerMatch {
    qint64 customId = -1;
    QString name;
    QString company;
    QString mobile;
    QString telephone;
};

class CallerLookup {
public:
    // In the order of the customers' ids. A number shorter than three characters finds nobody
    // (an empty one would match everyone); nothing, with the database's text in error, when the
    // query fails.
    static std::optional<QVector<CallerMatch>> find(QSqlDatabase db, const QString& number, QString* error = nullptr);
};
