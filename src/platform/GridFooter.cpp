/*
 * A one-row table view that mirrors the horizontal geometry of another grid. The header signals of
 * the grid lead to followGrid(), which copies widths, visibility and order, while scrolling is
 * passed on directly from bar to bar. The grid must outlive the footer's use of it.
 */
#include "platform/GridFooter.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

GridFooter::GridFooter(QTableView* grid, QAbstractItemModel* model, QWidget* parent) : QTableView(parent), m_grid(grid)
{
    setModel(model);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    verticalHeader()->setDefaultSectionSize(rowHeight);
    // Room for one row plus the frame above and below: a row of 24 with a frame of 1 gives 26.
    setFixedHeight(rowHeight + 2 * frameWidth());
    setBackgroundRole(QPalette::Button);
    viewport()->setBackgroundRole(QPalette::Button);

    QHeaderView* gridHeader = grid->horizontalHeader();
    connect(gridHeader, &QHeaderView::sectionResized, this, &GridFooter::followGrid);
    connect(gridHeader, &QHeaderView::sectionMoved, this, &GridFooter::followGrid);
    // A stretched column takes its width when the grid is laid out, without telling.
    connect(gridHeader, &QHeaderView::geometriesChanged, this, [this] { QTimer::singleShot(0, this, &GridFooter::followGrid); });
    // The policy only hides the footer's own scroll bar; setting its value still scrolls the
    // columns.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
    // Takes over the state the grid already had before the signals were connected.
    followGrid();
}

void GridFooter::followGrid()
{
    QHeaderView* own = horizontalHeader();
    const QHeaderView* gridHeader = m_grid->horizontalHeader();
    for (int c = 0; c < model()->columnCount(); ++c) {
        setColumnWidth(c, m_grid->columnWidth(c));
        setColumnHidden(c, m_grid->isColumnHidden(c));
        // Looked up afresh for each column, because every moveSection() shifts the positions of
        // others.
        const int from = own->visualIndex(c);
        const int to = gridHeader->visualIndex(c);
        if (from != to && to >= 0)
            own->moveSection(from, to);
    }
}

QString GridFooter::text(int column) const { return model()->index(0, column).data().toString(); }
