#pragma once
// The copy of the database that the schema upgrade takes before it changes anything:
// BackLast/DezerAVE_<version>_<yyyyMMddHHmmss>.mdb in the program folder, a consistent copy by
// VACUUM INTO, written under a ".part" name, flushed to disk and then renamed, so that a copy
// under its final name is always whole.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class SafetyCopy {
public:
    // The file made, or empty with *error set.
    static QString make(QSqlDatabase db, const QString& programFolder, const QString& version, const QDateTime& at,
                        QString* error);
};
