#pragma once
// One row of a batch as a unit of its own inside the batch's transaction: a row the database
// refuses (a value too long for its column, a broken constraint) is undone alone and the batch
// goes on; any other failure is the batch's.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

class SqlSavepoint {
public:
    SqlSavepoint(QSqlDatabase db, QString name) : m_db(std::move(db)), m_name(std::move(name))
    {
        QSqlQuery q(m_db);
        m_open = q.exec(QStringLiteral("SAVEPOINT ") + m_name);
        if (!m_open)
            m_error = q.lastError();
    }
    ~SqlSavepoint() { rollback(); }
    SqlSavepoint(const SqlSavepoint&) = delete;
    SqlSavepoint& operator=(const SqlSavepoint&) = delete;

    bool isOpen() const { return m_open; }
    QSqlError lastError() const { return m_error; }
    bool release()
    {
        if (!m_open)
            return false;
        QSqlQuery q(m_db);
        m_open = false;
        if (q.exec(QStringLiteral("RELEASE ") + m_name))
            return true;
        m_error = q.lastError();
        return false;
    }
    void rollback()
    {
        if (!m_open)
            return;
        m_open = false;
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK TO ") + m_name);
        q.exec(QStringLiteral("RELEASE ") + m_name);
    }

    // The row itself was refused (SQLite's constraint codes), not the database.
    static bool refusedRow(const QSqlError& error)
    {
        bool numeric = false;
        const int code = error.nativeErrorCode().toInt(&numeric);
        return numeric && (code & 0xFF) == 19;
    }

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_open = false;
    QSqlError m_error;
};
