/*
 * Adapts a table view to the row-and-column interface of TableSource. The constructor fixes the
 * list of visible columns, and the other methods translate through it to model columns. Texts,
 * widths and the row count are read live, so view and model must outlive this object.
 */
#include "platform/GridTable.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

GridTable::GridTable(const QTableView* view) : m_view(view), m_model(view->model())
{
    const QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !header->isSectionHidden(logical))
            m_columns.push_back(logical);
    }
}

QString GridTable::title(int column) const
{
    return m_model->headerData(modelColumn(column), Qt::Horizontal, Qt::DisplayRole).toString();
}

int GridTable::rowCount() const { return m_model->rowCount(); }

QString GridTable::text(int row, int column) const
{
    const QModelIndex at = m_model->index(row, modelColumn(column));
    QString shown = at.data(Qt::DisplayRole).toString();
    // The check state counts only when there is no text; a partly checked box reads "否".
    if (shown.isEmpty()) {
        const QVariant check = at.data(Qt::CheckStateRole);
        if (check.isValid())
            shown = check.toInt() == Qt::Checked ? QStringLiteral("是") : QStringLiteral("否");
    }
    if (m_skipBlank && shown.trimmed().isEmpty())
        return {};
    return shown;
}

QVariant GridTable::value(int row, int column) const
{
    // A stored value wins over the text, even with setSkipBlank(). Otherwise empty text becomes an
    // invalid QVariant.
    const QVariant stored = m_model->index(row, modelColumn(column)).data(ValueRole);
    if (stored.isValid())
        return stored;
    const QString shown = text(row, column);
    return shown.isEmpty() ? QVariant() : QVariant(shown);
}

int GridTable::width(int column) const { return m_view->columnWidth(modelColumn(column)); }

Qt::Alignment GridTable::alignment(int column) const
{
    // The first row speaks for the whole column. An empty model gives left, and the mask drops the
    // vertical part.
    const QVariant align = m_model->index(0, modelColumn(column)).data(Qt::TextAlignmentRole);
    return align.isValid() ? Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}
