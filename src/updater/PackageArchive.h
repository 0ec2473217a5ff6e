#pragma once
// The update package as a zip archive, read from memory (the same bytes whose signature was
// checked). Opening reads the whole directory and refuses the package when any entry would land
// outside the program folder (absolute paths, drive letters, ".." parts), is a link, names the
// database "DezerAVE.mdb" or the updater's own work files, or when all entries together are
// larger than the cap. Unpacking writes every entry into a fresh staging folder.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

typedef struct zip zip_t;

struct PackageEntry {
    QString name;          // as listed to the user: the archive's name, "\" read as "/"
    QString path;          // the relative path it unpacks to; empty for a blank name
    bool directory = false;
    bool hasMode = false;  // made on a Unix system: mode holds its rwx bits
    uint mode = 0;
    qint64 size = 0;
    quint64 index = 0;
};

class PackageArchive {
public:
    PackageArchive(const uchar* data, qint64 size);
    ~PackageArchive();
    PackageArchive(const PackageArchive&) = delete;
    PackageArchive& operator=(const PackageArchive&) = delete;

    // False when the bytes are no readable zip, it holds no entry, or an entry refuses it.
    bool open();
    // Writes every entry below stagingDir (made anew). A file without a Unix mode takes the mode
    // of the file it replaces in destination, else rw-r--r--. progress gets bytes written.
    bool unpack(const QString& stagingDir, const QString& destination,
                const std::function<void(qint64 done, qint64 total)>& progress = {});

    const QVector<PackageEntry>& entries() const { return m_entries; }
    qint64 totalSize() const { return m_total; }
    QString problem() const { return m_problem; }   // why open() or unpack() failed, for the user

    // The relative path an entry name unpacks to ("\" as "/", "." and empty parts dropped);
    // empty with *refused false for a blank name, empty with *refused true when the name must
    // refuse the whole package.
    static QString entryPath(const QString& name, bool* refused);
    // The entry's name as raw bytes: UTF-8 when the archive flags it so, else GB18030.
    static QString decodeName(const QByteArray& raw, bool utf8Flag);

private:
    bool fail(const QString& problem);

    const uchar* m_data;
    qint64 m_size;
    zip_t* m_zip = nullptr;
    QVector<PackageEntry> m_entries;
    qint64 m_total = 0;
    QString m_problem;
};
