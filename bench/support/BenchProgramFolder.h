#pragma once
// A program folder for a benchmark: the template as the database, beside the files it names,
// taken from the program folder of the build (beside the folder of the benchmarks), or from the
// folder MOCHEL_PROGRAM_DIR names.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

inline bool makeBenchProgramFolder(const QTemporaryDir& dir, const QStringList& files)
{
    const QString env = qEnvironmentVariable("MOCHEL_PROGRAM_DIR");
    const QString from = env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : env;
    bool ok = QFile::copy(from + QStringLiteral("/DezerAVE.emp"), dir.filePath(QStringLiteral("DezerAVE.mdb")));
    for (const QString& name : files)
        ok = ok && QFile::copy(from + QChar('/') + name, dir.filePath(name));
    if (!ok) {
        std::fprintf(stderr, "no template database or data files in %s\n", qPrintable(from));
        return false;
    }
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
