#pragma once
// The phone app's cipher as libcrypto does it, for tests that check what went over a link
// independently of the program's own cipher.
#include <QByteArray>
#include <memory>
#include <openssl/evp.h>

// Single DES by libcrypto: OpenSSL 3's default provider has no plain DES, but triple DES with
// three equal keys is single DES. PKCS#7 padding on 8-byte blocks is PKCS#5.
inline QByteArray opensslCrypt(const QByteArray& data, const QByteArray& keyText, bool encrypt, bool pad)
{
    QByteArray key = keyText.left(8);
    key.append(8 - key.size(), '\0');
    const QByteArray key3 = key + key + key;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_des_ede3_ecb(), nullptr,
                                  reinterpret_cast<const unsigned char*>(key3.constData()), nullptr, encrypt ? 1 : 0) != 1)
        return "oracle failed";
    EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0);
    QByteArray out(data.size() + 16, '\0');
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                         reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) != 1)
        return "oracle failed";
    out.truncate(n + tail);
    return out;
}

