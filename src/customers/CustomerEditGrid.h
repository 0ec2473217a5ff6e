#pragma once
// The grid of the batch tools over CustomerEditRows: cells edited in place with an editor fit
// for their column (a choice list, a date, a number, a text no longer than the column holds),
// read-only columns on the button face, Enter on to the next cell, movable columns, and the
// delete of the current row (Ctrl+Delete) for the tool to carry out.
#include <QTableView>

class CustomerEditRows;

class CustomerEditGrid : public QTableView {
    Q_OBJECT
public:
    explicit CustomerEditGrid(QWidget* parent = nullptr);

    void setRows(CustomerEditRows* rows);
    CustomerEditRows* rows() const { return m_rows; }
    // The next cell to the right, or the first of the next row.
    void moveToNextCell();
    // What is typed into a cell's open editor goes into the rows.
    void commitOpenEdit();

signals:
    // Ctrl+Delete: the grid's own delete of the current row, for the tool to confirm.
    void deleteRowRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CustomerEditRows* m_rows = nullptr;
};
