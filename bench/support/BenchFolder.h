#pragma once
// A program folder for a benchmark: the template database and the location database of the
// build copied into a temporary folder, and the data module opened on it. The build's program
// folder sits beside the folder of the benchmarks; MOCHEL_PROGRAM_DIR names another.
#include "data/TDM_ADOConn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVector>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

struct BenchFolder {
    QTemporaryDir dir;
    std::unique_ptr<TDM_ADOConn> dm;

    static QString programDir()
    {
        const QString env = qEnvironmentVariable("MOCHEL_PROGRAM_DIR");
        return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : env;
    }

    // False, with the reason on stderr, when there is no template or the data module ends.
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

    // `top` directories "区域00" .. at the top level, each with `childrenEach` "客户组t-c" below
    // it; their ids, parents before their children. Runs in the caller's transaction.
    QVector<qint64> addDirectories(int top, int childrenEach)
    {
        QSqlQuery dirs(dm->ADOConn());
        dirs.prepare("insert into S_ClassType (nodeName, prentId) values (?, ?)");
        QVector<qint64> all;
        for (int t = 0; t < top; ++t) {
            dirs.addBindValue(QStringLiteral("区域%1").arg(t, 2, 10, QChar('0')));
            dirs.addBindValue(QVariant(QMetaType(QMetaType::LongLong)));
            dirs.exec();
            const qint64 id = dirs.lastInsertId().toLongLong();
            all << id;
            for (int c = 0; c < childrenEach; ++c) {
                dirs.addBindValue(QStringLiteral("客户组%1-%2").arg(t).arg(c));
                dirs.addBindValue(id);
                dirs.exec();
                all << dirs.lastInsertId().toLongLong();
            }
        }
        return all;
    }
};
