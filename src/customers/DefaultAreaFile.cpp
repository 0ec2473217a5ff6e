/*
 * Reads and writes the small XML document that holds the default area. One table ties each element
 * name to a field of DefaultArea, and both directions walk it, so a field added there is read and
 * written alike. Reading collects into a local copy and hands it over only once the parser has
 * reached the end without an error. Writing builds the whole text in memory, encodes it and then
 * replaces the file.
 */
#include "customers/DefaultAreaFile.h"

#include "platform/FileFinder.h"
#include "platform/Gb2312Xml.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
const QString kRoot = QStringLiteral("默认地区设置");
const QString kNode = QStringLiteral("MyNode");

struct Element {
    const char* name;
    QString DefaultArea::*field;
};
// The order in which the file holds them.
const Element kElements[] = {
    {"城市", &DefaultArea::city},       {"省份", &DefaultArea::province}, {"区号", &DefaultArea::telCode},
    {"邮编", &DefaultArea::postCode},   {"地址", &DefaultArea::address},  {"县区", &DefaultArea::town},
};
} // namespace

DefaultAreaFile::ReadResult DefaultAreaFile::read(const QString& path, DefaultArea& area, QString* error)
{
    // Cleared first, so the caller holds an empty area after Missing and NotWellFormed, not its
    // earlier values.
    area = DefaultArea();
    QFile file(FileFinder::resolve(path));
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Missing;
    QXmlStreamReader r(Gb2312Xml::decode(file.readAll()));
    // The whole document must parse before anything of it is taken.
    DefaultArea found;
    int depth = 0;
    bool inNode = false;
    bool firstChildSeen = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 2) {
                // Depth 1 is the root, whose name is not tested. Only its first child element can
                // open the node, so a MyNode that follows another child is ignored.
                inNode = !firstChildSeen && r.name() == kNode;
                firstChildSeen = true;
            } else if (depth == 3 && inNode) {
                for (const Element& e : kElements) {
                    if (r.name() == QString::fromUtf8(e.name)) {
                        // Takes the text of nested elements too. A repeated element overwrites the
                        // earlier value.
                        found.*e.field = r.readElementText(QXmlStreamReader::IncludeChildElements);
                        --depth;   // readElementText consumed the end element
                        break;
                    }
                }
            }
        } else if (r.isEndElement()) {
            if (depth == 2)
                inNode = false;
            --depth;
        }
    }
    if (r.hasError()) {
        if (error)
            *error = QStringLiteral("%1（第 %2 行，第 %3 列）").arg(r.errorString()).arg(r.lineNumber()).arg(r.columnNumber());
        return ReadResult::NotWellFormed;
    }
    area = found;
    return ReadResult::Read;
}

bool DefaultAreaFile::write(const QString& path, const DefaultArea& area, QString* error)
{
    QString xml = Gb2312Xml::declaration();
    {
        QXmlStreamWriter w(&xml);
        w.setAutoFormatting(true);
        w.writeStartElement(kRoot);
        w.writeStartElement(kNode);
        for (const Element& e : kElements)
            w.writeTextElement(QString::fromUtf8(e.name), Gb2312Xml::withoutForbiddenCharacters(area.*e.field));
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
    }
    QSaveFile file(FileFinder::resolve(path));
    const QByteArray bytes = Gb2312Xml::encode(xml);
    // The chain stops at the first failure. Without a commit, QSaveFile drops its temporary file
    // and leaves the existing one in place.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
