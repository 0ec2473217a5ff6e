#pragma once
// The rows of a group-send grid (the candidates or the staged recipients): the whole result of
// one statement held compact as UTF-8 texts side by side, so that a hundred thousand customers
// fit in a few megabytes and load in a fraction of a second. Rows moved away are taken off the
// screen without a new query; the list can be sorted by a field in the Chinese collation.
#include "customers/SqliteRowReader.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <vector>

class RecipientRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Show {
        Text,
        Date,     // stored 'yyyy-MM-dd HH:mm:ss', shown as a date (and its time when not midnight)
        Points,   // a number, shown "0.00"
    };
    struct Column {
        QString title;
        int field = 0;   // the field of the statement shown in this column
        Show show = Show::Text;
    };

    RecipientRows(QVector<Column> columns, QObject* parent = nullptr);

    // Reads the whole result, replacing the rows; false with the database's message, the list
    // then empty.
    bool load(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error);
    void clear();

    QString text(int row, int field) const;   // as stored
    qint64 number(int row, int field) const;
    // The first shown row whose field holds value; -1 when none.
    int rowOf(int field, qint64 value) const;
    // The first shown row whose field starts with prefix, letters compared with their case; -1.
    int rowStartingWith(int field, const QString& prefix) const;

    // Takes these shown rows off the list.
    void removeRowsShown(QVector<int> rows);
    // Sorts the shown rows by the field, ascending in the Chinese collation (pinyin for Han
    // characters), stably.
    void sortByField(int field);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::string_view stored(int storageRow, int field) const;
    QString display(int storageRow, const Column& column) const;

    QVector<Column> m_columns;
    int m_fields = 0;
    std::vector<char> m_text;        // every value of every row, back to back
    std::vector<quint32> m_ends;     // per row m_fields ends into m_text
    std::vector<int> m_shown;        // shown row -> stored row
};
