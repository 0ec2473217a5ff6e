#pragma once
// The one row of S_ComSetup as the link settings edit it: read whole, written with one bound
// statement in its own transaction (an insert when the table had no row). A failure answers the
// text to show; empty on success.
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class ComSetupStore {
public:
    explicit ComSetupStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The row by column name; an empty map (and no error) when the table has none.
    std::optional<QVariantMap> load(QString* error);
    // The values over the row read last (or a new row when there was none).
    QString save(const QVariantMap& values);

private:
    QSqlDatabase m_db;
    std::optional<qint64> m_rowId;
};
