#include "sms/SmsGridExport.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgressDialog.h"
#include "platform/TableFileWriter.h"
#include "platform/TablePrinter.h"
#include "sms/GridTable.h"

#include <QFileInfo>
#include <QTableView>

QString SmsGridExport::withSuffix(const QString& path, const QString& suffix)
{
    return QFileInfo(path).fileName().contains(QLatin1Char('.')) ? path : path + suffix;
}

bool SmsGridExport::exportGrid(QWidget* parent, const QTableView* grid, First first, const QString& sheetName)
{
    struct Choice {
        QString filter;
        QString suffix;
        TableFileWriter::Format format;
    };
    const Choice excel{QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral(".xlsx"), TableFileWriter::Format::Xlsx};
    const Choice text{QStringLiteral("文本文件(*.txt)"), QStringLiteral(".txt"), TableFileWriter::Format::Text};
    const Choice choices[2] = {first == First::Excel ? excel : text, first == First::Excel ? text : excel};

    int index = 0;
    QString path = FileDialog::saveFile(parent, QStringLiteral("导出文件"), QString(),
                                        choices[0].filter + QStringLiteral(";;") + choices[1].filter, &index);
    if (path.isEmpty())
        return false;
    const Choice& chosen = choices[qBound(0, index, 1)];
    path = withSuffix(path, chosen.suffix);
    if (QFileInfo::exists(path)
        && MessageBox::show(parent, QStringLiteral("该文件已经存在，覆盖吗？"), QStringLiteral("警告"), QMessageBox::Question,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return false;

    const GridTable table(grid);
    ProgressDialog progress(parent, QStringLiteral("导出"), QStringLiteral("正在导出，请稍候……"), table.rowCount());
    TableFileWriter::Options options;
    options.sheetName = sheetName;
    options.progress = [&progress](int rows) { return progress.advance(rows); };
    QString error;
    const TableFileWriter::Result result = TableFileWriter::write(path, chosen.format, table, options, &error);
    if (result == TableFileWriter::Result::Failed) {
        MessageBox::error(parent, QStringLiteral("导出失败。\n\r\n\r") + error);
        return false;
    }
    if (result != TableFileWriter::Result::Written || !QFileInfo::exists(path))
        return false;
    MessageBox::information(parent, QStringLiteral("导出完成"));
    return true;
}

void SmsGridExport::printGrid(QWidget* parent, const QTableView* grid, const QString& heading)
{
    const GridTable table(grid);
    TablePrinter::preview(parent, table, heading);
}
