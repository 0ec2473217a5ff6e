#pragma once
// Customers edited many at a time (the batch tools): chosen columns of S_CustomInfo rows, held in
// memory with every change until the tool writes them all. Cells are edited through the model
// (a user's typing) or set by the tool's own rules; both count as changes. Deleted rows leave the
// list and are remembered for the write. Empty texts and dates are written as no value.
#include "customers/CustomerCondition.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QVariant>
#include <QVector>

class CustomerEditRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind {
        Text,
        Date,     // stored 'yyyy-MM-dd HH:mm:ss'; edited as a date
        Money,    // shown "0.00"
        Number,   // a whole number
        Choice,   // one of the column's choices
    };
    struct Choice {
        QString text;     // as shown
        QVariant value;   // as stored
    };
    struct Column {
        QString title;
        QString field;
        Kind kind = Kind::Text;
        bool readOnly = false;
        QVector<Choice> choices;
    };
    // The role under which a read-only column's cells give their background.
    static constexpr int ReadOnlyRole = Qt::UserRole + 1;

    explicit CustomerEditRows(QVector<Column> columns, QObject* parent = nullptr);

    // The customers the condition selects, in the order of their ids; nothing changed. False
    // with the database's text; the list is then empty.
    bool load(const QSqlDatabase& db, const CustomerCondition& condition, QString* error = nullptr);

    const QVector<Column>& columns() const { return m_columns; }
    int columnOfField(const QString& field) const;   // without case; -1 when not a column
    void setTitle(int column, const QString& title) { m_columns[column].title = title; }

    qint64 customId(int row) const;
    // A cell as held (stored or changed): texts as QString, numbers as numbers, dates as their
    // stored text; null when empty.
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const { return value(row, field).toString(); }
    QDate date(int row, const QString& field) const;
    // A change made by the tool's rules: no cellEdited.
    void setValue(int row, const QString& field, const QVariant& value);
    void setDate(int row, const QString& field, const QDate& date);

    // Takes the row out; the customer is deleted at the next write.
    void removeCustomerRow(int row);
    const QVector<qint64>& deletedIds() const { return m_deleted; }
    bool hasChanges() const { return !m_changed.isEmpty() || !m_deleted.isEmpty(); }
    // The rows (by id) with a change not written yet.
    QVector<qint64> changedIds() const;

    // The changed cells of every row, one bound update per changed row, inside the caller's
    // transaction (deleted rows are the caller's). Empty on success, else the database's text.
    QString writeChanges(QSqlDatabase db) const;
    // What was written is now what the rows hold.
    void changesWritten();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows.
    QString shown(int row, int column) const;

signals:
    // The user typed or chose a cell's value through the grid (not the tool's own rules), also
    // one that reads as before.
    void cellEdited(int row, const QString& field);

private:
    struct Row {
        qint64 id = 0;
        QVector<QVariant> values;
        QVector<QVariant> stored;
    };
    void store(int row, int column, const QVariant& value);
    QVariant normalised(int column, const QVariant& value) const;

    QVector<Column> m_columns;
    QHash<QString, int> m_byField;   // case-folded field -> column
    QVector<Row> m_rows;
    QSet<qint64> m_changed;
    QVector<qint64> m_deleted;
};
