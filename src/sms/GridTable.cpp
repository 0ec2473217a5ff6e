#include "sms/GridTable.h"

#include <QHeaderView>
#include <QTableView>

GridTable::GridTable(const QTableView* view) : m_view(view)
{
    const QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            m_columns << logical;
    }
}

QString GridTable::title(int column) const
{
    return m_view->model()->headerData(m_columns[column], Qt::Horizontal).toString();
}

int GridTable::rowCount() const { return m_view->model()->rowCount(); }

QString GridTable::text(int row, int column) const
{
    return m_view->model()->index(row, m_columns[column]).data().toString();
}

// Numbers and texts of a message log are kept as the grid shows them: a mobile number keeps its
// leading "+" or "0" in a spreadsheet.
bool GridTable::keepsText(int) const { return true; }

int GridTable::width(int column) const { return m_view->columnWidth(m_columns[column]); }

Qt::Alignment GridTable::alignment(int column) const
{
    const QVariant a = m_view->model()->index(0, m_columns[column]).data(Qt::TextAlignmentRole);
    return a.isValid() ? Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}
