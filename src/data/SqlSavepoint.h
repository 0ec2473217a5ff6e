#pragma once
// One row of a batch as a unit of its own inside the batch's transaction: a row the database
// refuses (a value too long for its column, a broken constraint) is undone alone and the batch
// goes on; any other failure is the batch's.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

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

    enum class Row { Written, Refused, Failed };
    // One prepared statement of a batch run with these values in a savepoint of its own: a row
    // the database refuses is undone alone (Refused); Failed sets error.
    static Row runRow(QSqlDatabase db, QSqlQuery& statement, const QVariantList& values, QSqlError* error)
    {
        SqlSavepoint row(std::move(db), QStringLiteral("batch_row"));
        if (!row.isOpen()) {
            *error = row.lastError();
            return Row::Failed;
        }
        for (int v = 0; v < values.size(); ++v)
            statement.bindValue(v, values.at(v));
        if (!statement.exec()) {
            if (!refusedRow(statement.lastError())) {
                *error = statement.lastError();
                return Row::Failed;
            }
            row.rollback();
            return Row::Refused;
        }
        if (!row.release()) {
            *error = row.lastError();
            return Row::Failed;
        }
        return Row::Written;
    }

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_open = false;
    QSqlError m_error;
};
