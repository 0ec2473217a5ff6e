#pragma once
// Prints a table as a list: a heading, the column titles and the rows with grid lines, the page
// number and the date at the foot of every page. Columns keep their widths on screen in proportion;
// columns that do not fit the width of a page go on to further pages, so nothing is cut or shrunk
// out of reading. The print preview lets the user choose the printer, the paper and its
// orientation before printing.
#include "platform/TableSource.h"

#include <QSizeF>
#include <QString>
#include <QVector>

class QPainter;
class QPrinter;
class QWidget;

class TablePrinter {
public:
    // One printed page: a run of rows and a run of columns.
    struct Page {
        int firstRow = 0;
        int rows = 0;
        int firstColumn = 0;
        int columns = 0;
        bool operator==(const Page&) const = default;
    };
    // The printable area and the measures of the lines, in millimetres.
    struct Metrics {
        QSizeF area;               // inside the margins
        double headingMm = 10;     // the heading, at the top of every page
        double rowMm = 6;          // one row, and the title row
        double footMm = 8;         // the foot line
        double mmPerPixel = 25.4 / 96.0;
    };

    // The pages of the table, rows first: every run of rows is printed column band by band.
    static QVector<Page> paginate(const TableSource& table, const Metrics& metrics);

    // Paints every page onto the printer.
    static void print(QPrinter* printer, const TableSource& table, const QString& heading);
    // The print preview; true when the user printed.
    static bool preview(QWidget* parent, const TableSource& table, const QString& heading);
};
