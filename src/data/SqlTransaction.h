#pragma once
// One transaction per user action: rolls back unless commit() was reached.
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>

class SqlTransaction {
public:
    explicit SqlTransaction(QSqlDatabase db) : m_db(std::move(db)) { m_open = m_db.transaction(); }
    ~SqlTransaction()
    {
        if (m_open)
            m_db.rollback();
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    bool isOpen() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        if (m_db.commit())
            return true;
        // SQLite keeps the transaction open when COMMIT fails (a deferred constraint, a busy
        // database): end it, or the next action would run inside it. The driver keeps the
        // commit's error for the caller's message.
        m_db.rollback();
        return false;
    }
    // One bound statement as one user action, in its own transaction: the error text shown to the
    // user (never empty on failure), or empty on success; lastId receives the new row's key.
    static QString runOne(QSqlDatabase db, const QString& sql, const QVariantList& values,
                          QVariant* lastId = nullptr);
    // One bound statement run once for each row of values, all of them one user action in one
    // transaction: nothing is written unless every row was. The error text, or empty.
    static QString runEach(QSqlDatabase db, const QString& sql, const QVector<QVariantList>& rows);

    void rollback()
    {
        if (m_open)
            m_db.rollback();
        m_open = false;
    }

private:
    QSqlDatabase m_db;
    bool m_open = false;
};
