#pragma once
// A grid as the file writers and the printer take it: the columns the user sees, in the order
// they are shown, with their titles, widths, alignments and shown texts.
#include "platform/TableSource.h"

#include <QVector>

class QTableView;

class GridTable : public TableSource {
public:
    explicit GridTable(const QTableView* view);

    int columnCount() const override { return int(m_columns.size()); }
    QString title(int column) const override;
    int rowCount() const override;
    QString text(int row, int column) const override;
    bool keepsText(int column) const override;
    int width(int column) const override;
    Qt::Alignment alignment(int column) const override;

private:
    const QTableView* m_view;
    QVector<int> m_columns;   // logical columns in visual order, hidden ones left out
};
