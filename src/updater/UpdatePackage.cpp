/*
 * Installs a downloaded package in three steps that run() calls in order: load() maps the package
 * and reads its signature, verify() checks the mapped bytes, and install() unpacks them into the
 * staging folder and has them moved into place. The steps share the mapping and the signature.
 * install() does not check the signature itself, so it must follow a successful verify().
 */
#include "updater/UpdatePackage.h"

#include "updater/PackageArchive.h"
#include "updater/PackageMoves.h"
#include "updater/UpdateLimits.h"
#include "updater/UpdateSignature.h"

#include <QDir>
#include <QFileInfo>

UpdatePackage::UpdatePackage(QString destination) : m_destination(std::move(destination))
{
    if (!m_destination.endsWith(QChar('/')))
        m_destination += QChar('/');
    m_update = m_destination + QStringLiteral("update/");
}

UpdatePackage::~UpdatePackage()
{
    if (m_data)
        m_file.unmap(m_data);
}

bool UpdatePackage::load()
{
    if (!QFileInfo(packageFile()).isFile())
        return false;
    m_file.setFileName(packageFile());
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = m_file.size();
    if (m_size > 0)
        m_data = m_file.map(0, m_size);
    // An empty package is not mapped, so a null m_data is an error only when the size is above 0.
    if (m_size > 0 && !m_data)
        return false;
    // A missing or oversized signature file leaves m_signature empty; load() still succeeds, and
    // run() then ends with BadSignature, not NoPackage.
    QFile signature(signatureFile());
    if (signature.size() <= UpdateLimits::current().signatureBytes && signature.open(QIODevice::ReadOnly))
        m_signature = signature.readAll();
    return true;
}

bool UpdatePackage::verify(const QString& publicKey) const
{
    return UpdateSignature::verify(m_data, m_size, m_signature, publicKey);
}

bool UpdatePackage::install(const Progress& progress)
{
    PackageArchive archive(m_data, m_size);
    PackageMoves moves(m_destination);
    if (!archive.open() || !archive.unpack(moves.stagingDir(), m_destination, progress)) {
        m_problem = archive.problem();
        QDir(moves.stagingDir()).removeRecursively();
        return false;
    }
    QStringList dirs, files;
    m_listed.clear();
    for (const PackageEntry& entry : archive.entries()) {
        if (entry.path.isEmpty())
            continue;
        m_listed << entry.name;
        (entry.directory ? dirs : files) << entry.path;
    }
    if (!moves.install(dirs, files)) {
        m_problem = moves.problem();
        // After a failed move, listed() must not name entries as if they were installed.
        m_listed.clear();
        return false;
    }
    return true;
}

UpdatePackage::Result UpdatePackage::run(const QString& publicKey, const Progress& progress)
{
    if (!load())
        return Result::NoPackage;
    if (!verify(publicKey))
        return Result::BadSignature;
    return install(progress) ? Result::Installed : Result::Failed;
}
