#pragma once
// The two settings files of the directories in the program folder: DIRSETUP.ini ([DIRSEC]
// DIRNAME, "1" sorts every directory tree by name) and nodeid.ini (the first line: the ClassId of
// the directory new customers are filed in). Both are found whatever the letter case of their
// names; the file names below are the ones found.
#include <QString>
#include <optional>

class DirectorySettings {
public:
    // folder: the program folder, with or without its trailing slash.
    explicit DirectorySettings(QString folder);

    QString dirSetupFile() const;
    QString nodeIdFile() const;

    // A missing or unreadable file means no sorting.
    bool sortByName() const;
    bool setSortByName(bool sorted);

    // The default directory; none when the file is missing, empty, or its first line is no number.
    std::optional<qint64> defaultClassId() const;
    bool hasDefaultFile() const;
    bool setDefaultClassId(qint64 classId, QString* error = nullptr);
    // Deletes nodeid.ini; true when it is gone (also when there was none).
    bool clearDefault();

private:
    QString m_folder;
};
