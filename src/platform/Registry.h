#pragma once
// The per-user registry of the program: QSettings of "MochengTech"/"MOCHELDX" (an INI file in
// the user's configuration folder here, the registry on Windows). A key is a group; value names
// compare without case, as the Windows registry does.
#include <QString>
#include <QStringList>
#include <QVariant>

class Registry {
public:
    // The program key, "\SOFTWARE\MochengTech\MOCHELDX" under the current user.
    static Registry programKey();
    // Another key of the program's store, e.g. "International" for the date and time formats.
    static Registry key(const QString& path);

    bool hasValue(const QString& name) const;
    QStringList valueNames() const;
    // A value that is missing or is not text (a list, a map) reads as absent.
    bool readString(const QString& name, QString* value) const;
    QString readString(const QString& name, const QString& def = {}) const;
    bool writeString(const QString& name, const QString& value);
    bool deleteValue(const QString& name);
    QString lastError() const { return m_lastError; }

    static QString storageFile();

private:
    explicit Registry(QString path);
    QString actualName(const QString& name) const;   // the stored spelling of a name, or empty

    QString m_path;
    QString m_lastError;
};
