/*
 * Hashes and checks passwords with libsodium. Both hash() and matches() normalise the typed text
 * first, so blanks around it make no difference, and both need the library to be initialised.
 */
#include "app/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>

namespace {
bool sodiumReady()
{
    // The static makes the initialisation run once; sodium_init() returns 1 if it was already
    // done, which counts as ready too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

QString PasswordHash::normalise(const QString& typed) { return typed.trimmed(); }

QString PasswordHash::hash(const QString& password)
{
    // An empty result means failure, here or below when memory for hashing runs out; callers must
    // not store it, since matches() takes an empty value as no password.
    if (!sodiumReady())
        return {};
    const QByteArray clear = normalise(password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, clear.constData(), static_cast<unsigned long long>(clear.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::isHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool PasswordHash::matches(const QString& typed, const QVariant& stored, bool* needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    const QString password = normalise(typed);
    const QString value = stored.isNull() ? QString() : stored.toString();
    if (value.isEmpty())
        return password.isEmpty();
    if (isHash(value)) {
        if (!sodiumReady())
            return false;
        const QByteArray h = value.toLatin1();
        const QByteArray clear = password.toUtf8();
        return crypto_pwhash_str_verify(h.constData(), clear.constData(),
                                        static_cast<unsigned long long>(clear.size()))
            == 0;
    }
    // A stored " abc " matches a typed "abc" through its trimmed form.
    const bool ok = password == value || password == value.trimmed();
    if (ok && needsRehash)
        *needsRehash = true;
    return ok;
}
