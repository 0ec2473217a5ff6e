#include "UpdateFixture.h"

#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "updater/UpdateSignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <zip.h>

PackageMaker& PackageMaker::file(const QString& name, const QByteArray& content, uint mode)
{
    m_entries.push_back({name.toUtf8(), content, Entry::File, mode});
    return *this;
}

PackageMaker& PackageMaker::gbkFile(const QString& name, const QByteArray& content)
{
    m_entries.push_back({TextCodec::toGbk(name), content, Entry::GbkFile, 0644});
    return *this;
}

PackageMaker& PackageMaker::dosFile(const QString& name, const QByteArray& content)
{
    m_entries.push_back({name.toUtf8(), content, Entry::DosFile, 0});
    return *this;
}

PackageMaker& PackageMaker::dir(const QString& name)
{
    m_entries.push_back({name.toUtf8(), {}, Entry::Dir, 0755});
    return *this;
}

PackageMaker& PackageMaker::link(const QString& name, const QByteArray& target)
{
    m_entries.push_back({name.toUtf8(), target, Entry::Link, 0777});
    return *this;
}

QByteArray PackageMaker::bytes() const
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("package.zip")));
    int error = 0;
    zip_t* za = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return {};
    for (const Entry& e : m_entries) {
        zip_int64_t index = -1;
        if (e.kind == Entry::Dir) {
            index = zip_dir_add(za, e.name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* src = zip_source_buffer(za, e.content.constData(), zip_uint64_t(e.content.size()), 0);
            const zip_flags_t enc = e.kind == Entry::GbkFile ? ZIP_FL_ENC_CP437 : ZIP_FL_ENC_UTF_8;
            index = zip_file_add(za, e.name.constData(), src, enc | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(src);
        }
        if (index < 0) {
            zip_discard(za);
            return {};
        }
        if (e.kind == Entry::DosFile) {
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_DOS, 0x20);
        } else {
            const uint type = e.kind == Entry::Dir ? S_IFDIR : e.kind == Entry::Link ? S_IFLNK : S_IFREG;
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (type | e.mode) << 16);
        }
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        return {};
    }
    return readAll(dir.filePath(QStringLiteral("package.zip")));
}

QByteArray newVersionPackage()
{
    return PackageMaker()
        .file("mocheldesk", "new program", 0755)
        .file("help/index.html", "new help")
        .file("help/new/guide.txt", "a new folder")
        .file("update/patchwell", "new updater", 0755)
        .bytes();
}

QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QMap<QString, QByteArray> treeState(const QString& root, bool withUpdateFolder)
{
    QMap<QString, QByteArray> state;
    const QDir top(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = top.relativeFilePath(path);
        if (!withUpdateFolder && (relative == QLatin1String("update") || relative.startsWith(QLatin1String("update/"))))
            continue;
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QByteArray value = QByteArray::number(st.st_mode, 8) + ' ';
        if (S_ISREG(st.st_mode))
            value += QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex();
        else if (S_ISLNK(st.st_mode))
            value += QFile::encodeName(QFile::symLinkTarget(path));
        state.insert(relative, value);
    }
    return state;
}

UpdateFixture::UpdateFixture()
{
    server.listen();
    UpdateSignature::makeKeyPair(&publicKey, &secretKey);
    Registry::key(QStringLiteral("Settings")).writeString(QStringLiteral("UpdatePublicKey"),
                                                          QString::fromLatin1(publicKey.toBase64()));
    Registry::key(QStringLiteral("Settings")).writeString(QStringLiteral("UpdateHost"), server.base());
}

UpdateFixture::~UpdateFixture()
{
    Registry::key(QStringLiteral("Settings")).deleteValue(QStringLiteral("UpdatePublicKey"));
    Registry::key(QStringLiteral("Settings")).deleteValue(QStringLiteral("UpdateHost"));
}

QByteArray UpdateFixture::sign(const QByteArray& package) const
{
    return UpdateSignature::sign(reinterpret_cast<const uchar*>(package.constData()), package.size(), secretKey);
}

void UpdateFixture::publish(const QByteArray& package, const QByteArray& signature, const QByteArray& history)
{
    server.set(QStringLiteral("/deskupdate/history.txt"), history);
    server.set(QStringLiteral("/deskupdate/update.data"), package);
    if (signature.isEmpty())
        server.remove(QStringLiteral("/deskupdate/update.data.sig"));
    else
        server.set(QStringLiteral("/deskupdate/update.data.sig"), signature);
}

void UpdateFixture::writeConfig(const QString& title)
{
    writeAll(updateDir() + QStringLiteral("updateconfig.ini"),
             (QStringLiteral("[UPDATE]\r\ntitle=%1\r\nHttpPath=%2\r\n").arg(title, httpPath())).toUtf8());
}

void UpdateFixture::installOldProgram()
{
    writeAll(folder.file(QStringLiteral("mocheldesk")), "old program");
    QFile::setPermissions(folder.file(QStringLiteral("mocheldesk")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    writeAll(folder.file(QStringLiteral("DezerAVE.mdb")), "the user's customers");
    writeAll(folder.file(QStringLiteral("help/index.html")), "old help");
    writeAll(folder.file(QStringLiteral("kept.ini")), "[Kept]\r\nValue=1\r\n");
}
