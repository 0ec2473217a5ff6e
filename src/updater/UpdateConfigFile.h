#pragma once
// update/updateconfig.ini, written by the version check and read by the updater: [UPDATE] title
// (the product name) and HttpPath (the update server's base URL, ending in "/").
#include <QString>

class UpdateConfigFile {
public:
    explicit UpdateConfigFile(QString fileName);

    QString title() const;
    QString httpPath() const;
    // Writes each key only when the file does not hold that value yet; false when a write failed.
    bool write(const QString& title, const QString& httpPath);

private:
    QString m_fileName;
};
