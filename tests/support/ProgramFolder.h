#pragma once
// A fresh program folder in a temporary directory: the template database and the shipped data
// files, as an installation lays them out. It can open the data module on itself and log a user in.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TDM_ADOConn;

namespace testsupport {

class ProgramFolder {
public:
    // Updater: update/patchwell, as the installation has it.
    enum Content { Template = 1, Database = 2, Nowhere = 4, Updater = 8, Standard = Template | Nowhere | Updater };
    explicit ProgramFolder(int content = Standard);
    ~ProgramFolder();

    QString path() const;                          // with a trailing slash
    QString file(const QString& name) const { return path() + name; }
    bool writeFile(const QString& name, const QByteArray& bytes) const;
    // Replaces nowhere.bd by a small one: the shipped table, holding just these rows of
    // MOBILETYPE, PROVINCE, CITY, POSTCODE and TELCODE.
    bool writeNowhere(const QList<QStringList>& rows) const;

    // Creates DM_ADOConn on the folder and runs its start-up; false when it ended the program.
    bool openDataModule();
    TDM_ADOConn* dataModule() const { return m_dm.get(); }
    void closeDataModule();
    // Logs the user in as the log-in dialog does (rights and name into the data module).
    void logIn(const QString& userId = QStringLiteral("1"), const QString& userName = QStringLiteral("管理员"));

    static QString templateFile();                 // the built template database
    static QString nowhereFile();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDM_ADOConn> m_dm;
};

} // namespace testsupport
