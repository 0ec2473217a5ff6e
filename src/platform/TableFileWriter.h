#pragma once
// Writes a table to a file for the user: an Excel workbook (.xlsx, through libxlsxwriter), an HTML
// page, a text file (cells separated by tabs) or a CSV file. The title row comes first. The file
// is written under a temporary name beside the target and renamed to it only when complete, so a
// failed or cancelled export leaves the old file (or none) and never a half-written one.
//
// Text files are UTF-8 with a byte-order mark, CR LF line ends: spreadsheet programs then read
// their Chinese on every system. The page declares UTF-8.
#include "platform/TableSource.h"

#include <QString>
#include <functional>

class TableFileWriter {
public:
    enum class Format { Xlsx, Html, Text, Csv };
    enum class Result { Written, Cancelled, Failed };

    struct Options {
        QString sheetName = QStringLiteral("Sheet1");   // the workbook's one sheet
        // Told the number of rows written so far, every few rows; answering false stops the
        // writing: nothing is then written.
        std::function<bool(int rows)> progress;
    };

    // The longest text one cell of a workbook holds; a longer text is cut there.
    static constexpr int maxCellText = 32767;

    static Result write(const QString& path, Format format, const TableSource& table, const Options& options,
                        QString* error = nullptr);
};
