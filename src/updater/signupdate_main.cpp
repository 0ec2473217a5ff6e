// signupdate: the publisher's tool for update packages.
//   signupdate keygen <secret key file>             makes a key pair; prints the public key
//   signupdate sign <secret key file> <update.data> writes update.data.sig beside the package
// The secret key file is created readable by its owner only and never belongs in a repository;
// the public key goes into the build (MOCHEL_UPDATE_PUBLIC_KEY) or the setting UpdatePublicKey.
#include "updater/UpdateSignature.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
int usage()
{
    std::fprintf(stderr, "usage: signupdate keygen <secret key file>\n"
                         "       signupdate sign <secret key file> <update.data>\n");
    return 2;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "signupdate: %s\n", text.toLocal8Bit().constData());
    return 1;
}

QByteArray publicHalf(const QByteArray& secretKey)
{
    // libsodium keeps the public key in the second half of the secret key.
    return secretKey.mid(UpdateSignature::kSecretKeyBytes - UpdateSignature::kPublicKeyBytes);
}

int keygen(const QString& secretFile)
{
    QByteArray publicKey, secretKey;
    if (!UpdateSignature::makeKeyPair(&publicKey, &secretKey))
        return fail(QStringLiteral("cannot make a key pair"));
    // O_EXCL: an existing key is never overwritten, since packages signed with it would be orphaned.
    const int fd = ::open(QFile::encodeName(secretFile).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return fail(QStringLiteral("cannot create %1 (it must not exist yet)").arg(secretFile));
    const bool written = ::write(fd, secretKey.constData(), size_t(secretKey.size())) == secretKey.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        QFile::remove(secretFile);
        return fail(QStringLiteral("cannot write %1").arg(secretFile));
    }
    std::printf("%s\n", publicKey.toBase64().constData());
    return 0;
}

int sign(const QString& secretFile, const QString& packageFile)
{
    QFile secret(secretFile);
    if (!secret.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(secretFile));
    const QByteArray secretKey = secret.read(UpdateSignature::kSecretKeyBytes + 1);
    if (secretKey.size() != UpdateSignature::kSecretKeyBytes)
        return fail(QStringLiteral("%1 is not a secret key made by signupdate keygen").arg(secretFile));
    QFile package(packageFile);
    if (!package.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(packageFile));
    const qint64 size = package.size();
    uchar* data = size > 0 ? package.map(0, size) : nullptr;
    if (size > 0 && !data)
        return fail(QStringLiteral("cannot read %1").arg(packageFile));
    const QByteArray signature = UpdateSignature::sign(data, size, secretKey);
    const QByteArray publicKey = publicHalf(secretKey).toBase64();
    if (signature.isEmpty() || !UpdateSignature::verify(data, size, signature, QString::fromLatin1(publicKey)))
        return fail(QStringLiteral("cannot sign %1").arg(packageFile));
    QSaveFile out(packageFile + QStringLiteral(".sig"));
    if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size() || !out.commit())
        return fail(QStringLiteral("cannot write %1.sig").arg(packageFile));
    std::printf("%s.sig written; it verifies with the public key %s\n", packageFile.toLocal8Bit().constData(),
                publicKey.constData());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "keygen") == 0)
        return keygen(QFile::decodeName(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "sign") == 0)
        return sign(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
    return usage();
}
