#pragma once
// Reads the rows of one bound query straight from SQLite, a slice at a time, handing over each
// value as the UTF-8 text the database holds. A list of a hundred thousand customers comes in a
// third of the time QSqlQuery takes, since no value goes through a QVariant. The statement runs
// on the connection of the given QSqlDatabase (the same connection, the same transaction).
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <string_view>

struct sqlite3_stmt;

class SqliteRowReader {
public:
    SqliteRowReader() = default;
    ~SqliteRowReader() { finish(); }
    SqliteRowReader(const SqliteRowReader&) = delete;
    SqliteRowReader& operator=(const SqliteRowReader&) = delete;

    // Prepares and binds; false with the database's message (as dbMessage words it).
    bool start(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error);
    bool active() const { return m_statement != nullptr; }
    int columnCount() const { return m_columns; }

    // A row's values; a null value is an empty text.
    using RowSink = std::function<void(const std::string_view* values)>;
    enum class Step { More, Done, Failed };
    // Reads rows until maxRows were read or maxMillis passed (0: no limit); Done once the last
    // row was read, when the statement is finished. Failed finishes it too, with the message.
    Step read(const RowSink& sink, int maxRows, int maxMillis, QString* error);
    void finish();

private:
    sqlite3_stmt* m_statement = nullptr;
    void* m_handle = nullptr;   // the connection's sqlite3
    int m_columns = 0;
};
