/*
 * Makes and checks detached signatures over a whole block of data and looks up the public key to
 * check against. Signing, checking and key making first pass through sodiumReady(), since
 * libsodium must be initialised before use. Keys and signatures must have their exact fixed sizes;
 * a wrong size or a failed call gives false or an empty array.
 */
#include "updater/UpdateSignature.h"

#include "platform/Registry.h"

#include <sodium.h>

#ifndef MOCHEL_UPDATE_PUBLIC_KEY
#define MOCHEL_UPDATE_PUBLIC_KEY ""
#endif

namespace {
bool sodiumReady()
{
    // Runs sodium_init() once; it returns 0 at first, 1 when already initialised and -1 on
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

QString UpdateSignature::publicKey()
{
    return Registry::key(QStringLiteral("Settings"))
        .readString(QStringLiteral("UpdatePublicKey"), QStringLiteral(MOCHEL_UPDATE_PUBLIC_KEY))
        .trimmed();
}

bool UpdateSignature::verify(const uchar* data, qint64 size, const QByteArray& signature,
                             const QString& publicKeyBase64)
{
    if (!sodiumReady() || signature.size() != kSignatureBytes || size < 0 || (size > 0 && !data))
        return false;
    // Strict decoding: by default Qt skips invalid characters, which could let a damaged key pass
    // as another one.
    const auto decoded = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kPublicKeyBytes)
        return false;
    // Gives libsodium a valid address when the data is empty and its pointer may be null.
    static const uchar empty = 0;
    return crypto_sign_verify_detached(reinterpret_cast<const uchar*>(signature.constData()),
                                       size > 0 ? data : &empty, quint64(size),
                                       reinterpret_cast<const uchar*>(decoded.decoded.constData())) == 0;
}

bool UpdateSignature::makeKeyPair(QByteArray* publicKey, QByteArray* secretKey)
{
    if (!sodiumReady())
        return false;
    // libsodium writes through raw pointers, so both buffers need their full size first.
    publicKey->resize(kPublicKeyBytes);
    secretKey->resize(kSecretKeyBytes);
    return crypto_sign_keypair(reinterpret_cast<uchar*>(publicKey->data()),
                               reinterpret_cast<uchar*>(secretKey->data())) == 0;
}

QByteArray UpdateSignature::sign(const uchar* data, qint64 size, const QByteArray& secretKey)
{
    if (!sodiumReady() || secretKey.size() != kSecretKeyBytes || size < 0)
        return {};
    static const uchar empty = 0;
    QByteArray signature(kSignatureBytes, '\0');
    if (crypto_sign_detached(reinterpret_cast<uchar*>(signature.data()), nullptr, size > 0 ? data : &empty,
                             quint64(size), reinterpret_cast<const uchar*>(secretKey.constData())) != 0)
        return {};
    return signature;
}
