/*
 * Keeps one autostart entry file per name and treats that file as the only state: existence,
 * command and removal are all answered from the disk at the moment of the call. A caller builds
 * the command with quotedProgram first, because write puts the text it is given into the Exec line
 * unchanged.
 */
#include "platform/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString AutoStart::entryFile(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
        + name + QStringLiteral(".desktop");
}

// Escapes twice, first for the quoted argument and then for the string value, so "$" ends up as
// two backslashes and "$", and one backslash as four. A percent sign is doubled because a single
// one starts a field code: /opt/a%b becomes "/opt/a%%b".
QString AutoStart::quotedProgram(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QChar('"') || c == QChar('`') || c == QChar('$') || c == QChar('\\'))
            quoted += QChar('\\');
        quoted += c == QChar('%') ? QStringLiteral("%%") : QString(c);
    }
    // The string rule of the entry file escapes each backslash once more.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return QChar('"') + quoted + QChar('"');
}

bool AutoStart::exists(const QString& name) { return QFileInfo::exists(entryFile(name)); }

bool AutoStart::write(const QString& name, const QString& command, QString* error)
{
    const QString file = entryFile(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The text goes to a temporary file that replaces the entry only on commit, so a failed write
    // leaves the former entry intact.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=墨橙客户管理系统\nExec=%1\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(command);
    out.write(text.toUtf8());
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

bool AutoStart::remove(const QString& name, QString* error)
{
    QFile file(entryFile(name));
    // An entry that is already absent counts as removed.
    if (!file.exists())
        return true;
    if (!file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString AutoStart::command(const QString& name)
{
    // The Exec line as written: its quotes belong to the command, unlike an INI value's.
    QFile file(entryFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(QLatin1String("Exec=")))
            return text.mid(5);
    }
    return {};
}
