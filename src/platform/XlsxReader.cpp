#include "platform/XlsxReader.h"

#include "platform/ExcelNumberFormat.h"
#include "platform/LocaleFormats.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>
#include <zip.h>

namespace {

const char kCompoundSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The bytes inflated so far from the whole archive.
struct Budget {
    const SpreadsheetLimits& limits;
    qint64 total = 0;
};

// One part of the archive, inflated as it is read; reading stops with an error once the part or
// the archive passes its limit, whatever the archive's headers say about the size.
class ZipPartDevice : public QIODevice {
public:
    ZipPartDevice(zip_file_t* file, Budget& budget) : m_file(file), m_budget(budget) { open(QIODevice::ReadOnly); }
    ~ZipPartDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }
    QString failure;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!failure.isEmpty() || m_done)
            return -1;
        if (maxSize <= 0)
            return 0;
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0) {
            failure = QStringLiteral("压缩数据已损坏（%1）。").arg(QString::fromLocal8Bit(zip_file_strerror(m_file)));
            return -1;
        }
        if (n == 0) {
            m_done = true;
            return -1;
        }
        m_read += n;
        m_budget.total += n;
        if (m_read > m_budget.limits.maxEntryBytes) {
            failure = QStringLiteral("文件中的一个部件解压后超过%1 MB，不予读取。").arg(m_budget.limits.maxEntryBytes >> 20);
            return -1;
        }
        if (m_budget.total > m_budget.limits.maxTotalBytes) {
            failure = QStringLiteral("文件解压后超过%1 MB，不予读取。").arg(m_budget.limits.maxTotalBytes >> 20);
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    Budget& m_budget;
    qint64 m_read = 0;
    bool m_done = false;
};

struct Relationship {
    QString type;     // the last segment of the type URI: "worksheet", "sharedStrings", ...
    QString target;   // the part name inside the archive
};

QString lastSegment(const QString& uri) { return uri.mid(uri.lastIndexOf(QLatin1Char('/')) + 1); }

// A relationship target relative to the folder of its source part, as an archive entry name.
QString resolvePart(const QString& sourceFolder, const QString& target)
{
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : sourceFolder + target;
    QStringList out;
    for (const QString& seg : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << seg;
    }
    return out.join(QLatin1Char('/'));
}

class Reader {
public:
    Reader(const QString& path, const SpreadsheetLimits& limits) : m_path(path), m_limits(limits), m_budget{limits} {}
    ~Reader()
    {
        if (m_zip)
            zip_discard(m_zip);
    }

    bool read(Spreadsheet* book, QString* error);

private:
    bool openArchive();
    // The part as a device; null with m_error set when it is missing (and required) or unreadable.
    std::unique_ptr<ZipPartDevice> openPart(const QString& name, bool required);
    bool finish(QXmlStreamReader& xml, ZipPartDevice& device, const QString& part);
    bool startDocument(QXmlStreamReader& xml, const QString& part);
    bool fail(const QString& text)
    {
        if (m_error.isEmpty())
            m_error = text;
        return false;
    }

    bool readRelationships(const QString& part, QHash<QString, Relationship>* rels, QString* officeDocument);
    bool readWorkbook(const QString& part, QVector<std::pair<QString, QString>>* sheets);
    bool readSharedStrings(const QString& part);
    bool readStyles(const QString& part);
    bool readSheet(const QString& part, SpreadsheetSheet* sheet);
    QString readStringItem(QXmlStreamReader& xml);

    QString m_path;
    const SpreadsheetLimits& m_limits;
    Budget m_budget;
    zip_t* m_zip = nullptr;
    QString m_error;
    bool m_date1904 = false;
    QVector<QString> m_strings;
    qint64 m_stringChars = 0;
    QVector<ExcelNumberFormat::Kind> m_xfKinds;
    qint64 m_cells = 0;
    std::unique_ptr<ExcelNumberFormat> m_format;
};

bool Reader::openArchive()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法打开文件：") + file.errorString());
    const QByteArray head = file.read(8);
    file.close();
    if (head == QByteArray(kCompoundSignature, 8)) {
        // A compound file: what Excel writes for a workbook with a password, or an Excel 97 file.
        file.open(QIODevice::ReadOnly);
        const QByteArray all = file.read(qint64(4) << 20);
        const QByteArray encrypted = QByteArray("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
        if (all.contains(encrypted))
            return fail(QStringLiteral("文件设置了打开密码（已加密），请在Excel中取消密码后再导入。"));
        return fail(QStringLiteral("这是Excel 97-2003格式（.xls）的文件，扩展名却是.xlsx。"));
    }
    int code = 0;
    m_zip = zip_open(QFile::encodeName(m_path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
        if (code == ZIP_ER_NOZIP)
            return fail(QStringLiteral("文件不是Excel 2007格式（不是zip压缩包），或者文件不完整。"));
        if (code == ZIP_ER_INCONS || code == ZIP_ER_READ || code == ZIP_ER_SEEK || code == ZIP_ER_EOF)
            return fail(QStringLiteral("文件不完整或已损坏。"));
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return fail(QStringLiteral("无法打开文件（%1）。").arg(text));
    }
    return true;
}

std::unique_ptr<ZipPartDevice> Reader::openPart(const QString& name, bool required)
{
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0) {
        if (required)
            fail(QStringLiteral("文件中缺少“%1”。").arg(name));
        return nullptr;
    }
    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) {
        const int code = zip_error_code_zip(zip_get_error(m_zip));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            fail(QStringLiteral("文件设置了打开密码（已加密），请在Excel中取消密码后再导入。"));
        else if (code == ZIP_ER_COMPNOTSUPP)
            fail(QStringLiteral("“%1”的压缩方式不受支持。").arg(name));
        else
            fail(QStringLiteral("无法读取“%1”（%2）。").arg(name, QString::fromLocal8Bit(zip_strerror(m_zip))));
        return nullptr;
    }
    return std::make_unique<ZipPartDevice>(f, m_budget);
}

// Reads up to the first element; a document type declaration is refused, since its entities
// could make a small part expand without end.
bool Reader::startDocument(QXmlStreamReader& xml, const QString& part)
{
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            return fail(QStringLiteral("“%1”含有文档类型声明（DOCTYPE），不予读取。").arg(part));
        if (token == QXmlStreamReader::StartElement)
            return true;
    }
    return true;
}

bool Reader::finish(QXmlStreamReader& xml, ZipPartDevice& device, const QString& part)
{
    if (!device.failure.isEmpty())
        return fail(device.failure);
    if (!m_error.isEmpty())
        return false;
    if (xml.hasError())
        return fail(QStringLiteral("“%1”不是正确的XML（第%2行：%3）。").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
    return true;
}

bool Reader::readRelationships(const QString& part, QHash<QString, Relationship>* rels, QString* officeDocument)
{
    auto device = openPart(part, false);
    if (!device)
        return m_error.isEmpty();
    const QString folder = part.contains(QLatin1String("_rels/"))
                               ? part.left(part.indexOf(QLatin1String("_rels/")))
                               : QString();
    QXmlStreamReader xml(device.get());
    if (startDocument(xml, part)) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
                continue;
            const auto a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            Relationship rel{lastSegment(a.value(QLatin1String("Type")).toString()),
                             resolvePart(folder, a.value(QLatin1String("Target")).toString())};
            if (officeDocument && rel.type == QLatin1String("officeDocument"))
                *officeDocument = rel.target;
            if (rels)
                rels->insert(a.value(QLatin1String("Id")).toString(), rel);
        }
    }
    return finish(xml, *device, part);
}

bool Reader::readWorkbook(const QString& part, QVector<std::pair<QString, QString>>* sheets)
{
    auto device = openPart(part, true);
    if (!device)
        return false;
    QXmlStreamReader xml(device.get());
    if (startDocument(xml, part)) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = a.value(QLatin1String("date1904"));
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                QString rid;
                for (const QXmlStreamAttribute& attr : a)
                    if (attr.name() == QLatin1String("id") && !attr.prefix().isEmpty())
                        rid = attr.value().toString();
                if (sheets->size() >= m_limits.maxSheets)
                    return fail(QStringLiteral("工作表超过%1个。").arg(m_limits.maxSheets));
                sheets->append({a.value(QLatin1String("name")).toString(), rid});
            }
        }
    }
    return finish(xml, *device, part);
}

// The text of a shared string or inline string: its own text, or its runs joined; phonetic
// guides (rPh) are not part of what the cell shows.
QString Reader::readStringItem(QXmlStreamReader& xml)
{
    const QString end = xml.name().toString();
    QString text;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("t"))
                text += xml.readElementText();
            else if (xml.name() == QLatin1String("rPh") || xml.name() == QLatin1String("rPr"))
                xml.skipCurrentElement();
        } else if (token == QXmlStreamReader::EndElement && xml.name() == end) {
            break;
        }
    }
    return text;
}

bool Reader::readSharedStrings(const QString& part)
{
    auto device = openPart(part, false);
    if (!device)
        return m_error.isEmpty();
    QXmlStreamReader xml(device.get());
    if (startDocument(xml, part)) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("si"))
                continue;
            if (m_strings.size() >= m_limits.maxSharedStrings)
                return fail(QStringLiteral("共享字符串超过%1个，不予读取。").arg(m_limits.maxSharedStrings));
            m_strings.append(readStringItem(xml));
            m_stringChars += m_strings.constLast().size();
            if (m_stringChars > m_limits.maxSharedStringChars)
                return fail(QStringLiteral("共享字符串超过%1个字符，不予读取。").arg(m_limits.maxSharedStringChars));
        }
    }
    return finish(xml, *device, part);
}

bool Reader::readStyles(const QString& part)
{
    auto device = openPart(part, false);
    if (!device)
        return m_error.isEmpty();
    QHash<int, QString> codes;
    QXmlStreamReader xml(device.get());
    bool inCellXfs = false;
    if (startDocument(xml, part)) {
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                const auto code = codes.constFind(id);
                m_xfKinds.append(code != codes.constEnd() ? ExcelNumberFormat::kindOfCode(*code)
                                                           : ExcelNumberFormat::kindOfBuiltIn(id));
            }
        }
    }
    return finish(xml, *device, part);
}

bool Reader::readSheet(const QString& part, SpreadsheetSheet* sheet)
{
    auto device = openPart(part, true);
    if (!device)
        return false;
    QXmlStreamReader xml(device.get());
    if (!startDocument(xml, part))
        return false;
    QVector<SpreadsheetRow>& rows = sheet->rows;
    SpreadsheetRow row;
    int rowNumber = 0;
    int nextColumn = 0;
    bool unordered = false;
    const QString sheetName = sheet->name;
    auto badRef = [&](QStringView ref) {
        return fail(QStringLiteral("工作表“%1”中的单元格位置“%2”不正确或超出范围。").arg(sheetName, ref.toString()));
    };
    auto flushRow = [&]() {
        if (row.cells.isEmpty())
            return;
        if (!rows.isEmpty() && rows.constLast().number >= row.number)
            unordered = true;
        rows.append(std::move(row));
        row = SpreadsheetRow();
    };

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("row")) {
            flushRow();
            const QXmlStreamAttributes rowAttrs = xml.attributes();
            const QStringView r = rowAttrs.value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++rowNumber;
            } else {
                bool ok = false;
                rowNumber = r.toInt(&ok);
                if (!ok || rowNumber < 1 || rowNumber > m_limits.maxRows)
                    return fail(QStringLiteral("工作表“%1”中的行号“%2”不正确或超出范围。").arg(sheetName, r.toString()));
            }
            row.number = rowNumber;
            nextColumn = 0;
            continue;
        }
        if (name != QLatin1String("c"))
            continue;
        if (row.number == 0)
            return fail(QStringLiteral("工作表“%1”中有不在行内的单元格。").arg(sheetName));
        int column = nextColumn;
        int style = 0;
        QStringView type;
        const QXmlStreamAttributes attrs = xml.attributes();
        for (const QXmlStreamAttribute& a : attrs) {
            const QStringView an = a.name();
            if (an == QLatin1String("r")) {
                int refRow = 0;
                if (!XlsxReader::parseReference(a.value(), &column, &refRow, m_limits) || refRow != row.number)
                    return badRef(a.value());
            } else if (an == QLatin1String("s")) {
                style = a.value().toInt();
            } else if (an == QLatin1String("t")) {
                type = a.value();
            }
        }
        if (column >= m_limits.maxColumns)
            return badRef(QString::number(column + 1));
        nextColumn = column + 1;
        // The value: <v> (a number, a shared string's index, a cached formula result), or <is>.
        QString value;
        bool inlineText = false;
        while (!xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                } else if (xml.name() == QLatin1String("is")) {
                    value = readStringItem(xml);
                    inlineText = true;
                } else {
                    xml.skipCurrentElement();
                }
            } else if (t == QXmlStreamReader::EndElement) {
                break;
            }
        }
        if (value.isEmpty())
            continue;
        QString text;
        if (inlineText || type == QLatin1String("inlineStr") || type == QLatin1String("str")
            || type == QLatin1String("e")) {
            text = std::move(value);
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= m_strings.size())
                return fail(QStringLiteral("工作表“%1”引用了不存在的共享字符串（%2）。").arg(sheetName, value));
            text = m_strings.at(index);
        } else if (type == QLatin1String("b")) {
            text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == QLatin1String("d")) {
            text = m_format->isoDateText(value);
        } else {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok) {
                text = std::move(value);
            } else {
                const auto kind = style >= 0 && style < m_xfKinds.size() ? m_xfKinds.at(style)
                                                                         : ExcelNumberFormat::Kind::General;
                text = m_format->text(number, kind);
            }
        }
        if (text.isEmpty())
            continue;
        if (++m_cells > m_limits.maxCells)
            return fail(QStringLiteral("单元格超过%1个，不予读取。").arg(m_limits.maxCells));
        if (!row.cells.isEmpty() && row.cells.constLast().column >= column)
            unordered = true;
        row.cells.append({column, std::move(text)});
    }
    flushRow();
    if (!finish(xml, *device, part))
        return false;
    if (unordered) {
        // Excel writes rows and cells in order; a file that does not is put in order, a later
        // cell of the same place winning.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
        QVector<SpreadsheetRow> merged;
        for (SpreadsheetRow& r : rows) {
            if (!merged.isEmpty() && merged.constLast().number == r.number)
                merged.last().cells += r.cells;
            else
                merged.append(std::move(r));
        }
        for (SpreadsheetRow& r : merged) {
            std::stable_sort(r.cells.begin(), r.cells.end(), [](const auto& a, const auto& b) { return a.column < b.column; });
            QVector<SpreadsheetCell> unique;
            for (SpreadsheetCell& c : r.cells) {
                if (!unique.isEmpty() && unique.constLast().column == c.column)
                    unique.last() = std::move(c);
                else
                    unique.append(std::move(c));
            }
            r.cells = std::move(unique);
        }
        rows = std::move(merged);
    }
    return true;
}

bool Reader::read(Spreadsheet* book, QString* error)
{
    auto done = [&](bool ok) {
        if (!ok)
            *error = m_error.isEmpty() ? QStringLiteral("无法读取文件。") : m_error;
        return ok;
    };
    if (!openArchive())
        return done(false);
    QString workbookPart;
    if (!readRelationships(QStringLiteral("_rels/.rels"), nullptr, &workbookPart))
        return done(false);
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    const QString folder = workbookPart.left(workbookPart.lastIndexOf(QLatin1Char('/')) + 1);
    const QString relsPart = folder + QStringLiteral("_rels/") + workbookPart.mid(folder.size()) + QStringLiteral(".rels");
    QHash<QString, Relationship> rels;
    QVector<std::pair<QString, QString>> sheetRefs;
    if (!readRelationships(relsPart, &rels, nullptr) || !readWorkbook(workbookPart, &sheetRefs))
        return done(false);
    for (const Relationship& rel : std::as_const(rels)) {
        if (rel.type == QLatin1String("sharedStrings") && !readSharedStrings(rel.target))
            return done(false);
        if (rel.type == QLatin1String("styles") && !readStyles(rel.target))
            return done(false);
    }
    m_format = std::make_unique<ExcelNumberFormat>(m_date1904, LocaleFormats::shortDateFormat(), LocaleFormats::timeFormat());
    Spreadsheet result;
    for (const auto& [name, rid] : std::as_const(sheetRefs)) {
        const auto rel = rels.constFind(rid);
        // Chart sheets and dialog sheets hold no cells to import.
        if (rel == rels.constEnd() || rel->type != QLatin1String("worksheet"))
            continue;
        SpreadsheetSheet sheet;
        sheet.name = name;
        if (!readSheet(rel->target, &sheet))
            return done(false);
        result.sheets.append(std::move(sheet));
    }
    if (result.sheets.isEmpty())
        return done(fail(QStringLiteral("文件中没有工作表。")));
    *book = std::move(result);
    return done(true);
}

} // namespace

bool XlsxReader::parseReference(QStringView ref, int* column, int* row, const SpreadsheetLimits& limits)
{
    int i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref[i] >= QLatin1Char('A') && ref[i] <= QLatin1Char('Z') && i < 3)
        col = col * 26 + (ref[i++].unicode() - 'A' + 1);
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    const int digitsFrom = i;
    while (i < ref.size() && ref[i] >= QLatin1Char('0') && ref[i] <= QLatin1Char('9') && i - digitsFrom < 8)
        r = r * 10 + (ref[i++].unicode() - '0');
    if (i != ref.size() || r < 1 || r > limits.maxRows || col > limits.maxColumns)
        return false;
    *column = int(col - 1);
    *row = int(r);
    return true;
}

bool XlsxReader::read(const QString& path, Spreadsheet* book, QString* error, const SpreadsheetLimits& limits)
{
    Reader reader(path, limits);
    return reader.read(book, error);
}
