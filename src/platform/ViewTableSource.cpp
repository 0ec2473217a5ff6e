/*
 * Shows a QTableView as a TableSource by mapping table columns to model columns. The constructor
 * records the visible columns and their widths once, while titles, texts and the row count are
 * asked of the model at each call. Columns moved or hidden later are not noticed, and the view
 * must outlive this object.
 */
#include "platform/ViewTableSource.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

ViewTableSource::ViewTableSource(const QTableView* view) : m_view(view)
{
    const QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walks the positions on screen: with column 1 hidden and column 2 dragged to the front,
        // m_columns becomes {2, 0}.
        const int c = header->logicalIndex(visual);
        if (view->isColumnHidden(c))
            continue;
        m_columns << c;
        m_widths << header->sectionSize(c);
    }
}

QString ViewTableSource::title(int column) const
{
    return m_view->model()->headerData(m_columns.value(column), Qt::Horizontal, Qt::DisplayRole).toString();
}

int ViewTableSource::rowCount() const { return m_view->model()->rowCount(); }

QString ViewTableSource::text(int row, int column) const
{
    const QAbstractItemModel* model = m_view->model();
    return model->data(model->index(row, m_columns.value(column)), Qt::DisplayRole).toString();
}

Qt::Alignment ViewTableSource::alignment(int column) const
{
    const QAbstractItemModel* model = m_view->model();
    // The first row's cell speaks for the whole column, so without rows there is nothing to ask.
    if (model->rowCount() == 0)
        return Qt::AlignLeft;
    const QVariant a = model->data(model->index(0, m_columns.value(column)), Qt::TextAlignmentRole);
    // Only the horizontal part is kept; TablePrinter adds the vertical one itself.
    return a.isValid() ? Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}
