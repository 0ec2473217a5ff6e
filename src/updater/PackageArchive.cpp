/*
 * Reads a zip held in memory in two passes. open() walks the directory, turns each entry into a
 * checked name, path, mode and size, and stops at the first one it refuses, before anything is
 * written to disk. unpack() then works from that list, fetching entries by index and holding each
 * to its recorded size. The bytes are not copied, so the caller's buffer must outlive the object.
 */
#include "updater/PackageArchive.h"

#include "platform/ArchivePath.h"
#include "platform/TextCodec.h"
#include "updater/UpdateLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <zip.h>

namespace {
// The updater's own work files inside update/: a package must not write into them.
bool isWorkFile(const QStringList& parts)
{
    // Needs two parts: a plain "update" folder passes, "update/Backup/x" is caught at any depth
    // below it, and "update/readme.txt" passes.
    if (parts.size() < 2 || parts.first().compare(QLatin1String("update"), Qt::CaseInsensitive) != 0)
        return false;
    for (const char* name : {"staging", "backup", "install.marker"})
        if (parts.at(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

PackageArchive::PackageArchive(const uchar* data, qint64 size) : m_data(data), m_size(size) {}

PackageArchive::~PackageArchive()
{
    // Closes the archive without writing anything back and frees the source it was opened from.
    if (m_zip)
        zip_discard(m_zip);
}

// Returns false so that a caller can record the reason and leave in one statement.
bool PackageArchive::fail(const QString& problem)
{
    m_problem = problem;
    return false;
}

QString PackageArchive::decodeName(const QByteArray& raw, bool utf8Flag)
{
    return utf8Flag ? QString::fromUtf8(raw) : TextCodec::fromGb18030(raw);
}

QString PackageArchive::entryPath(const QString& name, bool* refused)
{
    *refused = false;
    QString relative;
    switch (ArchivePath::normalise(name, &relative)) {
    case ArchivePath::Kind::Empty:
        return {};
    case ArchivePath::Kind::Unsafe:
        *refused = true;
        return {};
    case ArchivePath::Kind::Relative:
        break;
    }
    // The checks look at the normalised path, so "./update//staging/x" is seen as
    // "update/staging/x" and refused.
    const QStringList parts = relative.split(QChar('/'));
    // The data stay: a package never brings a database over the user's.
    if (parts.last().compare(QLatin1String("DezerAVE.mdb"), Qt::CaseInsensitive) == 0 || isWorkFile(parts)) {
        *refused = true;
        return {};
    }
    return relative;
}

bool PackageArchive::open()
{
    m_entries.clear();
    m_total = 0;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with its owner: libzip will not free it.
    zip_source_t* source = zip_source_buffer_create(m_data, zip_uint64_t(m_size), 0, &error);
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // The archive takes over the source only when opening succeeds; after a failure it is still
    // ours to free.
    if (source && !m_zip)
        zip_source_free(source);
    zip_error_fini(&error);
    if (!m_zip)
        return fail(QStringLiteral("升级包不是有效的压缩文件。"));

    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    if (count <= 0)
        return fail(QStringLiteral("升级包中没有任何文件。"));
    const qint64 cap = UpdateLimits::current().unpackedBytes;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        const char* strict = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        if (!raw || !strict)
            return fail(QStringLiteral("升级包的目录无法读取。"));
        // libzip hands back the bytes unchanged only for names flagged UTF-8 (or plain ASCII);
        // other names it would read as CP437, while Chinese archivers write them in GBK.
        PackageEntry entry;
        entry.index = quint64(i);
        // Equal strings mean that libzip converted nothing. GB18030 contains GBK, so it reads the
        // remaining names.
        entry.name = decodeName(QByteArray(raw), qstrcmp(raw, strict) == 0);
        // Done before the test for a trailing slash below, so that "dir\" is also taken as a
        // folder.
        entry.name.replace(QChar('\\'), QChar('/'));
        bool refused = false;
        // A blank name is not refused: its entry stays in the list and counts towards the total,
        // but unpack() skips it.
        entry.path = entryPath(entry.name, &refused);
        if (refused)
            return fail(QStringLiteral("升级包中的“%1”不能安装到程序文件夹中。").arg(entry.name));

        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_zip, zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX) {
            // The Unix mode fills the upper 16 bits: 0x81ED0000 gives 0x81ED, octal 100755, a
            // regular file with rwxr-xr-x.
            const uint mode = attributes >> 16;
            if (S_ISLNK(mode))
                return fail(QStringLiteral("升级包中的“%1”是一个链接，不能安装。").arg(entry.name));
            entry.directory = S_ISDIR(mode);
            // Permission bits of zero count as no mode, so unpack() falls back to another one
            // instead of making a file nobody can read.
            entry.hasMode = (mode & 0777) != 0;
            // The mask also drops the set-uid, set-gid and sticky bits.
            entry.mode = mode & 0777;
        }
        if (entry.name.endsWith(QChar('/')))
            entry.directory = true;

        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return fail(QStringLiteral("升级包的目录无法读取。"));
        // libzip's size is unsigned; one too large for qint64 turns negative here and is refused
        // by the next test.
        entry.size = entry.directory ? 0 : qint64(st.size);
        // Compared with the room left, because adding first could overflow. With a cap of 100 and
        // 70 used, an entry of 30 fits and one of 31 is refused.
        if (entry.size < 0 || entry.size > cap - m_total)
            return fail(QStringLiteral("升级包解压后超过了大小上限。"));
        m_total += entry.size;
        m_entries.push_back(entry);
    }
    return true;
}

bool PackageArchive::unpack(const QString& stagingDir, const QString& destination,
                            const std::function<void(qint64, qint64)>& progress)
{
    if (!m_zip)
        return fail(QStringLiteral("升级包没有打开。"));
    QDir staging(stagingDir);
    // An old staging folder goes first, so that no file of an earlier unpack is left among the new
    // ones.
    if ((staging.exists() && !staging.removeRecursively()) || !QDir().mkpath(stagingDir))
        return fail(QStringLiteral("无法建立临时文件夹 ") + stagingDir);

    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    qint64 done = 0;
    for (const PackageEntry& entry : std::as_const(m_entries)) {
        if (entry.path.isEmpty())
            continue;
        const QString target = staging.filePath(entry.path);
        if (entry.directory) {
            if (!QDir().mkpath(target))
                return fail(QStringLiteral("无法建立文件夹 ") + entry.path);
            continue;
        }
        // A zip need not list its folders, so the parents are made for every file.
        if (!QDir().mkpath(QFileInfo(target).path()))
            return fail(QStringLiteral("无法建立文件夹 ") + QFileInfo(entry.path).path());
        zip_file_t* in = zip_fopen_index(m_zip, entry.index, 0);
        if (!in)
            return fail(QStringLiteral("升级包中的“%1”无法读取。").arg(entry.name));
        QFile out(target);
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        qint64 written = 0;
        while (ok) {
            const zip_int64_t n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
            if (n == 0)
                break;
            // A negative count is a damaged entry (libzip checks the CRC at its end); more bytes
            // than the directory promised is a bomb that lied about its size.
            if (n < 0 || written + n > entry.size || out.write(buffer.constData(), n) != n) {
                ok = false;
                break;
            }
            written += n;
            done += n;
            if (progress)
                progress(done, m_total);
        }
        // zip_fclose() stands first so that it runs after a failed loop too. The size test catches
        // an entry that ended early.
        ok = zip_fclose(in) == 0 && ok && written == entry.size;
        // Buffered bytes may reach the disk only now, so a full disk can show up here.
        ok = out.flush() && ok;
        out.close();
        if (!ok)
            return fail(QStringLiteral("升级包中的“%1”解压失败。").arg(entry.name));

        uint mode = 0644;
        if (entry.hasMode) {
            mode = entry.mode;
        } else {
            struct stat old {};
            // The two are joined without a separator, so destination must end in a slash.
            if (::stat(QFile::encodeName(destination + entry.path).constData(), &old) == 0 && S_ISREG(old.st_mode))
                mode = old.st_mode & 0777;
        }
        // chmod() sets exactly these bits, whereas a mode given at creation would be narrowed by
        // the umask.
        if (::chmod(QFile::encodeName(target).constData(), mode) != 0)
            return fail(QStringLiteral("升级包中的“%1”解压失败。").arg(entry.name));
    }
    return true;
}
