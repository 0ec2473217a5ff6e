/*
 * Turns an .xlsx workbook, a zip archive of XML parts, into a Spreadsheet whose cells hold the
 * text to show. Reader::read opens the archive, follows the relationships to the workbook part,
 * then loads shared strings and styles before any sheet, because cells refer to both by index. The
 * shared strings and the sheets are inflated whole, cut at item start tags and parsed on several
 * threads by Scanner. A piece Scanner cannot read goes to QXmlStreamReader, and if a piece cannot
 * stand alone the part is parsed again in one go. Threads write to their own piece, which the
 * calling thread joins in file order. The first failure stays in m_error, and the caller's book is
 * assigned only at the end.
 */
#include "platform/XlsxReader.h"

#include "platform/ExcelNumberFormat.h"
#include "platform/LocaleFormats.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#include <zip.h>

namespace {

// The array also holds the terminating NUL, so the comparison in openArchive() passes the length 8
// explicitly.
const char kCompoundSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The bytes inflated so far from the whole archive.
struct Budget {
    // A reference to the argument of XlsxReader::read, which outlives the Reader made inside that
    // call.
    const SpreadsheetLimits& limits;
    // Not reset between parts, so many middling parts reach maxTotalBytes just as one large part
    // would.
    qint64 total = 0;
};

// One part of the archive, inflated as it is read; reading stops with an error once the part or
// the archive passes its limit, whatever the archive's headers say about the size.
class ZipPartDevice : public QIODevice {
public:
    // The device owns the open entry from here on and closes it in its destructor. It keeps a
    // reference to the Reader's budget, so it has to stay within the Reader's lifetime, as the
    // local pointers in the reading methods do.
    ZipPartDevice(zip_file_t* file, Budget& budget) : m_file(file), m_budget(budget) { open(QIODevice::ReadOnly); }
    ~ZipPartDevice() override { zip_fclose(m_file); }
    // Entries are inflated front to back. A sequential device is not asked to seek, and its end is
    // what readData() reports instead of what size() says.
    bool isSequential() const override { return true; }
    // To a parser a stopped device looks like data that end early. The reason is left here for
    // finish() and partBytes() to pick up.
    QString failure;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // After the end or a failure the entry is not touched again, and -1 tells QIODevice that
        // no more data will come.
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
        // Counted after inflating, so the limits are overstepped by one read at most, and the
        // bytes of that read are dropped with the -1. A part of exactly maxEntryBytes still
        // passes.
        m_read += n;
        m_budget.total += n;
        if (m_read > m_budget.limits.maxEntryBytes) {
            // The shift turns bytes into whole MB for the message: 268435456 >> 20 is 256.
            failure = QStringLiteral("文件中的一个部件解压后超过%1 MB，不予读取。").arg(m_budget.limits.maxEntryBytes >> 20);
            return -1;
        }
        if (m_budget.total > m_budget.limits.maxTotalBytes) {
            failure = QStringLiteral("文件解压后超过%1 MB，不予读取。").arg(m_budget.limits.maxTotalBytes >> 20);
            return -1;
        }
        return n;
    }
    // QIODevice requires this override; the archive is opened read-only, so a write is refused.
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

// With no slash lastIndexOf() gives -1 and mid(0) returns the whole string. Comparing the last
// segment alone lets the transitional and strict forms of a type URI match the same name.
QString lastSegment(const QString& uri) { return uri.mid(uri.lastIndexOf(QLatin1Char('/')) + 1); }

// A relationship target relative to the folder of its source part, as an archive entry name.
QString resolvePart(const QString& sourceFolder, const QString& target)
{
    // From folder "xl/", the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // while "/xl/styles.xml" counts from the archive root and gives "xl/styles.xml".
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : sourceFolder + target;
    QStringList out;
    for (const QString& seg : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            // "xl/../media/a" becomes "media/a". A ".." with nothing left to remove is dropped, so
            // the result cannot climb above the root.
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << seg;
    }
    return out.join(QLatin1Char('/'));
}

// Gives characters and bytes one type to compare, so that referenceOf() serves both parsers. The
// char overload goes through uchar because a byte from 0x80 up would be sign-extended where char
// is signed.
inline char16_t unitOf(QChar c) { return c.unicode(); }
inline char16_t unitOf(char c) { return uchar(c); }

// Reads a cell position such as "BC12" into a zero-based column and a one-based row: B is 2 and C
// is 3, so col is 2 * 26 + 3 = 55, *column 54 and *row 12. Lower-case letters, "$" and ranges are
// refused. Both outputs stay untouched when the result is false, since they are written last.
template <class View>
bool referenceOf(View ref, int* column, int* row, const SpreadsheetLimits& limits)
{
    auto at = [&ref](qsizetype i) { return unitOf(ref[i]); };
    qsizetype i = 0;
    qint64 col = 0;
    // Three letters at most, so col cannot pass 18278 (ZZZ). A fourth letter is not a digit
    // either, which leaves i short of the end and fails the check below.
    while (i < ref.size() && at(i) >= 'A' && at(i) <= 'Z' && i < 3)
        col = col * 26 + (at(i++) - 'A' + 1);
    // Either no letters at all, or letters with nothing after them.
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    const qsizetype digitsFrom = i;
    // Eight digits keep r below 100 000 000, which fits the int it is stored in; a ninth digit
    // leaves i short of the end.
    while (i < ref.size() && at(i) >= '0' && at(i) <= '9' && i - digitsFrom < 8)
        r = r * 10 + (at(i++) - '0');
    // Both numbers are still one-based here, so the last permitted row and column pass.
    if (i != ref.size() || r < 1 || r > limits.maxRows || col > limits.maxColumns)
        return false;
    *column = int(col - 1);
    *row = int(r);
    return true;
}

// A Piece is parsed without namespace processing, so its names are compared through this whether
// or not a prefix is still on them: "x:row" and "row" both give "row".
QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// Large parts are parsed in pieces on several threads: one piece per 4 MB, at most one per core.
int workers(qsizetype bytes)
{
    // hardware_concurrency() may return 0 when the number is unknown.
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    // The division rounds down: 10 MB gives 2 pieces, 3 MB gives 0 and is raised to 1, and 200 MB
    // on 8 cores gives 50, cut to 8.
    return int(std::clamp<qsizetype>(bytes / (4 << 20), 1, std::min(cores, 32)));
}

// Calls work(0) on the calling thread and work(1) to work(count - 1) on threads of their own. All
// are joined before the return, so work may refer to the caller's locals, and its results can be
// read afterwards without a lock.
template <class Work>
void runParallel(int count, Work work)
{
    std::vector<std::thread> threads;
    // The index is captured by value, because the loop changes i while the threads are starting.
    for (int i = 1; i < count; ++i)
        threads.emplace_back([&work, i] { work(i); });
    if (count > 0)
        work(0);
    for (std::thread& t : threads)
        t.join();
}

// The rows one parse found, and whether the part must be parsed as a whole instead.
struct RowsPiece {
    QVector<SpreadsheetRow> rows;
    // The stored cells of this parse alone; readSheet() adds them to m_cells once the threads have
    // ended.
    qint64 cells = 0;
    // Set when a row or cell does not lie beyond the one before it, repeats included; readSheet()
    // then calls putInOrder().
    bool unordered = false;
    // One piece with this set makes readSheet() discard the rows of all pieces.
    bool whole = false;
    // A message for the user that ends the read, unlike an unfamiliar form, which merely leads to
    // another parser.
    QString error;
};

// The plain form in which Excel and the libraries write the two large parts (the rows of a sheet
// and the shared strings), read straight from the UTF-8 bytes: elements, attributes, text with
// the five named entities and character references. Whatever else it meets (a comment, CDATA,
// another entity, stray text) makes it stop with ok false, and the part is then read with
// QXmlStreamReader like every other part. QXmlStreamReader alone reads a sheet of 100 000 rows
// several times slower.
class Scanner {
public:
    // Nothing is copied: the views in a Tag and those from plainBytes() point into this buffer,
    // which has to stay alive and unchanged while they are used.
    Scanner(const char* from, const char* to) : p(from), end(to) {}

    struct Attr {
        QByteArrayView name;
        QByteArrayView value;
    };
    struct Tag {
        QByteArrayView name;    // as written, with any prefix
        QByteArrayView local;   // without it
        // A fixed array spares an allocation per tag. Attributes past the eighth are checked for
        // form but not kept.
        Attr attrs[8];
        int attrCount = 0;
        bool empty = false;     // <x/>
        // An absent attribute and an empty one both give an empty view, and the callers treat them
        // alike. Names are compared as written, prefix included.
        QByteArrayView attr(const char* n) const
        {
            for (int i = 0; i < attrCount; ++i)
                if (attrs[i].name == n)
                    return attrs[i].value;
            return {};
        }
    };

    // Cleared by stop() and never set again, so a Scanner that has stopped is finished with. It
    // also tells a loop that ended at the end of the bytes from one that broke off.
    bool ok = true;

    // Skips white space first, so that a line break after the last item does not count as stray
    // text.
    bool atEnd()
    {
        skipSpace();
        return p >= end;
    }
    // Looks ahead without consuming the tag; endTag() has to follow to move past it.
    bool atEndTag()
    {
        skipSpace();
        return p + 1 < end && p[0] == '<' && p[1] == '/';
    }
    // A start tag; false (ok false) when what follows is not one.
    bool startTag(Tag* tag)
    {
        skipSpace();
        // An end tag, a comment, a declaration, an instruction and plain text all fail here,
        // before anything is consumed but white space.
        if (p + 1 >= end || *p != '<' || p[1] == '/' || p[1] == '!' || p[1] == '?')
            return stop();
        ++p;
        const char* n = p;
        // The name also ends at "/", so "<c/>" gives the name "c" and leaves "/>" to the loop
        // below.
        while (p < end && !isSpace(*p) && *p != '>' && *p != '/')
            ++p;
        tag->name = QByteArrayView(n, p - n);
        const qsizetype colon = tag->name.lastIndexOf(':');
        tag->local = colon < 0 ? tag->name : tag->name.sliced(colon + 1);
        tag->attrCount = 0;
        tag->empty = false;
        // One attribute per turn; the loop is left at ">" or "/>", or through stop() when the form
        // is broken.
        for (;;) {
            skipSpace();
            if (p >= end)
                return stop();
            if (*p == '>') {
                ++p;
                return true;
            }
            if (*p == '/') {
                if (p + 1 >= end || p[1] != '>')
                    return stop();
                p += 2;
                tag->empty = true;
                return true;
            }
            const char* an = p;
            // Stopping at ">" too keeps a name without a value, as in "<a b>", from running into
            // the next tag; the check for "=" then refuses it.
            while (p < end && *p != '=' && !isSpace(*p) && *p != '>')
                ++p;
            const QByteArrayView name(an, p - an);
            skipSpace();
            if (p >= end || *p != '=')
                return stop();
            ++p;
            skipSpace();
            if (p >= end || (*p != '"' && *p != '\''))
                return stop();
            // The value runs to the same kind of quote that opened it, so it may contain the other
            // kind.
            const char quote = *p++;
            const char* v = p;
            while (p < end && *p != quote) {
                if (*p == '&' || *p == '<')
                    return stop();   // never in the attributes read here
                ++p;
            }
            if (p >= end)
                return stop();
            if (tag->attrCount < 8)
                tag->attrs[tag->attrCount++] = {name, QByteArrayView(v, p - v)};
            ++p;
        }
    }
    bool endTag(const Tag& tag)
    {
        skipSpace();
        const qsizetype n = tag.name.size();
        // The shortest end tag is "</", the name and ">", hence n + 3: 6 bytes for "</row>". This
        // test comes first so that the comparisons after it stay inside the buffer.
        if (end - p < n + 3 || p[0] != '<' || p[1] != '/' || QByteArrayView(p + 2, n) != tag.name)
            return stop();
        p += 2 + n;
        skipSpace();
        // With the name "row", "</rows>" passes the comparison above and is refused here, because
        // "s" is not ">".
        if (p >= end || *p != '>')
            return stop();
        ++p;
        return true;
    }
    // The bytes up to the next tag when they need no resolving; false (ok stays true) when they
    // hold a reference or a CR, and text() must read them.
    bool plainBytes(QByteArrayView* out)
    {
        const char* lt = static_cast<const char*>(memchr(p, '<', size_t(end - p)));
        // p has not moved on this return or the next, so a text() call that follows starts from
        // the same bytes, and it is text() that clears ok.
        if (!lt || (lt + 1 < end && (lt[1] == '!' || lt[1] == '?')))
            return false;
        const QByteArrayView raw(p, lt - p);
        // A CR matters because XML reads CR LF, and a CR alone, as a single LF.
        if (raw.contains('&') || raw.contains('\r'))
            return false;
        *out = raw;
        p = lt;
        return true;
    }
    // The text up to the next tag, with its references and line ends resolved.
    bool text(QString* out)
    {
        const char* from = p;
        const char* lt = static_cast<const char*>(memchr(p, '<', size_t(end - p)));
        if (!lt)
            return stop();
        // Moved before the references are resolved, so the caller goes on at the tag. White space
        // at the start of the text is kept, since nothing here skips it.
        p = lt;
        if (p + 1 < end && (p[1] == '!' || p[1] == '?'))
            return stop();   // CDATA, a comment or an instruction inside the text
        const QByteArrayView raw(from, lt - from);
        // The common case: the bytes are converted directly, without the intermediate copy.
        if (!raw.contains('&') && !raw.contains('\r')) {
            *out = QString::fromUtf8(raw);
            return true;
        }
        QByteArray plain;
        // The resolved text is never longer than the raw bytes: "&lt;" shrinks from 4 bytes to 1,
        // and "&#x10FFFF;" from 10 to 4.
        plain.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            // "a\r\nb" and "a\rb" both become "a\nb". A CR written as "&#13;" goes through the
            // reference branch instead and is kept.
            if (c == '\r') {
                plain += '\n';
                if (i + 1 < raw.size() && raw[i + 1] == '\n')
                    ++i;
                continue;
            }
            if (c != '&') {
                plain += c;
                continue;
            }
            // For "&#x41;" i is at the "&" and semi at the ";", so ref is "#x41"; its digits "41"
            // read in base 16 give 65, the letter A.
            const qsizetype semi = raw.indexOf(';', i);
            if (semi < 0)
                return stop();
            const QByteArrayView ref = raw.sliced(i + 1, semi - i - 1);
            if (ref == "lt")
                plain += '<';
            else if (ref == "gt")
                plain += '>';
            else if (ref == "amp")
                plain += '&';
            else if (ref == "quot")
                plain += '"';
            else if (ref == "apos")
                plain += '\'';
            else if (ref.startsWith('#')) {
                bool valid = false;
                const uint code = ref.startsWith("#x") ? QByteArray(ref.sliced(2).data(), ref.size() - 2).toUInt(&valid, 16)
                                                       : QByteArray(ref.sliced(1).data(), ref.size() - 1).toUInt(&valid, 10);
                // Code 0 is not a character XML allows, and 0x10FFFF is the last code point of
                // Unicode.
                if (!valid || code == 0 || code > 0x10FFFF)
                    return stop();
                const char32_t c32 = char32_t(code);
                plain += QString::fromUcs4(&c32, 1).toUtf8();
            } else {
                return stop();
            }
            // Puts i on the semicolon, and the loop's own ++i then moves to the byte after the
            // reference.
            i = semi;
        }
        *out = QString::fromUtf8(plain);
        return true;
    }
    // Past the rest of an element whose start tag was read.
    bool skip(const Tag& tag)
    {
        if (tag.empty)
            return true;
        // Text and children take turns until the end tag: "<f>A1+1</f>" needs one round, while a
        // nested element is passed by a recursive call, one level of recursion per level of
        // nesting.
        for (;;) {
            QString ignored;
            if (!text(&ignored))
                return false;
            if (atEndTag())
                return endTag(tag);
            Tag inner;
            if (!startTag(&inner) || !skip(inner))
                return false;
        }
    }
    // The text of a shared or inline string item: its own text, or its runs joined; phonetic
    // guides (rPh) and run properties are not part of what the cell shows.
    bool stringItem(const Tag& item, QString* out)
    {
        // The callers use one string for cell after cell, and an empty item has to leave it empty.
        out->clear();
        if (item.empty)
            return true;
        for (;;) {
            // White space between the children is skipped here and so does not reach the result;
            // only what stands inside a t element counts.
            if (atEndTag())
                return endTag(item);
            Tag child;
            if (!startTag(&child))
                return false;
            // "<si><r><t>ab</t></r><r><rPr/><t>cd</t></r></si>" gives "abcd": each r is read by a
            // recursive call, which skips the rPr inside it.
            if (child.local == "t") {
                QString t;
                if (!child.empty && (!text(&t) || !endTag(child)))
                    return false;
                *out += t;
            } else if (child.local == "r") {
                QString run;
                if (!stringItem(child, &run))
                    return false;
                *out += run;
            } else if (!skip(child)) {
                return false;
            }
        }
    }

private:
    // The four characters XML counts as white space; isspace() would take more and depends on the
    // locale.
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void skipSpace()
    {
        while (p < end && isSpace(*p))
            ++p;
    }
    // Returns false so that a method can clear ok and leave in one statement.
    bool stop()
    {
        ok = false;
        return false;
    }

    // The next byte to read. It may reach end, one past the last byte, so every look at *p is
    // preceded by a bounds check or a found tag.
    const char* p;
    const char* end;
};

// Reads one workbook and is then thrown away: the tables fill up as read() goes on, and nothing
// empties them for a second file.
class Reader {
public:
    Reader(const QString& path, const SpreadsheetLimits& limits) : m_path(path), m_limits(limits), m_budget{limits} {}
    ~Reader()
    {
        // Closes the archive without writing anything back. The pointer is null when openArchive()
        // did not get as far as opening it.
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
    // Keeps the first message, because later ones tend to follow from it, and returns false so
    // that a caller can write return fail(...).
    bool fail(const QString& text)
    {
        if (m_error.isEmpty())
            m_error = text;
        return false;
    }

    bool partBytes(const QString& name, bool required, QByteArray* bytes);
    bool checkProlog(const QByteArray& bytes, const QString& part);
    bool xmlError(const QXmlStreamReader& xml, const QString& part);
    static bool splitContainer(const QByteArray& bytes, const char* container, const char* item, int parts,
                               QVector<qsizetype>* bounds);
    bool readRelationships(const QString& part, QHash<QString, Relationship>* rels, QString* officeDocument);
    bool readWorkbook(const QString& part, QVector<std::pair<QString, QString>>* sheets);
    bool readSharedStrings(const QString& part);
    bool readStyles(const QString& part);
    bool readSheet(const QString& part, SpreadsheetSheet* sheet);
    void parseRows(QXmlStreamReader& xml, const QString& sheetName, RowsPiece* out, bool piece);
    bool scanRows(const char* from, const char* to, const QString& sheetName, RowsPiece* out);
    // Called from several threads at once, and therefore const: it reads m_strings, m_xfKinds and
    // m_format, which are complete before the first sheet is parsed.
    bool cellText(QStringView type, int style, QString value, bool inlineText, const QString& sheetName,
                  QString* text, QString* error) const;
    bool addCell(SpreadsheetRow* row, int column, QString text, RowsPiece* out);
    static void putInOrder(QVector<SpreadsheetRow>* rows);
    static QString readStringItem(QXmlStreamReader& xml);

    QString m_path;
    const SpreadsheetLimits& m_limits;
    Budget m_budget;
    zip_t* m_zip = nullptr;
    QString m_error;
    // Set by readWorkbook(); m_format copies the choice at its construction and so has to be made
    // later.
    bool m_date1904 = false;
    // In file order, because a cell of type "s" holds a position in this list.
    QVector<QString> m_strings;
    qint64 m_stringChars = 0;
    // One entry per xf of cellXfs, in file order; the s attribute of a cell is an index into it.
    QVector<ExcelNumberFormat::Kind> m_xfKinds;
    qint64 m_cells = 0;   // in the sheets read before
    // Null until read() has been through the workbook part; cellText() and scanRows() use it
    // without a check.
    std::unique_ptr<ExcelNumberFormat> m_format;
};

bool Reader::openArchive()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法打开文件：") + file.errorString());
    // Looked at before libzip opens the file, so that a compound file gets a message of its own
    // instead of "not a zip archive". A file shorter than 8 bytes just compares unequal.
    const QByteArray head = file.read(8);
    file.close();
    if (head == QByteArray(kCompoundSignature, 8)) {
        // A compound file: what Excel writes for a workbook with a password, or an Excel 97 file.
        file.open(QIODevice::ReadOnly);
        // Only the first 4 MB are searched for the stream name, so a large file is not read in
        // full for the sake of a message.
        const QByteArray all = file.read(qint64(4) << 20);
        // The stream name as UTF-16LE: 14 letters of 2 bytes make 28. The length is given because
        // the zero bytes would otherwise end the string after the first letter.
        const QByteArray encrypted = QByteArray("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
        if (all.contains(encrypted))
            return fail(QStringLiteral("文件设置了打开密码（已加密），请在Excel中取消密码后再导入。"));
        return fail(QStringLiteral("这是Excel 97-2003格式（.xls）的文件，扩展名却是.xlsx。"));
    }
    int code = 0;
    // ZIP_CHECKCONS has libzip compare the archive's headers with one another on opening, so that
    // an inconsistent archive is refused here instead of halfway through a part.
    m_zip = zip_open(QFile::encodeName(m_path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
        if (code == ZIP_ER_NOZIP)
            return fail(QStringLiteral("文件不是Excel 2007格式（不是zip压缩包），或者文件不完整。"));
        if (code == ZIP_ER_INCONS || code == ZIP_ER_READ || code == ZIP_ER_SEEK || code == ZIP_ER_EOF)
            return fail(QStringLiteral("文件不完整或已损坏。"));
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        // The message is copied into a QString before zip_error_fini(), which releases what the
        // error object holds.
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return fail(QStringLiteral("无法打开文件（%1）。").arg(text));
    }
    return true;
}

std::unique_ptr<ZipPartDevice> Reader::openPart(const QString& name, bool required)
{
    // Case is ignored, since some writers spell a part's name differently in the relationships and
    // in the archive.
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0) {
        // For an optional part the result is null with m_error still empty; callers tell "not
        // there" from "could not be read" by that.
        if (required)
            fail(QStringLiteral("文件中缺少“%1”。").arg(name));
        return nullptr;
    }
    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) {
        // Opening an entry is where its encryption or an unknown compression method shows, so the
        // three cases get messages a user can act on.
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
        // The root element is consumed here. The callers' loops go on with what it contains and do
        // not look for the root itself.
        if (token == QXmlStreamReader::StartElement)
            return true;
    }
    // Also true when the data end or break before any element. That is left to finish(), or to the
    // parse of the whole part that follows checkProlog().
    return true;
}

// A document type declaration stands before the first element: the beginning of a part read
// as a whole is enough to find one.
bool Reader::checkProlog(const QByteArray& bytes, const QString& part)
{
    // The first 64 KB, without a copy. The cut may leave the XML incomplete, which is why errors
    // of this reader are not looked at.
    QXmlStreamReader prolog(QByteArray::fromRawData(bytes.constData(), std::min<qsizetype>(bytes.size(), 1 << 16)));
    return startDocument(prolog, part);
}

bool Reader::finish(QXmlStreamReader& xml, ZipPartDevice& device, const QString& part)
{
    // The device comes first: when it stops early the parser reports a premature end as well, and
    // that message would hide the real reason.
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
    // A missing relationships part counts as success with the outputs unchanged; read() has a
    // default for the workbook's name.
    if (!device)
        return m_error.isEmpty();
    // Targets are relative to the folder that contains _rels: "xl/_rels/workbook.xml.rels" gives
    // "xl/", and "_rels/.rels" gives the empty root.
    const QString folder = part.contains(QLatin1String("_rels/"))
                               ? part.left(part.indexOf(QLatin1String("_rels/")))
                               : QString();
    QXmlStreamReader xml(device.get());
    if (startDocument(xml, part)) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
                continue;
            const auto a = xml.attributes();
            // An external target is an address outside the archive, not the name of a part.
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            Relationship rel{lastSegment(a.value(QLatin1String("Type")).toString()),
                             resolvePart(folder, a.value(QLatin1String("Target")).toString())};
            // Either output may be null: the call for the package asks for the office document
            // alone, the call for the workbook for the table of ids.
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
                // XML booleans have both spellings. Without the attribute v is empty and the 1900
                // system applies.
                const auto v = a.value(QLatin1String("date1904"));
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                QString rid;
                // The relationship id is the id attribute in a namespace of its own, usually
                // written r:id. The file chooses the prefix, so only its presence is required.
                for (const QXmlStreamAttribute& attr : a)
                    if (attr.name() == QLatin1String("id") && !attr.prefix().isEmpty())
                        rid = attr.value().toString();
                // Tested before the append, so a workbook with exactly maxSheets sheets is
                // accepted.
                if (sheets->size() >= m_limits.maxSheets)
                    return fail(QStringLiteral("工作表超过%1个。").arg(m_limits.maxSheets));
                // The workbook lists its sheets in tab order, and read() keeps that order in the
                // result. The id is resolved there, not here.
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
    QString text;
    // The caller has already read the start tag of the item, so counting begins at 1. In
    // "<si><r><t>ab</t></r></si>" r raises it to 2, t is consumed together with its end tag,
    // "</r>" brings it back to 1 and "</si>" to 0.
    int depth = 1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = localName(xml.name());
            if (name == QLatin1String("t"))
                text += xml.readElementText();
            else if (name == QLatin1String("rPh") || name == QLatin1String("rPr"))
                xml.skipCurrentElement();
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement && --depth == 0) {
            break;
        }
    }
    return text;
}

// The bytes of a whole part, inflated within the limits; false when it is missing (m_error
// empty unless it was required) or could not be read.
bool Reader::partBytes(const QString& name, bool required, QByteArray* bytes)
{
    auto device = openPart(name, required);
    if (!device)
        return false;
    QByteArray out;
    // The size the archive states only sets aside room; the limits count what is inflated.
    zip_stat_t st;
    if (zip_stat(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        out.reserve(qsizetype(std::min<zip_uint64_t>(st.size, zip_uint64_t(m_limits.maxEntryBytes))) + 1);
    for (;;) {
        // Keeps room for the 64 KB of the next turn; doubling the capacity, to at least 1 MB,
        // keeps the number of copies small as the part grows.
        if (out.capacity() - out.size() < (1 << 16))
            out.reserve(std::max<qsizetype>(out.capacity() * 2, 1 << 20));
        const qsizetype at = out.size();
        out.resize(at + (1 << 16));
        const qint64 n = device->read(out.data() + at, 1 << 16);
        // Trims to what was delivered. n is -1 at the end or after a failure, and max() turns that
        // into no bytes at all.
        out.resize(at + std::max<qint64>(n, 0));
        if (n <= 0)
            break;
    }
    // The loop also ends on a failure, so a part cut short has to be told from a complete one;
    // *bytes is then left as it was.
    if (!device->failure.isEmpty())
        return fail(device->failure);
    *bytes = std::move(out);
    return true;
}

bool Reader::xmlError(const QXmlStreamReader& xml, const QString& part)
{
    return fail(QStringLiteral("“%1”不是正确的XML（第%2行：%3）。").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
}

// Where the items of a large part lie: between the start and end tags of its one container
// element (sst, sheetData), cut into parts at item start tags so that each part can be parsed on
// a thread of its own. False when the part is not laid out so: it is then parsed as a whole.
bool Reader::splitContainer(const QByteArray& bytes, const char* container, const char* item, int parts,
                            QVector<qsizetype>* bounds)
{
    // The pieces are read as UTF-8: a part in another encoding is parsed as a whole.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return false;
    // No encoding in the declaration means UTF-8. Any other name sends the part to
    // QXmlStreamReader, which can convert it.
    if (bytes.startsWith("<?xml")) {
        const QByteArray declaration = bytes.left(bytes.indexOf("?>")).toLower();
        const qsizetype enc = declaration.indexOf("encoding");
        if (enc >= 0 && !declaration.mid(enc).contains("utf-8"))
            return false;
    }
    const QByteArray name(container);
    qsizetype at = 0, open = -1;
    QByteArray prefix;
    // A hit at 0 cannot have a "<" before it, and -1 means none is left, so both end the search.
    while ((at = bytes.indexOf(name, at)) > 0) {
        // "<sheetData" or "<x:sheetData", followed by the end of the name.
        qsizetype lt = at - 1;
        // Walks back to the "<" of the tag. A hit inside an attribute value or text normally meets
        // a blank or ">" first and is passed over.
        while (lt >= 0 && bytes.at(lt) != '<' && bytes.at(lt) != '>' && bytes.at(lt) != ' ')
            --lt;
        const qsizetype after = at + name.size();
        if (lt >= 0 && bytes.at(lt) == '<' && after < bytes.size() && strchr(" \t\r\n>", bytes.at(after))) {
            prefix = bytes.mid(lt + 1, at - lt - 1);
            // For "<x:sheetData" the prefix is "x:". Without the colon the name is merely the tail
            // of a longer one, and the layout is not the expected one.
            if (!prefix.isEmpty() && !prefix.endsWith(':'))
                return false;
            open = lt;
            break;
        }
        at = after;
    }
    if (open < 0)
        return false;
    const qsizetype from = bytes.indexOf('>', open);
    // "<sheetData />" closes itself and has no items to cut.
    if (from < 0 || bytes.at(from - 1) == '/')
        return false;
    const QByteArray endTag = "</" + prefix + name + '>';
    const qsizetype to = bytes.lastIndexOf(endTag);
    // Also covers -1, when the end tag does not occur with this prefix.
    if (to < from)
        return false;
    // What lies around the items must be well-formed on its own.
    QXmlStreamReader around;
    // Joined together, the two ends read as a document with an empty container,
    // "...<sheetData></sheetData>...", so checking them does not cost a parse of the rows in
    // between.
    around.addData(QByteArray::fromRawData(bytes.constData(), from + 1));
    around.addData(QByteArray::fromRawData(bytes.constData() + to, bytes.size() - to));
    while (!around.atEnd())
        around.readNext();
    if (around.hasError())
        return false;
    const QByteArray itemTag = '<' + prefix + item;
    bounds->clear();
    bounds->append(from + 1);
    for (int k = 1; k < parts; ++k) {
        // Spreads the cuts evenly and then moves each forward to an item. With the content from
        // 1000 to 9000 and 4 parts, the searches start at 3000, 5000 and 7000.
        qsizetype cut = from + 1 + (to - from - 1) * k / parts;
        for (;;) {
            cut = bytes.indexOf(itemTag, cut);
            if (cut < 0 || cut >= to)
                break;
            // The character after the name must end it, or "<row" would match "<rowBreaks". The
            // end tag still follows every cut before to, so the index is within the bytes.
            const char c = bytes.at(cut + itemTag.size());
            if (strchr(" \t\r\n>/", c))
                break;
            cut += itemTag.size();
        }
        if (cut < 0 || cut >= to)
            break;
        // When one item spans several search points they all find the same next item; the repeat
        // is dropped, so there may be fewer pieces than parts.
        if (cut > bounds->constLast())
            bounds->append(cut);
    }
    // n pieces have n + 1 bounds, piece i running from bounds[i] to just before bounds[i + 1]. No
    // byte is left out. Should a cut fall inside a comment, the piece before it ends with the
    // comment open and fails, which leads to the parse as a whole.
    bounds->append(to);
    return true;
}

// One piece of a part's items, as a document of its own.
struct Piece {
    QXmlStreamReader xml;
    Piece(const QByteArray& bytes, qsizetype from, qsizetype to)
    {
        xml.setNamespaceProcessing(false);   // prefixes of the whole part are not declared here
        // A document may have only one root element, so the items are wrapped in one. The piece
        // itself is not copied by fromRawData(), so the part's bytes must outlive this object.
        xml.addData(QByteArrayLiteral("<piece>"));
        xml.addData(QByteArray::fromRawData(bytes.constData() + from, to - from));
        xml.addData(QByteArrayLiteral("</piece>"));
    }
};

bool Reader::readSharedStrings(const QString& part)
{
    QByteArray bytes;
    // A workbook without shared strings is valid: the table stays empty, and a cell that refers to
    // it is reported later.
    if (!partBytes(part, false, &bytes))
        return m_error.isEmpty();
    if (!checkProlog(bytes, part))
        return false;
    // Both totals are shared by the threads, so the limits hold for the whole part and not per
    // piece.
    std::atomic<qint64> count{0};
    std::atomic<qint64> chars{0};
    auto parseItems = [&](QXmlStreamReader& xml, QVector<QString>* items) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || localName(xml.name()) != QLatin1String("si"))
                continue;
            items->append(readStringItem(xml));
            // Stops as soon as a limit is passed; passed() finds out from the totals afterwards
            // and words the message.
            if (++count > m_limits.maxSharedStrings || (chars += items->constLast().size()) > m_limits.maxSharedStringChars)
                return;
        }
    };
    auto passed = [&]() {
        if (count > m_limits.maxSharedStrings)
            return fail(QStringLiteral("共享字符串超过%1个，不予读取。").arg(m_limits.maxSharedStrings));
        if (chars > m_limits.maxSharedStringChars)
            return fail(QStringLiteral("共享字符串超过%1个字符，不予读取。").arg(m_limits.maxSharedStringChars));
        return true;
    };
    QVector<qsizetype> bounds;
    if (splitContainer(bytes, "sst", "si", workers(bytes.size()), &bounds)) {
        const int n = int(bounds.size()) - 1;
        QVector<QVector<QString>> pieces(n);
        // Thread i writes to pieces[i] and broken[i] alone, so the two lists need no lock.
        QVector<char> broken(n, 0);
        runParallel(n, [&](int i) {
            QVector<QString>& items = pieces[i];
            Scanner scan(bytes.constData() + bounds.at(i), bytes.constData() + bounds.at(i + 1));
            Scanner::Tag tag;
            qint64 counted = 0, counted_chars = 0;
            while (!scan.atEnd() && scan.startTag(&tag)) {
                // Another element between the strings, such as an extension list, is passed over
                // and takes no index.
                if (tag.local != "si") {
                    if (!scan.skip(tag))
                        break;
                    continue;
                }
                QString item;
                if (!scan.stringItem(tag, &item))
                    break;
                ++counted;
                counted_chars += item.size();
                items.append(std::move(item));
                if (++count > m_limits.maxSharedStrings || (chars += items.constLast().size()) > m_limits.maxSharedStringChars)
                    return;
            }
            if (scan.ok)
                return;
            // Not in the plain form: this piece again with QXmlStreamReader.
            count -= counted;
            chars -= counted_chars;
            items.clear();
            Piece piece(bytes, bounds.at(i), bounds.at(i + 1));
            parseItems(piece.xml, &items);
            broken[i] = piece.xml.hasError();
        });
        if (!passed())
            return false;
        if (!broken.contains(1)) {
            m_strings.reserve(count);
            // Joined in the order of the pieces, so a string keeps the index it has in the file,
            // whichever thread finished first.
            for (QVector<QString>& p : pieces)
                m_strings += std::move(p);
            return true;
        }
        // One piece was not well-formed by itself, so everything is read again and counted from
        // zero.
        count = 0;
        chars = 0;
    }
    QXmlStreamReader xml(bytes);
    m_strings.clear();
    parseItems(xml, &m_strings);
    if (!passed())
        return false;
    return !xml.hasError() || xmlError(xml, part);
}

bool Reader::readStyles(const QString& part)
{
    auto device = openPart(part, false);
    if (!device)
        return m_error.isEmpty();
    // The styles part defines its number formats ahead of cellXfs, so the codes are known when the
    // xf elements that use them arrive.
    QHash<int, QString> codes;
    QXmlStreamReader xml(device.get());
    // xf elements also stand in cellStyleXfs, but a cell's s attribute counts those in cellXfs
    // alone; taking both would shift the indexes.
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
                // A code defined in the file comes before the built-in meaning of the same id. One
                // entry is added for each xf, whatever its id, to keep the positions right.
                m_xfKinds.append(code != codes.constEnd() ? ExcelNumberFormat::kindOfCode(*code)
                                                           : ExcelNumberFormat::kindOfBuiltIn(id));
            }
        }
    }
    return finish(xml, *device, part);
}

// The rows of a sheet, or of a piece of one. A piece must say where its first row lies; one
// that does not (rows without numbers follow on from the row before) is left to the parse of
// the whole part.
void Reader::parseRows(QXmlStreamReader& xml, const QString& sheetName, RowsPiece* out, bool piece)
{
    QVector<SpreadsheetRow>& rows = out->rows;
    // Number 0 stands for "no row yet", which is how a cell outside any row is recognised below.
    SpreadsheetRow row;
    int rowNumber = 0;
    int nextColumn = 0;
    // Stores the row gathered so far, when the next one begins and once at the end. Rows without
    // cells are not kept, so gaps in the numbers are normal.
    auto flushRow = [&]() {
        if (row.cells.isEmpty())
            return;
        if (!rows.isEmpty() && rows.constLast().number >= row.number)
            out->unordered = true;
        rows.append(std::move(row));
        row = SpreadsheetRow();
    };
    auto badRef = [&](QStringView ref) {
        out->error = QStringLiteral("工作表“%1”中的单元格位置“%2”不正确或超出范围。").arg(sheetName, ref.toString());
    };

    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = localName(xml.name());
        if (name == QLatin1String("row")) {
            flushRow();
            const QXmlStreamAttributes rowAttrs = xml.attributes();
            const QStringView r = rowAttrs.value(QLatin1String("r"));
            if (r.isEmpty()) {
                // The number depends on the rows in the piece before, which another thread is
                // reading.
                if (piece && rowNumber == 0) {
                    out->whole = true;
                    return;
                }
                // A row without a number follows on: after row 7 it is row 8.
                ++rowNumber;
            } else {
                bool ok = false;
                rowNumber = r.toInt(&ok);
                if (!ok || rowNumber < 1 || rowNumber > m_limits.maxRows) {
                    out->error = QStringLiteral("工作表“%1”中的行号“%2”不正确或超出范围。").arg(sheetName, r.toString());
                    return;
                }
            }
            row.number = rowNumber;
            nextColumn = 0;
            continue;
        }
        if (name != QLatin1String("c"))
            continue;
        if (row.number == 0) {
            if (piece)
                out->whole = true;
            else
                out->error = QStringLiteral("工作表“%1”中有不在行内的单元格。").arg(sheetName);
            return;
        }
        // A cell without a reference stands right of the one before: after C5 comes D5.
        int column = nextColumn;
        int style = 0;
        QStringView type;
        const QXmlStreamAttributes attrs = xml.attributes();
        for (const QXmlStreamAttribute& a : attrs) {
            const QStringView an = a.name();
            if (an == QLatin1String("r")) {
                int refRow = 0;
                // The row in the reference has to agree with the row element: "B5" inside row 4 is
                // refused.
                if (!XlsxReader::parseReference(a.value(), &column, &refRow, m_limits) || refRow != row.number)
                    return badRef(a.value());
            } else if (an == QLatin1String("s")) {
                // Text that is no number gives 0, the first cell format.
                style = a.value().toInt();
            } else if (an == QLatin1String("t")) {
                type = a.value();
            }
        }
        // References were checked above, so this catches cells placed by counting. With a limit of
        // 100, column 100 is the 101st and is refused.
        if (column >= m_limits.maxColumns)
            return badRef(QString::number(column + 1));
        nextColumn = column + 1;
        // The value: <v> (a number, a shared string's index, a cached formula result), or <is>.
        QString value;
        bool inlineText = false;
        // Each child is consumed with its end tag, so the first end element seen here is that of
        // the cell itself. A formula is skipped, and its cached result in v is what counts.
        while (!xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                const QStringView child = localName(xml.name());
                if (child == QLatin1String("v")) {
                    value = xml.readElementText();
                } else if (child == QLatin1String("is")) {
                    value = readStringItem(xml);
                    inlineText = true;
                } else {
                    xml.skipCurrentElement();
                }
            } else if (t == QXmlStreamReader::EndElement) {
                break;
            }
        }
        // A cell with a format but no value is not stored; nextColumn has already moved past it.
        if (value.isEmpty())
            continue;
        QString text;
        if (!cellText(type, style, std::move(value), inlineText, sheetName, &text, &out->error))
            return;
        if (!addCell(&row, column, std::move(text), out))
            return;
    }
    // No further row element comes to push the last row out.
    flushRow();
}

// The rows of a piece of sheetData by the Scanner; false when the piece is not in its plain form
// (out->error empty) or holds an error (out->error set).
bool Reader::scanRows(const char* from, const char* to, const QString& sheetName, RowsPiece* out)
{
    Scanner scan(from, to);
    Scanner::Tag rowTag, cellTag, child;
    QString value;
    while (!scan.atEnd()) {
        if (!scan.startTag(&rowTag) || rowTag.local != "row")
            return false;
        const QByteArrayView r = rowTag.attr("r");
        int rowNumber = 0;
        if (r.isEmpty() || std::from_chars(r.data(), r.data() + r.size(), rowNumber).ec != std::errc())
            return false;   // rows that follow on from the one before: the QXmlStreamReader path knows how
        if (rowNumber < 1 || rowNumber > m_limits.maxRows) {
            out->error = QStringLiteral("工作表“%1”中的行号“%2”不正确或超出范围。").arg(sheetName, QString::fromUtf8(r));
            return false;
        }
        // Compared with the last stored row, since empty rows are not in the list.
        if (!out->rows.isEmpty() && out->rows.constLast().number >= rowNumber)
            out->unordered = true;
        SpreadsheetRow row;
        row.number = rowNumber;
        // Rows of a sheet tend to be of similar length, so the previous one is a good guess at the
        // room needed.
        if (!out->rows.isEmpty())
            row.cells.reserve(out->rows.constLast().cells.size());
        int nextColumn = 0;
        while (!rowTag.empty && !scan.atEndTag()) {
            if (!scan.startTag(&cellTag))
                return false;
            if (cellTag.local != "c") {
                if (!scan.skip(cellTag))
                    return false;
                continue;
            }
            int column = nextColumn;
            const QByteArrayView ref = cellTag.attr("r");
            if (!ref.isEmpty()) {
                int refRow = 0;
                if (!referenceOf(ref, &column, &refRow, m_limits) || refRow != rowNumber) {
                    out->error = QStringLiteral("工作表“%1”中的单元格位置“%2”不正确或超出范围。")
                                     .arg(sheetName, QString::fromLatin1(ref));
                    return false;
                }
            }
            // Left without a message on purpose: the piece goes to parseRows(), which meets the
            // same cell and reports it.
            if (column >= m_limits.maxColumns)
                return false;
            nextColumn = column + 1;
            const QByteArrayView s = cellTag.attr("s");
            int style = 0;
            // When this fails style stays 0, as on the QXmlStreamReader path.
            if (!s.isEmpty())
                std::from_chars(s.data(), s.data() + s.size(), style);
            const QByteArrayView t = cellTag.attr("t");
            // "str" becomes 'S' to keep it apart from 's', a shared string index. Only 'n' and 's'
            // are acted on below; other types go to cellText() by their full name.
            const char type = t.isEmpty() ? 'n' : t == "str" ? 'S' : t == "inlineStr" ? 'i' : t.front();
            value.clear();
            QByteArrayView raw;
            bool haveRaw = false, inlineText = false;
            while (!cellTag.empty && !scan.atEndTag()) {
                if (!scan.startTag(&child))
                    return false;
                if (child.local == "v") {
                    if (child.empty)
                        continue;
                    // Usually the value stays a view into the part. When it holds a reference or a
                    // CR, text() puts the resolved form into value instead.
                    haveRaw = scan.plainBytes(&raw);
                    if ((!haveRaw && !scan.text(&value)) || !scan.endTag(child))
                        return false;
                } else if (child.local == "is") {
                    if (!scan.stringItem(child, &value))
                        return false;
                    inlineText = true;
                    // Makes the inline text win over a v read before it.
                    haveRaw = false;
                } else if (!scan.skip(child)) {
                    return false;
                }
            }
            if (!cellTag.empty && !scan.endTag(cellTag))
                return false;
            QString text;
            if (haveRaw && !raw.isEmpty() && (type == 'n' || type == 's')) {
                // Numbers and string indexes straight from the bytes: most cells of a sheet.
                if (type == 's') {
                    int index = -1;
                    const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), index);
                    // The whole value must be used up: for "12x" from_chars() stops at the x, and
                    // the cell is refused instead of taking string 12.
                    if (ec != std::errc() || end != raw.data() + raw.size() || index < 0 || index >= m_strings.size()) {
                        out->error = QStringLiteral("工作表“%1”引用了不存在的共享字符串（%2）。")
                                         .arg(sheetName, QString::fromUtf8(raw));
                        return false;
                    }
                    text = m_strings.at(index);
                } else {
                    double number = 0;
                    // from_chars() does not depend on the locale: the decimal separator in the
                    // file is a point in every language.
                    const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
                    if (ec != std::errc() || end != raw.data() + raw.size()) {
                        text = QString::fromUtf8(raw);
                    } else {
                        // An index outside the table counts as General, as do all cells of a
                        // workbook without a styles part.
                        const auto kind = style >= 0 && style < m_xfKinds.size() ? m_xfKinds.at(style)
                                                                                 : ExcelNumberFormat::Kind::General;
                        text = m_format->text(number, kind);
                    }
                }
            } else {
                if (haveRaw)
                    value = QString::fromUtf8(raw);
                if (value.isEmpty())
                    continue;
                // Held in a variable because cellText() takes a view, which would not keep a
                // temporary string alive.
                const QString typeName = t.isEmpty() ? QString() : QString::fromLatin1(t);
                if (!cellText(typeName, style, std::move(value), inlineText, sheetName, &text, &out->error))
                    return false;
                // Gives value a defined state again after the move, ready for the next cell.
                value = QString();
            }
            if (!addCell(&row, column, std::move(text), out))
                return false;
        }
        if (!rowTag.empty && !scan.endTag(rowTag))
            return false;
        if (!row.cells.isEmpty())
            out->rows.append(std::move(row));
    }
    // The loop can end with ok cleared only through a return above, so this is true for a piece
    // that was read to its end.
    return scan.ok;
}

// What a cell shows, by its type and cell format.
bool Reader::cellText(QStringView type, int style, QString value, bool inlineText, const QString& sheetName,
                      QString* text, QString* error) const
{
    // These types hold their text as it is to be shown: inline text, the string result of a
    // formula, or an error such as "#N/A".
    if (inlineText || type == QLatin1String("inlineStr") || type == QLatin1String("str") || type == QLatin1String("e")) {
        *text = std::move(value);
    } else if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        // Refused instead of left blank, because a wrong index means that the sheet and the string
        // table do not belong together.
        if (!ok || index < 0 || index >= m_strings.size()) {
            *error = QStringLiteral("工作表“%1”引用了不存在的共享字符串（%2）。").arg(sheetName, value);
            return false;
        }
        *text = m_strings.at(index);
    } else if (type == QLatin1String("b")) {
        *text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (type == QLatin1String("d")) {
        *text = m_format->isoDateText(value);
    } else {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that is not a number after all is shown as it stands.
        if (!ok) {
            *text = std::move(value);
        } else {
            const auto kind = style >= 0 && style < m_xfKinds.size() ? m_xfKinds.at(style) : ExcelNumberFormat::Kind::General;
            *text = m_format->text(number, kind);
        }
    }
    return true;
}

bool Reader::addCell(SpreadsheetRow* row, int column, QString text, RowsPiece* out)
{
    // Empty text takes no cell, so it does not count towards the limit either.
    if (text.isEmpty())
        return true;
    // Counted per piece, so that the threads share no counter; the pieces add up afterwards.
    if (m_cells + ++out->cells > m_limits.maxCells) {
        out->error = QStringLiteral("单元格超过%1个，不予读取。").arg(m_limits.maxCells);
        return false;
    }
    // "Not beyond" includes the same column twice, which putInOrder() settles.
    if (!row->cells.isEmpty() && row->cells.constLast().column >= column)
        out->unordered = true;
    row->cells.append({column, std::move(text)});
    return true;
}

bool Reader::readSheet(const QString& part, SpreadsheetSheet* sheet)
{
    QByteArray bytes;
    if (!partBytes(part, true, &bytes))
        return false;
    if (!checkProlog(bytes, part))
        return false;
    RowsPiece result;
    QVector<qsizetype> bounds;
    const qint64 cellsBefore = m_cells;
    bool whole = true;
    if (splitContainer(bytes, "sheetData", "row", workers(bytes.size()), &bounds)) {
        const int n = int(bounds.size()) - 1;
        QVector<RowsPiece> pieces(n);
        runParallel(n, [&](int i) {
            RowsPiece& out = pieces[i];
            // True means the rows are complete, and an error is final. Only false without an error
            // leads to the second attempt, which starts from an empty RowsPiece so that rows
            // already scanned do not appear twice.
            if (scanRows(bytes.constData() + bounds.at(i), bytes.constData() + bounds.at(i + 1), sheet->name, &out)
                || !out.error.isEmpty())
                return;
            // Not in the plain form: this piece again with QXmlStreamReader.
            out = RowsPiece();
            Piece piece(bytes, bounds.at(i), bounds.at(i + 1));
            parseRows(piece.xml, sheet->name, &out, true);
            // The piece may be broken merely because of where it was cut, so the part as a whole
            // decides whether the XML is wrong.
            if (piece.xml.hasError())
                out.whole = true;
        });
        whole = false;
        for (RowsPiece& p : pieces) {
            if (!p.error.isEmpty())
                return fail(p.error);   // the first piece with an error is the first error of the part
            whole = whole || p.whole;
        }
        if (!whole) {
            qsizetype total = 0;
            qint64 cells = 0;
            for (const RowsPiece& p : pieces) {
                total += p.rows.size();
                cells += p.cells;
            }
            // The pieces compared only their own count with the limit. With a limit of 100, 60
            // cells from earlier sheets and two pieces of 30, each piece saw 90, and the 120 comes
            // out here.
            if ((m_cells += cells) > m_limits.maxCells)
                return fail(QStringLiteral("单元格超过%1个，不予读取。").arg(m_limits.maxCells));
            result.rows.reserve(total);
            for (RowsPiece& p : pieces) {
                // Each piece has checked the order inside itself; this checks the seam between two
                // pieces.
                if (!result.rows.isEmpty() && !p.rows.isEmpty() && p.rows.constFirst().number <= result.rows.constLast().number)
                    result.unordered = true;
                result.unordered = result.unordered || p.unordered;
                result.rows += std::move(p.rows);
            }
        }
    }
    if (whole) {
        // addCell() tests m_cells plus the cells of this sheet, so m_cells has to stand at the
        // total of the sheets before.
        m_cells = cellsBefore;
        result = RowsPiece();
        QXmlStreamReader xml(bytes);
        parseRows(xml, sheet->name, &result, false);
        if (!result.error.isEmpty())
            return fail(result.error);
        // Looked at after result.error, since parseRows() stops early on an error of its own.
        if (xml.hasError())
            return xmlError(xml, part);
        m_cells += result.cells;
    }
    if (result.unordered)
        putInOrder(&result.rows);
    sheet->rows = std::move(result.rows);
    return true;
}

// Excel writes rows and cells in order; a file that does not is put in order, a later cell of
// the same place winning.
void Reader::putInOrder(QVector<SpreadsheetRow>* rows)
{
    // The sort is stable, so rows with the same number stay in file order, which the rule about
    // the later cell depends on.
    std::stable_sort(rows->begin(), rows->end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    QVector<SpreadsheetRow> merged;
    for (SpreadsheetRow& r : *rows) {
        // A row number that occurs twice becomes one row with the cells of both, in file order.
        if (!merged.isEmpty() && merged.constLast().number == r.number)
            merged.last().cells += r.cells;
        else
            merged.append(std::move(r));
    }
    for (SpreadsheetRow& r : merged) {
        std::stable_sort(r.cells.begin(), r.cells.end(), [](const auto& a, const auto& b) { return a.column < b.column; });
        QVector<SpreadsheetCell> unique;
        for (SpreadsheetCell& c : r.cells) {
            // After the stable sort the later cell comes second: with "x" and then "y" both at A1,
            // "y" remains.
            if (!unique.isEmpty() && unique.constLast().column == c.column)
                unique.last() = std::move(c);
            else
                unique.append(std::move(c));
        }
        r.cells = std::move(unique);
    }
    *rows = std::move(merged);
}

bool Reader::read(Spreadsheet* book, QString* error)
{
    // Every way out goes through here, so a failure never returns without a message, and *error is
    // not touched on success.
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
    // The usual place of the workbook, used when the package's relationships are missing or name
    // none.
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    // "xl/workbook.xml" gives the folder "xl/" and the relationships part
    // "xl/_rels/workbook.xml.rels". With no slash in the name the folder is empty.
    const QString folder = workbookPart.left(workbookPart.lastIndexOf(QLatin1Char('/')) + 1);
    const QString relsPart = folder + QStringLiteral("_rels/") + workbookPart.mid(folder.size()) + QStringLiteral(".rels");
    QHash<QString, Relationship> rels;
    QVector<std::pair<QString, QString>> sheetRefs;
    if (!readRelationships(relsPart, &rels, nullptr) || !readWorkbook(workbookPart, &sheetRefs))
        return done(false);
    // The hash has no fixed order, which does no harm: strings and styles do not depend on each
    // other, and both are loaded before the sheets below.
    for (const Relationship& rel : std::as_const(rels)) {
        if (rel.type == QLatin1String("sharedStrings") && !readSharedStrings(rel.target))
            return done(false);
        if (rel.type == QLatin1String("styles") && !readStyles(rel.target))
            return done(false);
    }
    // Made after readWorkbook(), which sets m_date1904, and before the first sheet, whose numbers
    // it turns into text.
    m_format = std::make_unique<ExcelNumberFormat>(m_date1904, LocaleFormats::shortDateFormat(), LocaleFormats::timeFormat());
    Spreadsheet result;
    for (const auto& [name, rid] : std::as_const(sheetRefs)) {
        const auto rel = rels.constFind(rid);
        // Chart sheets and dialog sheets hold no cells to import.
        if (rel == rels.constEnd() || rel->type != QLatin1String("worksheet"))
            continue;
        // A worksheet without rows is still added, with its name, so empty sheets do not lead to
        // the error below.
        SpreadsheetSheet sheet;
        sheet.name = name;
        if (!readSheet(rel->target, &sheet))
            return done(false);
        result.sheets.append(std::move(sheet));
    }
    // Reached when the workbook lists no sheet, or none whose relationship is a worksheet.
    if (result.sheets.isEmpty())
        return done(fail(QStringLiteral("文件中没有工作表。")));
    *book = std::move(result);
    return done(true);
}

} // namespace

// The public entry to referenceOf(), which parseRows() uses as well: the column comes out
// zero-based and the row one-based.
bool XlsxReader::parseReference(QStringView ref, int* column, int* row, const SpreadsheetLimits& limits)
{
    return referenceOf(ref, column, row, limits);
}

bool XlsxReader::read(const QString& path, Spreadsheet* book, QString* error, const SpreadsheetLimits& limits)
{
    // Lives for this call alone; its destructor closes the archive whichever way read() returns.
    Reader reader(path, limits);
    return reader.read(book, error);
}
