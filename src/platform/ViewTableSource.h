#pragma once
// A grid as the user sees it, as a table to print or write: its visible columns in their order
// on screen, under their titles, with their widths and alignments, and the texts its model shows.
#include "platform/TableSource.h"

#include <QVector>

class QTableView;

class ViewTableSource : public TableSource {
public:
    explicit ViewTableSource(const QTableView* view);

    int columnCount() const override { return int(m_columns.size()); }
    QString title(int column) const override;
    int rowCount() const override;
    QString text(int row, int column) const override;
    int width(int column) const override { return m_widths.value(column); }
    Qt::Alignment alignment(int column) const override;

private:
    const QTableView* m_view;
    QVector<int> m_columns;   // the model's column behind each table column
    QVector<int> m_widths;
};
