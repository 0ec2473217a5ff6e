/*
 * Fills named bookmarks in the main part of a Word package held in memory and packs the result
 * into a new file. read() has to succeed first: it unpacks the entries into m_entries and sets
 * m_main, which fill() edits and write() packs again in their stored order. For each value,
 * parse() turns the XML text into a flat list of nodes with offsets, fillAt() turns the bookmark's
 * range into splices on that same text, and fillBookmark() applies them and parses the outcome
 * before handing it back. The XML is never written anew from the nodes, so text that no splice
 * touches stays as it was.
 */
#include "customers/WaybillDocument.h"

#include "platform/DurableFile.h"
#include "platform/Gb2312Xml.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <zip.h>

namespace {
// Word files use one of two namespaces for the same elements, the transitional and the strict one.
// Both are accepted wherever an element is recognised.
const QString kWordMain = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kWordStrict = QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main");
const QString kCompatibility = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QString kContentTypes = QStringLiteral("[Content_Types].xml");

// One element of a parsed part, with where its text lies in the part.
struct Node {
    // The offsets below count UTF-16 units in the very string that was parsed. After any edit of
    // that string the nodes are stale and it has to be parsed again.
    QString ns;
    QString local;
    // The name with its prefix as the document writes it, needed when new tags must match the old
    // ones.
    QString qualified;
    // Index of the enclosing element in the same vector, -1 for the root. A parent always has a
    // smaller index than its children.
    int parent = -1;
    qsizetype start = 0;     // its '<'
    qsizetype tagEnd = 0;    // just after its start tag
    qsizetype end = 0;       // just after the element
    QString id;              // w:id of bookmark markers
    QString name;            // w:name of a bookmark start
    QXmlStreamAttributes attributes;
};

QString xmlProblem(const QXmlStreamReader& r)
{
    return QStringLiteral("%1（第 %2 行，第 %3 列）").arg(r.errorString()).arg(r.lineNumber()).arg(r.columnNumber());
}

// The elements of the text in document order. A document type declaration is refused: parts of
// a Word package never carry one, and entities are a way to blow a small file up.
bool parse(const QString& xml, QVector<Node>& nodes, QString* error)
{
    // On failure the nodes read so far stay in the vector, some still with end 0, so callers use
    // the list only when the result is true.
    nodes.clear();
    QXmlStreamReader r(xml);
    // Indexes of the elements not yet closed, innermost last. The reader reports an end tag only
    // when it matches an open start tag, so takeLast() below always finds an entry.
    QVector<int> open;
    while (!r.atEnd()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD) {
            *error = QStringLiteral("文件中含有文档类型声明，不是Word文档的内容。");
            return false;
        }
        if (r.isStartElement()) {
            Node n;
            n.ns = r.namespaceUri().toString();
            n.local = r.name().toString();
            n.qualified = r.qualifiedName().toString();
            n.parent = open.isEmpty() ? -1 : open.last();
            n.tagEnd = r.characterOffset();
            // A start tag holds no '<' of its own: the last one before its end is where it begins.
            n.start = xml.lastIndexOf(QLatin1Char('<'), n.tagEnd - 1);
            n.attributes = r.attributes();
            if (n.ns == kWordMain || n.ns == kWordStrict) {
                // The attributes are looked up in the element's own namespace, so w:id and w:name
                // are found whatever prefix the document binds to it.
                n.id = r.attributes().value(n.ns, QStringLiteral("id")).toString();
                n.name = r.attributes().value(n.ns, QStringLiteral("name")).toString();
            }
            // The index is taken before the node is appended, so size() is exactly the place the
            // node will get.
            open.push_back(int(nodes.size()));
            nodes.push_back(n);
        } else if (r.isEndElement()) {
            // An empty element ends where its start tag ends.
            nodes[open.takeLast()].end = r.characterOffset();
        }
    }
    // Text that is not well-formed ends the loop as well, so only this check tells a complete list
    // from one that was cut short.
    if (r.hasError()) {
        *error = xmlProblem(r);
        return false;
    }
    return true;
}

bool isWord(const Node& n, const char* local)
{
    return (n.ns == kWordMain || n.ns == kWordStrict) && n.local == QLatin1String(local);
}

// Index of the nearest enclosing element of that name, or -1. The node itself is not considered.
int ancestor(const QVector<Node>& nodes, int i, const QString& ns, const char* local)
{
    for (int p = nodes[i].parent; p >= 0; p = nodes[p].parent)
        if (nodes[p].ns == ns && nodes[p].local == QLatin1String(local))
            return p;
    return -1;
}

// The nearest w:p counts: a run in a text box belongs to the paragraph inside the box, not to the
// outer paragraph that anchors the drawing.
int paragraphOf(const QVector<Node>& nodes, int i)
{
    for (int p = nodes[i].parent; p >= 0; p = nodes[p].parent)
        if (isWord(nodes[p], "p"))
            return p;
    return -1;
}

bool isInside(const QVector<Node>& nodes, int i, int outer)
{
    for (int p = nodes[i].parent; p >= 0; p = nodes[p].parent)
        if (p == outer)
            return true;
    return false;
}

// Descendants follow their parent directly in document order, so the search can stop at the first
// node that starts at or beyond the parent's end. Deeper descendants are passed over: the w:rPr of
// a run nested in a text box is not taken for that of the outer run.
int childOf(const QVector<Node>& nodes, int parent, const char* local)
{
    for (int i = parent + 1; i < nodes.size() && nodes[i].start < nodes[parent].end; ++i)
        if (nodes[i].parent == parent && isWord(nodes[i], local))
            return i;
    return -1;
}

QString textOf(const QString& xml, const Node& n) { return xml.mid(n.start, n.end - n.start); }

// The run properties of a paragraph mark, as run properties: what only marks can carry (their
// own revision marks) is left out.
QString markPropertiesAsRun(const QString& xml, const QVector<Node>& nodes, int rPr)
{
    QString text = textOf(xml, nodes[rPr]);
    // Walks backwards so that each removal leaves the offsets of the children before it valid.
    // Only direct children are examined; what lies inside a removed child goes with it.
    for (int i = int(nodes.size()) - 1; i > rPr; --i) {
        const Node& n = nodes[i];
        if (n.parent != rPr)
            continue;
        if (isWord(n, "ins") || isWord(n, "del") || isWord(n, "moveFrom") || isWord(n, "moveTo")
            || isWord(n, "rPrChange"))
            text.remove(n.start - nodes[rPr].start, n.end - n.start);
    }
    return text;
}

// The new run: the properties, then the value as text, line breaks and tabs as Word keeps them.
QString runXml(const QString& prefix, const QString& properties, const QString& value)
{
    // Builds tag names with the document's own prefix: "t" becomes "w:t" under prefix "w" and
    // stays "t" where the namespace is the default one.
    auto q = [&prefix](const char* local) {
        return prefix.isEmpty() ? QString::fromLatin1(local) : prefix + QLatin1Char(':') + QLatin1String(local);
    };
    QString text = Gb2312Xml::withoutForbiddenCharacters(value);
    // Windows and old Mac line ends become "\n" first, otherwise "\r\n" would leave a stray
    // character beside the break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString content;
    {
        QXmlStreamWriter w(&content);
        QString piece;
        // Writes the characters collected so far as one text element. Without xml:space="preserve"
        // Word would drop spaces at either end of the piece.
        auto flush = [&] {
            if (piece.isEmpty())
                return;
            w.writeStartElement(q("t"));
            w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            w.writeCharacters(piece);
            w.writeEndElement();
            piece.clear();
        };
        // "a\nb\tc" becomes five elements in one run: text a, br, text b, tab, text c. flush() has
        // to come before the break or tab, or the pieces would change order.
        for (QChar c : text) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\t')) {
                flush();
                w.writeEmptyElement(q(c == QLatin1Char('\n') ? "br" : "tab"));
            } else {
                piece += c;
            }
        }
        flush();
        // An empty value still gets a text element, so the run that replaces the bookmark's old
        // text is never without content.
        if (text.isEmpty()) {
            w.writeStartElement(q("t"));
            w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            w.writeCharacters(QString());
            w.writeEndElement();
        }
    }
    return QLatin1Char('<') + q("r") + QLatin1Char('>') + properties + content + QStringLiteral("</") + q("r")
           + QLatin1Char('>');
}

// Replaces the text from start up to, but not including, end. Equal offsets make a pure insertion,
// and an empty text makes a deletion.
struct Splice {
    qsizetype start;
    qsizetype end;
    QString text;
};

// The edits that fill one bookmark start.
void fillAt(const QString& xml, const QVector<Node>& nodes, int b, const QString& value, QVector<Splice>& splices)
{
    const Node& start = nodes[b];
    int endMarker = -1;
    // Start and end markers are paired by w:id, since the end marker carries no name. The first
    // match after the start is the one used.
    for (int i = b + 1; i < nodes.size(); ++i)
        if (isWord(nodes[i], "bookmarkEnd") && nodes[i].id == start.id) {
            endMarker = i;
            break;
        }
    // A start outside any paragraph (between paragraphs or table cells) marks the text of the
    // paragraph that follows it.
    int paragraph = paragraphOf(nodes, b);
    // Remembered because paragraph is overwritten below, while the place of an insertion depends
    // on where the marker itself stood.
    const bool inParagraph = paragraph >= 0;
    if (!inParagraph) {
        for (int i = b + 1; i < nodes.size() && paragraph < 0; ++i)
            if (isWord(nodes[i], "p"))
                paragraph = i;
        if (paragraph < 0)
            return;
    }
    const Node& para = nodes[paragraph];
    // The range ends at its end marker; one that ends in a later paragraph is taken as empty, so
    // that no paragraph is lost.
    qsizetype rangeEnd = start.end;
    if (endMarker >= 0 && nodes[endMarker].start <= para.end)
        rangeEnd = nodes[endMarker].start;

    // Collects the runs lying wholly between the markers, and in before the last run that ends
    // ahead of the start marker. With the markers' gap at 100 to 200, a run at 120 to 160 is
    // replaced, one at 60 to 90 only lends its properties, and one at 210 is ignored.
    QVector<int> runs;
    int before = -1;
    for (int i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        // Runs of other paragraphs are left out, which also spares the runs of a text box anchored
        // inside the range.
        if (!isWord(n, "r") || paragraphOf(nodes, i) != paragraph)
            continue;
        if (n.start >= start.end && n.end <= rangeEnd)
            runs << i;
        else if (n.end <= start.start)
            before = i;
    }

    // The look of the new run comes from the first source that applies: the first replaced run,
    // else the run before the bookmark, else the paragraph mark. A chosen run without w:rPr leaves
    // it empty; the next source is not tried.
    QString properties;
    if (!runs.isEmpty()) {
        if (const int rPr = childOf(nodes, runs.first(), "rPr"); rPr >= 0)
            properties = textOf(xml, nodes[rPr]);
    } else if (before >= 0) {
        if (const int rPr = childOf(nodes, before, "rPr"); rPr >= 0)
            properties = textOf(xml, nodes[rPr]);
    } else if (const int pPr = childOf(nodes, paragraph, "pPr"); pPr >= 0) {
        if (const int rPr = childOf(nodes, pPr, "rPr"); rPr >= 0)
            properties = markPropertiesAsRun(xml, nodes, rPr);
    }
    // Taken from the marker's own tag, "w:bookmarkStart" giving "w", so that the new elements fall
    // into the namespace in force at this spot.
    const QString prefix = start.qualified.contains(QLatin1Char(':')) ? start.qualified.section(QLatin1Char(':'), 0, 0)
                                                                       : QString();
    const QString run = runXml(prefix, properties, value);

    // The value goes where the first run was and the other runs are deleted. Markup between the
    // runs, such as the bookmark markers, is not part of any splice and stays.
    if (!runs.isEmpty()) {
        splices.push_back({nodes[runs.first()].start, nodes[runs.first()].end, run});
        for (int k = 1; k < runs.size(); ++k)
            splices.push_back({nodes[runs[k]].start, nodes[runs[k]].end, QString()});
        return;
    }
    // With no run to replace, the value goes directly behind the start marker and so lies inside
    // the bookmark, ready to be found when the text is filled again.
    if (inParagraph) {
        splices.push_back({start.end, start.end, run});
        return;
    }
    if (para.end == para.tagEnd) {   // <w:p/>: give it a body
        QString tag = xml.mid(para.start, para.tagEnd - para.start);
        // Cuts the closing "/>" and then any blanks before it: <w:p a="1" /> becomes <w:p a="1">
        // with the run and an end tag after it. The attributes are kept.
        tag.chop(2);
        while (tag.endsWith(QLatin1Char(' ')))
            tag.chop(1);
        splices.push_back({para.start, para.end, tag + QLatin1Char('>') + run + QStringLiteral("</") + para.qualified
                                                     + QLatin1Char('>')});
        return;
    }
    // w:pPr has to remain the first child of its paragraph, so the run goes behind it, or directly
    // behind the start tag when there is none.
    const int pPr = childOf(nodes, paragraph, "pPr");
    const qsizetype at = pPr >= 0 ? nodes[pPr].end : para.tagEnd;
    splices.push_back({at, at, run});
}

QString zipProblem(zip_t* z) { return QString::fromLocal8Bit(zip_strerror(z)); }
} // namespace

QString WaybillDocument::documentContentType()
{
    return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
}

QString WaybillDocument::templateContentType()
{
    return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
}

bool WaybillDocument::read(const QString& path, QString* error)
{
    m_entries.clear();
    m_main.clear();
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the central directory with the local headers, so an
    // inconsistent archive is refused before anything is unpacked.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        *error = QStringLiteral("无法读取快递单模板“%1”：%2").arg(QFileInfo(path).fileName(),
                                                             QString::fromLocal8Bit(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return false;
    }
    // Gives up on the open archive: no entry is kept and the handle is released. An entry opened
    // with zip_fopen_index has to be closed before this is called.
    auto fail = [&](const QString& why) {
        *error = QStringLiteral("无法读取快递单模板“%1”：%2").arg(QFileInfo(path).fileName(), why);
        m_entries.clear();
        zip_discard(z);
        return false;
    };
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count > maxEntries)
        return fail(QStringLiteral("文件中的条目太多。"));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // ZIP_FL_ENC_RAW yields the name's bytes unconverted, as Entry::name keeps them.
        if (zip_stat_index(z, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0)
            return fail(zipProblem(z));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(QStringLiteral("文件已加密。"));
        Entry e;
        e.name = QByteArray(st.name);
        e.directory = e.name.endsWith('/');
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        // Summed and checked before the buffer is made, so the limit bounds the memory asked for
        // and not just what has been read. The negative test catches a 64-bit size that does not
        // fit the signed type.
        total += size;
        if (size < 0 || total > maxBytes)
            return fail(QStringLiteral("文件太大。"));
        if (!e.directory) {
            zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
            if (!f)
                return fail(zipProblem(z));
            e.data.resize(size);
            // One byte more than announced tells a lying directory from an honest one.
            QByteArray probe(1, '\0');
            const zip_int64_t got = size > 0 ? zip_fread(f, e.data.data(), zip_uint64_t(size)) : 0;
            // Zero is expected here, the end of the data. One byte means there is more than
            // announced, and -1 an error found on reaching the end; both refuse the file.
            const zip_int64_t extra = zip_fread(f, probe.data(), 1);
            const QString why = got != size || extra != 0 ? QStringLiteral("压缩数据已损坏（%1）。").arg(QString::fromLocal8Bit(zip_file_strerror(f)))
                                                          : QString();
            zip_fclose(f);
            if (!why.isEmpty())
                return fail(why);
        }
        m_entries.push_back(std::move(e));
    }
    zip_discard(z);
    m_main = findMainPart();
    if (m_main.isEmpty() || !hasPart(m_main)) {
        m_entries.clear();
        *error = QStringLiteral("无法读取快递单模板“%1”：其中没有Word文档的正文，它不是.docx或.dotx文件。")
                     .arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

// Position of the first entry with that name, compared without case, or -1. Part names in such
// packages are equal without regard to case, so a relationship may spell one differently from the
// archive.
int WaybillDocument::indexOf(const QString& name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (QString::fromUtf8(m_entries[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QByteArray WaybillDocument::part(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? QByteArray() : m_entries[i].data;
}

bool WaybillDocument::hasPart(const QString& name) const
{
    const int i = indexOf(name);
    return i >= 0 && !m_entries[i].directory;
}

QStringList WaybillDocument::partNames() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        out << QString::fromUtf8(e.name);
    return out;
}

// The package's relationships name its main part; the usual name serves when they cannot be read.
QString WaybillDocument::findMainPart() const
{
    QVector<Node> nodes;
    QString ignored;
    if (parse(QString::fromUtf8(part(QStringLiteral("_rels/.rels"))), nodes, &ignored)) {
        for (const Node& n : nodes) {
            if (n.local != QLatin1String("Relationship"))
                continue;
            const QString type = n.attributes.value(QStringLiteral("Type")).toString();
            // Only the end of the type is compared, because the strict and the transitional form
            // of the relationship differ in the part before it.
            if (!type.endsWith(QLatin1String("/officeDocument")))
                continue;
            QString target = n.attributes.value(QStringLiteral("Target")).toString();
            // Targets may be written from the package root, while archive entries have no leading
            // slash: "/word/document.xml" becomes "word/document.xml".
            while (target.startsWith(QLatin1Char('/')))
                target.remove(0, 1);
            if (!target.isEmpty())
                return target;
        }
    }
    return hasPart(QStringLiteral("word/document.xml")) ? QStringLiteral("word/document.xml") : QString();
}

// True also when there is nothing to do: no content type table, or a main part not declared as a
// template. Only the Override element of m_main is rewritten; the rest of the table is copied
// around it.
bool WaybillDocument::makeDocumentContentType(QString* error)
{
    const int i = indexOf(kContentTypes);
    if (i < 0)
        return true;
    const QString xml = QString::fromUtf8(m_entries[i].data);
    QVector<Node> nodes;
    if (!parse(xml, nodes, error)) {
        *error = QStringLiteral("快递单模板的内容类型表无法解析：") + *error;
        return false;
    }
    for (const Node& n : nodes) {
        if (n.local != QLatin1String("Override"))
            continue;
        QString partName = n.attributes.value(QStringLiteral("PartName")).toString();
        while (partName.startsWith(QLatin1Char('/')))
            partName.remove(0, 1);
        if (partName.compare(m_main, Qt::CaseInsensitive) != 0
            || n.attributes.value(QStringLiteral("ContentType")).compare(templateContentType(), Qt::CaseInsensitive) != 0)
            continue;
        QString element = textOf(xml, n);
        element.replace(templateContentType(), documentContentType(), Qt::CaseInsensitive);
        m_entries[i].data = QString(xml.left(n.start) + element + xml.mid(n.end)).toUtf8();
        return true;
    }
    return true;
}

// Two kinds of false: an empty error says the text has no such bookmark, a filled one that it
// could not be parsed. fill() relies on this to pass over the first and stop at the second.
bool WaybillDocument::fillBookmark(QString& xml, const QString& name, const QString& value, QString* error)
{
    QVector<Node> nodes;
    if (!parse(xml, nodes, error))
        return false;
    QVector<int> found;
    for (int i = 0; i < nodes.size(); ++i)
        if (isWord(nodes[i], "bookmarkStart") && nodes[i].name.compare(name, Qt::CaseInsensitive) == 0)
            found << i;
    if (found.isEmpty()) {
        error->clear();
        return false;
    }
    // Word knows one bookmark of a name. A text box carries its content twice, as a drawing and
    // as the VML picture of mc:Fallback for older readers: the copy in the fallback of the same
    // alternate content is filled alike.
    auto inFallback = [&](int i) { return ancestor(nodes, i, kCompatibility, "Fallback") >= 0; };
    // The copy outside any mc:Fallback is preferred even if a fallback copy comes earlier. If
    // several such copies exist, the first is taken.
    const auto primary = std::find_if(found.cbegin(), found.cend(), [&](int i) { return !inFallback(i); });
    const int first = primary != found.cend() ? *primary : found.first();
    QVector<int> targets{first};
    if (const int alternate = ancestor(nodes, first, kCompatibility, "AlternateContent"); alternate >= 0 && !inFallback(first))
        for (int i : found)
            if (i != first && inFallback(i) && isInside(nodes, i, alternate))
                targets << i;

    // The splices of all targets refer to the same unedited text, so they are gathered first and
    // applied together.
    QVector<Splice> splices;
    for (int b : targets)
        fillAt(xml, nodes, b, value, splices);
    // Applied from the back, each edit leaves the offsets before it valid. With splices at 100 and
    // 200, doing 100 first would shift the text meant for 200 by the change in length.
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.start > b.start; });
    QString filled = xml;
    for (const Splice& s : splices)
        filled.replace(s.start, s.end - s.start, s.text);
    // What was written must read again, or the document would not open.
    QVector<Node> check;
    if (!parse(filled, check, error)) {
        *error = QStringLiteral("书签“%1”无法填写：").arg(name) + *error;
        return false;
    }
    // The caller's text is replaced only now, so it is unchanged whenever the result is false.
    xml = filled;
    error->clear();
    return true;
}

bool WaybillDocument::fill(const QList<QPair<QString, QString>>& values, QString* error, QStringList* found)
{
    const int i = indexOf(m_main);
    if (i < 0) {
        *error = QStringLiteral("快递单模板中没有Word文档的正文。");
        return false;
    }
    const QByteArray& bytes = m_entries[i].data;
    // UTF-16 when a byte-order mark says so, else UTF-8 as Word writes it.
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    QString xml = decoder.decode(bytes);
    if (!xml.isEmpty() && xml.front() == QChar(0xFEFF))
        xml.remove(0, 1);
    bool changed = false;
    // Every value is filled into the text left by the one before, and fillBookmark() parses it
    // afresh since the offsets have moved. The work is done on a local copy, so an error midway
    // leaves the stored part as it was.
    for (const auto& [name, value] : values) {
        QString why;
        if (WaybillDocument::fillBookmark(xml, name, value, &why)) {
            changed = true;
            if (found)
                *found << name;
        } else if (!why.isEmpty()) {
            *error = QStringLiteral("快递单模板的文档正文无法解析：") + why;
            return false;
        }
    }
    if (!makeDocumentContentType(error))
        return false;
    // Without a filled bookmark the main part keeps its original bytes and encoding.
    if (changed) {
        // Written back as UTF-8 under a declaration that says so.
        if (xml.startsWith(QLatin1String("<?xml"))) {
            const qsizetype close = xml.indexOf(QLatin1String("?>"));
            QString declaration = xml.left(close + 2);
            // The back reference demands the same quote at both ends, so encoding='UTF-16' and
            // encoding="UTF-16" are both replaced whole. Only the declaration is searched, not the
            // document's text.
            static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*([\"'])[^\"']*\\1"));
            declaration.replace(encoding, QStringLiteral("encoding=\"UTF-8\""));
            xml = declaration + xml.mid(close + 2);
        }
        m_entries[i].data = xml.toUtf8();
    }
    return true;
}

bool WaybillDocument::write(const QString& path, QString* error) const
{
    const QString partPath = DurableFile::partName(path);
    // Clears a leftover from an earlier attempt, so the archive starts from nothing.
    QFile::remove(partPath);
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(partPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // Every failure ends here: the unfinished file is removed, and path itself has not been
    // touched, since replace() comes last.
    auto fail = [&](const QString& why) {
        *error = QStringLiteral("无法写入快递单文件“%1”：%2").arg(QFileInfo(path).fileName(), why);
        QFile::remove(partPath);
        return false;
    };
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return fail(why);
    }
    for (const Entry& e : m_entries) {
        if (e.directory) {
            if (zip_dir_add(z, e.name.constData(), ZIP_FL_ENC_GUESS) < 0) {
                // The message is fetched before zip_discard(), which frees the handle it is read
                // from.
                const QString why = zipProblem(z);
                zip_discard(z);
                return fail(why);
            }
            continue;
        }
        // The buffers are the entries' own, alive until the archive is closed.
        zip_source_t* source = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        if (!source || zip_file_add(z, e.name.constData(), source, ZIP_FL_ENC_GUESS) < 0) {
            // libzip takes over the source only when zip_file_add() succeeds. After a failure it
            // still belongs to this code and has to be freed here, whereas after success that
            // would free it twice.
            const QString why = zipProblem(z);
            if (source)
                zip_source_free(source);
            zip_discard(z);
            return fail(why);
        }
    }
    // The data is written to disk at this point, so a full disk shows up here and not in the loop.
    // A failed close leaves the handle open, hence the discard.
    if (zip_close(z) != 0) {
        const QString why = zipProblem(z);
        zip_discard(z);
        return fail(why);
    }
    QString why;
    if (!DurableFile::replace(partPath, path, &why))
        return fail(why);
    return true;
}
