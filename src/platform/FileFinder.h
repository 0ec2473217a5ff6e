#pragma once
// Files of the program folder keep the spelling that older versions, other tools or the user gave
// them (CUSTOMPOSITION.INI for customPosition.ini), and Windows finds them whatever the letter
// case. Every reader and writer of a program-folder file asks here first, so it finds the file the
// same way and saves under the name it found instead of leaving a second copy beside it.
#include <QString>

class FileFinder {
public:
    // The file named like path, letter case aside: path itself when it exists as spelled; else the
    // entry of its folder whose name matches (the first in name order when several do); else path
    // unchanged, so that a new file gets the spelling asked for. A folder of the path that does not
    // exist as spelled is looked for the same way.
    static QString resolve(const QString& path);
    static QString resolve(const QString& folder, const QString& name);
};
