#pragma once
// Fixtures of the upgrade tests: databases of the older schema versions from tests/files, a
// description of a database's schema to compare upgraded and new databases by, a snapshot of
// every row, and a small planner file of the old Paradox kind.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace upgradefixtures {

// Writes the database of that schema version (tests/files/schema-<version>.sql) to file.
bool writeVersion(const QString& version, const QString& file);
// Runs statements on a database file that no data module holds open.
bool execOn(const QString& file, const QString& sql);
QVariant scalarOn(const QString& file, const QString& sql);

// One line per table, column (name, type, NOT NULL, default, key, and the column's definition as
// the CREATE text writes it, whitespace made single), index and trigger, in a fixed order.
QStringList schemaOf(const QString& file);

// Every row of every table: table -> row id -> column -> value as text ("NULL" for NULL).
using Rows = QMap<QString, QMap<qint64, QMap<QString, QString>>>;
Rows rowsOf(const QString& file);

// A planner file as the versions before 3.3 kept it (Paradox, memo texts in Events.mb).
struct OldEvent {
    qint64 recordId = 0;
    QDateTime start, end;
    qint64 resourceId = 1;
    QString description;
    QString notes;              // empty: no memo
    bool allDay = false;
    bool alarmSet = false;
    qint64 alarmAdvance = 0;
    QString userField0, userField1;
};
bool writeOldEvents(const QString& dbFile, const QVector<OldEvent>& events);

} // namespace upgradefixtures
