#pragma once
// Start with the desktop session: XDG autostart entries ($XDG_CONFIG_HOME/autostart/NAME.desktop),
// in place of the values of the Windows Run key.
#include <QString>

class AutoStart {
public:
    static QString entryFile(const QString& name);
    static bool exists(const QString& name);
    // command: the program's full path in double quotes, a blank, then its arguments.
    static bool write(const QString& name, const QString& command, QString* error = nullptr);
    static bool remove(const QString& name, QString* error = nullptr);
    static QString command(const QString& name);   // the Exec line, empty when absent
    // A program path as one quoted argument of an Exec line, escaped by the desktop-entry rules.
    static QString quotedProgram(const QString& path);
};
