#pragma once
// DialSetup.xml in the program folder: the dial windows' settings. Root "拨号设置", first child
// "MyNode", one element per setting. A window that saves writes the common settings and its own
// flags and leaves every other element in place, so that one window's flags survive another
// window's save.
#include "telephony/DialSettings.h"

#include <QString>

class DialSetupFile {
public:
    static QString fileName() { return QStringLiteral("DialSetup.xml"); }
    static QString pathIn(const QString& programFolder);

    // The settings in the file. A missing file, a file that does not parse, another root, a root
    // without children or a first child other than "MyNode" give the defaults (empty texts, no
    // flags) and found = false. A missing element reads as empty; a flag is set only by "是".
    static DialSettings read(const QString& path, bool* found = nullptr);

    // Writes the file (creating it when missing) as the given window saves it. False with the
    // reason in error when it cannot be written; the file on disk is then unchanged.
    static bool write(const QString& path, const DialSettings& settings, DialWindow writer,
                      QString* error = nullptr);
};
