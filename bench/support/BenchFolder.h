#pragma once
// A fresh program folder for a benchmark: the template database and the location database of
// the build copied into a temporary folder, and the data module opened on it.
#include "data/TDM_ADOConn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

struct BenchFolder {
    QTemporaryDir dir;
    std::unique_ptr<TDM_ADOConn> dm;

    // The template and the location database sit in the program folder of the build, beside
    // the folder of the benchmarks; MOCHEL_PROGRAM_DIR names another.
    static QString programDir()
    {
        const QString env = qEnvironmentVariable("MOCHEL_PROGRAM_DIR");
        return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : env;
    }

    bool open()
    {
        const QString from = programDir();
        if (!QFile::copy(from + "/DezerAVE.emp", dir.filePath("DezerAVE.mdb"))
            || !QFile::copy(from + "/nowhere.bd", dir.filePath("nowhere.bd"))) {
            std::fprintf(stderr, "no template database in %s\n", qPrintable(from));
            return false;
        }
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
        dm = std::make_unique<TDM_ADOConn>(dir.path());
        return dm->DataModuleCreate();
    }
};
