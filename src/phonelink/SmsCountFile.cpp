/*
 * Loads and stores the four pacing texts as an XML file with one MyNode under the root. Reading
 * and writing both go through kElements, which ties each element name to its field, so the two
 * cannot disagree about names. read collects into a separate record and hands it over once the
 * parser has reached the end without an error.
 */
#include "phonelink/SmsCountFile.h"

#include "platform/FileFinder.h"
#include "platform/Gb2312Xml.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {
const QString kRoot = QStringLiteral("短信群发设置");
const QString kNode = QStringLiteral("MyNode");

struct Element {
    const char* name;
    QString SmsCountSettings::*field;
};
// The order in which the file holds them.
const Element kElements[] = {
    {"群发数", &SmsCountSettings::totalCount},
    {"暂停分钟", &SmsCountSettings::waitMin},
    {"间隔秒", &SmsCountSettings::interval},
    {"间隔秒2", &SmsCountSettings::interval2},
};
} // namespace

SmsCountSettings SmsCountFile::defaults()
{
    return {QStringLiteral("99"), QStringLiteral("51"), QStringLiteral("35"), QStringLiteral("35")};
}

SmsCountFile::ReadResult SmsCountFile::read(const QString& path, SmsCountSettings& settings, QString* error)
{
    QFile file(FileFinder::resolve(path));
    if (!file.open(QIODevice::ReadOnly)) {
        settings = defaults();
        return ReadResult::Missing;
    }
    // Empties the caller's record first, so that the return on a parse error does not leave its
    // earlier values standing.
    settings = SmsCountSettings();
    QXmlStreamReader r(Gb2312Xml::decode(file.readAll()));
    SmsCountSettings found;
    bool nodeRead = false;
    // Root, then the first MyNode under it, then its elements; nothing of the file counts unless
    // the whole of it parses.
    if (r.readNextStartElement()) {
        // The root's name is not compared with kRoot; whatever root the file has is accepted.
        while (r.readNextStartElement()) {
            if (r.name() != kNode || nodeRead) {
                // Skipping consumes the element up to its end tag; otherwise the next
                // readNextStartElement would step into its children.
                r.skipCurrentElement();
                continue;
            }
            nodeRead = true;
            while (r.readNextStartElement()) {
                bool known = false;
                for (const Element& e : kElements) {
                    if (r.name() == QString::fromUtf8(e.name)) {
                        // Text inside nested tags is taken along instead of raising an error. An
                        // element that occurs twice keeps its last text.
                        found.*e.field = r.readElementText(QXmlStreamReader::IncludeChildElements);
                        known = true;
                        break;
                    }
                }
                if (!known)
                    r.skipCurrentElement();
            }
        }
    }
    // The loops above stop at the root's end tag; reading on finds errors behind it, such as stray
    // text.
    while (!r.atEnd() && !r.hasError())
        r.readNext();
    if (r.hasError()) {
        if (error)
            *error = Gb2312Xml::errorText(r);
        return ReadResult::NotWellFormed;
    }
    settings = found;
    return ReadResult::Read;
}

bool SmsCountFile::write(const QString& path, const SmsCountSettings& settings, QString* error)
{
    QList<QPair<QString, QString>> elements;
    for (const Element& e : kElements)
        elements.append({QString::fromUtf8(e.name), settings.*e.field});
    return Gb2312Xml::saveFile(path, Gb2312Xml::nodeDocument(kRoot, kNode, elements), error);
}
