#pragma once
// The one reader of spreadsheets for every import: .csv, .xlsx and .xls, chosen by the file's
// extension as the import dialogs offer them (any extension but .csv and .xlsx is read as
// Excel 97-2003). Every file is read whole, all its sheets, before the caller sees any of it, so
// a file that is refused changes nothing.
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetLimits.h"

#include <QString>

class SpreadsheetReader {
public:
    enum class Format { Csv, Xlsx, Xls };
    static Format formatOf(const QString& path);

    // False with the reason, in Chinese, in error; book is then unchanged.
    static bool read(const QString& path, Spreadsheet* book, QString* error, const SpreadsheetLimits& limits = {});
};
