#pragma once
// The log-in users of S_User and the rules that keep at least one user, and at least one user who
// may manage users. The user forms call this; each change is one transaction.
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

struct UserRecord {
    qint64 id = -1;                     // -1: not yet saved
    QString name;
    std::array<bool, 30> rights{};      // L1..L30, true = withheld
};

class UserAccounts {
public:
    explicit UserAccounts(QSqlDatabase db);

    QVector<UserRecord> list(QString* error = nullptr) const;
    std::optional<UserRecord> load(qint64 id) const;
    // Saves name and rights; a non-empty password (normalised) replaces the stored one. Returns the
    // database's error text, empty on success; a new record gets its id.
    QString save(UserRecord& record, const QString& password);
    bool nameTaken(const QString& name, qint64 exceptId) const;
    int count() const;
    int managerCount() const;   // users with L11 not withheld

    enum class DeleteCheck { Allowed, LastUser, LastManager };
    DeleteCheck canDelete(qint64 id) const;
    QString remove(qint64 id);

    bool passwordMatches(qint64 id, const QString& typed) const;
    enum class PasswordChange { Changed, WrongOld, Failed };
    PasswordChange changePassword(qint64 id, const QString& oldPassword, const QString& newPassword,
                                  QString* error = nullptr);

private:
    QSqlDatabase m_db;
};
