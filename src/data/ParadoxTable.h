#pragma once
// Reads a whole Paradox table (.db) through pxlib, with its memo texts from the .mb file beside it.
// Texts are in the Chinese ANSI code page, as the Windows versions wrote them; dates and times
// come out as 'yyyy-MM-dd HH:mm:ss', logical fields as 0 or 1, blank fields as NULL.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class ParadoxTable {
public:
    // False when the file cannot be read whole; error() says why. Nothing is kept of a table
    // that could not be read to its end.
    bool read(const QString& dbFile);
    QString error() const { return m_error; }

    QStringList fields() const { return m_fields; }
    int indexOf(const QString& field) const;   // without regard to case, -1 when absent
    const QVector<QVector<QVariant>>& rows() const { return m_rows; }

private:
    QString m_error;
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
};
