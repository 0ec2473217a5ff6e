/*
 * Turns flat rows into a tree that can be shown even when the stored parents are broken. The
 * constructor runs build once, which indexes the rows by id, links children to parents, lifts
 * unreachable rows to the top and sorts last. Listing and shownParent answer from these shown
 * links, whereas hasAncestor and checkMove follow the parents as stored. The two differ where a
 * parent is missing or a ring was cut.
 */
#include "customers/DirectoryTree.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace {
const QCollator& chineseCollator()
{
    // Creating a collator opens the ICU tables; one for the whole program.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits compare as plain characters, so "目录10" comes before "目录2".
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}
} // namespace

DirectoryTree::DirectoryTree(QVector<DirectoryRow> rows, Order order) : m_rows(std::move(rows)), m_order(order)
{
    build();
}

bool DirectoryTree::nameLess(const QString& a, const QString& b) { return chineseCollator().compare(a, b) < 0; }

void DirectoryTree::build()
{
    m_index.clear();
    m_topLevel.clear();
    m_children.clear();
    m_shownParent.clear();
    // The first row with an id wins. The later loops compare a row's position with the indexed one
    // to skip repeats.
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_index.contains(m_rows[i].id))   // the key is unique in the table; a repeat would be shown once
            m_index.insert(m_rows[i].id, i);

    // Stored children of each node, in row order; a row never counts as a child of itself.
    QHash<qint64, QVector<qint64>> stored;
    QVector<qint64> roots;
    for (int i = 0; i < m_rows.size(); ++i) {
        const DirectoryRow& r = m_rows[i];
        if (m_index.value(r.id) != i)
            continue;
        // A parent that is absent, the row itself or not among the rows makes the row a root.
        const bool hasParent = r.parentId && *r.parentId != r.id && m_index.contains(*r.parentId);
        if (hasParent)
            stored[*r.parentId] << r.id;
        else
            roots << r.id;
    }

    // Walk down from the top level; whatever stays unreached hangs in a ring and is lifted to the
    // top level at its first row, which breaks the ring there.
    QSet<qint64> reached;
    // Shows everything below start that has no place yet. Marking a child as reached when it is
    // pushed gives it one shown parent and ends the walk in a ring.
    auto reach = [&](qint64 start) {
        QVector<qint64> stack{start};
        reached.insert(start);
        while (!stack.isEmpty()) {
            const qint64 id = stack.takeLast();
            QVector<qint64> shown;
            for (qint64 child : stored.value(id)) {
                if (reached.contains(child))
                    continue;
                reached.insert(child);
                m_shownParent.insert(child, id);
                shown << child;
                stack << child;
            }
            if (!shown.isEmpty())
                m_children.insert(id, shown);
        }
    };
    for (qint64 id : roots)
        reach(id);
    m_topLevel = roots;
    // Example: 1 has no parent, 2 lies under 1, 3 under 4 and 4 under 3. The roots are just 1,
    // which reaches 2. Row 3 is still unreached, so it joins the top level and takes 4 below it;
    // 4's stored child 3 is skipped as reached. The top level is 1, 3.
    for (int i = 0; i < m_rows.size(); ++i) {
        const qint64 id = m_rows[i].id;
        if (m_index.value(id) != i || reached.contains(id))
            continue;
        m_topLevel << id;
        reach(id);
    }

    // Sorting comes last, so the place where a ring is cut depends on the rows and not on the
    // chosen order. The stable sort keeps row order among names that compare equal, such as "abc"
    // and "ABC".
    if (m_order == Order::ByName) {
        auto byName = [this](qint64 a, qint64 b) { return nameLess(name(a), name(b)); };
        std::stable_sort(m_topLevel.begin(), m_topLevel.end(), byName);
        for (auto it = m_children.begin(); it != m_children.end(); ++it)
            std::stable_sort(it->begin(), it->end(), byName);
    }
}

const DirectoryRow* DirectoryTree::find(qint64 id) const
{
    const auto it = m_index.constFind(id);
    // The pointer leads into m_rows and is good only as long as this tree lives and is not
    // assigned to.
    return it == m_index.cend() ? nullptr : &m_rows[*it];
}

QString DirectoryTree::name(qint64 id) const
{
    const DirectoryRow* r = find(id);
    return r ? r->name : QString();
}

std::optional<qint64> DirectoryTree::shownParent(qint64 id) const
{
    const auto it = m_shownParent.constFind(id);
    if (it == m_shownParent.cend())
        return std::nullopt;
    return *it;
}

QVector<qint64> DirectoryTree::inTreeOrder() const
{
    QVector<qint64> out;
    out.reserve(m_index.size());
    QVector<qint64> stack;
    // The stack hands out its last entry first, so siblings are pushed in reverse. With top level
    // 1, 3 and 2 below 1, the result starts 1, 2, 3.
    for (auto it = m_topLevel.crbegin(); it != m_topLevel.crend(); ++it)
        stack << *it;
    while (!stack.isEmpty()) {
        const qint64 id = stack.takeLast();
        out << id;
        const QVector<qint64> kids = m_children.value(id);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            stack << *it;
    }
    return out;
}

std::optional<qint64> DirectoryTree::firstNode() const
{
    if (m_topLevel.isEmpty())
        return std::nullopt;
    return m_topLevel.first();
}

bool DirectoryTree::hasAncestor(qint64 node, qint64 ancestor) const
{
    // Stored parents may already form a ring (data of older versions); stop at a node seen twice.
    QSet<qint64> seen;
    const DirectoryRow* r = find(node);
    while (r && r->parentId && *r->parentId != r->id && !seen.contains(r->id)) {
        seen.insert(r->id);
        // Compared before the lookup, so an ancestor that has no row of its own is still found. A
        // node is not its own ancestor unless a ring leads back to it.
        if (*r->parentId == ancestor)
            return true;
        r = find(*r->parentId);
    }
    return false;
}

DirectoryTree::MoveCheck DirectoryTree::checkMove(qint64 id, std::optional<qint64> target) const
{
    const DirectoryRow* r = find(id);
    if (!r)
        return MoveCheck::UnknownNode;
    if (!target || !contains(*target))
        return MoveCheck::NoTarget;
    if (*target == id)
        return MoveCheck::SameNode;
    // Asked before AlreadyThere and on the stored parents: with 3 and 4 naming each other, moving
    // 3 to 4 is refused as IntoOwnSubtree, even if 4 is shown below 3.
    if (hasAncestor(*target, id))
        return MoveCheck::IntoOwnSubtree;
    if (r->parentId && *r->parentId == *target)
        return MoveCheck::AlreadyThere;
    return MoveCheck::Allowed;
}
