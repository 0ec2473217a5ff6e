#pragma once
// Files that must be whole or absent under their final name, even when the program is killed or
// the machine loses power half-way: the database put in place by a restore, the backup archives.
// They are written under another name, synced to disk, and renamed in one step.
#include <QString>

class DurableFile {
public:
    // Flushes a file, or the entries of a folder, to the disk.
    static bool sync(const QString& path);
    // Writes a copy of from as to (replacing it), synced; nothing else is renamed.
    static bool copy(const QString& from, const QString& to, QString* error = nullptr);
    // Renames from over to in one step (to is replaced whole or not at all), then syncs the folder.
    static bool replace(const QString& from, const QString& to, QString* error = nullptr);
    // Moves a finished file to another folder: a rename on the same disk, else a synced copy under
    // a ".part" name renamed into place, and the source removed.
    static bool move(const QString& from, const QString& to, QString* error = nullptr);
    // The temporary name beside a final name.
    static QString partName(const QString& finalName) { return finalName + QStringLiteral(".part"); }
};
