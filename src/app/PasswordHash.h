#pragma once
// User passwords are kept as salted one-way hashes (Argon2id). The log-in, the user editor and
// the password change all go through here, with one normalisation: blanks at both ends dropped.
#include <QString>
#include <QVariant>

class PasswordHash {
public:
    static QString normalise(const QString& typed);
    static QString hash(const QString& password);          // of the normalised password
    static bool isHash(const QString& stored);
    // Checks a typed password against the stored column value (Null, empty, a hash, or the
    // password itself as an older database keeps it). needsRehash: matched a clear value.
    static bool matches(const QString& typed, const QVariant& stored, bool* needsRehash = nullptr);
};
