#pragma once
// The rows of a customer grid as a table to write to a file or print: the columns as the grid
// shows them (the visible ones, in their order on screen, under their titles on screen), or every
// column in that order, hidden ones included, for the full Excel export. Cells are the texts the
// grid shows; for a workbook, dates are dates, the talk time a number, and the identity card,
// mobile, telephone and QQ numbers stay text.
#include "platform/TableSource.h"

#include <QVector>
#include <functional>

class CustomerGrid;
class CustomerListModel;

class CustomerGridTable : public TableSource {
public:
    enum class Columns {
        AsShown,   // the visible columns, in their order on screen
        All,       // every column in that order, hidden ones included
    };

    // withoutNumbers leaves out the telephone and mobile columns (a user who may not see them).
    CustomerGridTable(const CustomerGrid* grid, Columns columns, bool withoutNumbers = false);

    // Put in front of each customer's memo: the text for the customer, followed by a line break
    // when there is one.
    void setMemoPrefix(std::function<QString(qint64 customId)> prefix) { m_memoPrefix = std::move(prefix); }
    // Cells whose text is blank stay empty.
    void setSkipBlank(bool skip) { m_skipBlank = skip; }
    // The 其它目录 column as the field holds it (the ids), not as the names of the directories.
    void setOtherDirectoriesAsStored(bool stored) { m_otherDirectoriesAsStored = stored; }

    // The grid's column behind a table column.
    int gridColumn(int column) const { return m_columns.value(column, -1); }

    int columnCount() const override { return int(m_columns.size()); }
    QString title(int column) const override;
    int rowCount() const override;
    QString text(int row, int column) const override;
    QVariant value(int row, int column) const override;
    bool keepsText(int column) const override;
    int width(int column) const override;
    Qt::Alignment alignment(int column) const override;

    // The fields whose digits stay text in a workbook.
    static bool keepsTextField(const QString& field);

private:
    const CustomerGrid* m_grid;
    const CustomerListModel* m_list;
    QVector<int> m_columns;
    QVector<int> m_widths;
    int m_memoColumn = -1;
    bool m_skipBlank = false;
    bool m_otherDirectoriesAsStored = false;
    std::function<QString(qint64)> m_memoPrefix;
};
