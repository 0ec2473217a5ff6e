#pragma once
// Per-user secrets (the remembered log-in password) in the desktop's key store through QtKeychain.
// The store answers asynchronously; callers pass what to do with the answer. Nothing is ever
// written in the clear: when no key store answers, the call fails and says so.
#include <QObject>
#include <QString>
#include <functional>

class ProtectedStore {
public:
    using ReadDone = std::function<void(bool ok, const QString& value, const QString& error)>;
    using WriteDone = std::function<void(bool ok, const QString& error)>;

    static void read(const QString& key, ReadDone done, QObject* context = nullptr);
    static void write(const QString& key, const QString& value, WriteDone done, QObject* context = nullptr);
    static void remove(const QString& key, WriteDone done, QObject* context = nullptr);

    // Blocking forms for start-up paths and tests; they keep the windows alive while waiting.
    static bool readNow(const QString& key, QString* value, QString* error = nullptr, int timeoutMs = 10000);
    static bool writeNow(const QString& key, const QString& value, QString* error = nullptr, int timeoutMs = 10000);
    static bool removeNow(const QString& key, QString* error = nullptr, int timeoutMs = 10000);

    // Tests without a key store: an in-memory one, or none at all.
    // Silent: a store that never answers.
    enum class Backend { Keychain, Memory, Unavailable, Silent };
    static void setBackend(Backend backend);
    static Backend backend();

    static QString serviceName();
};
