// libgsf's headers come first: GLib names a member "signals", which Qt's keywords would change.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include "platform/XlsReader.h"

#include "platform/ExcelNumberFormat.h"
#include "platform/LocaleFormats.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <cstring>
#include <freexl.h>
#include <map>

namespace {

// A zip archive, and so an .xlsx workbook, begins with these four bytes; read uses them to explain
// a wrong extension.
const char kZipSignature[] = "PK\x03\x04";

enum Record : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kCodePage = 0x0042,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kXf = 0x00E0,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// The readers answer 0 past the end of the record, so short records need no test at every field,
// but a missing field looks like a stored 0.
quint16 u16(const QByteArray& d, qsizetype at) { return at + 2 <= d.size() ? qFromLittleEndian<quint16>(d.constData() + at) : 0; }
quint32 u32(const QByteArray& d, qsizetype at) { return at + 4 <= d.size() ? qFromLittleEndian<quint32>(d.constData() + at) : 0; }
double f64(const QByteArray& d, qsizetype at)
{
    double v = 0;
    if (at + 8 <= d.size())
        std::memcpy(&v, d.constData() + at, 8);   // little-endian, as the machine is
    return v;
}

// An RK number packs 30 bits of value above two flags: bit 1 says integer, bit 0 says divide by
// 100. 0x134B is 4939: shifted right by two it is 1234, and with bit 0 set the result is 12.34.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        // Shifted as a signed number, so that negative integers keep their sign.
        v = double(qint32(rk) >> 2);
    } else {
        // The 30 bits are the top of a double whose lower 34 bits are zero: 0x3FF00000 gives 1.0.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

QString excelError(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

struct BoundSheet {
    // Where the sheet's BOF record starts in the workbook stream; readSheet begins there.
    quint32 offset = 0;
    int kind = 0;   // 0 a worksheet
    QString name;
};

// A cell found by walking the records. xf is the index into xfKinds that decides how a number is
// shown; for Text it is not used.
struct RawCell {
    enum Kind { Number, Text } kind = Number;
    double number = 0;
    int xf = 0;
    QString text;
};

// The workbook stream, record by record.
class Biff {
public:
    explicit Biff(QByteArray stream) : m_data(std::move(stream)) {}

    bool readGlobals(QString* error);
    // The number and formula cells of one worksheet, keyed by row << 16 | column.
    bool readSheet(const BoundSheet& sheet, std::map<quint32, RawCell>* cells, quint32* dimensionCells, QString* error);

    // Set by readGlobals, which stops there, so the sheet list may be incomplete; read refuses
    // such a file.
    bool encrypted = false;
    bool date1904 = false;
    // Decides between the Excel 97 string layout and the older 8-bit one, and between the two
    // layouts of the DIMENSIONS record.
    bool biff8 = true;
    int codePage = 1200;
    QVector<BoundSheet> sheets;
    QVector<ExcelNumberFormat::Kind> xfKinds;

private:
    // The record at pos: false at the end of the stream or when the record runs past it.
    bool record(qsizetype pos, quint16* type, QByteArray* data, qsizetype* next) const
    {
        // Each record starts with four bytes, its type and the size of its data, both
        // little-endian.
        if (pos + 4 > m_data.size())
            return false;
        *type = u16(m_data, pos);
        const quint16 size = u16(m_data, pos + 2);
        if (pos + 4 + size > m_data.size())
            return false;
        *data = QByteArray::fromRawData(m_data.constData() + pos + 4, size);
        *next = pos + 4 + size;
        return true;
    }
    QString eightBit(const char* bytes, qsizetype n) const
    {
        const QByteArray raw(bytes, n);
        // These three pages are read as Latin-1 and every other one as GBK. Only the older layout
        // comes here, and readGlobals starts it at 936, so GBK holds until a CODEPAGE record says
        // otherwise.
        return codePage == 1252 || codePage == 367 || codePage == 1200 ? QString::fromLatin1(raw) : TextCodec::fromGbk(raw);
    }
    // An Excel 97 unicode string of cch characters at pos of data, going on into the CONTINUE
    // records after next; pos is moved past it.
    QString unicodeChars(const QByteArray& data, qsizetype pos, int cch, qsizetype next) const;

    // record hands out arrays that point into this buffer without copying, so it must not change
    // or go away while they are in use.
    QByteArray m_data;
    QHash<int, QString> m_formats;
};

// The byte at pos holds flags; bit 0 set means two bytes a character, clear means one. If 5
// characters are due and the record holds 3, the other 2 come from the next CONTINUE record. When
// the data runs out early, the characters found so far are returned.
QString Biff::unicodeChars(const QByteArray& first, qsizetype pos, int cch, qsizetype next) const
{
    QString out;
    QByteArray data = first;
    if (pos >= data.size())
        return out;
    bool wide = data.at(pos) & 0x01;
    ++pos;
    for (;;) {
        while (out.size() < cch && pos + (wide ? 2 : 1) <= data.size()) {
            // A narrow character is the low byte of its UTF-16 unit, so it needs no code page.
            out += wide ? QChar(u16(data, pos)) : QChar(uchar(data.at(pos)));
            pos += wide ? 2 : 1;
        }
        if (out.size() >= cch)
            return out;
        quint16 type = 0;
        qsizetype after = 0;
        if (!record(next, &type, &data, &after) || type != kContinue || data.isEmpty())
            return out;
        next = after;
        wide = data.at(0) & 0x01;   // each continuation says again how wide its characters are
        pos = 1;
    }
}

// Reads the records before the first sheet: the sheet list, code page, date system and formats.
// Must run before readSheet, which depends on biff8. It fails only when the stream does not open
// with a BOF record; a stream that breaks off later keeps what was read.
bool Biff::readGlobals(QString* error)
{
    quint16 type = 0;
    QByteArray data;
    qsizetype pos = 0, next = 0;
    if (!record(pos, &type, &data, &next) || (type != kBof && type != 0x0409 && type != 0x0209)) {
        *error = QStringLiteral("文件中没有Excel工作簿。");
        return false;
    }
    biff8 = type == kBof && u16(data, 0) == 0x0600;
    // A starting value for the older layout; a CODEPAGE record further on replaces it.
    if (!biff8)
        codePage = 936;
    QVector<int> xfFormats;
    for (pos = next; record(pos, &type, &data, &next); pos = next) {
        switch (type) {
        case kEof:
            // A break would leave only the switch, and the loop would run on into the sheets'
            // records.
            goto done;
        case kFilePass:
            encrypted = true;
            goto done;   // everything after it is enciphered
        case kCodePage:
            codePage = u16(data, 0);
            break;
        case kDateMode:
            date1904 = u16(data, 0) == 1;
            break;
        case kFormat: {
            const int id = u16(data, 0);
            // Excel 97 stores a 16-bit length at 2 and the string from 4; the older layout stores
            // a length byte at 2 and the text from 3, cut to what the record holds.
            if (biff8)
                m_formats.insert(id, unicodeChars(data, 4, u16(data, 2), next));
            else if (data.size() >= 3)
                m_formats.insert(id, eightBit(data.constData() + 3, std::min<qsizetype>(uchar(data.at(2)), data.size() - 3)));
            break;
        }
        case kXf:
            // Only the format number is noted; it is resolved after the loop, so FORMAT records
            // may come before or after. The position in this list is the index that cells refer
            // to.
            xfFormats.append(u16(data, 2));
            break;
        // The offset is at 0, the kind at 5, the length of the name at 6 and the name from 7.
        case kBoundSheet: {
            BoundSheet s;
            s.offset = u32(data, 0);
            s.kind = data.size() > 5 ? uchar(data.at(5)) : 0;
            const int cch = data.size() > 6 ? uchar(data.at(6)) : 0;
            s.name = biff8 ? unicodeChars(data, 7, cch, next)
                           : eightBit(data.constData() + 7, std::min<qsizetype>(cch, std::max<qsizetype>(0, data.size() - 7)));
            sheets.append(s);
            break;
        }
        default:
            break;
        }
    }
done:
    // A format code given in the file wins over the built-in meaning of the same number.
    for (int id : std::as_const(xfFormats)) {
        const auto code = m_formats.constFind(id);
        xfKinds.append(code != m_formats.constEnd() ? ExcelNumberFormat::kindOfCode(*code) : ExcelNumberFormat::kindOfBuiltIn(id));
    }
    return true;
}

// Collects numbers and formula results only; plain text cells are left to FreeXL. False means that
// the offset does not lead to a BOF record; a sheet that breaks off later keeps the cells read so
// far.
bool Biff::readSheet(const BoundSheet& sheet, std::map<quint32, RawCell>* cells, quint32* dimensionCells, QString* error)
{
    quint16 type = 0;
    QByteArray data;
    qsizetype next = 0;
    if (!record(sheet.offset, &type, &data, &next) || type != kBof) {
        *error = QStringLiteral("工作表“%1”的位置不正确。").arg(sheet.name);
        return false;
    }
    // The sheet's own BOF counts 1, a chart's BOF makes it 2 and its EOF 1 again; the sheet's EOF
    // brings 0 and ends the loop. Cells are taken only at depth 1.
    int depth = 1;   // charts inside a sheet are sub-streams of their own
    // The key of a formula cell whose text is still to come, or -1. It is 64 bits wide because
    // keys from row 32768 on would turn negative in a signed 32-bit number.
    qint64 pendingString = -1;
    // Row 2, column 3 has the key 0x20003, so the map is sorted by row, then column. A later
    // record for the same cell replaces the earlier one.
    auto put = [&](quint32 row, quint32 col, RawCell c) { (*cells)[(row << 16) | col] = std::move(c); };
    for (qsizetype pos = next; depth > 0 && record(pos, &type, &data, &next); pos = next) {
        if (type == kBof) {
            ++depth;
            continue;
        }
        if (type == kEof) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        // Read ahead of the switch because the cell records share this start; for other types the
        // two values mean nothing and are not used.
        const quint32 row = u16(data, 0), col = u16(data, 2);
        switch (type) {
        // The sheet states the row and column after its last used ones, so the product counts
        // cells from the top left corner: 100 rows by 8 columns are 800. Excel 97 keeps the row in
        // 32 bits at 4, the older layout in 16 bits at 2.
        case kDimensions:
            *dimensionCells = biff8 ? u32(data, 4) * quint32(u16(data, 10)) : quint32(u16(data, 2)) * u16(data, 6);
            break;
        // Format index at 4, the double at 6: 14 bytes in all.
        case kNumber:
            if (data.size() >= 14)
                put(row, col, {RawCell::Number, f64(data, 6), u16(data, 4), {}});
            break;
        case kRk:
            if (data.size() >= 10)
                put(row, col, {RawCell::Number, rkValue(u32(data, 6)), u16(data, 4), {}});
            break;
        // Neighbouring cells in one record: from offset 4 six bytes each, a format index and an RK
        // number, then two bytes with the last column. A record of 18 bytes passes the test at 4
        // and 10 and fails at 16, so it holds two cells.
        case kMulRk:
            for (qsizetype at = 4, c = col; at + 6 <= data.size() - 2; at += 6, ++c)
                put(row, quint32(c), {RawCell::Number, rkValue(u32(data, at + 2)), u16(data, at), {}});
            break;
        case kFormula: {
            if (data.size() < 14)
                break;
            const int xf = u16(data, 4);
            // The result takes the eight bytes from 6. 0xFFFF in the top two marks a result that
            // is not a number; then byte 6 gives its kind and byte 8 a boolean or error code.
            if (u16(data, 12) != 0xFFFF) {
                put(row, col, {RawCell::Number, f64(data, 6), xf, {}});
                break;
            }
            switch (uchar(data.at(6))) {
            case 0:   // text, in the STRING record that follows
                // Nothing is stored yet: without a STRING record the cell stays out of the map.
                pendingString = (qint64(row) << 16) | col;
                break;
            case 1:
                put(row, col, {RawCell::Text, 0, xf, uchar(data.at(8)) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
                break;
            case 2:
                put(row, col, {RawCell::Text, 0, xf, excelError(uchar(data.at(8)))});
                break;
            default:   // an empty text
                break;
            }
            break;
        }
        // A STRING record with no formula waiting is passed over, and the key is cleared after use
        // so that a second one cannot overwrite the cell.
        case kString:
            if (pendingString >= 0) {
                const int cch = u16(data, 0);
                const QString text = biff8 ? unicodeChars(data, 2, cch, next)
                                           : eightBit(data.constData() + 2, std::min<qsizetype>(cch, data.size() - 2));
                (*cells)[quint32(pendingString)] = {RawCell::Text, 0, 0, text};
                pendingString = -1;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("无法打开文件。");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足。");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("文件中的文字编码无法识别。");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("文件已严重损坏（结构不合法）。");
    default:
        return QStringLiteral("文件已损坏或不是Excel 97-2003格式（错误代码%1）。").arg(code);
    }
}

// The workbook stream of the compound file; empty with a reason when there is none.
QByteArray workbookStream(const QString& path, const SpreadsheetLimits& limits, QString* error)
{
    // A static local, so libgsf is set up once in the process, at the first call.
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(initialised);
    GError* err = nullptr;
    GsfInput* input = gsf_input_stdio_new(QFile::encodeName(path).constData(), &err);
    if (!input) {
        *error = QStringLiteral("无法打开文件：") + QString::fromUtf8(err ? err->message : "");
        g_clear_error(&err);
        return {};
    }
    GsfInfile* ole = gsf_infile_msole_new(input, &err);
    // The compound file holds its own reference to the input, so ours is given up here whether or
    // not opening it succeeded.
    g_object_unref(input);
    if (!ole) {
        *error = QStringLiteral("文件不是Excel 97-2003格式，或者文件不完整。");
        g_clear_error(&err);
        return {};
    }
    // Excel 97 and later name the stream "Workbook", Excel 5 and 95 "Book"; in a file with both,
    // the newer one is read.
    GsfInput* stream = gsf_infile_child_by_name(ole, "Workbook");
    if (!stream)
        stream = gsf_infile_child_by_name(ole, "Book");
    QByteArray data;
    if (!stream) {
        // A workbook encrypted by newer Excel is also a compound file, but with this stream
        // instead of a workbook; looking for it gives the user the real reason.
        GsfInput* encrypted = gsf_infile_child_by_name(ole, "EncryptionInfo");
        *error = encrypted ? QStringLiteral("文件设置了打开密码（已加密），请在Excel中取消密码后再导入。")
                           : QStringLiteral("文件中没有Excel工作簿。");
        if (encrypted)
            g_object_unref(encrypted);
    } else {
        const gsf_off_t size = gsf_input_size(stream);
        // Tested before the buffer is made, so that a huge size in the file does not claim the
        // memory.
        if (size > limits.maxEntryBytes) {
            *error = QStringLiteral("文件中的工作簿超过%1 MB，不予读取。").arg(limits.maxEntryBytes >> 20);
        } else {
            data.resize(qsizetype(size));
            // An empty stream is not read and leaves both data and error empty; read then supplies
            // the message.
            if (size > 0 && !gsf_input_read(stream, size, reinterpret_cast<guint8*>(data.data()))) {
                *error = QStringLiteral("文件不完整或已损坏。");
                data.clear();
            }
        }
        g_object_unref(stream);
    }
    g_object_unref(ole);
    return data;
}

// Closes the FreeXL handle on each way out of read, including the early returns.
struct FreeXlHandle {
    const void* handle = nullptr;
    ~FreeXlHandle() { freexl_close(handle); }
};

} // namespace

// Reads the file twice: Biff walks the records for numbers, formula results and formats, then
// FreeXL delivers the texts, and both are merged cell by cell. The result is built aside and moved
// into book at the end, so a failure leaves book as it was. error must not be null; it should come
// in empty, because an old message would hide the one for an empty workbook stream.
bool XlsReader::read(const QString& path, Spreadsheet* book, QString* error, const SpreadsheetLimits& limits)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法打开文件：") + file.errorString();
            return false;
        }
        if (file.read(4) == QByteArray(kZipSignature, 4)) {
            *error = QStringLiteral("这是Excel 2007格式（.xlsx）的文件，扩展名却是.%1。").arg(QFileInfo(path).suffix());
            return false;
        }
        if (file.size() > limits.maxTotalBytes) {
            *error = QStringLiteral("文件太大（超过%1 MB）。").arg(limits.maxTotalBytes >> 20);
            return false;
        }
    }
    const QByteArray stream = workbookStream(path, limits, error);
    if (stream.isEmpty()) {
        if (error->isEmpty())
            *error = QStringLiteral("文件中没有Excel工作簿。");
        return false;
    }
    Biff biff(stream);
    if (!biff.readGlobals(error))
        return false;
    if (biff.encrypted) {
        *error = QStringLiteral("文件设置了打开密码（已加密），请在Excel中取消密码后再导入。");
        return false;
    }
    if (biff.sheets.size() > limits.maxSheets) {
        *error = QStringLiteral("工作表超过%1个。").arg(limits.maxSheets);
        return false;
    }
    // Each worksheet's own cells first: FreeXL sets aside room for the whole used range that a
    // sheet declares, so a range past the limits is refused before FreeXL sees it.
    QVector<std::map<quint32, RawCell>> raw(biff.sheets.size());
    // raw keeps one entry for each entry of biff.sheets, so an index fits both; sheets that are
    // not worksheets keep an empty map.
    for (int i = 0; i < biff.sheets.size(); ++i) {
        if (biff.sheets.at(i).kind != 0)
            continue;
        // Stays 0 when the sheet has no DIMENSIONS record, and then the limit is not applied here.
        quint32 declared = 0;
        if (!biff.readSheet(biff.sheets.at(i), &raw[i], &declared, error))
            return false;
        if (declared > limits.maxCells) {
            *error = QStringLiteral("工作表“%1”的范围超过%2个单元格，不予读取。").arg(biff.sheets.at(i).name).arg(limits.maxCells);
            return false;
        }
    }

    FreeXlHandle xls;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (opened != FREEXL_OK) {
        *error = freexlReason(opened);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("文件设置了打开密码（已加密），请在Excel中取消密码后再导入。");
        return false;
    }
    // Stays 0 if FreeXL cannot tell the count; the loop is then skipped and the test for an empty
    // result reports the failure.
    unsigned int sheetCount = 0;
    freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    const ExcelNumberFormat format(biff.date1904, LocaleFormats::shortDateFormat(), LocaleFormats::timeFormat());
    Spreadsheet result;
    qint64 cellCount = 0;
    for (unsigned int s = 0; s < sheetCount; ++s) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, quint16(s), &name) != FREEXL_OK
            || freexl_select_active_worksheet(xls.handle, quint16(s)) != FREEXL_OK) {
            *error = QStringLiteral("无法读取第%1个工作表。").arg(s + 1);
            return false;
        }
        SpreadsheetSheet sheet;
        sheet.name = QString::fromUtf8(name);
        // The walked cells of the sheet of that name.
        const std::map<quint32, RawCell>* own = nullptr;
        for (int i = 0; i < biff.sheets.size(); ++i)
            if (biff.sheets.at(i).kind == 0 && biff.sheets.at(i).name == sheet.name) {
                // Matched by name, the first worksheet of that name winning. Without a match own
                // stays null and FreeXL's values are used for the numbers too.
                own = &raw.at(i);
                break;
            }
        unsigned int rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(xls.handle, &rows, &columns);
        // Sorted by the same key as the walked cells, which gives the row and column order that
        // the building of rows below relies on.
        std::map<quint32, QString> texts;
        // 65536 rows and 256 columns are the most an .xls sheet has; the bounds also keep the
        // column inside the low 16 bits of the key.
        for (unsigned int r = 0; r < rows && r < 65536; ++r) {
            for (unsigned short c = 0; c < columns && c < 256; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(xls.handle, r, c, &v) != FREEXL_OK)
                    continue;
                const quint32 key = (r << 16) | c;
                switch (v.type) {
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    texts[key] = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_INT:
                    // A number that the walk found is left out here and written further down with
                    // its cell format; this plain form is only for cells the walk missed.
                    if (!own || !own->count(key))
                        texts[key] = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    if (!own || !own->count(key))
                        texts[key] = ExcelNumberFormat::general(v.value.double_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // FreeXL hands dates over as text with a blank between date and time; the T
                    // makes it the ISO form.
                    if (!own || !own->count(key))
                        texts[key] = format.isoDateText(QString::fromUtf8(v.value.text_value).replace(QLatin1Char(' '), QLatin1Char('T')));
                    break;
                default:
                    break;
                }
            }
        }
        if (own)
            for (const auto& [key, cell] : *own) {
                // A text from FreeXL stays. What gets past this line are the walked numbers and
                // formula results that FreeXL gave no text for.
                if (texts.count(key))
                    continue;
                if (cell.kind == RawCell::Text) {
                    texts[key] = cell.text;
                } else {
                    // A format index beyond the table, as in a damaged file, is shown as General.
                    const auto kind = cell.xf < biff.xfKinds.size() ? biff.xfKinds.at(cell.xf) : ExcelNumberFormat::Kind::General;
                    texts[key] = format.text(cell.number, kind);
                }
            }
        for (const auto& [key, text] : texts) {
            // Empty texts make no cell, do not count towards the limit and do not open a row.
            if (text.isEmpty())
                continue;
            // Rows are numbered from 1 and columns from 0: the key 0x20003 gives row 3, column 3.
            // That is why the limits are tested with > for the row and >= for the column.
            const int r = int(key >> 16) + 1, c = int(key & 0xFFFF);
            if (r > limits.maxRows || c >= limits.maxColumns) {
                *error = QStringLiteral("工作表“%1”中的单元格超出范围。").arg(sheet.name);
                return false;
            }
            // Counts across the sheets of the workbook, whereas the earlier test looked at one
            // sheet's declared range.
            if (++cellCount > limits.maxCells) {
                *error = QStringLiteral("单元格超过%1个，不予读取。").arg(limits.maxCells);
                return false;
            }
            // A new row starts when the number changes, which works only because the keys are
            // sorted. Rows without text are left out, so a row's place in the list is not its
            // number.
            if (sheet.rows.isEmpty() || sheet.rows.constLast().number != r)
                sheet.rows.append(SpreadsheetRow{r, {}});
            sheet.rows.last().cells.append(SpreadsheetCell{c, text});
        }
        result.sheets.append(std::move(sheet));
    }
    if (result.sheets.isEmpty()) {
        *error = QStringLiteral("文件中没有工作表。");
        return false;
    }
    *book = std::move(result);
    return true;
}
