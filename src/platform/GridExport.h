#pragma once
// Exporting a list the way every list window of the program does it: the save dialog "导出文件"
// with the window's file types, the suffix of the chosen type added to a name that has none, the
// question before an existing file is replaced, then the writing under a progress window that
// the user may cancel. A workbook asks first, through the opener's Excel-type question, whether
// to export quickly (the columns as shown) or formatted (the opener's own table), and opens with
// the desktop's spreadsheet program when written; the other types end in "导出完成".
#include "platform/TableFileWriter.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;

class GridExport {
public:
    struct Filter {
        QString text;     // as the dialog lists it, "Excel文件(*.xlsx)"
        QString suffix;   // ".xlsx"
        TableFileWriter::Format format;
    };
    static Filter xlsx();
    static Filter html();
    static Filter text();
    static Filter csv();

    // The answer of the Excel-type question (the dialog "导出Excel"): none when cancelled.
    struct ExcelChoice {
        bool quick = true;
        bool memo = false;   // the formatted export puts the contact records into the memo
    };
    using AskExcelType = std::function<std::optional<ExcelChoice>(QWidget* parent, bool memoOption)>;

    struct Request {
        QVector<Filter> filters;
        const TableSource* shown = nullptr;       // the quick workbook and every other type
        const TableSource* formatted = nullptr;   // the formatted workbook; null: the shown table
        // Told the choice before the formatted table is written (the memo to add or not).
        std::function<void(const ExcelChoice&)> prepareFormatted;
        AskExcelType askExcelType;                // null: the quick workbook without asking
        bool memoOption = false;
        QString progressText = QStringLiteral("正在导出，请稍候……");
        QString quickSheet = QStringLiteral("Sheet1");
        QString sheet = QStringLiteral("客户资料");
        // Run once the file name is final, before the tables are read: every row fetched.
        std::function<void()> beforeWriting;
        // On while the rows are written: the window takes no other command then.
        std::function<void(bool on)> busy;
    };

    // The whole flow; true when a file was written.
    static bool run(QWidget* parent, const Request& request);

    // Its steps, for exports of their own: the path the user chose (empty when cancelled or
    // when an existing file is to stay), and the writing with its progress (a failure told).
    static QString askPath(QWidget* parent, const QVector<Filter>& filters, int* chosen = nullptr);
    static QString withSuffix(const QString& path, const QString& suffix);
    static bool write(QWidget* parent, const QString& path, TableFileWriter::Format format, const TableSource& table,
                      const QString& sheet, const QString& progressText);
    // "Excel文件(*.xlsx);;HTML网页(*.htm *.html);;…"
    static QString filterText(const QVector<Filter>& filters);
};
