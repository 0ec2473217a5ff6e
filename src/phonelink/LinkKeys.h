#pragma once
// The two key texts of the phone links: one for every UDP message and Bluetooth payload, one for
// the command line of a TCP session. They are settings, so that a site can change them together
// with its phones; the defaults are the values every dialer app ships with. Read once at start and
// handed to each link, so no link reads the settings on its own.
#include <QByteArray>
#include <QString>

class LinkKeys {
public:
    static const QString kSettingsKey;        // the registry key that holds both values
    static const QString kMessageKeyName;     // "LinkMessageKey"
    static const QString kSessionKeyName;     // "LinkSessionKey"
    static const QString kDefaultMessageKey;  // "mumbaWqqq"
    static const QString kDefaultSessionKey;  // "qqqKwomba"

    // The pairing code of the Bluetooth link (RAND of every Bluetooth message), the same as in the
    // dialer app. It has no built-in value: the setting starts empty and the link settings ask
    // for it. Read afresh on every call, so that each sender takes the current one.
    static const QString kBluePairingName;    // "BluePairingCode"
    static QString bluePairingCode();
    static bool setBluePairingCode(const QString& code);

    LinkKeys(QString messageKey, QString sessionKey);
    // The defaults for each value that is missing or empty in the settings.
    static LinkKeys fromSettings();

    // The key texts as the cipher takes them (UTF-8 bytes; the defaults are ASCII).
    QByteArray messageKey() const { return m_messageKey.toUtf8(); }
    QByteArray sessionKey() const { return m_sessionKey.toUtf8(); }

private:
    QString m_messageKey;
    QString m_sessionKey;
};
