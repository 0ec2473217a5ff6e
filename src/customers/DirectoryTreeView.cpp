/*
 * Shows a DirectoryTree as items and reports what the user does to them, without changing the
 * stored data. Each load replaces the tree copy, the items and the id lookup together, then
 * selects the first node. Check boxes, dragging and renaming are read when the items are made, so
 * they must be switched on before the tree is shown. Drops and renames are signalled from the
 * event loop, after the event that caused them, because the receiver may then rebuild all items.
 */
#include "customers/DirectoryTreeView.h"

#include "customers/DirectorySettings.h"
#include "customers/DirectoryStore.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTimer>

DirectoryTreeView::DirectoryTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);   // the DirectoryTree gives the order
    connect(this, &QTreeWidget::itemChanged, this, &DirectoryTreeView::onItemChanged);
}

void DirectoryTreeView::setDirectoryDragDrop(bool on)
{
    // fill reads dragEnabled for the item flags, so items already shown keep their old flags until
    // the next showTree.
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void DirectoryTreeView::setRenameInPlace(bool on)
{
    // Also decides in fill whether the items are editable. With these triggers F2 (on platforms
    // where it is the edit key) or a click on the selected item opens the editor.
    setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                       : QAbstractItemView::NoEditTriggers);
}

bool DirectoryTreeView::loadFromDatabase(const QSqlDatabase& db, const QString& programFolder, QString* error)
{
    const bool sorted = DirectorySettings(programFolder).sortByName();
    QString failure;
    const DirectoryTree tree = DirectoryStore(db).tree(sorted ? DirectoryTree::Order::ByName
                                                              : DirectoryTree::Order::AsStored,
                                                       &failure);
    // Shown on failure too: the empty tree then replaces the old one, so no outdated directories
    // stay on screen. On success error is set to an empty text.
    showTree(tree);
    if (error)
        *error = failure;
    return failure.isEmpty();
}

void DirectoryTreeView::showTree(const DirectoryTree& tree)
{
    m_filling = true;
    // Setting texts and check marks would otherwise come out as itemChanged and look like edits by
    // the user.
    blockSignals(true);
    m_tree = tree;
    fill();
    blockSignals(false);
    m_filling = false;
    // Runs after signals are let through again, so listeners learn of the new current item.
    selectFirst();
}

void DirectoryTreeView::fill()
{
    // clear deletes the items, so the lookup is emptied first and holds no dangling pointers.
    m_items.clear();
    clear();
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editTriggers() != QAbstractItemView::NoEditTriggers)
        flags |= Qt::ItemIsEditable;
    if (dragEnabled())
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (m_checkBoxes)
        flags |= Qt::ItemIsUserCheckable;
    auto makeItem = [&](qint64 id) {
        auto* item = new QTreeWidgetItem;
        const QString name = m_tree.name(id);
        item->setText(0, name);
        item->setData(0, IdRole, id);
        item->setData(0, NameRole, name);
        item->setFlags(flags);
        // An item without a check state shows no box, even when its flags allow checking.
        if (m_checkBoxes)
            item->setCheckState(0, Qt::Unchecked);
        m_items.insert(id, item);
        return item;
    };
    // Built top-down without recursion: a deep tree costs no stack.
    QList<QTreeWidgetItem*> top;
    QVector<std::pair<qint64, QTreeWidgetItem*>> pending;
    for (qint64 id : m_tree.topLevel()) {
        QTreeWidgetItem* item = makeItem(id);
        top << item;
        pending.push_back({id, item});
    }
    // Children are hung on items that are not in the view yet, so the view is not told of each
    // insertion. Taking the last pending entry changes only the order in which nodes are filled,
    // not the order of siblings, because each list is added whole.
    while (!pending.isEmpty()) {
        const auto [id, item] = pending.takeLast();
        QList<QTreeWidgetItem*> children;
        for (qint64 child : m_tree.children(id)) {
            QTreeWidgetItem* c = makeItem(child);
            children << c;
            pending.push_back({child, c});
        }
        item->addChildren(children);
    }
    addTopLevelItems(top);
    // Expansion belongs to the view, so it has to wait until the items are in it.
    expandAll();
}

void DirectoryTreeView::selectFirst()
{
    if (topLevelItemCount() == 0) {
        setCurrentItem(nullptr);
        return;
    }
    setCurrentItem(topLevelItem(0));
    scrollToTop();
}

QTreeWidgetItem* DirectoryTreeView::itemOf(qint64 id) const { return m_items.value(id); }

qint64 DirectoryTreeView::idOf(const QTreeWidgetItem* item) { return item ? item->data(0, IdRole).toLongLong() : -1; }

std::optional<qint64> DirectoryTreeView::selectedId() const
{
    const QTreeWidgetItem* item = currentItem();
    // An item can be current without being selected, for example after a Ctrl+click that deselects
    // it; that counts as no selection.
    if (!item || !item->isSelected())
        return std::nullopt;
    return idOf(item);
}

QString DirectoryTreeView::selectedName() const
{
    const auto id = selectedId();
    // Taken from the tree, so it is the stored name even while a different text has been typed
    // into the item.
    return id ? m_tree.name(*id) : QString();
}

bool DirectoryTreeView::selectId(qint64 id)
{
    QTreeWidgetItem* item = itemOf(id);
    if (!item)
        return false;
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

void DirectoryTreeView::setChecked(qint64 id, bool checked)
{
    if (QTreeWidgetItem* item = itemOf(id)) {
        // Keeps a check set by the program from being reported as checkToggledByUser. Only the
        // view's own signals are blocked; its model still has the box repainted.
        const QSignalBlocker block(this);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

QVector<qint64> DirectoryTreeView::checkedInTreeOrder() const
{
    QVector<qint64> out;
    // The lookup hash has no useful order, so the ids come from the tree and the items only supply
    // their check state.
    for (qint64 id : m_tree.inTreeOrder())
        if (const QTreeWidgetItem* item = itemOf(id); item && item->checkState(0) == Qt::Checked)
            out << id;
    return out;
}

void DirectoryTreeView::onItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != 0)
        return;
    const qint64 id = idOf(item);
    if (m_checkBoxes)
        emit checkToggledByUser(id, item->checkState(0) == Qt::Checked);
    const QString stored = item->data(0, NameRole).toString();
    const QString typed = item->text(0);
    // itemChanged does not say what changed. A toggled box leaves the text equal to NameRole and
    // ends here; only a different text goes on as a rename.
    if (typed == stored)
        return;
    // The editor is still closing; the form reloads the tree, so answer once it has closed.
    QTimer::singleShot(0, this, [this, id, typed] { emit directoryRenamed(id, typed); });
}

QStringList DirectoryTreeView::mimeTypes() const { return {mimeType()}; }

QMimeData* DirectoryTreeView::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    if (items.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // The id travels as decimal text, 42 as "42", and dropEvent parses it back. One id is enough,
    // since the view allows a single selection.
    data->setData(mimeType(), QByteArray::number(idOf(items.first())));
    return data;
}

Qt::DropActions DirectoryTreeView::supportedDropActions() const { return Qt::MoveAction; }

void DirectoryTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without this format, such as files or text, are turned away at the border.
    if (event->mimeData()->hasFormat(mimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DirectoryTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(mimeType())) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event);   // scrolls and draws the indicator
    // The base class may refuse a position, such as the empty area. Accepting again lets the drop
    // happen there, and it is then reported without a target.
    event->acceptProposedAction();
}

void DirectoryTreeView::dropEvent(QDropEvent* event)
{
    bool ok = false;
    const qint64 id = event->mimeData()->data(mimeType()).toLongLong(&ok);
    if (!ok) {
        event->ignore();
        return;
    }
    std::optional<qint64> target;
    // Below the last item itemAt finds nothing and target stays none, which checkMove answers with
    // NoTarget.
    if (const QTreeWidgetItem* over = itemAt(event->position().toPoint()))
        target = idOf(over);
    // The items stay where they are: the form writes the move and shows the tree again. An ignored
    // action also keeps the view from removing the dragged item itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The base dropEvent is not called, so its closing steps are done here: scrolling stops, the
    // dragging state ends and the drop indicator is painted over.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    // Ids are captured rather than items, which may be gone when the timer fires. With this view
    // as context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this, id, target] { emit directoryDropped(id, target); });
}
