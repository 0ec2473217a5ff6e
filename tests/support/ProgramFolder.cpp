#include "support/ProgramFolder.h"

#include "data/TDM_ADOConn.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString ProgramFolder::templateFile() { return QStringLiteral(MOCHEL_PROGRAM_DIR "/DezerAVE.emp"); }
QString ProgramFolder::nowhereFile() { return QStringLiteral(MOCHEL_PROGRAM_DIR "/nowhere.bd"); }

ProgramFolder::ProgramFolder(int content)
{
    if (content & Template)
        QFile::copy(templateFile(), file(QStringLiteral("DezerAVE.emp")));
    if (content & Database)
        QFile::copy(templateFile(), file(QStringLiteral("DezerAVE.mdb")));
    if (content & Nowhere)
        QFile::copy(nowhereFile(), file(QStringLiteral("nowhere.bd")));
    // Shipped data files (city.xml and the like) sit beside the template.
    const QDir shipped(QStringLiteral(MOCHEL_PROGRAM_DIR));
    for (const QString& name : shipped.entryList({QStringLiteral("*.xml"), QStringLiteral("*.ini")}, QDir::Files))
        QFile::copy(shipped.filePath(name), file(name));
    for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
        QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    if (content & Updater) {
        QDir(m_dir.path()).mkdir(QStringLiteral("update"));
        QFile::copy(QStringLiteral(MOCHEL_PROGRAM_DIR "/update/patchwell"), file(QStringLiteral("update/patchwell")));
    }
}

ProgramFolder::~ProgramFolder() { closeDataModule(); }

QString ProgramFolder::path() const { return m_dir.path() + QChar('/'); }

bool ProgramFolder::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool ProgramFolder::openDataModule()
{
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
