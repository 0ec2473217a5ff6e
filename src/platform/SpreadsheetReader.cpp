/*
 * Picks the reader by the file's suffix alone, without looking at the content, and hands path,
 * book, error and limits on to it; that reader's answer is the result.
 */
#include "platform/SpreadsheetReader.h"

#include "platform/CsvReader.h"
#include "platform/XlsReader.h"
#include "platform/XlsxReader.h"

#include <QFileInfo>

SpreadsheetReader::Format SpreadsheetReader::formatOf(const QString& path)
{
    // Only the part after the last dot counts: "a.b.XLSX" gives xlsx, and a name without a dot
    // ends up as Xls.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    if (suffix == QLatin1String("xlsx"))
        return Format::Xlsx;
    return Format::Xls;
}

bool SpreadsheetReader::read(const QString& path, Spreadsheet* book, QString* error, const SpreadsheetLimits& limits)
{
    switch (formatOf(path)) {
    case Format::Csv:
        return CsvReader::read(path, book, error, limits);
    case Format::Xlsx:
        return XlsxReader::read(path, book, error, limits);
    case Format::Xls:
        break;
    }
    return XlsReader::read(path, book, error, limits);
}
