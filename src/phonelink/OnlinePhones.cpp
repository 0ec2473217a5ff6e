/*
 * Keeps one row per phone name behind a mutex. The mutex is not recursive: calling these methods
 * while holding lock() would deadlock.
 */
#include "phonelink/OnlinePhones.h"

void OnlinePhones::add(const QString& address, const QString& name)
{
    QMutexLocker guard(&m_lock);
    for (OnlinePhone& p : m_rows) {
        if (p.MOBILEEQUIP == name) {
            // Only the address changes, so the row keeps its ISSELECTED and ISCANSEND flags.
            p.MOBILEIP = address;
            return;
        }
    }
    m_rows.append({address, name});
}

void OnlinePhones::remove(const QString& name)
{
    QMutexLocker guard(&m_lock);
    m_rows.removeIf([&](const OnlinePhone& p) { return p.MOBILEEQUIP == name; });
}

void OnlinePhones::clear()
{
    QMutexLocker guard(&m_lock);
    m_rows.clear();
}

QList<OnlinePhone> OnlinePhones::snapshot()
{
    QMutexLocker guard(&m_lock);
    return m_rows;
}
