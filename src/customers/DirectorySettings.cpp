#include "customers/DirectorySettings.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kSection = QStringLiteral("DIRSEC");
const QString kKey = QStringLiteral("DIRNAME");
} // namespace

DirectorySettings::DirectorySettings(QString folder) : m_folder(std::move(folder))
{
    if (!m_folder.isEmpty() && !m_folder.endsWith(QChar('/')))
        m_folder += QChar('/');
}

QString DirectorySettings::dirSetupFile() const { return m_folder + QStringLiteral("DIRSETUP.ini"); }
QString DirectorySettings::nodeIdFile() const { return m_folder + QStringLiteral("nodeid.ini"); }

bool DirectorySettings::sortByName() const { return IniFile(dirSetupFile()).readBool(kSection, kKey, false); }

bool DirectorySettings::setSortByName(bool sorted) { return IniFile(dirSetupFile()).writeBool(kSection, kKey, sorted); }

std::optional<qint64> DirectorySettings::defaultClassId() const
{
    QFile file(nodeIdFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString first = QString::fromLatin1(file.readLine()).trimmed();
    bool ok = false;
    const qint64 id = first.toLongLong(&ok);
    if (!ok || id < 0)
        return std::nullopt;
    return id;
}

bool DirectorySettings::hasDefaultFile() const { return QFileInfo::exists(nodeIdFile()); }

bool DirectorySettings::setDefaultClassId(qint64 classId, QString* error)
{
    QSaveFile file(nodeIdFile());
    const QByteArray bytes = QByteArray::number(classId) + "\r\n";
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

bool DirectorySettings::clearDefault()
{
    if (!QFileInfo::exists(nodeIdFile()))
        return true;
    return QFile::remove(nodeIdFile());
}
