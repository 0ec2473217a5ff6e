/*
 * Reads and edits ini files while keeping the lines it does not change. The first access loads the
 * lines and indexes the section headers; the keys of a section are parsed when it is first asked
 * for. Writing takes another path: it reloads the file, edits a copy of the lines through
 * sectionRange(), and save() writes them and rebuilds the index. Names are compared without regard
 * to case, and the first of several equal sections or keys is the one used.
 */
#include "platform/IniFile.h"

#include "platform/FileFinder.h"

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

QString IniFile::fileName() const
{
    load();
    return m_path;
}

void IniFile::load() const
{
    if (m_loaded)
        return;
    // Set whatever the read yields, so the file is not tried again until reload().
    m_loaded = true;
    m_path = FileFinder::resolve(m_fileName);
    // The encoding is remembered for save() to write the file back in.
    m_lines = TextFile::readLines(m_path, &m_encoding);
    index();
}

void IniFile::reload() const
{
    m_loaded = false;
    load();
}

namespace {
// A section line starts with '[' after blanks; checked without copying the line.
bool mayBeSection(const QString& line)
{
    for (const QChar c : line) {
        if (c == QChar('['))
            return true;
        if (!c.isSpace())
            return false;
    }
    return false;
}
} // namespace

// Each section spans the lines after its header up to the next one. With headers at 0 and 4 in
// seven lines, the ranges are 1 to 4 and 5 to 7, the end excluded. A repeated name stays in
// m_sections, so readSections() lists it, but lookups reach the first.
void IniFile::index() const
{
    m_sections.clear();
    m_sectionByName.clear();
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (!mayBeSection(m_lines[i]) || !isSection(m_lines[i], &name))
            continue;
        if (!m_sections.isEmpty())
            m_sections.last().end = i;
        Section section;
        section.name = name;
        section.begin = i + 1;
        section.end = int(m_lines.size());
        m_sections.push_back(std::move(section));
        const QString folded = name.toCaseFolded();
        if (!m_sectionByName.contains(folded))
            m_sectionByName.insert(folded, int(m_sections.size()) - 1);
    }
}

// The pointer leads into m_sections, which index() clears, so it must not be kept across a reload
// or a write.
const IniFile::Section* IniFile::section(const QString& name) const
{
    load();
    const auto it = m_sectionByName.constFind(name.toCaseFolded());
    if (it == m_sectionByName.cend())
        return nullptr;
    const Section& s = m_sections[*it];
    if (!s.keysRead) {
        s.keysRead = true;
        for (int i = s.begin; i < s.end; ++i) {
            QString k, v;
            if (!isKey(m_lines[i], &k, &v))
                continue;
            const QString folded = k.toCaseFolded();
            // The first of two equal keys counts, which is also the one writeString() replaces.
            if (!s.values.contains(folded)) {
                s.values.insert(folded, v);
                s.keys << k;
            }
        }
    }
    return &s;
}

bool IniFile::save(const QStringList& lines)
{
    // The lines in memory change only after the file was written, so a failure leaves them as
    // loaded. The path and encoding come from an earlier load, hence the reload() in each editing
    // method.
    if (!TextFile::writeLines(m_path, lines, m_encoding))
        return false;
    m_lines = lines;
    index();
    return true;
}

bool IniFile::isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QChar('[')))
        return false;
    const int close = t.indexOf(QChar(']'));
    if (close < 0)
        return false;
    // Text after the bracket is ignored: "[ Main ] x" is the section "Main".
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
    // Rejects lines without "=" and those with nothing before it. Only the first "=" splits, so
    // "a=b=c" gives the value "b=c".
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

// Gives the section's lines as begin and excluded end, without the header, or -1 for both when it
// is missing. It searches the list passed in, not the index, so it suits a copy being edited.
std::pair<int, int> IniFile::sectionRange(const QStringList& lines, const QString& section)
{
    int begin = -1;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (!isSection(lines[i], &name))
            continue;
        // Any following header closes the section, even one of the same name.
        if (begin >= 0)
            return {begin, i};
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            begin = i + 1;
    }
    return {begin, begin >= 0 ? int(lines.size()) : -1};
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = this->section(section);
    if (!s)
        return def;
    const auto it = s->values.constFind(key.toCaseFolded());
    return it == s->values.cend() ? def : *it;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    QString text = readString(section, key).trimmed();
    bool ok = false;
    int value = 0;
    // Both "0x1F" and "$1F" give 31. Missing, malformed or overflowing numbers leave ok false and
    // yield the default.
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) || text.startsWith('$'))
        value = text.mid(text.startsWith('$') ? 1 : 2).toInt(&ok, 16);
    else
        value = text.toInt(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Any number but 0 is true; a word such as "true" is no number and gives the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString& section) const { return this->section(section) != nullptr; }

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const Section* s = this->section(section);
    return s && s->values.contains(key.toCaseFolded());
}

QStringList IniFile::readSections() const
{
    load();
    QStringList names;
    for (const Section& s : std::as_const(m_sections))
        names << s.name;
    return names;
}

QStringList IniFile::readSection(const QString& section) const
{
    const Section* s = this->section(section);
    return s ? s->keys : QStringList();
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Starts from the file as it is now, so changes made elsewhere since the last load are not
    // overwritten.
    reload();
    QStringList lines = m_lines;
    // An entry must stay on one line: a value of two lines ending in "\r\n" is joined with a
    // space.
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
    reload();
    QStringList lines = m_lines;
    const auto [begin, end] = sectionRange(lines, section);
    // A missing section skips the loop. Nothing to delete counts as success, and the file is not
    // written.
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
    reload();
    QStringList lines = m_lines;
    const auto [begin, end] = sectionRange(lines, section);
    if (begin < 0)
        return true;
    // begin - 1 is the header line, so it goes together with the contents, including comments and
    // blank lines.
    lines.erase(lines.begin() + (begin - 1), lines.begin() + end);
    return save(lines);
}
