#pragma once
// Ed25519 signatures of the update package (libsodium). The publisher signs update.data with the
// secret key (the signupdate tool); the program knows only the public key, a setting whose default
// is set when the program is built. A package is installed only when its detached signature
// verifies against that key.
#include <QByteArray>
#include <QString>

class UpdateSignature {
public:
    static constexpr int kSignatureBytes = 64;
    static constexpr int kPublicKeyBytes = 32;
    static constexpr int kSecretKeyBytes = 64;

    // [Settings] UpdatePublicKey (Base64), or the built-in default; empty when neither is set.
    static QString publicKey();
    // False for an empty or malformed key or signature, and for any byte changed in the data.
    static bool verify(const uchar* data, qint64 size, const QByteArray& signature, const QString& publicKeyBase64);

    // The publisher's side.
    static bool makeKeyPair(QByteArray* publicKey, QByteArray* secretKey);
    static QByteArray sign(const uchar* data, qint64 size, const QByteArray& secretKey);
};
