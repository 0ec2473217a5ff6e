#pragma once
// The batch dial's settings files of the program folder. AUTODIALSETUP1.ini: [DIAL] NODE, the
// target directories' ids each after a comma (",12,15"), and DELAY, the seconds the choice of a
// target waits (6); [MORE] USEMULT (1 or 0) and NUMEVERY, the calls each Wi-Fi phone makes
// before the next one takes over (2). CALLINTERVAL.ini: one line, the seconds between two calls
// (6 when missing).
#include <QList>
#include <QString>

struct AutoDialSettings {
    QString node;          // NODE as stored
    int delay = 6;         // DELAY
    bool useMult = false;  // USEMULT
    int numEvery = 2;      // NUMEVERY
};

class AutoDialSetup {
public:
    static QString fileName() { return QStringLiteral("AUTODIALSETUP1.ini"); }
    static QString intervalFileName() { return QStringLiteral("CALLINTERVAL.ini"); }

    static AutoDialSettings read(const QString& programFolder);
    // NODE's entries, trimmed, that are whole numbers, each once, in order.
    static QList<qint64> nodeIds(const QString& node);
    static QString nodeText(const QList<qint64>& ids);

    // Each write goes to disk at once; false when the file could not be written.
    static bool writeTargets(const QString& programFolder, const QList<qint64>& ids, int delay);
    static bool writeMult(const QString& programFolder, bool useMult, int numEvery);

    static int readInterval(const QString& programFolder);
    static bool writeInterval(const QString& programFolder, int seconds, QString* error = nullptr);
};
