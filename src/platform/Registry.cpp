/*
 * Stores named text values in groups of one per-user QSettings store. A Registry object holds only
 * its group path and last error; each operation opens the store anew. Reads, writes and deletions
 * first resolve the name to its stored spelling, which is what makes names match without case.
 */
#include "platform/Registry.h"

#include <QSettings>

namespace {
QSettings openStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("MochengTech"),
                     QStringLiteral("MOCHELDX"));
}
} // namespace

Registry::Registry(QString path) : m_path(std::move(path)) {}

Registry Registry::programKey() { return Registry(QString()); }
Registry Registry::key(const QString& path) { return Registry(path); }

QString Registry::storageFile() { return openStore().fileName(); }

QString Registry::actualName(const QString& name) const
{
    // The first match wins; an empty result means the name is missing.
    for (const QString& stored : valueNames())
        if (stored.compare(name, Qt::CaseInsensitive) == 0)
            return stored;
    return {};
}

QStringList Registry::valueNames() const
{
    QSettings s = openStore();
    // An empty path is the program key itself, so its values sit outside any group.
    if (!m_path.isEmpty())
        s.beginGroup(m_path);
    return s.childKeys();
}

bool Registry::hasValue(const QString& name) const { return !actualName(name).isEmpty(); }

bool Registry::readString(const QString& name, QString* value) const
{
    const QString stored = actualName(name);
    if (stored.isEmpty())
        return false;
    QSettings s = openStore();
    if (!m_path.isEmpty())
        s.beginGroup(m_path);
    const QVariant v = s.value(stored);
    // On false, *value is left untouched.
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        return false;
    *value = v.toString();
    return true;
}

QString Registry::readString(const QString& name, const QString& def) const
{
    QString value;
    return readString(name, &value) ? value : def;
}

bool Registry::writeString(const QString& name, const QString& value)
{
    QSettings s = openStore();
    if (!m_path.isEmpty())
        s.beginGroup(m_path);
    const QString stored = actualName(name);
    // Reuses the stored spelling: writing "PATH" over "Path" updates that entry instead of adding
    // a second.
    s.setValue(stored.isEmpty() ? name : stored, value);
    // Writes out now, so that status() below tells whether this write succeeded.
    s.sync();
    m_lastError = s.status() == QSettings::NoError ? QString() : QStringLiteral("无法写入注册表：") + storageFile();
    return s.status() == QSettings::NoError;
}

bool Registry::deleteValue(const QString& name)
{
    const QString stored = actualName(name);
    // A missing value counts as deleted, and lastError() keeps its earlier text.
    if (stored.isEmpty())
        return true;
    QSettings s = openStore();
    if (!m_path.isEmpty())
        s.beginGroup(m_path);
    s.remove(stored);
    s.sync();
    m_lastError = s.status() == QSettings::NoError ? QString() : QStringLiteral("无法写入注册表：") + storageFile();
    return s.status() == QSettings::NoError;
}
