#pragma once
// A failed statement, carrying the database's own error text.
#include <QString>
#include <stdexcept>

class SqlError : public std::runtime_error {
public:
    explicit SqlError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};
