/*
 * Builds a disposable program directory by copying the chosen built files into a temporary folder,
 * and runs a data module on it. The content flags select the copies, and the data files are copied
 * in any case. The module is created by openDataModule(), which has to come before logIn() because
 * the rights and the name are stored in it.
 */
#include "support/ProgramFolder.h"

#include "data/TDM_ADOConn.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace testsupport {

QString ProgramFolder::templateFile() { return QStringLiteral(MOCHEL_PROGRAM_DIR "/DezerAVE.emp"); }
QString ProgramFolder::nowhereFile() { return QStringLiteral(MOCHEL_PROGRAM_DIR "/nowhere.bd"); }

ProgramFolder::ProgramFolder(int content)
{
    if (content & Template)
        QFile::copy(templateFile(), file(QStringLiteral("DezerAVE.emp")));
    // The same template under a second name, so the folder starts with a database whose content
    // equals the template's.
    if (content & Database)
        QFile::copy(templateFile(), file(QStringLiteral("DezerAVE.mdb")));
    if (content & Nowhere)
        QFile::copy(nowhereFile(), file(QStringLiteral("nowhere.bd")));
    // Shipped data files (city.xml and the like) sit beside the template.
    const QDir shipped(QStringLiteral(MOCHEL_PROGRAM_DIR));
    for (const QString& name : shipped.entryList({QStringLiteral("*.xml"), QStringLiteral("*.ini")}, QDir::Files))
        QFile::copy(shipped.filePath(name), file(name));
    // QFile::copy carries the source's permissions over, so copies from a read-only tree could not
    // be written. The updater is copied after this loop and so keeps its own mode, including an
    // execute bit.
    for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
        QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    if (content & Updater) {
        QDir(m_dir.path()).mkdir(QStringLiteral("update"));
        QFile::copy(QStringLiteral(MOCHEL_PROGRAM_DIR "/update/patchwell"), file(QStringLiteral("update/patchwell")));
    }
}

// Defined here because unique_ptr needs the complete TDM_ADOConn to delete it. The module goes
// while its folder still exists.
ProgramFolder::~ProgramFolder() { closeDataModule(); }

QString ProgramFolder::path() const { return m_dir.path() + QChar('/'); }

bool ProgramFolder::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool ProgramFolder::writeNowhere(const QList<QStringList>& rows) const
{
    const QString target = file(QStringLiteral("nowhere.bd"));
    // SQLite then creates an empty file on opening; with the old one left in place the CREATE
    // statements would meet existing tables.
    QFile::remove(target);
    bool ok = false;
    {
        // The handles live in a block of their own because removeDatabase() must not run while a
        // QSqlDatabase or query still uses the connection.
        QSqlDatabase shipped = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nowhere-shipped"));
        shipped.setDatabaseName(nowhereFile());
        shipped.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlDatabase small = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nowhere-small"));
        small.setDatabaseName(target);
        if (shipped.open() && small.open()) {
            QSqlQuery schema(shipped);
            QSqlQuery q(small);
            // Replays the shipped table definitions without their rows. SQLite's automatic indexes
            // have a null sql and cannot be created by hand, hence the filter.
            ok = schema.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL"));
            while (ok && schema.next())
                ok = q.exec(schema.value(0).toString());
            for (const QStringList& row : rows) {
                // Each row must hold exactly five values, in column order. After a first failure
                // ok stays false and no further row is inserted.
                ok = ok && q.prepare(QStringLiteral("INSERT INTO MOBILEWHERE VALUES (?, ?, ?, ?, ?)"));
                for (const QString& value : row)
                    q.addBindValue(value);
                ok = ok && q.exec();
            }
        }
        shipped.close();
        small.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("nowhere-shipped"));
    QSqlDatabase::removeDatabase(QStringLiteral("nowhere-small"));
    return ok;
}

bool ProgramFolder::openDataModule()
{
    // Without this the new module would be constructed while the old one was still alive, since
    // the assignment deletes the old one last.
    closeDataModule();
    m_dm = std::make_unique<TDM_ADOConn>(path());
    return m_dm->DataModuleCreate();
}

void ProgramFolder::closeDataModule() { m_dm.reset(); }

void ProgramFolder::logIn(const QString& userId, const QString& userName)
{
    m_dm->setRightByUserID(userId);
    m_dm->SetLogUserName(userName);
}

} // namespace testsupport
