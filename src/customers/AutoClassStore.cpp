/*
 * Reads the rules together with their directory names and writes single changes to them. Each
 * change goes through SqlTransaction::runOne as one statement with bound values, and its answer is
 * the error text handed to the caller. Rules already loaded are not updated by a change, so the
 * caller has to load again to see it.
 */
#include "customers/AutoClassStore.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

AutoClassStore::AutoClassStore(QSqlDatabase db) : m_db(std::move(db)) {}

AutoClassRules AutoClassStore::load(QString* error) const
{
    QVector<AutoClassRule> rules;
    QSqlQuery q(m_db);
    // The inner join supplies nodeName and drops a rule whose directory has no row.
    if (!q.exec(QStringLiteral("select a.AUTOCLASSID, a.CLASSID, c.nodeName, a.SALEMONEY_LOW "
                               "from S_AUTOCLASSSETUP a join S_ClassType c on a.CLASSID = c.ClassId "
                               "order by a.AUTOCLASSID"))) {
        // A failed query and an empty table both give an empty set; only the error text tells them
        // apart.
        if (error)
            *error = dbMessage(q.lastError());
        return AutoClassRules();
    }
    // Values are read by position, so the select list and the fields of AutoClassRule must keep
    // the same order.
    while (q.next())
        rules << AutoClassRule{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                               q.value(3).toDouble()};
    return AutoClassRules(rules);
}

QString AutoClassStore::add(qint64 classId, double lowest)
{
    return SqlTransaction::runOne(m_db, QStringLiteral("insert into S_AUTOCLASSSETUP (CLASSID, SALEMONEY_LOW) values (?, ?)"),
                  {classId, lowest});
}

QString AutoClassStore::setLowest(qint64 autoClassId, double lowest)
{
    return SqlTransaction::runOne(m_db, QStringLiteral("update S_AUTOCLASSSETUP set SALEMONEY_LOW = ? where AUTOCLASSID = ?"),
                  {lowest, autoClassId});
}

QString AutoClassStore::remove(qint64 autoClassId)
{
    return SqlTransaction::runOne(m_db, QStringLiteral("delete from S_AUTOCLASSSETUP where AUTOCLASSID = ?"), {autoClassId});
}
