/*
 * Builds the grids and turns their selection into row numbers. Both row lookups need the selection
 * model that setModel creates, so a grid must have its model first.
 */
#include "sms/SmsGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

QTableView* SmsGrid::make(QWidget* parent, const QString& name, QAbstractItemModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultSectionSize(80);
    return grid;
}

QVector<int> SmsGrid::chosenRows(const QTableView* grid)
{
    QVector<int> rows;
    for (const QItemSelectionRange& range : grid->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    // Ranges need not come in grid order and may share rows: 5–6 then 2–3 gives 5, 6, 2, 3, sorted
    // to 2, 3, 5, 6. std::unique drops neighbouring repeats, so it needs the sort first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty() && grid->currentIndex().isValid())
        rows << grid->currentIndex().row();
    return rows;
}

QVector<int> SmsGrid::selectCurrentIfNone(QTableView* grid)
{
    // With neither a selection nor a current index, nothing gets selected and the result is empty.
    if (!grid->selectionModel()->hasSelection() && grid->currentIndex().isValid())
        grid->selectionModel()->select(grid->currentIndex(),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return chosenRows(grid);
}
