#pragma once
// The batch dial's target directories (kmt_node): up to six directories of S_ClassType, each
// with its running number as the lists show it ("1(默认)" for the first, which takes a customer
// when nobody chooses, then "2", "3" ...).
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

struct AutoDialTarget {
    QString theNo;      // THENO
    QString nodeName;   // NODENAME
    qint64 nodeId = 0;  // NODEID
    bool operator==(const AutoDialTarget&) const = default;
};

class AutoDialTargets {
public:
    static constexpr int maxTargets = 6;
    static QString theNo(int index) { return index == 0 ? QStringLiteral("1(默认)") : QString::number(index + 1); }

    // The ids that name a directory, in order, with their names; ids of no directory are left out.
    // False with the database's text in error when the directories could not be read.
    static bool resolve(QSqlDatabase db, const QList<qint64>& ids, QVector<AutoDialTarget>* targets, QString* error);
    // The running numbers after an entry was added or removed.
    static void renumber(QVector<AutoDialTarget>& targets);
    // The names joined for edtMoveName.
    static QString names(const QVector<AutoDialTarget>& targets);
    static QList<qint64> ids(const QVector<AutoDialTarget>& targets);
};
