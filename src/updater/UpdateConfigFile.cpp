/*
 * Reads and writes the updater's two settings through a fresh IniFile on each call, so nothing is
 * cached between calls.
 */
#include "updater/UpdateConfigFile.h"

#include "platform/IniFile.h"

namespace {
const QString kSection = QStringLiteral("UPDATE");
}

UpdateConfigFile::UpdateConfigFile(QString fileName) : m_fileName(std::move(fileName)) {}

QString UpdateConfigFile::title() const { return IniFile(m_fileName).readString(kSection, QStringLiteral("title")); }

QString UpdateConfigFile::httpPath() const
{
    return IniFile(m_fileName).readString(kSection, QStringLiteral("HttpPath"));
}

bool UpdateConfigFile::write(const QString& title, const QString& httpPath)
{
    IniFile ini(m_fileName);
    bool ok = true;
    // A missing key is written even when its value is empty. The write stands before "&& ok", so a
    // failed title does not skip HttpPath.
    for (const auto& [key, value] : {std::pair{QStringLiteral("title"), title}, std::pair{QStringLiteral("HttpPath"), httpPath}})
        if (!ini.valueExists(kSection, key) || ini.readString(kSection, key) != value)
            ok = ini.writeString(kSection, key, value) && ok;
    return ok;
}
