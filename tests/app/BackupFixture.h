#pragma once
// What the backup and restore tests share: archives written and read entry by entry with
// libzip, the customers of a database file read on a connection of its own, and the state of a
// folder tree taken as names and hashes, to show that a refused restore changed nothing.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <sys/stat.h>
#include <zip.h>

namespace backuptest {

struct ZipItem {
    QByteArray name;   // raw entry name, as another tool may write it
    QByteArray data;
    bool link = false;
};

inline bool writeZip(const QString& path, const QList<ZipItem>& items)
{
    QFile::remove(path);
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    QList<QByteArray> keep;   // libzip reads the buffers when it closes the archive
    for (const ZipItem& item : items) {
        keep << item.data;
        zip_source_t* src = zip_source_buffer(za, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t index = zip_file_add(za, item.name.constData(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        if (item.link)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    return zip_close(za) == 0;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry with its content; an entry that fails its check sum leaves the map empty.
inline QMap<QString, QByteArray> readZip(const QString& path)
{
    QMap<QString, QByteArray> entries;
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za)
        return entries;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = f ? zip_fread(f, data.data(), st.size) : -1;
        char extra;
        const bool whole = f && got == zip_int64_t(st.size) && zip_fread(f, &extra, 1) == 0;
        if (f)
            zip_fclose(f);
        if (!whole) {
            zip_discard(za);
            return {};
        }
        entries.insert(QString::fromUtf8(st.name), data);
    }
    zip_discard(za);
    return entries;
}

// Runs read on a read-only connection of its own to file.
template <class Read>
void readDatabaseFile(const QString& file, Read&& read)
{
    const QString c = QStringLiteral("test-read-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            read(q);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(c);
}

// The customer names of a database file, in key order; empty when it does not open as one.
inline QStringList customersOf(const QString& file)
{
    QStringList names;
    readDatabaseFile(file, [&](QSqlQuery& q) {
        if (q.exec(QStringLiteral("select CustomName from S_CustomInfo order by CustomId")))
            while (q.next())
                names << q.value(0).toString();
    });
    return names;
}

inline bool integrityOk(const QString& file)
{
    bool ok = false;
    readDatabaseFile(file, [&](QSqlQuery& q) {
        ok = q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next() && q.value(0).toString() == "ok";
    });
    return ok;
}

// A copy of the template database holding these customers.
inline bool makeDatabase(const QString& templ, const QString& file, const QStringList& customers)
{
    QFile::remove(file);
    if (!QFile::copy(templ, file))
        return false;
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    bool ok = true;
    const QString c = QStringLiteral("test-make-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c);
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& name : customers) {
            ok = ok && q.prepare(QStringLiteral("insert into S_CustomInfo (CustomName) values (?)"));
            q.addBindValue(name);
            ok = ok && q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(c);
    return ok;
}

// Every file under root with the hash of its content, but for the top-level folders left out.
inline QMap<QString, QByteArray> snapshot(const QString& root, const QStringList& leaveOut = {})
{
    QMap<QString, QByteArray> files;
    const QDir base(root);
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (leaveOut.contains(relative.section(QChar('/'), 0, 0)))
            continue;
        files.insert(relative, it.fileInfo().isDir() ? QByteArray("<dir>")
                                                     : QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha1));
    }
    return files;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace backuptest

