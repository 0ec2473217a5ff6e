/*
 * Reads a comma-separated file into a workbook of one sheet, named after the file. The decoded
 * text is walked once, character by character; endField and endRecord collect the cells and rows
 * and enforce the limits on the way. The caller's book and sheet rows are replaced only after the
 * whole text has parsed.
 */
#include "platform/CsvReader.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

bool CsvReader::read(const QString& path, Spreadsheet* book, QString* error, const SpreadsheetLimits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件：") + file.errorString();
        return false;
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory; the
    // shift by 20 turns bytes into MB for the message.
    if (file.size() > limits.maxTotalBytes) {
        *error = QStringLiteral("文件太大（超过%1 MB）。").arg(limits.maxTotalBytes >> 20);
        return false;
    }
    SpreadsheetSheet sheet;
    sheet.name = QFileInfo(path).completeBaseName();
    if (!parse(file.readAll(), &sheet, error, limits))
        return false;
    book->sheets = {std::move(sheet)};
    return true;
}

bool CsvReader::parse(const QByteArray& bytes, SpreadsheetSheet* sheet, QString* error, const SpreadsheetLimits& limits)
{
    const QString text = TextFile::decode(bytes);
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    QVector<SpreadsheetRow> rows;
    SpreadsheetRow row;
    qint64 cells = 0;
    int record = 1;   // counts records, empty ones too, for the row numbers
    int column = 0;
    QString field;

    // Empty fields take up a column but store no cell: "a,,b" gives cells in columns 0 and 2. They
    // count towards the column limit, though not the cell limit.
    auto endField = [&]() -> bool {
        if (column >= limits.maxColumns) {
            *error = QStringLiteral("第%1行超过%2列。").arg(record).arg(limits.maxColumns);
            return false;
        }
        if (!field.isEmpty()) {
            if (++cells > limits.maxCells) {
                *error = QStringLiteral("单元格超过%1个。").arg(limits.maxCells);
                return false;
            }
            row.cells.append({column, field});
            field.clear();
        }
        ++column;
        return true;
    };
    auto endRecord = [&]() -> bool {
        if (!endField())
            return false;
        // Records without content add no row and are not held against the row limit, yet still use
        // up a number, so later rows keep their position.
        if (!row.cells.isEmpty()) {
            if (record > limits.maxRows) {
                *error = QStringLiteral("超过%1行。").arg(limits.maxRows);
                return false;
            }
            row.number = record;
            rows.append(std::move(row));
            row = SpreadsheetRow();
        }
        column = 0;
        return true;
    };

    while (p < end) {
        // A quote opens a quoted field only at the field's start; in ab"c it is an ordinary
        // character.
        if (*p == QLatin1Char('"') && field.isEmpty()) {
            // A quoted field: up to the quote that is not doubled.
            const int started = record;
            ++p;
            for (;;) {
                if (p >= end) {
                    *error = QStringLiteral("第%1行开始的引号没有结束。").arg(started);
                    return false;
                }
                // A doubled quote stands for one, so "a""b" yields a"b. Commas and line breaks in
                // here are plain text, and a record spanning several lines still counts once.
                if (*p == QLatin1Char('"')) {
                    if (p + 1 < end && p[1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += *p++;
            }
            // Text after the closing quote is kept as Excel keeps it.
            while (p < end && *p != QLatin1Char(',') && *p != QLatin1Char('\r') && *p != QLatin1Char('\n'))
                field += *p++;
            continue;
        }
        if (*p == QLatin1Char(',')) {
            if (!endField())
                return false;
            ++p;
            continue;
        }
        if (*p == QLatin1Char('\r') || *p == QLatin1Char('\n')) {
            // CR, LF and the pair CR LF each end one record; taking the pair as two would number a
            // blank record between.
            if (*p == QLatin1Char('\r') && p + 1 < end && p[1] == QLatin1Char('\n'))
                ++p;
            ++p;
            if (!endRecord())
                return false;
            ++record;
            continue;
        }
        const QChar* start = p;
        while (p < end && *p != QLatin1Char(',') && *p != QLatin1Char('\r') && *p != QLatin1Char('\n'))
            ++p;
        field.append(start, p - start);
    }
    // Finishes a last record that has no line break. After a final line break column is 0 and
    // field empty, so no extra record arises.
    if ((column > 0 || !field.isEmpty()) && !endRecord())
        return false;
    sheet->rows = std::move(rows);
    return true;
}
