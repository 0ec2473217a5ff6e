/*
 * Keeps the next-contact warning settings as three keys in one section of an ini file.
 */
#include "telephony/HisSetupFile.h"

#include "data/TDM_ADOConn.h"
#include "platform/IniFile.h"

namespace {
const QString kSection = QStringLiteral("HISSETUP");
}

QString HisSetupFile::path()
{
    return (DM_ADOConn ? DM_ADOConn->getApplicationPath() : QString()) + QStringLiteral("hissetup.ini");
}

HisSetup HisSetupFile::read()
{
    const IniFile ini(path());
    // A negative NUM is raised to 0, which turns the reminder warning off.
    return {qMax(0, ini.readInteger(kSection, QStringLiteral("NUM"), 0)), ini.readBool(kSection, QStringLiteral("SAT"), false),
            ini.readBool(kSection, QStringLiteral("SUN"), false)};
}

bool HisSetupFile::write(const HisSetup& setup)
{
    IniFile ini(path());
    // The chain stops at the first key that fails, so the keys after it are not written.
    return ini.writeInteger(kSection, QStringLiteral("NUM"), setup.nextNum)
           && ini.writeBool(kSection, QStringLiteral("SAT"), setup.saturday)
           && ini.writeBool(kSection, QStringLiteral("SUN"), setup.sunday);
}
