#pragma once
// A workbook as the imports read it: its sheets in order, each with the cells that hold a value,
// every cell as the text it shows (dates in the program's date format, other numbers as Excel's
// General format shows them).
#include <QString>
#include <QStringList>
#include <QVector>

struct SpreadsheetCell {
    int column = 0;   // 0 for column A
    QString text;     // never empty: cells without a value are not kept
};

struct SpreadsheetRow {
    int number = 0;                  // the sheet's row number, 1 for the first row
    QVector<SpreadsheetCell> cells;  // in column order
};

class SpreadsheetSheet {
public:
    QString name;
    QVector<SpreadsheetRow> rows;   // rows with at least one value, in row order

    // The used range: one past the last column that holds a value (0 when none), the number of
    // the last row that holds one (0 when none).
    int columnCount() const;
    int lastRow() const { return rows.isEmpty() ? 0 : rows.constLast().number; }
    // The text of a cell of one of the rows; empty when the cell holds nothing.
    static QString text(const SpreadsheetRow& row, int column);
    // The same by row number.
    QString text(int rowNumber, int column) const;
    const SpreadsheetRow* row(int rowNumber) const;
};

struct Spreadsheet {
    QVector<SpreadsheetSheet> sheets;
    QStringList sheetNames() const;
};
