#pragma once
// The named mutex "m_APP_NAME" as a lock file in the user's runtime folder. A lock left by a
// process that died is taken over; the updater only asks whether the lock is held.
#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
public:
    explicit SingleInstance(const QString& name = QStringLiteral("m_APP_NAME"));
    ~SingleInstance();

    bool tryAcquire();          // false: another process holds it
    void release();
    bool held() const { return m_held; }

    static bool isHeldElsewhere(const QString& name = QStringLiteral("m_APP_NAME"));
    static QString lockFileName(const QString& name);

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
