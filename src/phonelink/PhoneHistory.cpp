/*
 * Keeps a short list of phone addresses in order of arrival, which is also the order in the file.
 * New entries from remember and load pass through add, which holds the rules for form, repeats and
 * length, while m_changed tells whether the list differs from what was last loaded or saved.
 */
#include "phonelink/PhoneHistory.h"

#include "platform/TextFile.h"

#include <QHostAddress>

bool PhoneHistory::isAddress(const QString& text)
{
    QHostAddress a;
    // Fifteen characters is the length of 255.255.255.255. Comparing with Qt's own spelling keeps
    // one phone from being listed under two spellings.
    return text.size() <= 15 && a.setAddress(text) && a.protocol() == QAbstractSocket::IPv4Protocol
           && a.toString() == text;
}

// Takes no lock because its callers hold it, and QMutex cannot be locked twice by one thread. A
// known address keeps its place, so being seen again does not make it newer.
bool PhoneHistory::add(const QString& address)
{
    if (m_addresses.contains(address) || !isAddress(address))
        return false;
    m_addresses.append(address);
    while (m_addresses.size() > kMaxAddresses)
        m_addresses.removeFirst();
    return true;
}

bool PhoneHistory::remember(const QString& address)
{
    QMutexLocker guard(&m_lock);
    if (!add(address))
        return false;
    m_changed = true;
    return true;
}

QStringList PhoneHistory::addresses() const
{
    QMutexLocker guard(&m_lock);
    return m_addresses;
}

bool PhoneHistory::contains(const QString& address) const
{
    QMutexLocker guard(&m_lock);
    return m_addresses.contains(address);
}

void PhoneHistory::clear()
{
    QMutexLocker guard(&m_lock);
    m_changed = m_changed || !m_addresses.isEmpty();
    m_addresses.clear();
}

bool PhoneHistory::changed() const
{
    QMutexLocker guard(&m_lock);
    return m_changed;
}

void PhoneHistory::load(const QString& path)
{
    // The file is read before the lock is taken, so other users of the list do not wait for the
    // disk.
    const QStringList lines = TextFile::readLines(path);
    QMutexLocker guard(&m_lock);
    m_addresses.clear();
    for (const QString& line : lines)
        add(line.trimmed());
    m_changed = false;
}

bool PhoneHistory::save(const QString& path, QString* error)
{
    // Held across the write, so no address can slip in between writing and resetting the flag.
    // After a failure the flag stays set.
    QMutexLocker guard(&m_lock);
    if (!TextFile::writeLines(path, m_addresses, TextFile::Encoding::Local, error))
        return false;
    m_changed = false;
    return true;
}
