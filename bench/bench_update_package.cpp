// The updater on a large package: 2 000 files of 100 000 bytes (200 MB) in 40 folders, zipped
// and signed. Verifying reads and checks the signature of the whole package; installing unpacks
// it into the staging folder and moves every file into a program folder that holds an older
// version of half of them (so half the moves go through the backup).
#include "support/LazyFixture.h"
#include "updater/UpdatePackage.h"
#include "updater/UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <zip.h>

namespace {
constexpr int kFolders = 40;
constexpr int kFilesEach = 50;   // 2 000 files
// Has to be a multiple of 8: half of the bytes are filled as 32-bit words, here 12 500 words for
// 50 000 bytes.
constexpr int kFileBytes = 100000;

QString fileName(int folder, int file) { return QStringLiteral("lib%1/part%2.bin").arg(folder).arg(file); }

struct Package {
    QTemporaryDir dir;
    QString file;
    QString publicKey;
    qint64 size = 0;

    // The order is fixed: the zip has to be closed before it is on disk, and only the finished
    // bytes can be measured and signed.
    bool make()
    {
        file = dir.filePath(QStringLiteral("update.data"));
        int error = 0;
        zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!za)
            return false;
        // Half of each file is noise, half repeats: about what program files compress to.
        QRandomGenerator random(2024);
        for (int d = 0; d < kFolders; ++d)
            for (int f = 0; f < kFilesEach; ++f) {
                // Taken with malloc because the last argument of zip_source_buffer lets libzip
                // release it with free. libzip reads the buffers when the archive is closed, so
                // about 200 MB are held until zip_close.
                void* bytes = std::malloc(kFileBytes);
                auto* words = static_cast<quint32*>(bytes);
                random.fillRange(words, kFileBytes / 8);
                std::memset(static_cast<char*>(bytes) + kFileBytes / 2, 'a' + (f % 26), kFileBytes / 2);
                zip_source_t* src = zip_source_buffer(za, bytes, kFileBytes, 1);   // libzip frees it
                const zip_int64_t index = zip_file_add(za, fileName(d, f).toUtf8().constData(), src, 0);
                // For Unix entries the upper 16 bits of the attributes hold the file mode: a
                // regular file, readable by everybody and writable by its owner.
                zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0100644u) << 16);
            }
        if (zip_close(za) != 0) {
            std::fprintf(stderr, "the package could not be written\n");
            return false;
        }
        QFile package(file);
        if (!package.open(QIODevice::ReadOnly))
            return false;
        size = package.size();
        const QByteArray all = package.readAll();
        QByteArray pub, secret;
        // A new pair for each run of the program. The secret half ends with this function; the
        // public half is kept as base64 text, the form handed to verify().
        UpdateSignature::makeKeyPair(&pub, &secret);
        publicKey = QString::fromLatin1(pub.toBase64());
        QFile sig(file + QStringLiteral(".sig"));
        // True only when the whole signature reached the file; a short write counts as a failure.
        return sig.open(QIODevice::WriteOnly)
               && sig.write(UpdateSignature::sign(reinterpret_cast<const uchar*>(all.constData()), all.size(), secret))
                      == UpdateSignature::kSignatureBytes;
    }
};

// Dereferences without a test, so call it only after lazyFixture<Package>() gave something other
// than nullptr, as both benchmarks check first.
Package& package() { return *lazyFixture<Package>(); }

// A program folder whose update/ holds the package (linked, not copied) and an older version of
// every second file.
bool programFolder(const QString& root)
{
    // The links below are hard links, which saves copying the package but needs both temporary
    // folders on one file system. They share the fixture's contents, so writing into a linked file
    // would change it for later rounds.
    QDir().mkpath(root + QStringLiteral("/update"));
    for (const char* name : {"update.data", "update.data.sig"})
        if (::link(QFile::encodeName(package().dir.filePath(QLatin1String(name))).constData(),
                   QFile::encodeName(root + QStringLiteral("/update/") + QLatin1String(name)).constData())
            != 0)
            return false;
    for (int d = 0; d < kFolders; ++d) {
        QDir().mkpath(root + QStringLiteral("/lib%1").arg(d));
        // Takes files 0, 2 up to 48, which is 25 of 50 in each folder and 1 000 in all.
        for (int f = 0; f < kFilesEach; f += 2) {
            QFile old(root + QChar('/') + fileName(d, f));
            if (!old.open(QIODevice::WriteOnly) || old.write("old version") != 11)
                return false;
        }
    }
    return true;
}

void BM_Verify_200MB_2000Files(benchmark::State& state)
{
    if (!lazyFixture<Package>()) {
        state.SkipWithError("the package could not be made");
        return;
    }
    // One program folder serves all rounds, but a new UpdatePackage is made in each, so load() is
    // part of the measured time.
    QTemporaryDir dir;
    if (!programFolder(dir.path())) {
        state.SkipWithError("the program folder could not be made");
        return;
    }
    for (auto _ : state) {
        UpdatePackage update(dir.path());
        const bool ok = update.load() && update.verify(package().publicKey);
        if (!ok)
            state.SkipWithError("the signature did not verify");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(state.iterations() * package().size);
}
BENCHMARK(BM_Verify_200MB_2000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Install_200MB_2000Files(benchmark::State& state)
{
    if (!lazyFixture<Package>()) {
        state.SkipWithError("the package could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Installing moves files into the program folder, so each round gets a new one, filled
        // while the clock stands.
        auto dir = std::make_unique<QTemporaryDir>();
        const bool made = programFolder(dir->path());
        state.ResumeTiming();
        UpdatePackage update(dir->path());
        // Tested left to right: install() is reached only when the folder was made and the package
        // loaded.
        if (!made || !update.load() || !update.install()) {
            state.SkipWithError(qPrintable(QStringLiteral("the install failed: ") + update.problem()));
            break;
        }
        state.PauseTiming();
        // Deletes the installed files outside the measured time.
        dir.reset();
        state.ResumeTiming();
    }
    // Counts the unpacked bytes, 200 000 000 a round, while the verify benchmark counts the size
    // of the zipped package. The two rates are therefore not directly comparable.
    state.SetBytesProcessed(state.iterations() * qint64(kFolders) * kFilesEach * kFileBytes);
}
BENCHMARK(BM_Install_200MB_2000Files)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
