/*
 * Turns XML text into GB2312 bytes and back. On the way out, saveFile passes a document, such as
 * one built by nodeDocument, through encode, which tracks its place in the markup to know whether
 * a character reference is permitted there. On the way in, readFirstNode hands the bytes to
 * decode, which picks a codec by byte-order mark and declaration, and then parses the resulting
 * string. The parser therefore never has to choose an encoding itself.
 */
#include "platform/Gb2312Xml.h"

#include "platform/FileFinder.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QList>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// One encoder and decoder for a whole document; building them per character is slow.
class Gb2312Test {
public:
    // A character belongs to GB2312 when GB18030 gives it two bytes, both in the GB2312 area, and
    // the GB2312 table decodes them to something outside the private use area. 中 becomes D6 D0 and
    // passes; a character whose second byte lies below A1 is one of GBK's additions and fails.
    bool operator()(char32_t c)
    {
        if (c < 0x80)
            return true;
        // GB2312 holds nothing beyond the basic plane, so a single QChar is enough below. Without
        // a GB18030 codec every non-ASCII character counts as missing.
        if (c > 0xFFFF || !m_gb18030.isValid())
            return false;
        const QChar ch(static_cast<char16_t>(c));
        const QByteArray bytes = m_gb18030(QStringView(&ch, 1));
        if (bytes.size() != 2)
            return false;
        const auto lead = static_cast<unsigned char>(bytes[0]);
        const auto trail = static_cast<unsigned char>(bytes[1]);
        if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE)
            return false;
        if (!m_gb2312.isValid())   // no table to ask: the rows GB2312 fills
            return lead <= 0xA9 || lead >= 0xB0;
        // GBK fills some cells that GB2312 leaves empty (small roman numerals, vertical forms);
        // the GB2312 table decodes an empty cell to the private use area.
        const QString back = m_gb2312(bytes);
        return back.size() == 1 && !(back[0].unicode() >= 0xE000 && back[0].unicode() <= 0xF8FF);
    }

private:
    QStringEncoder m_gb18030{"GB18030"};
    QStringDecoder m_gb2312{"GB2312"};
};

bool matchesAt(const QList<uint>& text, qsizetype at, const char* ascii)
{
    for (qsizetype k = 0; ascii[k]; ++k) {
        if (at + k >= text.size() || text[at + k] != static_cast<uint>(static_cast<unsigned char>(ascii[k])))
            return false;
    }
    return true;
}

bool endsAt(const QList<uint>& text, qsizetype at, const QByteArray& ascii)
{
    const qsizetype start = at - ascii.size() + 1;
    return start >= 0 && matchesAt(text, start, ascii.constData());
}
} // namespace

QString Gb2312Xml::declaration() { return QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>"); }

// Walks code points, not UTF-16 units, so that a character beyond the basic plane becomes one
// reference instead of two surrogate halves. Each character is written under the state reached
// before it and only then moves the state on.
QByteArray Gb2312Xml::encode(const QString& xml)
{
    enum class State { Text, Tag, Quoted, Raw };
    State state = State::Text;
    char32_t quote = 0;
    QByteArray rawEnd;
    qsizetype rawFrom = 0;   // the end marker only counts after the opening marker
    Gb2312Test inGb2312;
    QStringEncoder gb18030("GB18030");
    const QList<uint> text = xml.toUcs4();
    QByteArray out;
    out.reserve(xml.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = static_cast<char32_t>(text[i]);
        const bool referable = state == State::Text || state == State::Quoted;
        if (referable && !inGb2312(c)) {
            out += "&#x" + QByteArray::number(static_cast<uint>(c), 16).toUpper() + ';';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += QByteArray(gb18030(QString::fromUcs4(&c, 1)));
        }
        switch (state) {
        case State::Text:
            // The three special openings are tested before a plain tag because they begin with the
            // same character; inside them quotes and angle brackets mean nothing until the end
            // marker.
            if (c == '<') {
                if (matchesAt(text, i, "<!--"))
                    state = State::Raw, rawEnd = "-->", rawFrom = i + 4;
                else if (matchesAt(text, i, "<![CDATA["))
                    state = State::Raw, rawEnd = "]]>", rawFrom = i + 9;
                else if (matchesAt(text, i, "<?"))
                    state = State::Raw, rawEnd = "?>", rawFrom = i + 2;
                else
                    state = State::Tag;
            }
            break;
        case State::Tag:
            // Quotes are tracked so that a > inside an attribute value does not end the tag; only
            // the same kind of quote closes the value.
            if (c == '"' || c == '\'')
                state = State::Quoted, quote = c;
            else if (c == '>')
                state = State::Text;
            break;
        case State::Quoted:
            if (c == quote)
                state = State::Tag;
            break;
        case State::Raw:
            // In "<!-->" the last character is at 4, so the marker would start at 2, before
            // rawFrom 4, and the comment goes on. In "<!---->" it ends at 6 and starts at 4, which
            // counts.
            if (i - rawEnd.size() + 1 >= rawFrom && endsAt(text, i, rawEnd))
                state = State::Text;
            break;
        }
    }
    return out;
}

QByteArray Gb2312Xml::declaredEncoding(const QByteArray& bytes)
{
    // The declaration, if any, opens the document: <?xml version="1.0" encoding="..."?>.
    const QByteArray head = bytes.left(256);
    if (!head.startsWith("<?xml"))
        return {};
    const qsizetype end = head.indexOf("?>");
    static const QRegularExpression encoding(QStringLiteral(R"(\sencoding\s*=\s*["']([A-Za-z][A-Za-z0-9._-]*)["'])"));
    // Cutting at the end of the declaration keeps an encoding attribute of the root element from
    // being taken for it.
    const QRegularExpressionMatch m = encoding.match(QString::fromLatin1(end < 0 ? head : head.left(end)));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

QString Gb2312Xml::decode(const QByteArray& bytes)
{
    // A byte-order mark, then the declaration says how to read; a file without either is read as
    // the text settings files are.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return TextFile::decode(bytes);
    const QByteArray declared = declaredEncoding(bytes).toLower();
    if (declared.isEmpty() || declared == "utf-8" || declared == "utf8")
        return TextFile::decode(bytes);   // also a file declared UTF-8 that older tools wrote in GBK
    if (declared == "gb2312" || declared == "gbk" || declared == "gb18030" || declared == "cp936"
        || declared == "euc-cn" || declared == "x-gbk")
        return TextCodec::fromGb18030(bytes);
    // An unknown encoding name makes the decoder invalid, and GB18030 takes over.
    QStringDecoder other(declared.constData());
    return other.isValid() ? QString(other(bytes)) : TextCodec::fromGb18030(bytes);
}

bool Gb2312Xml::isGb2312(char32_t c)
{
    Gb2312Test test;
    return test(c);
}

QString Gb2312Xml::withoutForbiddenCharacters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A proper pair is copied whole; a lone surrogate falls through to the ranges below, which
        // leave out D800 to DFFF, and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = u == 0x09 || u == 0x0A || u == 0x0D || (u >= 0x20 && u < 0xD800)
                             || (u >= 0xE000 && u <= 0xFFFD);
        if (allowed)
            out += c;
    }
    return out;
}

QString Gb2312Xml::nodeDocument(const QString& root, const QString& node, const QList<QPair<QString, QString>>& elements)
{
    QString xml = declaration();
    // The writer appends to the declaration already in xml; writeStartDocument is not called
    // because it would add a second one.
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartElement(root);
    w.writeStartElement(node);
    for (const auto& [name, value] : elements)
        w.writeTextElement(name, withoutForbiddenCharacters(value));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

Gb2312Xml::NodeRead Gb2312Xml::readFirstNode(const QByteArray& bytes, const QString& node,
                                             QHash<QString, QString>* elements, QString* error)
{
    elements->clear();
    QXmlStreamReader r(decode(bytes));
    QHash<QString, QString> found;
    bool nodeFound = false;
    // The first call enters the root, the second its first child element; a later child named node
    // is not looked for.
    if (r.readNextStartElement() && r.readNextStartElement()) {
        nodeFound = r.name() == node;
        if (nodeFound) {
            while (r.readNextStartElement()) {
                const QString name = r.name().toString();
                // IncludeChildElements joins in the text of nested elements, where the default
                // would raise an error.
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!found.contains(name))
                    found.insert(name, text);
            }
        }
    }
    // The rest is read only to bring out errors, so a fault after the node still gives
    // NotWellFormed and leaves elements empty.
    while (!r.atEnd())
        r.readNext();
    if (r.hasError()) {
        if (error)
            *error = errorText(r);
        return NodeRead::NotWellFormed;
    }
    if (!nodeFound)
        return NodeRead::NoNode;
    *elements = found;
    return NodeRead::Read;
}

bool Gb2312Xml::saveFile(const QString& path, const QString& xml, QString* error)
{
    QSaveFile file(FileFinder::resolve(path));
    const QByteArray bytes = encode(xml);
    // The order matters: after a failed open or a short write commit is not reached, and QSaveFile
    // discards its temporary file, leaving the old one.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

QString Gb2312Xml::errorText(const QXmlStreamReader& reader)
{
    return QStringLiteral("%1（第 %2 行，第 %3 列）").arg(reader.errorString()).arg(reader.lineNumber()).arg(reader.columnNumber());
}
