/*
 * Puts finished files in place using POSIX calls. move first tries a plain rename, and only across
 * file systems does it fall back on copy followed by replace. copy returns true only once the new
 * bytes are synced, so the rename after it does not expose a half-written file. Failures return
 * false, with a text where the caller passed error.
 */
#include "platform/DurableFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString systemText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}
} // namespace

bool DurableFile::sync(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // A read-only descriptor is enough for fsync, and a folder cannot be opened for writing.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool DurableFile::copy(const QString& from, const QString& to, QString* error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, in.errorString());
        return false;
    }
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setError(error, out.errorString());
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            setError(error, in.errorString());
            return false;
        }
        if (n == 0)
            break;
        // A short write counts as a failure; what was already written stays under to, and move
        // removes it.
        if (out.write(buffer.constData(), n) != n) {
            setError(error, out.errorString());
            return false;
        }
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        setError(error, out.errorString().isEmpty() ? systemText(errno) : out.errorString());
        return false;
    }
    return true;
}

bool DurableFile::replace(const QString& from, const QString& to, QString* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        setError(error, systemText(errno));
        return false;
    }
    sync(QFileInfo(to).absolutePath());
    return true;
}

bool DurableFile::move(const QString& from, const QString& to, QString* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        sync(QFileInfo(to).absolutePath());
        return true;
    }
    // EXDEV means the two paths lie on different file systems, where rename cannot work; other
    // errors are final.
    if (errno != EXDEV) {
        setError(error, systemText(errno));
        return false;
    }
    // The copy is made beside to, so that replace can rename it within one folder.
    const QString part = partName(to);
    if (!copy(from, part, error) || !replace(part, to, error)) {
        QFile::remove(part);
        return false;
    }
    // The source goes last, so a failure above leaves it intact.
    QFile::remove(from);
    return true;
}
