#pragma once
// Spreadsheet files for the import tests, made on the spot: .xlsx packages put together part by
// part with libzip (for what Excel may write and libxlsxwriter does not), and a sheet described
// as one line of text to compare with.
#include "platform/Spreadsheet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace importtest {

using Parts = QList<std::pair<QString, QByteArray>>;

// Writes the parts as a zip archive (deflated); false when libzip refused.
bool writeZip(const QString& path, const Parts& parts);

// The parts of a one-sheet workbook around the given sheetData rows ("<row r=\"1\">...</row>"),
// with shared strings (the <si> items) and cell formats (a numFmts and cellXfs text) when given.
Parts xlsxParts(const QString& rows, const QString& sharedItems = {}, const QString& styles = {},
                const QString& workbookPr = {});

// "1:A=姓名|B=手机;3:A=张三": every row with its number, every cell with its column letters.
QString describe(const SpreadsheetSheet& sheet);

QString testFile(const QString& name);   // a file of tests/files

} // namespace importtest
