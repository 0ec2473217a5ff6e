/*
 * Computes the customer counts of the directory tree in two ways. The normal way lets the database
 * count per directory and then adds the figures up towards the root. The full way reads each
 * customer's own row, because the further directories are packed in a text field. Both give every
 * directory of the tree an entry, zero included, and an empty hash when the query fails.
 */
#include "customers/DirectoryCounts.h"

#include "data/DbMessage.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

DirectoryCounts::DirectoryCounts(QSqlDatabase db) : m_db(std::move(db)) {}

QVector<qint64> DirectoryCounts::subtree(const DirectoryTree& tree, qint64 id)
{
    if (!tree.contains(id))
        return {};
    // Depth first, without recursion: a deep tree costs no stack.
    QVector<qint64> out;
    QVector<qint64> pending{id};
    QSet<qint64> seen;
    while (!pending.isEmpty()) {
        const qint64 node = pending.takeLast();
        // A node reached a second time is dropped, so the walk ends even if the links form a
        // circle.
        if (seen.contains(node))
            continue;
        seen.insert(node);
        out << node;
        const QVector<qint64> children = tree.children(node);
        // Pushed in reverse because the last one pushed is taken first: the children come out in
        // their own order.
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending << *it;
    }
    return out;
}

QHash<qint64, int> DirectoryCounts::totals(const DirectoryTree& tree, const QHash<qint64, int>& direct)
{
    QHash<qint64, int> out;
    // Children come after their parents in tree order: adding up from the end gives each node
    // its subtree once its children are done.
    const QVector<qint64> order = tree.inTreeOrder();
    for (qint64 id : order)
        out.insert(id, direct.value(id, 0));
    // With A over B over C and 2, 3 and 4 direct customers, C first raises B to 7, then B raises A
    // to 9. Going forwards, A would miss the 4 of C.
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if (const auto parent = tree.shownParent(*it))
            out[*parent] += out.value(*it);
    return out;
}

QHash<qint64, int> DirectoryCounts::direct(QString* error) const
{
    QHash<qint64, int> out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT NodeId, count(NodeId) as recNum from S_CustomInfo group by NodeId"))) {
        if (error)
            *error = dbMessage(q.lastError());
        return {};
    }
    // Customers without a directory form a group of their own with a null key, which toLongLong
    // would turn into directory 0.
    while (q.next())
        if (!q.value(0).isNull())
            out.insert(q.value(0).toLongLong(), q.value(1).toInt());
    return out;
}

QHash<qint64, int> DirectoryCounts::totals(const DirectoryTree& tree, QString* error) const
{
    QString failure;
    const QHash<qint64, int> d = direct(&failure);
    if (error)
        *error = failure;
    return failure.isEmpty() ? totals(tree, d) : QHash<qint64, int>{};
}

QHash<qint64, int> DirectoryCounts::listed(const DirectoryTree& tree, QString* error) const
{
    QHash<qint64, int> out;
    for (qint64 id : tree.inTreeOrder())
        out.insert(id, 0);
    // The entries of each directory's own text, as a click tests them: "12", counts for 12 only.
    QHash<QString, qint64> byDigits;
    for (qint64 id : tree.inTreeOrder())
        byDigits.insert(QString::number(id), id);

    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select NodeId, MyDbField3 from S_CustomInfo"))) {
        if (error)
            *error = dbMessage(q.lastError());
        return {};
    }
    // Matches one quoted number with its comma, so the text "12","15", yields 12 and 15. The
    // digits are compared as text: "012" does not match directory 12.
    static const QRegularExpression entry(QStringLiteral("\"(\\d+)\","));
    // The directories that count one customer, each once.
    QVector<qint64> counted;
    while (q.next()) {
        const qint64 node = q.value(0).toLongLong();
        if (q.value(0).isNull() || !tree.contains(node))
            continue;   // no directory row: the customer is never listed
        counted.clear();
        // The customer's own directory and each one above it count the customer.
        for (std::optional<qint64> at = node; at; at = tree.shownParent(*at))
            counted << *at;
        const QString further = q.value(1).toString();
        if (!further.isEmpty()) {
            for (auto it = entry.globalMatch(further); it.hasNext();) {
                const auto m = it.next();
                const auto found = byDigits.constFind(m.captured(1));
                // A further directory counts by itself, without those above it. One that is
                // already in the list, say a parent of the customer's directory, is not counted
                // twice.
                if (found != byDigits.cend() && !counted.contains(*found))
                    counted << *found;
            }
        }
        for (qint64 id : counted)
            ++out[id];
    }
    return out;
}

QString DirectoryCounts::label(const QString& name, int count) { return QStringLiteral("%1(%2)").arg(name).arg(count); }
