/*
 * Asks for a path, writes the grid there through GridExport and reports success, or hands the same
 * kind of table to the print preview.
 */
#include "sms/SmsGridExport.h"

#include "platform/GridExport.h"
#include "platform/GridTable.h"
#include "platform/MessageBox.h"
#include "platform/TablePrinter.h"

#include <QTableView>

QString SmsGridExport::withSuffix(const QString& path, const QString& suffix)
{
    return GridExport::withSuffix(path, suffix);
}

bool SmsGridExport::exportGrid(QWidget* parent, const QTableView* grid, First first, const QString& sheetName)
{
    // chosen is an index into this list, so the order here also decides the format written: with
    // First::Text, index 1 means xlsx.
    const QVector<GridExport::Filter> filters = first == First::Excel
                                                    ? QVector<GridExport::Filter>{GridExport::xlsx(), GridExport::text()}
                                                    : QVector<GridExport::Filter>{GridExport::text(), GridExport::xlsx()};
    int chosen = 0;
    const QString path = GridExport::askPath(parent, filters, &chosen);
    // An empty path ends the export without a message, so false covers a cancelled dialog as well
    // as a failed write.
    if (path.isEmpty())
        return false;
    // Numbers keep their leading "+" or "0" in a spreadsheet: every cell as the grid shows it.
    GridTable table(grid);
    table.setKeepsText(true);
    if (!GridExport::write(parent, path, filters[chosen].format, table, sheetName, QStringLiteral("正在导出，请稍候……")))
        return false;
    MessageBox::information(parent, QStringLiteral("导出完成"));
    return true;
}

void SmsGridExport::printGrid(QWidget* parent, const QTableView* grid, const QString& heading)
{
    GridTable table(grid);
    table.setKeepsText(true);
    TablePrinter::preview(parent, table, heading);
}
