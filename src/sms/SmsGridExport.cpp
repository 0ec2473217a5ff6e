#include "sms/SmsGridExport.h"

#include "platform/GridExport.h"
#include "platform/GridTable.h"
#include "platform/MessageBox.h"
#include "platform/TablePrinter.h"

#include <QTableView>

namespace {
// Numbers and texts of the SMS lists are kept as the grid shows them: a mobile number keeps its
// leading "+" or "0" in a spreadsheet.
class ShownAsText : public GridTable {
public:
    using GridTable::GridTable;
    bool keepsText(int) const override { return true; }
};
} // namespace

QString SmsGridExport::withSuffix(const QString& path, const QString& suffix)
{
    return GridExport::withSuffix(path, suffix);
}

bool SmsGridExport::exportGrid(QWidget* parent, const QTableView* grid, First first, const QString& sheetName)
{
    const QVector<GridExport::Filter> filters = first == First::Excel
                                                    ? QVector<GridExport::Filter>{GridExport::xlsx(), GridExport::text()}
                                                    : QVector<GridExport::Filter>{GridExport::text(), GridExport::xlsx()};
    int chosen = 0;
    const QString path = GridExport::askPath(parent, filters, &chosen);
    if (path.isEmpty())
        return false;
    const ShownAsText table(grid);
    if (!GridExport::write(parent, path, filters[chosen].format, table, sheetName, QStringLiteral("正在导出，请稍候……")))
        return false;
    MessageBox::information(parent, QStringLiteral("导出完成"));
    return true;
}

void SmsGridExport::printGrid(QWidget* parent, const QTableView* grid, const QString& heading)
{
    const ShownAsText table(grid);
    TablePrinter::preview(parent, table, heading);
}
