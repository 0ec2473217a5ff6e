#pragma once
// The edits of a directory tree that the directory manager and the customer manager offer on
// their trees alike: a new directory beside or below the selected one, a rename typed in place,
// and a delete that refuses directories with sub-directories or customers. Each edit is written
// to S_ClassType at once; the form then loads its tree again. Messages go over parent.
#include <QString>
#include <optional>

class DirectoryTreeView;
class QWidget;

class DirectoryEdits {
public:
    // The name a new sub-directory of a directory gets.
    static QString childName(const QString& parentName) { return parentName + QStringLiteral("的子目录"); }

    // "新目录" beside the selected directory (at the top level when none is selected); its id,
    // or none when it could not be written (the user has been told).
    static std::optional<qint64> addSibling(QWidget* parent, const DirectoryTreeView* tree);
    // A child of the selected directory, named after it; none when nothing is selected.
    static std::optional<qint64> addChild(QWidget* parent, const DirectoryTreeView* tree);
    // Starts editing the selected directory's name in place.
    static void startRename(DirectoryTreeView* tree);
    // Writes a name typed in place; false (the user told) for a blank name or a refused write.
    static bool rename(QWidget* parent, qint64 id, const QString& newName);
    // After "确定要删除目录:" + name + "？", deletes the selected directory unless it has
    // sub-directories or customers filed in it (refused with their messages). A deleted default
    // directory stops being the default. True when deleted.
    static bool remove(QWidget* parent, const DirectoryTreeView* tree);
};
