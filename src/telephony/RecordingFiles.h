#pragma once
// Where call recordings go and what they are called: the folder Record of the program folder,
// the name made of the owner key and the start of recording, and the copy into the folder the
// device settings name. Recordings never overwrite one another, and a key that came from a
// device or the network cannot lead the file out of Record.
#include <QDateTime>
#include <QString>

class RecordingFiles {
public:
    static QString folderName() { return QStringLiteral("Record"); }

    // Only [0-9+*#] of the key survive, every other character becomes "_"; a "-" in front stays
    // (the single-number window's key is "-1"). At most 64 characters, so that the name stays
    // well inside what a file system takes.
    static QString safeOwnerKey(const QString& key);
    // Owner key, "_", then year, month, day, hour, minute and second of the start, each without
    // zero padding, then ".ogg": 13800138000 at 2024-03-05 09:07:03 is 13800138000_202435973.ogg.
    static QString fileName(const QString& ownerKey, const QDateTime& start);

    // The folder Record under the program folder, made when missing. Empty when it cannot be
    // made; error is then "Cannot create " + the folder.
    static QString ensureFolder(const QString& programFolder, QString* error);
    // A path in folder for the name that no file holds yet: the name itself, else the name with
    // "_2", "_3", ... before its extension.
    static QString uniquePath(const QString& folder, const QString& name);
    // Whether path names an entry directly inside folder.
    static bool isInside(const QString& path, const QString& folder);

    // The copy of a finished recording into the copy folder (blank: no copy), under the same name
    // and never over an existing file. fileName is what the call row keeps: the copy when it was
    // made, else the file itself; logLine is the outbox log's line when the copy failed.
    struct Copy {
        QString fileName;
        QString logLine;
    };
    static Copy copyToFolder(const QString& file, const QString& copyFolder);
};
