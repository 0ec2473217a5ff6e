#pragma once
// The tree of customer directories as every directory tree of the program shows it: rows of
// S_ClassType by ClassId and prentId, siblings in the order of the rows or by name in the Chinese
// collation (pinyin for Han characters). No widgets, no database.
//
// Rows that no top-level chain reaches (a parent that is gone, a row that names itself as its
// parent, rows that name each other in a ring) are shown at the top level, so that no directory,
// and none of the customers filed in it, drops out of sight.
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

struct DirectoryRow {
    qint64 id = 0;
    QString name;
    std::optional<qint64> parentId;   // none: a top-level directory
};

class DirectoryTree {
public:
    enum class Order { AsStored, ByName };
    enum class MoveCheck {
        Allowed,
        UnknownNode,      // the directory to move is not in the tree
        NoTarget,         // dropped on no directory, or on one that is not in the tree
        SameNode,         // dropped on itself
        IntoOwnSubtree,   // the target lies below the directory
        AlreadyThere,     // the target is its parent already
    };

    DirectoryTree() = default;
    DirectoryTree(QVector<DirectoryRow> rows, Order order);

    const QVector<DirectoryRow>& rows() const { return m_rows; }
    Order order() const { return m_order; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool contains(qint64 id) const { return m_index.contains(id); }
    const DirectoryRow* find(qint64 id) const;
    QString name(qint64 id) const;

    // The shown tree: its top level and the children of a node, in shown order.
    const QVector<qint64>& topLevel() const { return m_topLevel; }
    QVector<qint64> children(qint64 id) const { return m_children.value(id); }
    // The parent a node is shown under; none at the top level.
    std::optional<qint64> shownParent(qint64 id) const;
    // Every node once, parents before their children, as a fully expanded tree lists them.
    QVector<qint64> inTreeOrder() const;
    std::optional<qint64> firstNode() const;

    // Whether the directory may become a child of the target. A move into the directory's own
    // subtree is refused: the subtree would hang from itself, out of reach of the top level.
    MoveCheck checkMove(qint64 id, std::optional<qint64> target) const;
    // Following the stored parents upwards from node: does the chain reach ancestor?
    bool hasAncestor(qint64 node, qint64 ancestor) const;

    // Compares two names as the sorted trees do: Chinese collation, case ignored.
    static bool nameLess(const QString& a, const QString& b);

private:
    void build();

    QVector<DirectoryRow> m_rows;
    Order m_order = Order::AsStored;
    QHash<qint64, int> m_index;                  // id -> row
    QVector<qint64> m_topLevel;
    QHash<qint64, QVector<qint64>> m_children;   // shown children
    QHash<qint64, qint64> m_shownParent;
};
