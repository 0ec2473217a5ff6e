/*
 * Builds small .xlsx packages from raw XML and turns a read sheet back into text, so that a test
 * can state input and expected result as strings. xlsxParts wraps the given rows in the parts a
 * one-sheet workbook needs, the caller may change or remove parts in that list, and writeZip packs
 * it into a file. After the reader has run, describe flattens the sheet into one line to compare.
 * No state is kept between calls.
 */
#include "WorkbookFiles.h"

#include <QFile>
#include <zip.h>

namespace importtest {

bool writeZip(const QString& path, const Parts& parts)
{
    // Starts without any earlier file, so a failure further down cannot leave an old archive that
    // a test would read by mistake.
    QFile::remove(path);
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    // libzip copies the data only when it closes, so the bytes must live until then.
    QList<QByteArray> kept;
    for (const auto& [name, bytes] : parts) {
        kept << bytes;
        // The last argument 0 leaves the buffer ours, so libzip will not free it. Growing the list
        // may move the QByteArray objects, but not the data they point to, so earlier pointers
        // stay valid.
        zip_source_t* src = zip_source_buffer(z, kept.constLast().constData(), zip_uint64_t(kept.constLast().size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free. zip_discard then drops the archive without writing it.
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// The first five parts always come in the same order, and tests reach them by index: 2 is the
// workbook, 4 the worksheet. New parts belong after them. The arguments are inserted as raw XML,
// so a test can pass broken markup on purpose.
Parts xlsxParts(const QString& rows, const QString& sharedItems, const QString& styles, const QString& workbookPr)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    Parts parts;
    parts << std::pair{QStringLiteral("[Content_Types].xml"),
                       QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")};
    parts << std::pair{QStringLiteral("_rels/.rels"),
                       "<?xml version=\"1.0\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                       "</Relationships>"};
    parts << std::pair{QStringLiteral("xl/workbook.xml"),
                       "<?xml version=\"1.0\"?><workbook " + ns + " xmlns:r=\"" + rel.chopped(1) + "\">"
                       + workbookPr.toUtf8() + "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"};
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // This target is absolute and the others are relative to xl/, so reading the package exercises
    // both forms.
    if (!sharedItems.isNull())
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>";
    if (!styles.isNull())
        rels += "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>";
    parts << std::pair{QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>"};
    parts << std::pair{QStringLiteral("xl/worksheets/sheet1.xml"),
                       "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + rows.toUtf8() + "</sheetData></worksheet>"};
    if (!sharedItems.isNull())
        parts << std::pair{QStringLiteral("xl/sharedStrings.xml"),
                           "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedItems.toUtf8() + "</sst>"};
    if (!styles.isNull())
        parts << std::pair{QStringLiteral("xl/styles.xml"),
                           "<?xml version=\"1.0\"?><styleSheet " + ns + ">" + styles.toUtf8() + "</styleSheet>"};
    return parts;
}

namespace {
QString columnLetters(int column)
{
    QString s;
    // Letters have no zero, hence the c - 1 in both places. Column 27 starts with c = 28: 27 % 26
    // = 1 gives B, then c = 27 / 26 = 1 gives A, so the result is AB.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}
} // namespace

// Keeps the order in which the sheet holds its rows and cells, so a wrong order shows up as a
// difference.
QString describe(const SpreadsheetSheet& sheet)
{
    QStringList rows;
    for (const SpreadsheetRow& r : sheet.rows) {
        QStringList cells;
        for (const SpreadsheetCell& c : r.cells)
            cells << columnLetters(c.column) + QLatin1Char('=') + c.text;
        rows << QString::number(r.number) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
}

QString testFile(const QString& name) { return QStringLiteral(MOCHEL_TEST_DATA_DIR "/") + name; }

} // namespace importtest
