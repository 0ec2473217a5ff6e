/*
 * Carries out the directory commands of the windows that show the tree: add, rename and remove.
 * Each takes its target from the tree's selection, except rename, which is given an id, and passes
 * the change to DirectoryStore. The user is told of failures here, so callers need only look at
 * the returned id or flag. Renaming takes two steps: startRename opens the editor in the tree, and
 * rename stores the name that was typed.
 */
#include "customers/DirectoryEdits.h"

#include "customers/DirectorySettings.h"
#include "customers/DirectoryStore.h"
#include "customers/DirectoryTreeView.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

namespace {
std::optional<qint64> add(QWidget* parent, const QString& name, std::optional<qint64> under)
{
    qint64 id = -1;
    const QString error = DirectoryStore(DM_ADOConn->ADOConn()).insert(name, under, &id);
    if (!error.isEmpty()) {
        MessageBox::error(parent, error);
        return std::nullopt;
    }
    return id;
}
} // namespace

std::optional<qint64> DirectoryEdits::addSibling(QWidget* parent, const DirectoryTreeView* tree)
{
    const auto selected = tree->selectedId();
    // A sibling shares the parent of the selected directory. With nothing selected, or a directory
    // that has no shown parent, the new one is inserted without a parent.
    return add(parent, QStringLiteral("新目录"), selected ? tree->tree().shownParent(*selected) : std::nullopt);
}

std::optional<qint64> DirectoryEdits::addChild(QWidget* parent, const DirectoryTreeView* tree)
{
    const auto selected = tree->selectedId();
    // Unlike a sibling, a child needs a selection; without one nothing is inserted and no message
    // appears.
    if (!selected)
        return std::nullopt;
    return add(parent, childName(tree->tree().name(*selected)), selected);
}

void DirectoryEdits::startRename(DirectoryTreeView* tree)
{
    const auto selected = tree->selectedId();
    if (!selected)
        return;
    tree->setFocus();
    tree->editItem(tree->itemOf(*selected), 0);
}

bool DirectoryEdits::rename(QWidget* parent, qint64 id, const QString& newName)
{
    // A name of blanks, or none, would be an invisible row in every tree.
    if (newName.trimmed().isEmpty()) {
        MessageBox::warning(parent, QStringLiteral("目录名称不能为空。"));
        return false;
    }
    // The name is stored as typed: the trimming above serves only the test for blanks.
    const QString error = DirectoryStore(DM_ADOConn->ADOConn()).rename(id, newName);
    if (!error.isEmpty()) {
        MessageBox::error(parent, error);
        return false;
    }
    return true;
}

bool DirectoryEdits::remove(QWidget* parent, const DirectoryTreeView* tree)
{
    const auto selected = tree->selectedId();
    if (!selected)
        return false;
    const QString name = tree->tree().name(*selected);
    if (!MessageBox::question(parent, QStringLiteral("确定要删除目录:") + name + QStringLiteral("？")))
        return false;
    QString error;
    // The store decides whether the directory may go. A refusal because of subdirectories or
    // customers gets its own warning, and just Removed goes on to the settings below.
    switch (DirectoryStore(DM_ADOConn->ADOConn()).remove(*selected, &error)) {
    case DirectoryStore::RemoveCheck::HasChildren:
        MessageBox::warning(parent, QStringLiteral("该目录下有子目录，请先删除该目录下的所有子目录。"));
        return false;
    case DirectoryStore::RemoveCheck::HasCustomers:
        MessageBox::warning(parent, QStringLiteral("该目录下有人员数据，请先删除该目录下的人员数据。"));
        return false;
    case DirectoryStore::RemoveCheck::Failed:
        MessageBox::error(parent, error);
        return false;
    case DirectoryStore::RemoveCheck::Removed:
        break;
    }
    // New customers are no longer filed in a directory that is gone.
    DirectorySettings settings(DM_ADOConn->getApplicationPath());
    // The directory is already deleted at this point, so a default that cannot be cleared is only
    // reported, and the result stays true.
    if (settings.defaultClassId() == *selected && !settings.clearDefault())
        MessageBox::show(parent, QStringLiteral("取消默认目录出错。"), QStringLiteral("提示"), QMessageBox::NoIcon);
    DM_ADOConn->SetDirAutoOrNot();
    return true;
}
