#pragma once
// Export and print of the SMS lists (the template library and the two message logs): a save
// dialog "导出文件" with the Excel and text filters, the filter's suffix for a name without one,
// the question before an existing file is replaced, the file written whole with its progress,
// then "导出完成"; the print preview of the grid.
#include <QString>

class QTableView;
class QWidget;

class SmsGridExport {
public:
    enum class First { Excel, Text };   // which filter the dialog offers first
    // True when the file was written.
    static bool exportGrid(QWidget* parent, const QTableView* grid, First first, const QString& sheetName);
    static void printGrid(QWidget* parent, const QTableView* grid, const QString& heading);
    // The path as the user typed it, or with the suffix when its name holds no ".".
    static QString withSuffix(const QString& path, const QString& suffix);
};
