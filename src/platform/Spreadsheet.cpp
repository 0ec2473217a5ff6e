/*
 * Finds rows, cells and the used range in sheets that store only what holds a value. The lookups
 * are binary searches, so whoever fills a sheet must keep its rows sorted by number and each row's
 * cells by column.
 */
#include "platform/Spreadsheet.h"

#include <algorithm>

int SpreadsheetSheet::columnCount() const
{
    int count = 0;
    // The last cell stands for its row: last columns 2 and 5 give a count of 6.
    for (const SpreadsheetRow& r : rows)
        if (!r.cells.isEmpty())
            count = std::max(count, r.cells.constLast().column + 1);
    return count;
}

QString SpreadsheetSheet::text(const SpreadsheetRow& row, int column)
{
    const auto& cells = row.cells;
    // Most rows hold every column up to their last one: the cell sits at its own index.
    if (column >= 0 && column < cells.size() && cells.at(column).column == column)
        return cells.at(column).text;
    // Rows with gaps come here: with cells in columns 0, 2 and 5, index 2 holds column 5, so
    // column 2 is found by searching.
    const auto it = std::lower_bound(cells.cbegin(), cells.cend(), column,
                                     [](const SpreadsheetCell& c, int col) { return c.column < col; });
    return it != cells.cend() && it->column == column ? it->text : QString();
}

// The pointer leads into rows and holds only until rows is changed.
const SpreadsheetRow* SpreadsheetSheet::row(int rowNumber) const
{
    const auto it = std::lower_bound(rows.cbegin(), rows.cend(), rowNumber,
                                     [](const SpreadsheetRow& r, int n) { return r.number < n; });
    return it != rows.cend() && it->number == rowNumber ? &*it : nullptr;
}

QString SpreadsheetSheet::text(int rowNumber, int column) const
{
    const SpreadsheetRow* r = row(rowNumber);
    return r ? text(*r, column) : QString();
}

QStringList Spreadsheet::sheetNames() const
{
    QStringList names;
    for (const SpreadsheetSheet& s : sheets)
        names << s.name;
    return names;
}
