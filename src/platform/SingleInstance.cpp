/*
 * Lets one process at a time hold a named lock file, through QLockFile. Holding and asking both
 * get the path from lockFileName(), so they meet only when given the same name.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

QString SingleInstance::lockFileName(const QString& name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QChar('/') + name + QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& name) : m_lock(std::make_unique<QLockFile>(lockFileName(name)))
{
    m_lock->setStaleLockTime(0);   // only a dead owner makes the lock stale, never its age
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::tryAcquire()
{
    // A repeated call answers from m_held, because QLockFile refuses a second lock on the same
    // object.
    if (!m_held)
        m_held = m_lock->tryLock(0);
    return m_held;
}

void SingleInstance::release()
{
    if (m_held)
        m_lock->unlock();
    m_held = false;
}

bool SingleInstance::isHeldElsewhere(const QString& name)
{
    QLockFile probe(lockFileName(name));
    probe.setStaleLockTime(0);
    // Getting the lock shows that it was free; it is given back at once.
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return true;
}
