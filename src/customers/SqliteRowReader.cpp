/*
 * Runs one SQLite statement on the connection that Qt already holds open. A successful start
 * leaves the statement in the object; read then steps through it in slices, and finish releases it
 * at the end, on an error, on a new start or on destruction. The connection has to stay open while
 * a statement is active.
 */
#include "customers/SqliteRowReader.h"

#include "data/DbMessage.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>
#include <vector>

namespace {
sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // The driver hands its handle over in a QVariant; the type name is compared first because the
    // cast below is valid only for a sqlite3 pointer.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString messageOf(sqlite3* handle, int code)
{
    return dbMessage(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError,
                               QString::number(code)));
}

bool bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    default: {
        // The bytes live only in this block, so SQLITE_TRANSIENT makes SQLite take its own copy.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}
} // namespace

bool SqliteRowReader::start(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error)
{
    finish();
    sqlite3* handle = handleOf(db);
    if (!handle || !db.isOpen()) {
        if (error)
            *error = dbMessage(db.lastError());
        return false;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const int prepared = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr);
    if (prepared != SQLITE_OK) {
        if (error)
            *error = messageOf(handle, prepared);
        sqlite3_finalize(statement);
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        // SQLite counts parameters from 1, the list from 0. The message is fetched before the
        // statement is finalized, while the connection still reports this error.
        if (!bind(statement, i + 1, values[i])) {
            if (error)
                *error = messageOf(handle, sqlite3_errcode(handle));
            sqlite3_finalize(statement);
            return false;
        }
    }
    m_statement = statement;
    m_handle = handle;
    m_columns = sqlite3_column_count(statement);
    return true;
}

SqliteRowReader::Step SqliteRowReader::read(const RowSink& sink, int maxRows, int maxMillis, QString* error)
{
    if (!m_statement)
        return Step::Done;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::string_view> row(static_cast<size_t>(m_columns));
    for (int n = 0; maxRows <= 0 || n < maxRows; ++n) {
        // The clock is asked every 64 rows only; reading it costs more than a row.
        if (maxMillis > 0 && (n & 63) == 63 && clock.elapsed() >= maxMillis)
            return Step::More;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE) {
            finish();
            return Step::Done;
        }
        if (rc != SQLITE_ROW) {
            if (error)
                *error = messageOf(static_cast<sqlite3*>(m_handle), rc);
            finish();
            return Step::Failed;
        }
        for (int c = 0; c < m_columns; ++c) {
            // The text is asked for before its length, since sqlite3_column_bytes then gives the
            // size of that UTF-8 form. The views point into SQLite's memory and hold only until
            // the next step, so a sink must copy what it keeps.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, c));
            row[size_t(c)] = p ? std::string_view(p, size_t(sqlite3_column_bytes(m_statement, c))) : std::string_view();
        }
        sink(row.data());
    }
    // Also reached when the last row was exactly the maxRows-th; the next call then delivers no
    // row and returns Done.
    return Step::More;
}

void SqliteRowReader::finish()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_handle = nullptr;
    m_columns = 0;
}
