#pragma once
// The footer row of a grid: one line of totals under the rows, in the colour of a button, its
// columns under the grid's however they are sized, moved or scrolled. Its model has one row and
// the grid's columns.
#include <QTableView>

class GridFooter : public QTableView {
    Q_OBJECT
public:
    GridFooter(QTableView* grid, QAbstractItemModel* model, QWidget* parent);

    // The text shown in a column, as the user reads it.
    QString text(int column) const;

private:
    void followGrid();

    QTableView* m_grid;
};
