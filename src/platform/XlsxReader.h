#pragma once
// Excel 2007 workbooks (.xlsx): the zip archive read with libzip, its XML parts with
// QXmlStreamReader. Reads the workbook and its relationships, the shared strings (rich text runs
// joined, phonetic runs left out), the number formats of the styles, the 1904 date system, and
// each worksheet's cells by their references, with the cached values of formulas. Every limit
// of SpreadsheetLimits is checked while reading; a document type declaration is refused.
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetLimits.h"

#include <QString>

class XlsxReader {
public:
    // False with the reason, in Chinese, in error; book is then unchanged.
    static bool read(const QString& path, Spreadsheet* book, QString* error, const SpreadsheetLimits& limits = {});
    // A cell reference such as "B12": column 1 and row 12; false when it is not one or lies past
    // the limits.
    static bool parseReference(QStringView ref, int* column, int* row, const SpreadsheetLimits& limits = {});
};
