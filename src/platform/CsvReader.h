#pragma once
// Comma-separated text as one sheet (RFC 4180): fields in double quotes may hold commas, line
// breaks and doubled quotes; records end in CR LF, LF or CR. The bytes are UTF-8 with or without
// a byte-order mark, else the Chinese ANSI code page (GB18030). Cells keep their text as it
// stands: "0571" stays "0571".
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetLimits.h"

#include <QByteArray>
#include <QString>

class CsvReader {
public:
    // The file as a workbook of one sheet named after the file; false with the reason in error.
    static bool read(const QString& path, Spreadsheet* book, QString* error, const SpreadsheetLimits& limits = {});
    static bool parse(const QByteArray& bytes, SpreadsheetSheet* sheet, QString* error,
                      const SpreadsheetLimits& limits = {});
};
