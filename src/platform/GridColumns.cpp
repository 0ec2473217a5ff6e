/*
 * Shows chosen columns of a flat source model under their own titles. Proxy and source rows have
 * the same numbers, so only columns need translating, through m_columns in both directions.
 * Requests for data and further rows go down to the source, while its reset, insert, remove and
 * change signals come up and are repeated as the proxy's own.
 */
#include "platform/GridColumns.h"

#include <QFont>

GridColumns::GridColumns(QAbstractItemModel* source, QVector<Column> columns, QObject* parent)
    : QAbstractProxyModel(parent), m_columns(std::move(columns))
{
    setSourceModel(source);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // Row numbers pass unchanged. The begin call must come from the "about to" signal, while
    // rowCount() still gives the old count.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    // A change is reported over the full proxy width, whichever source columns it touched: with
    // three columns, a change in source column 5 is announced for columns 0 to 2. Without columns
    // there is no right-hand index to report.
    connect(source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        if (!m_columns.isEmpty())
            emit dataChanged(index(from.row(), 0), index(to.row(), int(m_columns.size()) - 1));
    });
}

QModelIndex GridColumns::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || column >= m_columns.size() || row >= rowCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridColumns::parent(const QModelIndex&) const { return {}; }

int GridColumns::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int GridColumns::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QModelIndex GridColumns::mapToSource(const QModelIndex& proxy) const
{
    if (!proxy.isValid() || !sourceModel())
        return {};
    return sourceModel()->index(proxy.row(), sourceColumn(proxy.column()));
}

QModelIndex GridColumns::mapFromSource(const QModelIndex& source) const
{
    if (!source.isValid())
        return {};
    // The first match wins when a source column is listed twice; an unlisted column has no proxy
    // index.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].source == source.column())
            return index(source.row(), c);
    return {};
}

QVariant GridColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    return sourceModel() ? sourceModel()->headerData(sourceColumn(section), orientation, role) : QVariant();
}

QVariant GridColumns::data(const QModelIndex& index, int role) const
{
    // Starts from the source's own font, so its family and size survive and only the weight
    // changes.
    if (role == Qt::FontRole && m_boldFirst && index.column() == 0) {
        QFont bold = QAbstractProxyModel::data(index, role).value<QFont>();
        bold.setBold(true);
        return bold;
    }
    return QAbstractProxyModel::data(index, role);
}

bool GridColumns::canFetchMore(const QModelIndex& parent) const
{
    // Only the root can have more rows, as the model is flat.
    return !parent.isValid() && sourceModel() && sourceModel()->canFetchMore({});
}

void GridColumns::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid() && sourceModel())
        sourceModel()->fetchMore({});
}
