/*
 * Cuts a table into pages, each a run of rows and a band of neighbouring columns, and paints them
 * with QPainter. preview picks the paper's orientation and hands print to the dialog as its paint
 * callback, so print must be able to run many times on the same table. print measures the fonts on
 * the printer, fills Metrics in millimetres, lets paginate cut the table and turns the millimetres
 * back into device pixels to draw. Table and heading are held by reference and must outlive the
 * dialog.
 */
#include "platform/TablePrinter.h"

#include "platform/Clock.h"
#include "platform/LocaleFormats.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace {
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kCellPadMm = 1.0;

// Fills each band with columns until the next one would not fit. With 190 mm to fill, columns of
// 80, 70 and 60 mm reach 150, then 210, so the bands are {0, 2} and {2, 1}.
QVector<QPair<int, int>> columnBands(const TableSource& table, double widthMm, double mmPerPixel)
{
    QVector<QPair<int, int>> bands;
    int first = 0;
    double used = 0;
    for (int c = 0; c < table.columnCount(); ++c) {
        const double w = table.width(c) * mmPerPixel;
        // The test c > first lets a column wider than the page have a band of its own; without it
        // an empty band would come before that column.
        if (c > first && used + w > widthMm) {
            bands.push_back({first, c - first});
            first = c;
            used = 0;
        }
        used += w;
    }
    // Closes the band still open after the loop; a table without columns has none.
    if (table.columnCount() > first)
        bands.push_back({first, table.columnCount() - first});
    return bands;
}
} // namespace

QVector<TablePrinter::Page> TablePrinter::paginate(const TableSource& table, const Metrics& m)
{
    QVector<Page> pages;
    const auto bands = columnBands(table, m.area.width(), m.mmPerPixel);
    if (bands.isEmpty())
        return pages;
    // The title row is taken off too, as it is repeated on every page. With a height of 277 mm and
    // the default measures, (277 - 10 - 8 - 6) / 6 gives 42 rows. At least one row is kept, or the
    // loop below would not advance.
    const int perPage = qMax(1, int((m.area.height() - m.headingMm - m.footMm - m.rowMm) / m.rowMm));
    const int rows = table.rowCount();
    // A table without rows still prints its titles.
    for (int first = 0; first < qMax(rows, 1); first += perPage)
        for (const auto& [column, count] : bands)
            pages.push_back({first, qMin(perPage, rows - first), column, count});
    return pages;
}

void TablePrinter::print(QPrinter* printer, const TableSource& table, const QString& heading)
{
    QPainter painter;
    if (!painter.begin(printer))
        return;
    const double dpmm = printer->resolution() / 25.4;   // device pixels per millimetre
    // Only the size of this rectangle is used: the painter's origin is already the corner inside
    // the margins, so drawing starts at 0, 0.
    const QRectF area = printer->pageLayout().paintRectPixels(printer->resolution());

    QFont cellFont = QApplication::font();
    cellFont.setPointSizeF(9);
    QFont titleFont = cellFont;
    titleFont.setBold(true);
    QFont headingFont = cellFont;
    headingFont.setPointSizeF(14);
    headingFont.setBold(true);
    // Measured for the printer, so the height is in its device pixels and dividing by dpmm gives
    // millimetres.
    const QFontMetricsF cellMetrics(cellFont, printer);

    Metrics m;
    m.area = QSizeF(area.width() / dpmm, area.height() / dpmm);
    m.rowMm = qMax(5.0, cellMetrics.height() / dpmm + 2 * kCellPadMm);
    // 14 points with line spacing 1.6 are 22.4 points, about 7.9 mm; with the gap of 2 mm the
    // heading takes 9.9 mm.
    m.headingMm = 14.0 * 1.6 / kPointsPerMm + 2;
    const QVector<Page> pages = paginate(table, m);
    const QString date = LocaleFormats::formatDate(Clock::today());

    // Both ends are 0 when the user chose no range, which means the whole table. A range of 2 to 9
    // on five pages prints 2 to 5; one that starts past the last page prints no table page.
    const int firstPage = printer->fromPage() > 0 ? printer->fromPage() : 1;
    const int lastPage = printer->toPage() > 0 ? qMin(printer->toPage(), int(pages.size())) : int(pages.size());
    bool first = true;
    for (int p = firstPage; p <= lastPage; ++p) {
        // The painter begins on a fresh sheet, so a new one is asked for only between pages.
        if (!first)
            printer->newPage();
        first = false;
        const Page& page = pages[p - 1];
        const double left = 0, top = 0;
        // Width 0 is a cosmetic pen: one device pixel at whatever resolution.
        painter.setPen(QPen(Qt::black, 0));

        painter.setFont(headingFont);
        painter.drawText(QRectF(left, top, area.width(), m.headingMm * dpmm), Qt::AlignHCenter | Qt::AlignTop, heading);

        // Widths on paper, in device pixels.
        QVector<double> widths;
        // The cap matches the single-column band of paginate: a column wider than the paper is
        // narrowed to it.
        for (int c = page.firstColumn; c < page.firstColumn + page.columns; ++c)
            widths << qMin(table.width(c) * m.mmPerPixel * dpmm, area.width());
        const double rowH = m.rowMm * dpmm;
        const double pad = kCellPadMm * dpmm;
        double y = top + m.headingMm * dpmm;
        // Draws one row at y in the painter's current font and moves y down, so the font must be
        // set before the call and the title row drawn first.
        auto drawRow = [&](const std::function<QString(int)>& text, bool titles) {
            double x = left;
            for (int i = 0; i < widths.size(); ++i) {
                const int c = page.firstColumn + i;
                const QRectF cell(x, y, widths[i], rowH);
                if (titles)
                    painter.fillRect(cell, QColor(0xE8, 0xE8, 0xE8));
                painter.drawRect(cell);
                const QRectF inner = cell.adjusted(pad, 0, -pad, 0);
                QString t = text(c);
                // CR LF goes first so that the pair becomes one blank; replacing LF first would
                // leave the CR in the text.
                t.replace(QLatin1String("\r\n"), QLatin1String(" "));
                t.replace(QLatin1Char('\n'), QLatin1Char(' '));
                // Taken from the current font, so bold titles are shortened by their bold width.
                const QFontMetricsF fm(painter.font(), printer);
                t = fm.elidedText(t, Qt::ElideRight, inner.width());
                painter.drawText(inner, Qt::AlignVCenter | (titles ? Qt::AlignHCenter : table.alignment(c)), t);
                x += widths[i];
            }
            y += rowH;
        };
        painter.setFont(titleFont);
        drawRow([&table](int c) { return table.title(c); }, true);
        painter.setFont(cellFont);
        for (int r = page.firstRow; r < page.firstRow + page.rows; ++r)
            drawRow([&table, r](int c) { return table.text(r, c); }, false);

        painter.setFont(cellFont);
        const QRectF foot(left, area.height() - m.footMm * dpmm, area.width(), m.footMm * dpmm);
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("第 %1 页，共 %2 页").arg(p).arg(pages.size()));
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom, date);
    }
    painter.end();
}

bool TablePrinter::preview(QWidget* parent, const TableSource& table, const QString& heading)
{
    QPrinter printer(QPrinter::HighResolution);
    // The margins must be set before the width test below, which compares with the area inside
    // them.
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    // A list wider than the upright page starts on the paper turned: fewer pages across.
    double widthMm = 0;
    // Screen pixels count as 1/96 inch: 800 pixels are about 212 mm, wider than the 190 mm that
    // upright A4 leaves inside these margins.
    for (int c = 0; c < table.columnCount(); ++c)
        widthMm += table.width(c) * Metrics().mmPerPixel;
    if (widthMm > printer.pageLayout().paintRect(QPageLayout::Millimeter).width())
        printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    dialog.resize(1000, 720);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&table, &heading](QPrinter* p) { print(p, table, heading); });
    // The page as wide as the window, so that the rows can be read.
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
        view->fitToWidth();
    return dialog.exec() == QDialog::Accepted;
}
