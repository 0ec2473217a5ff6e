/*
 * Writes, lists and unpacks zip archives with libzip. Reading goes through checkedEntries, which
 * looks at every name before list or extract uses any, so a refused archive leaves the target
 * folder untouched. The checked entries keep the order of the archive, and extract uses their
 * position as the libzip index. An Archive object holds the open handle and gives it up on every
 * return path. Writing only queues the files at first; the work and most read errors come when the
 * archive is closed.
 */
#include "app/BackupArchive.h"

#include "platform/ArchivePath.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <zip.h>

namespace {
constexpr zip_uint32_t kSmallLevel = 6;   // as Info-ZIP's zip: the usual balance of size and time
constexpr zip_uint32_t kFastLevel = 1;    // four to five times faster, about a third larger

QString zipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

void progressCallback(zip_t*, double fraction, void* state)
{
    (*static_cast<const BackupArchive::Progress*>(state))(fraction);
}

// Names written by Windows tools are GBK bytes without the UTF-8 flag; ours are UTF-8.
QString entryName(zip_t* za, zip_uint64_t index)
{
    // Raw bytes are asked for because libzip would otherwise convert the name by its own guess of
    // the encoding.
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return {};
    const QByteArray bytes(raw);
    // UTF-8 is tried first, since GBK text seldom happens to be valid UTF-8, while nearly any
    // bytes could be read as GBK.
    return TextCodec::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : TextCodec::fromGb18030(bytes);
}

bool isLink(zip_t* za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return false;
    // Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 shifted gives
    // 0xA1FF, octal 120777, which is a link.
    return opsys == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// Closes by discarding, so an archive left half written by an early return does not reach the
// disk.
struct Archive {
    zip_t* za = nullptr;
    ~Archive()
    {
        if (za)
            zip_discard(za);
    }
};

zip_t* openForReading(const QString& archive)
{
    int code = 0;
    return zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
}

struct Checked {
    QString relative;
    bool folder = false;
};

// One bad entry refuses the whole archive. On that return entries holds those checked so far, so
// callers use it only with Ok.
BackupArchive::Result checkedEntries(zip_t* za, QVector<Checked>* entries)
{
    if (!za)
        return BackupArchive::Result::Unreadable;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // An archive without entries has nothing to restore and gets its own result.
    if (count <= 0)
        return BackupArchive::Result::Empty;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = entryName(za, zip_uint64_t(i));
        Checked c;
        if (name.isEmpty() || !BackupArchive::relativeName(name, &c.relative) || isLink(za, zip_uint64_t(i)))
            return BackupArchive::Result::Unsafe;
        // The folder mark is read from the raw name, with either kind of slash.
        c.folder = name.endsWith(QChar('/')) || name.endsWith(QChar('\\'));
        entries->append(c);
    }
    return BackupArchive::Result::Ok;
}
} // namespace

bool BackupArchive::write(const QString& archive, const QVector<Entry>& entries, QString* error,
                          const Progress& progress, Packing packing)
{
    const zip_uint32_t level = packing == Packing::Fast ? kFastLevel : kSmallLevel;
    QFile::remove(archive);
    int code = 0;
    Archive a;
    a.za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!a.za) {
        *error = zipErrorText(code);
        return false;
    }
    for (const Entry& e : entries) {
        // Start 0 and length -1 take the whole file.
        zip_source_t* source = zip_source_file(a.za, QFile::encodeName(e.file).constData(), 0, -1);
        if (!source) {
            *error = e.file + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(a.za));
            return false;
        }
        // With the overwrite flag a second entry of the same name replaces the first instead of
        // failing.
        const zip_int64_t index = zip_file_add(a.za, e.name.toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds; after a failure it
            // must be freed here.
            zip_source_free(source);
            *error = e.name + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(a.za));
            return false;
        }
        zip_set_file_compression(a.za, zip_uint64_t(index), ZIP_CM_DEFLATE, level);
    }
    // Reports come at steps of about one percent. libzip keeps only the address of progress, which
    // stays valid because the closing below happens within this call.
    if (progress)
        zip_register_progress_callback_with_state(a.za, 0.01, progressCallback, nullptr,
                                                  const_cast<Progress*>(&progress));
    // The files are read and compressed here.
    if (zip_close(a.za) != 0) {
        *error = QString::fromLocal8Bit(zip_strerror(a.za));
        // After a failed close the handle is still open; the destructor of Archive discards it.
        QFile::remove(archive);
        return false;
    }
    // A successful close has freed the handle, so it is cleared to keep the destructor from
    // discarding it again.
    a.za = nullptr;
    return true;
}

// With prefix "Data/" the file sub/b becomes "Data/sub/b"; the prefix must bring its own slash. A
// missing folder gives an empty list, and empty subfolders leave no entry.
QVector<BackupArchive::Entry> BackupArchive::folderEntries(const QString& folder, const QString& prefix)
{
    QVector<Entry> entries;
    if (!QFileInfo(folder).isDir())
        return entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        entries.append({prefix + root.relativeFilePath(file), file});
    }
    // The file system returns files in no fixed order; sorting makes the order in the archive
    // repeatable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

BackupArchive::Result BackupArchive::list(const QString& archive, QStringList* names)
{
    Archive a;
    QVector<Checked> entries;
    // The handle is stored in a before it is checked, so it is released on the error returns too.
    const Result r = checkedEntries(a.za = openForReading(archive), &entries);
    if (r != Result::Ok)
        return r;
    for (const Checked& c : entries)
        names->append(c.folder ? c.relative + QChar('/') : c.relative);
    return Result::Ok;
}

BackupArchive::Result BackupArchive::extract(const QString& archive, const QString& folder, const Progress& progress)
{
    Archive a;
    QVector<Checked> entries;
    const Result checked = checkedEntries(a.za = openForReading(archive), &entries);
    if (checked != Result::Ok)
        return checked;

    // The unpacked sizes are added up first to give progress its whole: 1 MiB done of 4 MiB
    // reports 0.25. An entry of unknown size adds nothing.
    zip_uint64_t total = 0, done = 0;
    for (int i = 0; i < entries.size(); ++i) {
        zip_stat_t st;
        if (zip_stat_index(a.za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            total += st.size;
    }
    const QDir root(folder);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < entries.size(); ++i) {
        const Checked& c = entries[i];
        const QString target = root.filePath(c.relative);
        if (c.folder) {
            if (!root.mkpath(c.relative))
                return Result::WriteFailed;
            continue;
        }
        // An archive need not hold entries for its folders, so the parent folder is made for each
        // file.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return Result::WriteFailed;
        zip_file_t* in = zip_fopen_index(a.za, zip_uint64_t(i), 0);
        if (!in)
            return Result::Unreadable;
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip_fclose(in);
            return Result::WriteFailed;
        }
        Result r = Result::Ok;
        for (;;) {
            // A damaged entry fails here: its check sum is compared when the last byte is read.
            const zip_int64_t n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                r = Result::Unreadable;
                break;
            }
            if (n == 0)
                break;
            if (out.write(buffer.constData(), n) != n) {
                r = Result::WriteFailed;
                break;
            }
            done += zip_uint64_t(n);
            if (progress && total > 0)
                progress(double(done) / double(total));
        }
        // An error at closing counts only if none came earlier, so the first cause is the one
        // returned.
        if (zip_fclose(in) != 0 && r == Result::Ok)
            r = Result::Unreadable;
        // QFile buffers its writes, so a full disk may show only at the flush.
        if (r == Result::Ok && !out.flush())
            r = Result::WriteFailed;
        // Files unpacked so far, and the partial one, stay in the folder; clearing it is left to
        // the caller.
        if (r != Result::Ok)
            return r;
    }
    return Result::Ok;
}

bool BackupArchive::relativeName(const QString& raw, QString* relative)
{
    return ArchivePath::normalise(raw, relative) == ArchivePath::Kind::Relative;
}

// Looks at no more than the first four bytes, so true says how the file begins and not that it can
// be unpacked. A file that cannot be opened gives false.
bool BackupArchive::isZipFile(const QString& sFileName)
{
    QFile f(sFileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head.startsWith("PK") || head == "Rar!";
}
