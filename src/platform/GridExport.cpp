/*
 * Carries an export from the save dialog to the finished file. run() strings the steps together:
 * askPath() settles the path and the type, a workbook may ask for its kind, and write() feeds the
 * chosen table to TableFileWriter under a progress window. Cancelling a question ends the flow
 * before anything is written. The tables in the request are borrowed and must live until run()
 * returns.
 */
#include "platform/GridExport.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgressDialog.h"
#include "platform/Shell.h"

#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QWidget>

GridExport::Filter GridExport::xlsx()
{
    return {QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral(".xlsx"), TableFileWriter::Format::Xlsx};
}
GridExport::Filter GridExport::html()
{
    return {QStringLiteral("HTML网页(*.htm *.html)"), QStringLiteral(".htm"), TableFileWriter::Format::Html};
}
GridExport::Filter GridExport::text()
{
    return {QStringLiteral("文本文件(*.txt)"), QStringLiteral(".txt"), TableFileWriter::Format::Text};
}
GridExport::Filter GridExport::csv()
{
    return {QStringLiteral("CSV文件(*.csv)"), QStringLiteral(".csv"), TableFileWriter::Format::Csv};
}

QString GridExport::filterText(const QVector<Filter>& filters)
{
    QStringList texts;
    for (const Filter& f : filters)
        texts << f.text;
    // Qt's file dialogs expect ";;" between filters.
    return texts.join(QStringLiteral(";;"));
}

// Only the file's own name counts: a dot in a folder name ("/home/li.wei/list") is no suffix.
QString GridExport::withSuffix(const QString& path, const QString& suffix)
{
    // Any dot in the name counts as a suffix: with ".csv", "list" becomes "list.csv" but
    // "list.txt" stays as it is.
    return QFileInfo(path).fileName().contains(QLatin1Char('.')) ? path : path + suffix;
}

QString GridExport::askPath(QWidget* parent, const QVector<Filter>& filters, int* chosen)
{
    if (filters.isEmpty())
        return {};
    int index = 0;
    QString path = FileDialog::saveFile(parent, QStringLiteral("导出文件"), QString(), filterText(filters), &index);
    if (path.isEmpty())
        return {};
    // Keeps the index inside the list, so that -1, for example, selects the first filter.
    index = qBound(0, index, int(filters.size()) - 1);
    if (chosen)
        *chosen = index;
    // The suffix goes on before the existence check: a user who typed "list" must be asked about
    // "list.xlsx", the file that would really be replaced. "No" is the default answer.
    path = withSuffix(path, filters[index].suffix);
    if (QFileInfo::exists(path)
        && MessageBox::show(parent, QStringLiteral("该文件已经存在，覆盖吗？"), QStringLiteral("警告"), QMessageBox::Question,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return {};
    return path;
}

bool GridExport::write(QWidget* parent, const QString& path, TableFileWriter::Format format, const TableSource& table,
                       const QString& sheet, const QString& progressText)
{
    ProgressDialog progress(parent, QStringLiteral("导出"), progressText, table.rowCount());
    TableFileWriter::Options options;
    options.sheetName = sheet;
    // The callback refers to the local progress window, which outlives the write call; its return
    // value hands the window's answer back to the writer.
    options.progress = [&progress](int rows) { return progress.advance(rows); };
    QString error;
    const TableFileWriter::Result result = TableFileWriter::write(path, format, table, options, &error);
    // Only a failure is told here. Any other result but Written returns false without a message.
    if (result == TableFileWriter::Result::Failed)
        MessageBox::error(parent, QStringLiteral("导出失败。\n\r\n\r") + error);
    return result == TableFileWriter::Result::Written;
}

bool GridExport::run(QWidget* parent, const Request& request)
{
    if (!request.shown)
        return false;
    int chosen = 0;
    const QString path = askPath(parent, request.filters, &chosen);
    if (path.isEmpty())
        return false;
    const Filter filter = request.filters[chosen];
    // Starts as a quick choice, so a workbook exported without the question takes the quick branch
    // and choice can be dereferenced below.
    std::optional<ExcelChoice> choice = ExcelChoice{};
    if (filter.format == TableFileWriter::Format::Xlsx && request.askExcelType) {
        choice = request.askExcelType(parent, request.memoOption);
        if (!choice)
            return false;
    }
    // Runs after the last question, so a cancelled export does not trigger it.
    if (request.beforeWriting)
        request.beforeWriting();
    // Pairs busy(true) with busy(false) through the destructor, so the window is released even if
    // writing throws.
    struct Busy {
        const Request& r;
        explicit Busy(const Request& request) : r(request)
        {
            if (r.busy)
                r.busy(true);
        }
        ~Busy()
        {
            if (r.busy)
                r.busy(false);
        }
    };
    bool written = false;
    {
        // The scope ends before the results are handled, so the window is no longer busy when the
        // closing message or the spreadsheet appears.
        const Busy busy(request);
        if (filter.format != TableFileWriter::Format::Xlsx) {
            written = write(parent, path, filter.format, *request.shown, request.sheet, request.progressText);
        } else if (choice->quick) {
            written = write(parent, path, filter.format, *request.shown, request.quickSheet, request.progressText);
        } else {
            if (request.prepareFormatted)
                request.prepareFormatted(*choice);
            written = write(parent, path, filter.format, request.formatted ? *request.formatted : *request.shown,
                            request.sheet, request.progressText);
        }
    }
    if (!written)
        return false;
    if (filter.format != TableFileWriter::Format::Xlsx) {
        MessageBox::information(parent, QStringLiteral("导出完成"));
        return true;
    }
    // The callback holds a QPointer, which turns null if the window is destroyed before an error
    // is reported.
    QPointer<QWidget> owner(parent);
    Shell::openFile(
        path, [owner](const QString& message) { MessageBox::error(owner, QStringLiteral("Excel可能没有安装。\n\r\n\r") + message); },
        parent);
    return true;
}
