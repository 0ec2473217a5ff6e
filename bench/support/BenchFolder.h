#pragma once
// A program folder for a benchmark with the data module opened on it: the build's template as
// the database, beside the location database (see makeBenchProgramFolder).
#include "data/TDM_ADOConn.h"
#include "BenchProgramFolder.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVector>
#include <memory>

struct BenchFolder {
    QTemporaryDir dir;
    std::unique_ptr<TDM_ADOConn> dm;

    // False, with the reason on stderr, when there is no template or the data module ends.
    bool open()
    {
        if (!makeBenchProgramFolder(dir, {QStringLiteral("nowhere.bd")}))
            return false;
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
