#pragma once
// Some columns of a list model, in an order and under titles of their own, for a grid that shows
// one view of a list that other grids show otherwise (two grids over one query). Rows, data and
// fetching as the rows are scrolled to pass through; the first column can be shown bold.
#include <QAbstractProxyModel>
#include <QStringList>
#include <QVector>

class GridColumns : public QAbstractProxyModel {
    Q_OBJECT
public:
    struct Column {
        int source;      // the list model's column
        QString title;
    };
    GridColumns(QAbstractItemModel* source, QVector<Column> columns, QObject* parent = nullptr);

    void setBoldFirstColumn(bool bold) { m_boldFirst = bold; }
    int sourceColumn(int column) const { return column >= 0 && column < m_columns.size() ? m_columns[column].source : -1; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QVector<Column> m_columns;
    bool m_boldFirst = false;
};
