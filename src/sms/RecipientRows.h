#pragma once
// The rows of a group-send grid (the candidates or the staged recipients): the whole result of
// one statement held compact as UTF-8 texts side by side, so that a hundred thousand customers
// fit in a few megabytes and load in a fraction of a second. Rows moved away are taken off the
// screen without a new query; the list can be sorted by a field in the Chinese collation.
#include "customers/SqliteRowReader.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <vector>

class RecipientRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Show {
        Text,
        Date,     // stored 'yyyy-MM-dd HH:mm:ss', shown as a date (and its time when not midnight)
        Points,   // a number, shown "0.00"
        Number,   // a whole number as stored, right-aligned and sorted by its value
    };
    struct Column {
        QString title;
        int field = 0;   // the field of the statement shown in this column
        Show show = Show::Text;
        Qt::Alignment align = {};   // none: as the kind of value has it
    };
    // What a row looks like beyond its texts (a colour, a bold font); answered for the roles
    // Qt::ForegroundRole and Qt::FontRole, null for the default.
    using RowStyle = std::function<QVariant(const RecipientRows& rows, int row, int role)>;

    RecipientRows(QVector<Column> columns, QObject* parent = nullptr);

    // Reads the whole result, replacing the rows; false with the database's message, the list
    // then empty.
    bool load(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error);
    void clear();

    QString text(int row, int field) const;   // as stored (or as set since)
    // A field of a shown row changed in the database: the list shows the new value without a
    // new query.
    void setText(int row, int field, const QString& value);
    void setRowStyle(RowStyle style) { m_rowStyle = std::move(style); }
    qint64 number(int row, int field) const;
    // The first shown row whose field holds value; -1 when none.
    int rowOf(int field, qint64 value) const;
    // The first shown row whose field starts with prefix, letters compared with their case; -1.
    int rowStartingWith(int field, const QString& prefix) const;

    // Takes these shown rows off the list.
    void removeRowsShown(QVector<int> rows);
    // Sorts the shown rows by the field.
    // Texts in the Chinese collation (pinyin for Han characters), numbers by value; stably.
    void sortByField(int field, Qt::SortOrder order = Qt::AscendingOrder, bool numeric = false);
    // By the field a column shows, as its kind of value sorts.
    void sortByColumn(int column, Qt::SortOrder order);
    // The field a column shows.
    int fieldOf(int column) const { return m_columns.value(column).field; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::string_view stored(int storageRow, int field) const;
    QString display(int storageRow, const Column& column) const;
    QString storedOrChanged(int storageRow, int field) const;

    QVector<Column> m_columns;
    int m_fields = 0;
    std::vector<char> m_text;        // every value of every row, back to back
    std::vector<quint32> m_ends;     // per row m_fields ends into m_text
    std::vector<int> m_shown;        // shown row -> stored row
    QHash<quint64, QString> m_changed;   // stored row * fields + field -> value set since the load
    RowStyle m_rowStyle;
};
