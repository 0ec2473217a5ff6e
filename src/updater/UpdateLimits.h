#pragma once
// The waits and size caps of every request and of the unpacking, in one table. A request that
// receives nothing for stallMs ends with a time-out; a body or a package larger than its cap is
// refused. Tests lower the values through current() and put them back with reset().
#include <QtGlobal>

struct UpdateLimits {
    int stallMs = 60000;                                  // no byte arrived for this long: time-out
    qint64 verIniBytes = 64 * 1024;
    qint64 historyBytes = 1024 * 1024;
    qint64 signatureBytes = 4 * 1024;
    qint64 packageBytes = qint64(1) << 30;                // the download of update.data
    qint64 unpackedBytes = qint64(4) << 30;               // all entries of the package together

    static UpdateLimits& current();
    static void reset();
};
