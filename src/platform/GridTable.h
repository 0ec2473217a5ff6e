#pragma once
// The rows of a table view as the file writers and the printer take them: the columns the view
// shows, in their order on screen, under their titles, at their widths. Cells are the texts the
// view shows; a model that gives a cell's stored value under ValueRole (a QDate, a QDateTime, a
// number) has it written as such into a workbook. A check-box column reads "是" or "否".
#include "platform/TableSource.h"

#include <QVector>

class QAbstractItemModel;
class QTableView;

class GridTable : public TableSource {
public:
    static constexpr int ValueRole = Qt::UserRole + 100;

    explicit GridTable(const QTableView* view);

    // Cells whose text is blank stay empty, as the formatted workbook writes them.
    void setSkipBlank(bool skip) { m_skipBlank = skip; }
    // Every cell written as text, as the grid shows it (a number keeps its leading "+" or "0").
    void setKeepsText(bool keep) { m_keepsText = keep; }
    // The model's column behind a table column.
    int modelColumn(int column) const { return m_columns.value(column, -1); }

    int columnCount() const override { return int(m_columns.size()); }
    QString title(int column) const override;
    int rowCount() const override;
    QString text(int row, int column) const override;
    QVariant value(int row, int column) const override;
    bool keepsText(int) const override { return m_keepsText; }
    int width(int column) const override;
    Qt::Alignment alignment(int column) const override;

private:
    const QTableView* m_view;
    const QAbstractItemModel* m_model;
    QVector<int> m_columns;
    bool m_skipBlank = false;
    bool m_keepsText = false;
};
