#pragma once
// S_AUTOCLASSSETUP: the rules listed with their directories (a rule whose directory is gone is
// not listed). Each change is one transaction; errors answer the database's message.
#include "customers/AutoClassRules.h"

#include <QSqlDatabase>

class AutoClassStore {
public:
    explicit AutoClassStore(QSqlDatabase db);

    AutoClassRules load(QString* error = nullptr) const;
    QString add(qint64 classId, double lowest);
    QString setLowest(qint64 autoClassId, double lowest);
    QString remove(qint64 autoClassId);

private:
    QSqlDatabase m_db;
};
