#pragma once
// A table that the file writers and the table printer take: titles, rows and cells. Lists of
// the program (customers, call logs, contact histories) give their rows through one of these, as
// their grids show them.
#include <QString>
#include <QVariant>
#include <Qt>

class TableSource {
public:
    virtual ~TableSource() = default;

    virtual int columnCount() const = 0;
    virtual QString title(int column) const = 0;
    virtual int rowCount() const = 0;
    // The cell as the grid shows it: what .csv, .txt, .htm and the printer write.
    virtual QString text(int row, int column) const = 0;
    // The cell as a spreadsheet keeps it: a number (int, qint64, double), a QDate or a QDateTime
    // where the column holds them; anything else is written as its text. Null: an empty cell.
    virtual QVariant value(int row, int column) const { return text(row, column); }
    // Columns whose digits must stay text in a spreadsheet (long numbers, leading zeros): their
    // cells are written as text and formatted as text, so that editing them keeps them text.
    virtual bool keepsText(int column) const
    {
        Q_UNUSED(column);
        return false;
    }
    // The column's width on screen in pixels, and its alignment, for the printer and the
    // spreadsheet's column widths.
    virtual int width(int column) const
    {
        Q_UNUSED(column);
        return 90;
    }
    virtual Qt::Alignment alignment(int column) const
    {
        Q_UNUSED(column);
        return Qt::AlignLeft;
    }
};
