#pragma once
// Excel 97-2003 workbooks (.xls). FreeXL reads the compound file, the sheet names, the strings
// and the used range. Where FreeXL falls short the reader walks the workbook stream itself
// (libgsf opens it): formula cells, which FreeXL reads as empty, keep their cached results;
// numbers are shown by their own cell formats, so that the Chinese-locale date formats count as
// dates and day 0 of the 1904 date system is 1 January 1904; a workbook with a password, which
// FreeXL opens with only a flag set, is refused.
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetLimits.h"

#include <QString>

class XlsReader {
public:
    // False with the reason, in Chinese, in error; book is then unchanged.
    static bool read(const QString& path, Spreadsheet* book, QString* error, const SpreadsheetLimits& limits = {});
};
