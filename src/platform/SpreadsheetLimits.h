#pragma once
// How much of a spreadsheet the reader takes in before it refuses the file. The defaults admit a
// sheet of 100 000 rows and 20 columns with a string of its own in most cells; a file beyond
// them (a zip bomb, a million shared strings, a reference past Excel's last cell) is refused
// with its reason before it can fill the memory. Tests lower them.
#include <QtGlobal>

struct SpreadsheetLimits {
    // Bytes inflated from one part of an .xlsx (or one stream of an .xls), counted while
    // inflating: an archive's own size fields are never trusted.
    qint64 maxEntryBytes = qint64(256) << 20;
    // Bytes inflated from all parts of one file together; also the largest .csv taken.
    qint64 maxTotalBytes = qint64(512) << 20;
    qint64 maxSharedStrings = 800'000;
    qint64 maxSharedStringChars = qint64(64) << 20;
    // Cells holding a value, in all sheets of the file together.
    qint64 maxCells = 10'000'000;
    // Excel's own bounds: row 1 048 576 and column XFD.
    int maxRows = 1'048'576;
    int maxColumns = 16'384;
    int maxSheets = 1'024;
};
