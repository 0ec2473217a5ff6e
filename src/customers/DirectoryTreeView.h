#pragma once
// A directory tree as every customer form shows it: fully expanded, siblings in the order the
// DirectoryTree gives, optionally with a check box on each node. Moves by drag and drop and
// renames in place are only reported; the form writes them and loads the tree again.
#include "customers/DirectoryTree.h"

#include <QTreeWidget>
#include <optional>

class QSqlDatabase;

class DirectoryTreeView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole;
    static constexpr int NameRole = Qt::UserRole + 1;   // the name as stored, to tell a rename
    static QString mimeType() { return QStringLiteral("application/x-mochel-classid"); }

    explicit DirectoryTreeView(QWidget* parent = nullptr);

    void setCheckBoxes(bool on) { m_checkBoxes = on; }
    void setDirectoryDragDrop(bool on);
    void setRenameInPlace(bool on);

    // Reads DIRSETUP.ini of the program folder for the order and S_ClassType for the rows, then
    // shows the tree with its first node selected and scrolled to the top. False on a database
    // error (the tree is then empty).
    bool loadFromDatabase(const QSqlDatabase& db, const QString& programFolder, QString* error = nullptr);
    void showTree(const DirectoryTree& tree);
    const DirectoryTree& tree() const { return m_tree; }

    std::optional<qint64> selectedId() const;
    QString selectedName() const;
    bool selectId(qint64 id);
    void selectFirst();
    QTreeWidgetItem* itemOf(qint64 id) const;
    static qint64 idOf(const QTreeWidgetItem* item);

    void setChecked(qint64 id, bool checked);
    QVector<qint64> checkedInTreeOrder() const;

signals:
    // target: the directory under the drop point; none for a drop on no directory.
    void directoryDropped(qint64 id, std::optional<qint64> target);
    void directoryRenamed(qint64 id, const QString& newName);
    void checkToggledByUser(qint64 id, bool checked);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fill();
    void onItemChanged(QTreeWidgetItem* item, int column);

    DirectoryTree m_tree;
    QHash<qint64, QTreeWidgetItem*> m_items;
    bool m_checkBoxes = false;
    bool m_filling = false;
};
