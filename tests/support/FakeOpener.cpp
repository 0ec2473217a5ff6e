/*
 * Points the process's PATH at a temporary folder for the object's lifetime and restores the saved
 * value at the end. The script placed there appends its first argument to a file, which
 * arguments() reads back line by line.
 */
#include "FakeOpener.h"

#include <QFile>

namespace testsupport {

FakeOpener::FakeOpener(int exitCode) : m_path(qgetenv("PATH"))
{
    if (exitCode != None) {
        QFile script(m_dir.filePath("xdg-open"));
        if (script.open(QIODevice::WriteOnly)) {
            // Nothing but the shell's own commands: PATH holds this folder alone.
            script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(m_dir.filePath("arguments"))
                         + "'\nexit " + QByteArray::number(exitCode) + "\n");
            // Closed before anything runs it: Linux refuses to execute a file that is still open
            // for writing.
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    qputenv("PATH", QFile::encodeName(m_dir.path()));
}

FakeOpener::~FakeOpener() { qputenv("PATH", m_path); }

QStringList FakeOpener::arguments() const
{
    QFile in(m_dir.filePath("arguments"));
    // No file means that the script has not been called yet.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).split(QChar('\n'), Qt::SkipEmptyParts);
}

} // namespace testsupport
