#pragma once
// The backup archive as a zip file: writing the entries of a backup, listing and unpacking an
// archive chosen for a restore. Entry names use '/' (a '\' written by other tools counts as one
// too); an archive that names a place outside its own folder (an absolute path, a drive letter,
// "..") or holds a link is refused as a whole before anything is unpacked.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class BackupArchive {
public:
    struct Entry {
        QString name;   // in the archive: "DezerAVE.mdb", "Data/sub/b"
        QString file;   // the file that goes in under that name
    };
    using Progress = std::function<void(double fraction)>;
    // Small: deflate at Info-ZIP's default level, for archives that are kept and carried away.
    // Fast: the lowest level, for the safety copy the user waits for before a restore.
    enum class Packing { Small, Fast };

    // Writes the entries into a new archive file (replaced when it exists; the caller gives a
    // temporary name and renames the finished archive). False with the reason in error.
    static bool write(const QString& archive, const QVector<Entry>& entries, QString* error,
                      const Progress& progress = {}, Packing packing = Packing::Small);
    // Every regular file under folder and its subfolders, named prefix + its relative path.
    static QVector<Entry> folderEntries(const QString& folder, const QString& prefix);

    enum class Result { Ok, Unreadable, Empty, Unsafe, WriteFailed };
    // The names of the entries (folders end in '/'), each checked as unpack does.
    static Result list(const QString& archive, QStringList* names);
    // Unpacks every entry under folder, which must exist.
    static Result extract(const QString& archive, const QString& folder, const Progress& progress = {});

    // The entry name as a relative path of plain names: false for an absolute path, a drive
    // letter, a ".." part or nothing at all.
    static bool relativeName(const QString& raw, QString* relative);
    // The file starts like a zip archive ("PK") or a RAR archive ("Rar!").
    static bool isZipFile(const QString& sFileName);
};
