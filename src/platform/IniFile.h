#pragma once
// Settings files as Windows reads them: [section] and key=value lines, names compared without
// case, blanks around names and values ignored, the first of duplicate keys counts, lines that
// are neither left alone. Each write goes to disk at once (atomically), in UTF-8; a file is read
// as UTF-8, or GBK when it is not valid UTF-8.
#include <QString>
#include <QStringList>

class IniFile {
public:
    explicit IniFile(QString fileName);

    QString fileName() const { return m_fileName; }
    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def = 0) const;
    bool readBool(const QString& section, const QString& key, bool def = false) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList readSections() const;
    QStringList readSection(const QString& section) const;   // the keys of a section

    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool deleteKey(const QString& section, const QString& key);
    bool eraseSection(const QString& section);

private:
    QStringList load() const;
    bool save(const QStringList& lines);
    static bool isSection(const QString& line, QString* name = nullptr);
    static bool isKey(const QString& line, QString* key, QString* value);
    // [begin, end) of the section's body lines; begin == -1 when the section is missing.
    static std::pair<int, int> sectionRange(const QStringList& lines, const QString& section);

    QString m_fileName;
};
