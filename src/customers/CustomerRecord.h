#pragma once
// The one customer row a customer editor works on, held in memory until it is saved: the values
// of every S_CustomInfo column, what changed since the row was loaded or last written, and
// whether it is a new row. Openers and the editor's aids write fields here; the editor's
// controls show them and write what the user types. Column names compare without case, as the
// database's do.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class CustomerRecord : public QObject {
    Q_OBJECT
public:
    explicit CustomerRecord(QObject* parent = nullptr);

    // A stored row; nothing changed. columns: every column of the table, in its order.
    void load(const QStringList& columns, const QVariantMap& row);
    // A new, empty row; being edited until it is written.
    void append(const QStringList& columns);
    bool isOpen() const { return !m_columns.isEmpty(); }
    bool isNew() const { return m_new; }

    // Being edited: a new row, a changed one, or one put in edit mode without a change.
    bool editing() const { return m_new || modified() || m_editMode; }
    // A value differs from what was loaded or last written.
    bool modified() const { return !m_changed.isEmpty(); }
    void edit() { m_editMode = true; }

    const QStringList& columns() const { return m_columns; }
    QString columnName(const QString& column) const;   // as the table spells it; empty when unknown
    QVariant value(const QString& column) const;
    QString text(const QString& column) const { return value(column).toString(); }
    bool isNull(const QString& column) const { return value(column).isNull(); }
    // A date or date-and-time column; null when empty or unreadable.
    QDate date(const QString& column) const;
    QDateTime dateTime(const QString& column) const;

    // A change of the row (typed, or written by an opener or an aid): it is saved and announced.
    void setValue(const QString& column, const QVariant& value);
    void setDate(const QString& column, const QDate& date);
    // A value the editor fills in itself when it opens or starts a row: saved with the row, but
    // no change the user would be asked about.
    void setDefault(const QString& column, const QVariant& value);

    // The values to write: every changed or defaulted column (by its table name), or for a new
    // row every column that holds a value.
    QVariantMap valuesToWrite() const;
    // The row was written under this id: nothing changed any more, and it is no longer new.
    void written(qint64 customId);

    static bool sameValue(const QVariant& a, const QVariant& b);

signals:
    // A value changed; column as the table spells it.
    void fieldChanged(const QString& column);
    // Another row, or a new one: every value may differ.
    void reset();

private:
    void setColumns(const QStringList& columns);
    bool store(const QString& column, const QVariant& value, bool change);

    QStringList m_columns;
    QHash<QString, QString> m_byFolded;   // case-folded name -> table name
    QVariantMap m_values;                 // by table name
    QSet<QString> m_changed;              // changes since load or write
    QSet<QString> m_defaulted;            // filled in by the editor, still to be written
    bool m_new = false;
    bool m_editMode = false;
};
