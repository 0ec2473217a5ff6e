#pragma once
// The one rule for the names inside an archive that the program unpacks (a restore, an update
// package): "\" counts as "/", and a name that is absolute, starts with a drive letter or climbs
// out with ".." is unsafe, since unpacking it would write outside the target folder; a name of
// blanks is none.
#include <QString>

class ArchivePath {
public:
    enum class Kind { Relative, Empty, Unsafe };
    // The name as a relative path with "/" separators and without "." parts, in *relative.
    static Kind normalise(const QString& raw, QString* relative);
};
