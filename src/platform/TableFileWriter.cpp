/*
 * Exports a table as CSV, tab-separated text, HTML or an .xlsx workbook. write() sends workbooks
 * to writeXlsx() and the other formats to writeText(); both write a title row and then the data
 * rows to a temporary file, which takes the target's place only at the end. The progress callback
 * is asked after every 200 rows and once more after the last; a false from it ends the export as
 * Cancelled with the target as it was. A failure puts its reason in error, a cancel leaves error
 * alone.
 */
#include "platform/TableFileWriter.h"

#include "platform/Gb2312Xml.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <xlsxwriter.h>

namespace {
using Result = TableFileWriter::Result;

// Rows between two reports of the progress: often enough for a bar that moves, seldom enough to
// cost nothing.
constexpr int kReportEvery = 200;

// True means go on, and so does a missing callback.
bool report(const TableFileWriter::Options& options, int rows)
{
    return !options.progress || options.progress(rows);
}

QString fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return text;
}

// ---------------------------------------------------------------------------------------------
// Text files

QString csvField(const QString& text)
{
    // Quotes are needed for a comma, a quote, a line break, or blanks at either end, which an
    // importing program might strip. A quote inside is doubled: 5" disk, red becomes "5"" disk,
    // red".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')) && text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString textField(QString text)
{
    // One line per row and one tab between cells: breaks and tabs inside a cell become blanks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // The CR LF pair was replaced first so that it leaves one blank and not two; only single CRs
    // are left for this line.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

QString htmlField(const QString& text)
{
    // Escaping has to come before the <br> tags go in, or their angle brackets would be escaped
    // too and show as text.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return escaped.isEmpty() ? QStringLiteral("&nbsp;") : escaped;
}

Result writeText(const QString& path, TableFileWriter::Format format, const TableSource& table,
                 const TableFileWriter::Options& options, QString* error)
{
    using Format = TableFileWriter::Format;
    // QSaveFile writes beside the target and renames on commit(), so each return before that
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(error, file.errorString());
        return Result::Failed;
    }
    const int columns = table.columnCount();
    QString chunk;
    auto flush = [&file, &chunk]() {
        const QByteArray bytes = chunk.toUtf8();
        // The chunk is emptied before the write's result is known, so a false from flush has to
        // end the export: those rows cannot be written again.
        chunk.clear();
        return file.write(bytes) == bytes.size();
    };
    // The cells come through a callback by column index, so the title row and the data rows share
    // this code. The title flag matters only for HTML.
    auto line = [&](const std::function<QString(int)>& cell, bool title) {
        if (format == Format::Html) {
            chunk += QStringLiteral("<tr>");
            for (int c = 0; c < columns; ++c) {
                // The mso-number-format of @ makes Excel take the cell as text; without it 00123
                // would be read as the number 123.
                if (title)
                    chunk += QStringLiteral("<th>") + htmlField(cell(c)) + QStringLiteral("</th>");
                else if (table.keepsText(c))
                    chunk += QStringLiteral("<td style=\"mso-number-format:'\\@'\">") + htmlField(cell(c))
                             + QStringLiteral("</td>");
                else
                    chunk += QStringLiteral("<td>") + htmlField(cell(c)) + QStringLiteral("</td>");
            }
            chunk += QStringLiteral("</tr>\r\n");
            return;
        }
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                chunk += format == Format::Csv ? QLatin1Char(',') : QLatin1Char('\t');
            chunk += format == Format::Csv ? csvField(cell(c)) : textField(cell(c));
        }
        chunk += QLatin1String("\r\n");
    };

    if (format == Format::Html) {
        chunk += QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>")
                 + options.sheetName.toHtmlEscaped()
                 + QStringLiteral("</title>\r\n</head>\r\n<body>\r\n"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n");
    } else {
        // The byte order mark lets Excel recognise CSV and text files as UTF-8; the HTML page
        // names its charset in the head instead.
        chunk += QChar(0xFEFF);
    }
    line([&table](int c) { return table.title(c); }, true);
    const int rows = table.rowCount();
    for (int r = 0; r < rows; ++r) {
        line([&table, r](int c) { return table.text(r, c); }, false);
        // r + 1 is the number of finished rows. With 450 rows the chunk goes out after 200 and
        // 400, and the flush behind the loop writes the last 50 rows.
        if ((r + 1) % kReportEvery == 0) {
            if (!flush()) {
                fail(error, file.errorString());
                file.cancelWriting();
                return Result::Failed;
            }
            if (!report(options, r + 1)) {
                file.cancelWriting();
                return Result::Cancelled;
            }
        }
    }
    if (format == Format::Html)
        chunk += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    if (!flush()) {
        fail(error, file.errorString());
        file.cancelWriting();
        return Result::Failed;
    }
    // The last chance to cancel, asked while the target is still untouched. With 400 rows the
    // callback hears 400 twice, from the loop and from here.
    if (!report(options, rows)) {
        file.cancelWriting();
        return Result::Cancelled;
    }
    if (!file.commit()) {
        fail(error, file.errorString());
        return Result::Failed;
    }
    return Result::Written;
}

// ---------------------------------------------------------------------------------------------
// Workbooks

struct WorkbookCloser {
    // workbook_close() writes the file and also frees the workbook, so it may run only once: code
    // that closes by hand takes the pointer out with release() first.
    void operator()(lxw_workbook* wb) const
    {
        if (wb)
            workbook_close(wb);
    }
};

QString xlsxError(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

lxw_datetime toExcel(const QDate& d, const QTime& t)
{
    // Milliseconds are dropped, and the clock time is taken as it stands, without a time zone
    // conversion.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

// The sheet name Excel accepts: at most 31 characters, none of []:*?/\ .
QString sheetName(QString name)
{
    for (QChar c : QStringLiteral("[]:*?/\\"))
        name.remove(c);
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

QByteArray cellText(const QString& text)
{
    // Most cells hold nothing to mend: looked at once, converted once.
    bool plain = text.size() <= TableFileWriter::maxCellText;
    // A surrogate is legal only as half of a pair, which this quick look does not check, so text
    // holding one takes the longer way. So does text with a CR, which is how CR LF reaches the
    // replacement below.
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        plain = (u >= 0x20 || u == u'\t' || u == u'\n') && (u < 0xD800 || u > 0xDFFF) && u < 0xFFFE;
    }
    if (plain)
        return text.toUtf8();
    // What XML cannot hold goes; Excel keeps line breaks as LF.
    QString clean = Gb2312Xml::withoutForbiddenCharacters(text);
    clean.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The length is measured again after the cleaning: a text that was too long only because of
    // its CRs now fits whole.
    if (clean.size() > TableFileWriter::maxCellText)
        clean.truncate(TableFileWriter::maxCellText);
    return clean.toUtf8();
}

// The target's folder holds the temporary file, so that the rename is a rename and not a copy.
QString temporaryBeside(const QString& target, QString* error)
{
    const QFileInfo info(target);
    // The XXXXXX is replaced to give a name not yet in use, and the leading dot hides the file in
    // listings.
    QTemporaryFile tmp(info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX")));
    // The file has to outlive tmp, because the workbook is written to it by name; removing it is
    // then the caller's task.
    tmp.setAutoRemove(false);
    if (!tmp.open()) {
        fail(error, tmp.errorString());
        return {};
    }
    tmp.close();
    return tmp.fileName();
}

Result writeXlsx(const QString& path, const TableSource& table, const TableFileWriter::Options& options,
                 QString* error)
{
    const int rows = table.rowCount();
    const int columns = table.columnCount();
    // The titles take the first row, so one data row fewer than LXW_ROW_MAX fits: 1048575 of
    // 1048576. Checked before the temporary file is made, so there is nothing to remove.
    if (rows + 1 > int(LXW_ROW_MAX) || columns > int(LXW_COL_MAX)) {
        fail(error, QStringLiteral("记录太多，一个Excel工作表放不下（最多 %1 行、%2 列）。").arg(LXW_ROW_MAX - 1).arg(LXW_COL_MAX));
        return Result::Failed;
    }
    const QString partPath = temporaryBeside(path, error);
    if (partPath.isEmpty())
        return Result::Failed;
    const QByteArray partName = QFile::encodeName(partPath);
    // Rows go to the file as they are written: the memory stays small however long the list.
    lxw_workbook_options wbOptions{};
    // In this mode a row is written out once a later one begins and cannot be changed after that,
    // so cells have to come row by row, as the loops below deliver them.
    wbOptions.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(partName.constData(), &wbOptions));
    // The way out for each failure or cancel up to the final close. The close must come before the
    // remove, since closing writes the file; release() keeps the closer from closing a second
    // time.
    auto abandon = [&](Result result) {
        if (wb) {
            // Closing writes what is there; the file is dropped afterwards all the same.
            workbook_close(wb.release());
        }
        QFile::remove(partPath);
        return result;
    };
    if (!wb) {
        fail(error, QStringLiteral("无法创建文件 %1。").arg(QDir::toNativeSeparators(path)));
        return abandon(Result::Failed);
    }
    const QByteArray name = sheetName(options.sheetName).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), name.constData());
    lxw_format* titleFormat = workbook_add_format(wb.get());
    format_set_bold(titleFormat);
    lxw_format* textFormat = workbook_add_format(wb.get());
    format_set_num_format(textFormat, "@");
    lxw_format* dateFormat = workbook_add_format(wb.get());
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = workbook_add_format(wb.get());
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
    if (!ws || !titleFormat || !textFormat || !dateFormat || !dateTimeFormat) {
        fail(error, QStringLiteral("无法创建Excel工作表。"));
        return abandon(Result::Failed);
    }
    // Widths in characters, as Excel counts them: about seven pixels each.
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qBound(4.0, table.width(c) / 7.0, 80.0),
                             table.keepsText(c) ? textFormat : nullptr);

    // Each loop tests e in its condition, so the first error stops cells and rows alike and is
    // reported once, behind the loops.
    lxw_error e = LXW_NO_ERROR;
    for (int c = 0; c < columns && e == LXW_NO_ERROR; ++c) {
        const QByteArray t = cellText(table.title(c));
        e = worksheet_write_string(ws, 0, lxw_col_t(c), t.constData(), titleFormat);
    }
    for (int r = 0; r < rows && e == LXW_NO_ERROR; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columns && e == LXW_NO_ERROR; ++c) {
            const lxw_col_t col = lxw_col_t(c);
            // These columns are written as strings even when they look like numbers, so 00123
            // keeps its zeros and a long number its last digits.
            if (table.keepsText(c)) {
                const QString text = table.text(r, c);
                if (!text.isEmpty()) {
                    const QByteArray t = cellText(text);
                    e = worksheet_write_string(ws, row, col, t.constData(), textFormat);
                }
                continue;
            }
            const QVariant v = table.value(r, c);
            // The type of the value picks the kind of cell: numbers stay numbers that Excel can
            // add up, and an invalid QVariant leaves the cell blank.
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Double:
                e = worksheet_write_number(ws, row, col, v.toDouble(), nullptr);
                break;
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                // Excel's dates begin in 1900; an invalid or earlier date leaves the cell blank
                // instead of failing the export.
                if (d.isValid() && d.year() >= 1900) {
                    lxw_datetime at = toExcel(d, QTime(0, 0));
                    e = worksheet_write_datetime(ws, row, col, &at, dateFormat);
                }
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime at = v.toDateTime();
                if (at.isValid() && at.date().year() >= 1900) {
                    lxw_datetime x = toExcel(at.date(), at.time());
                    e = worksheet_write_datetime(ws, row, col, &x, dateTimeFormat);
                }
                break;
            }
            // Other types go in as their text with no cell format; a type that QVariant cannot
            // turn into text gives an empty string, and the cell stays blank.
            default: {
                const QString text = v.toString();
                if (!text.isEmpty()) {
                    const QByteArray t = cellText(text);
                    e = worksheet_write_string(ws, row, col, t.constData(), nullptr);
                }
                break;
            }
            }
        }
        // Not asked once a write has failed, so an error is reported as Failed and not hidden by a
        // cancel.
        if ((r + 1) % kReportEvery == 0 && e == LXW_NO_ERROR && !report(options, r + 1))
            return abandon(Result::Cancelled);
    }
    if (e != LXW_NO_ERROR) {
        fail(error, xlsxError(e));
        return abandon(Result::Failed);
    }
    if (!report(options, rows))
        return abandon(Result::Cancelled);
    // The workbook is put together during the close, so a full disk may show only here. wb is
    // empty afterwards, and on failure only the temporary file is left to remove.
    e = workbook_close(wb.release());
    if (e != LXW_NO_ERROR) {
        fail(error, QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), xlsxError(e)));
        QFile::remove(partPath);
        return Result::Failed;
    }
    // The file as a new file in the folder would be: readable by others as the user's files are.
    const QFileInfo old(path);
    // QTemporaryFile makes its file accessible to the owner alone, and the rename carries the
    // permissions along, so they are set before it. An existing target passes on its own.
    QFile::setPermissions(partPath, old.exists() ? old.permissions()
                                                 : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // std::rename() replaces an existing target in one step, where QFile::rename() would refuse.
    if (std::rename(partName.constData(), QFile::encodeName(path).constData()) != 0) {
        fail(error, QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path),
                                                            QString::fromLocal8Bit(std::strerror(errno))));
        QFile::remove(partPath);
        return Result::Failed;
    }
    return Result::Written;
}
} // namespace

TableFileWriter::Result TableFileWriter::write(const QString& path, Format format, const TableSource& table,
                                               const Options& options, QString* error)
{
    return format == Format::Xlsx ? writeXlsx(path, table, options, error)
                                  : writeText(path, format, table, options, error);
}
