#pragma once
// Settings files as Windows reads them: [section] and key=value lines, names compared without
// case, blanks around names and values ignored, the first of duplicate sections and keys counts,
// lines that are neither left alone. The file is found whatever the letter case of its name and
// read as every text settings file is (TextFile), once per IniFile: every value after the first
// comes from what was read then. Each write reads the file afresh, so that writes of other IniFile
// objects are kept, and goes to disk at once (atomically), under the name found, UTF-8 unless the
// file carried a Unicode signature.
#include "platform/TextFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class IniFile {
public:
    explicit IniFile(QString fileName);

    // The file as found in its folder (the name asked for when there is none).
    QString fileName() const;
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
    struct Section {
        QString name;
        int begin = 0;   // [begin, end): the body lines
        int end = 0;
        // Filled when the section is first asked for: the first value of each case-folded key,
        // and the keys in file order, each once. Sections nobody asks for are never parsed.
        mutable bool keysRead = false;
        mutable QHash<QString, QString> values;
        mutable QStringList keys;
    };

    void load() const;       // once; every read after the first uses what it found
    void reload() const;     // for a write: the file as it is now
    void index() const;
    const Section* section(const QString& name) const;   // with its keys read
    bool save(const QStringList& lines);
    static bool isSection(const QString& line, QString* name = nullptr);
    static bool isKey(const QString& line, QString* key, QString* value);
    // [begin, end) of the section's body lines; begin == -1 when the section is missing.
    static std::pair<int, int> sectionRange(const QStringList& lines, const QString& section);

    QString m_fileName;
    mutable bool m_loaded = false;
    mutable QString m_path;
    mutable TextFile::Encoding m_encoding = TextFile::Encoding::Local;
    mutable QStringList m_lines;
    mutable QVector<Section> m_sections;          // in file order, duplicates included
    mutable QHash<QString, int> m_sectionByName;  // by the case-folded name: the first of them
};
