#include "telephony/DialSetupFile.h"

#include "platform/FileFinder.h"
#include "platform/Gb2312Xml.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <array>
#include <optional>

namespace {
const QString kRoot = QStringLiteral("拨号设置");
const QString kNode = QStringLiteral("MyNode");
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

struct Element {
    const char16_t* name;
    QString DialSettings::*text;
    bool DialSettings::*flag;
};

// In the order the writers write them; the first eight belong to every window.
const std::array<Element, 12> kElements{{
    {u"本地区号", &DialSettings::localAreaCode, nullptr},
    {u"默认拨号手机", &DialSettings::defaultMobile, nullptr},
    {u"座机拨打外线先拨", &DialSettings::preDial, nullptr},
    {u"座机拨打长途电话先拨", &DialSettings::preLong, nullptr},
    {u"手机拨打长途电话先拨", &DialSettings::mobileLong, nullptr},
    {u"手机拨打本地电话先拨", &DialSettings::mobileLocal, nullptr},
    {u"是否电信无线座机", nullptr, &DialSettings::isFwt},
    {u"是否GSM无线座机", nullptr, &DialSettings::isFwtGSM},
    {u"手机自动录音", nullptr, &DialSettings::autoRec},
    {u"自动放音", nullptr, &DialSettings::autoPlay},
    {u"自动拨号自动录音", nullptr, &DialSettings::autoDialAutoRec},
    {u"自动拨号自动放音", nullptr, &DialSettings::autoDialAutoPlay},
}};
constexpr int kCommonElements = 8;

int elementIndex(QStringView name)
{
    for (int i = 0; i < int(kElements.size()); ++i) {
        if (name == QStringView(kElements[i].name))
            return i;
    }
    return -1;
}

bool writes(DialWindow writer, int index)
{
    if (index < kCommonElements)
        return true;
    switch (writer) {
    case DialWindow::OneCustomer: return index == 8 || index == 9;
    case DialWindow::Batch: return index == 10 || index == 11;
    case DialWindow::SingleNumber: return false;
    }
    return false;
}

QString valueText(const DialSettings& s, const Element& e)
{
    if (e.text)
        return s.*e.text;
    return s.*e.flag ? kYes : kNo;
}

// A piece of the old file kept as it was: its tokens, wrapped in one element so that a comment
// or a bare text can be parsed again on its own.
struct Piece {
    QString name;        // element name; empty for a comment, text or instruction
    QString tokens;      // "<w>...</w>"; empty for an element this writer produces
    QString value;       // the value of an element this writer produces
};

bool isBlank(const QXmlStreamReader& r) { return r.isCharacters() && r.isWhitespace(); }

// Copies the current token, and for an element everything up to its end, into a piece.
Piece capture(QXmlStreamReader& r)
{
    Piece piece;
    if (r.isStartElement())
        piece.name = r.qualifiedName().toString();
    QXmlStreamWriter w(&piece.tokens);
    w.writeStartElement(QStringLiteral("w"));
    w.writeCurrentToken(r);
    if (r.isStartElement()) {
        int depth = 1;
        while (depth > 0 && !r.atEnd()) {
            r.readNext();
            if (r.hasError())
                break;
            if (r.isStartElement())
                ++depth;
            else if (r.isEndElement())
                --depth;
            w.writeCurrentToken(r);
        }
    }
    w.writeEndElement();
    return piece;
}

void replay(const Piece& piece, QXmlStreamWriter& w)
{
    if (piece.tokens.isEmpty()) {
        w.writeTextElement(piece.name, Gb2312Xml::withoutForbiddenCharacters(piece.value));
        return;
    }
    QXmlStreamReader r(piece.tokens);
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.hasError())
            break;
        if (r.isStartDocument() || r.isEndDocument())
            continue;
        if (r.isStartElement() && depth++ == 0)
            continue;   // the wrapper
        if (r.isEndElement() && --depth == 0)
            continue;
        w.writeCurrentToken(r);
    }
}

// The old file, when it is one of ours: the children of "MyNode" and the root's other children.
struct OldFile {
    QList<Piece> node;
    QList<Piece> rest;
};

std::optional<OldFile> readOldFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader r(Gb2312Xml::decode(f.readAll()));
    if (!r.readNextStartElement() || r.name() != kRoot)
        return std::nullopt;
    OldFile old;
    bool firstChild = true;
    while (!r.atEnd()) {
        r.readNext();
        if (r.hasError() || r.isEndElement())
            break;   // the end of the root
        if (isBlank(r))
            continue;
        if (r.isStartElement() && firstChild && r.name() == kNode) {
            firstChild = false;
            while (!r.atEnd()) {
                r.readNext();
                if (r.hasError() || r.isEndElement())
                    break;   // the end of MyNode
                if (!isBlank(r))
                    old.node.append(capture(r));
            }
            continue;
        }
        if (r.isStartElement())
            firstChild = false;
        old.rest.append(capture(r));
    }
    while (!r.atEnd() && !r.hasError())
        r.readNext();
    if (r.hasError())
        return std::nullopt;   // a file that does not parse is not ours to keep
    return old;
}
} // namespace

QString DialSetupFile::pathIn(const QString& programFolder) { return FileFinder::resolve(programFolder, fileName()); }

DialSettings DialSetupFile::read(const QString& path, bool* found)
{
    if (found)
        *found = false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader r(Gb2312Xml::decode(f.readAll()));
    if (!r.readNextStartElement() || r.name() != kRoot)
        return {};
    if (!r.readNextStartElement() || r.name() != kNode)
        return {};
    DialSettings s;
    std::array<bool, kElements.size()> seen{};
    while (r.readNextStartElement()) {
        const int index = elementIndex(r.name());
        if (index < 0 || seen[index]) {
            r.skipCurrentElement();
            continue;
        }
        seen[index] = true;
        const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
        const Element& e = kElements[index];
        if (e.text)
            s.*e.text = text;
        else
            s.*e.flag = text == kYes;
    }
    while (!r.atEnd() && !r.hasError())
        r.readNext();
    if (r.hasError())
        return {};
    if (found)
        *found = true;
    return s;
}

bool DialSetupFile::write(const QString& path, const DialSettings& settings, DialWindow writer, QString* error)
{
    OldFile old = readOldFile(path).value_or(OldFile{});
    QList<Piece>& node = old.node;

    for (int index = 0; index < int(kElements.size()); ++index) {
        if (!writes(writer, index))
            continue;
        const Element& e = kElements[index];
        const QString value = valueText(settings, e);
        qsizetype at = -1;
        qsizetype after = 0;   // behind the last element that comes earlier in the table
        for (qsizetype i = 0; i < node.size(); ++i) {
            const int other = elementIndex(node[i].name);
            if (other == index) {
                at = i;
                break;
            }
            if (other >= 0 && other < index)
                after = i + 1;
        }
        Piece produced{QString::fromUtf16(e.name), QString(), value};
        if (at >= 0)
            node[at] = produced;
        else
            node.insert(after, produced);
    }

    QString xml = Gb2312Xml::declaration();   // the writer starts the root on a new line
    {
        QXmlStreamWriter w(&xml);
        w.setAutoFormatting(true);
        w.writeStartElement(kRoot);
        w.writeStartElement(kNode);
        for (const Piece& piece : node)
            replay(piece, w);
        w.writeEndElement();
        for (const Piece& piece : old.rest)
            replay(piece, w);
        w.writeEndDocument();
    }

    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.write(Gb2312Xml::encode(xml));
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
