/*
 * Turns stored directory ids into the numbered target list the batch dial shows, and back into ids
 * or a line of names. The running number depends on the position alone, so renumber() has to
 * follow each insertion or removal.
 */
#include "telephony/AutoDialTargets.h"

#include "data/DbMessage.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

bool AutoDialTargets::resolve(QSqlDatabase db, const QList<qint64>& ids, QVector<AutoDialTarget>* targets, QString* error)
{
    targets->clear();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT nodeName FROM S_ClassType WHERE ClassId = ?"));
    for (const qint64 id : ids) {
        q.addBindValue(id);
        if (!q.exec()) {
            if (error)
                *error = dbMessage(q.lastError());
            return false;
        }
        // Numbered by the targets found so far, so a skipped id leaves no gap: 12, an unknown 99
        // and 15 give "1(默认)" and "2". After a failed query the list keeps those found before it.
        if (q.next())
            targets->push_back({theNo(int(targets->size())), q.value(0).toString(), id});
    }
    return true;
}

void AutoDialTargets::renumber(QVector<AutoDialTarget>& targets)
{
    for (int i = 0; i < targets.size(); ++i)
        targets[i].theNo = theNo(i);
}

QString AutoDialTargets::names(const QVector<AutoDialTarget>& targets)
{
    QStringList out;
    for (const AutoDialTarget& t : targets)
        out << t.nodeName;
    return out.join(QStringLiteral("；"));
}

QList<qint64> AutoDialTargets::ids(const QVector<AutoDialTarget>& targets)
{
    QList<qint64> out;
    for (const AutoDialTarget& t : targets)
        out << t.nodeId;
    return out;
}
