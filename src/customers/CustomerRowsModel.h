#pragma once
// A read-only list of customers for the small lists that show a fixed choice of columns (the
// duplicate list of the customer manager): the rows of a query as the database holds them, each
// with its CustomId, shown with dates in the program's format and money with two decimals.
// A click on a column title sorts the rows in memory.
#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class CustomerRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Text, Date, Money };
    struct Column {
        const char* title;
        const char* field;
        Kind kind;
    };

    CustomerRowsModel(QVector<Column> columns, QObject* parent = nullptr);

    // The select list of the columns, CustomId first, for the query a list runs.
    QString selectList() const;
    // Replaces the rows by those of the query (its select list must be selectList()). False with
    // the database's message in error; the rows are then empty.
    bool load(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error);

    // Takes the customers out of the list (the rows of customers that were deleted).
    void removeCustomers(const QVector<qint64>& customIds);

    qint64 customId(int row) const;
    int rowOfCustomer(qint64 customId) const;   // -1 when not listed
    QVector<qint64> customIds() const;
    QString stored(int row, int column) const;   // as the database holds it
    int columnOfField(const QString& field) const;
    const QVector<Column>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stable: rows that compare equal keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Row {
        qint64 id = 0;
        QStringList values;
    };
    QString shown(const Row& row, int column) const;

    QVector<Column> m_columns;
    QVector<Row> m_rows;
};
