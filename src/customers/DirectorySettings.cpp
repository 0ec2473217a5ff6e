/*
 * Keeps only the folder and goes to disk for each answer: a getter or setter finds its file's path
 * anew, then reads or writes it. A change made by another instance therefore shows at the next
 * call.
 */
#include "customers/DirectorySettings.h"

#include "platform/FileFinder.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("DIRSEC");
const QString kKey = QStringLiteral("DIRNAME");
} // namespace

DirectorySettings::DirectorySettings(QString folder) : m_folder(std::move(folder))
{
    // "C:/App" becomes "C:/App/". An empty folder stays empty, since a lone slash would point at
    // the root directory.
    if (!m_folder.isEmpty() && !m_folder.endsWith(QChar('/')))
        m_folder += QChar('/');
}

QString DirectorySettings::dirSetupFile() const { return FileFinder::resolve(m_folder + QStringLiteral("DIRSETUP.ini")); }
QString DirectorySettings::nodeIdFile() const { return FileFinder::resolve(m_folder + QStringLiteral("nodeid.ini")); }

bool DirectorySettings::sortByName() const { return IniFile(dirSetupFile()).readBool(kSection, kKey, false); }

bool DirectorySettings::setSortByName(bool sorted) { return IniFile(dirSetupFile()).writeBool(kSection, kKey, sorted); }

std::optional<qint64> DirectorySettings::defaultClassId() const
{
    const QString first = TextFile::readLines(nodeIdFile()).value(0).trimmed();
    bool ok = false;
    const qint64 id = first.toLongLong(&ok);
    // A first line of "12" gives 12; "12a", "-1" and the empty text that value(0) yields for a
    // file without lines give none.
    if (!ok || id < 0)
        return std::nullopt;
    return id;
}

bool DirectorySettings::hasDefaultFile() const { return QFileInfo::exists(nodeIdFile()); }

bool DirectorySettings::setDefaultClassId(qint64 classId, QString* error)
{
    return TextFile::writeLines(nodeIdFile(), {QString::number(classId)}, TextFile::Encoding::Local, error);
}

bool DirectorySettings::clearDefault()
{
    // QFile::remove answers false for a missing file, so that case is settled first as a success.
    if (!QFileInfo::exists(nodeIdFile()))
        return true;
    return QFile::remove(nodeIdFile());
}
