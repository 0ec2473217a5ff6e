/*
 * Reads the link key texts and the pairing code from one registry key and writes the pairing code
 * back. The key texts are fixed in a LinkKeys object once fromSettings has built it, so a later
 * change of the settings does not reach it, while the pairing code is fetched anew by each call.
 */
#include "phonelink/LinkKeys.h"

#include "platform/Registry.h"

const QString LinkKeys::kSettingsKey = QStringLiteral("Settings");
const QString LinkKeys::kMessageKeyName = QStringLiteral("LinkMessageKey");
const QString LinkKeys::kSessionKeyName = QStringLiteral("LinkSessionKey");
const QString LinkKeys::kDefaultMessageKey = QStringLiteral("mumbaWqqq");
const QString LinkKeys::kDefaultSessionKey = QStringLiteral("qqqKwomba");
const QString LinkKeys::kBluePairingName = QStringLiteral("BluePairingCode");

QString LinkKeys::bluePairingCode() { return Registry::key(kSettingsKey).readString(kBluePairingName).trimmed(); }

bool LinkKeys::setBluePairingCode(const QString& code)
{
    // Blanks around the code are cut here and again on reading, so a value stored with them still
    // compares equal.
    Registry settings = Registry::key(kSettingsKey);
    return settings.writeString(kBluePairingName, code.trimmed());
}

LinkKeys::LinkKeys(QString messageKey, QString sessionKey)
    : m_messageKey(std::move(messageKey)), m_sessionKey(std::move(sessionKey))
{
}

LinkKeys LinkKeys::fromSettings()
{
    const Registry settings = Registry::key(kSettingsKey);
    // An empty key text would be eight zero bytes, which no phone holds; treat it as unset.
    QString message = settings.readString(kMessageKeyName);
    QString session = settings.readString(kSessionKeyName);
    // Each text falls back on its own, so one may be set while the other keeps its default.
    return LinkKeys(message.isEmpty() ? kDefaultMessageKey : message,
                    session.isEmpty() ? kDefaultSessionKey : session);
}
