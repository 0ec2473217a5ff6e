#include "platform/IniFile.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QSaveFile>

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

QStringList IniFile::load() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = TextCodec::decodeLocalText(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    QStringList lines = text.split(QChar('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IniFile::save(const QStringList& lines)
{
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    file.write(bytes);
    return file.commit();
}

bool IniFile::isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QChar('[')))
        return false;
    const int close = t.indexOf(QChar(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool IniFile::isKey(const QString& line, QString* key, QString* value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QChar(';')) || t.startsWith(QChar('[')))
        return false;
    const int eq = t.indexOf(QChar('='));
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    QString v = t.mid(eq + 1).trimmed();
    // Windows drops one pair of surrounding quotes.
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        v = v.mid(1, v.size() - 2);
    *value = v;
    return true;
}

std::pair<int, int> IniFile::sectionRange(const QStringList& lines, const QString& section)
{
    int begin = -1;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (!isSection(lines[i], &name))
            continue;
        if (begin >= 0)
            return {begin, i};
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            begin = i + 1;
    }
    return {begin, begin >= 0 ? int(lines.size()) : -1};
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const QStringList lines = load();
    const auto [begin, end] = sectionRange(lines, section);
    for (int i = begin; begin >= 0 && i < end; ++i) {
        QString k, v;
        if (isKey(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    QString text = readString(section, key).trimmed();
    bool ok = false;
    int value = 0;
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) || text.startsWith('$'))
        value = text.mid(text.startsWith('$') ? 1 : 2).toInt(&ok, 16);
    else
        value = text.toInt(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    return sectionRange(load(), section).first >= 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return readSection(section).contains(key, Qt::CaseInsensitive);
}

QStringList IniFile::readSections() const
{
    QStringList names;
    for (const QString& line : load()) {
        QString name;
        if (isSection(line, &name))
            names << name;
    }
    return names;
}

QStringList IniFile::readSection(const QString& section) const
{
    const QStringList lines = load();
    const auto [begin, end] = sectionRange(lines, section);
    QStringList keys;
    for (int i = begin; begin >= 0 && i < end; ++i) {
        QString k, v;
        if (isKey(lines[i], &k, &v) && !keys.contains(k, Qt::CaseInsensitive))
            keys << k;
    }
    return keys;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    QStringList lines = load();
    const QString entry = key + QChar('=') + QString(value).replace(QChar('\n'), QChar(' ')).remove(QChar('\r'));
    auto [begin, end] = sectionRange(lines, section);
    if (begin < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QChar('[') + section + QChar(']') << entry;
        return save(lines);
    }
    for (int i = begin; i < end; ++i) {
        QString k, v;
        if (isKey(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            return save(lines);
        }
    }
    // New key: after the section's last key, before trailing blank lines.
    int at = end;
    while (at > begin && lines[at - 1].trimmed().isEmpty())
        --at;
    lines.insert(at, entry);
    return save(lines);
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    QStringList lines = load();
    const auto [begin, end] = sectionRange(lines, section);
    for (int i = begin; begin >= 0 && i < end; ++i) {
        QString k, v;
        if (isKey(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines.removeAt(i);
            return save(lines);
        }
    }
    return true;
}

bool IniFile::eraseSection(const QString& section)
{
    QStringList lines = load();
    const auto [begin, end] = sectionRange(lines, section);
    if (begin < 0)
        return true;
    lines.erase(lines.begin() + (begin - 1), lines.begin() + end);
    return save(lines);
}
