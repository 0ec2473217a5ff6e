/*
 * Turns contacts into a DATAPACKET document and reads one back. The writer places values by field
 * index, the reader by attribute name, so the order of attributes in a file does not matter.
 * save() and load() add the file access around document() and parse(). A failed parse leaves the
 * caller's list unchanged.
 */
#include "sms/ContactListFile.h"

#include "data/SharedFunctions.h"
#include "platform/FileFinder.h"
#include "platform/Gb2312Xml.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

namespace {
// Removal comes before escaping, since XML 1.0 cannot carry some control characters even as
// references.
QString attribute(const QString& value) { return XmlEscapeText(Gb2312Xml::withoutForbiddenCharacters(value)); }
} // namespace

QString ContactListFile::document(const QVector<PhoneContact>& contacts)
{
    const QStringList& names = PhoneContact::fieldNames();
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>")
          << QStringLiteral("<DATAPACKET Version=\"2.0\">") << QStringLiteral("<METADATA>") << QStringLiteral("\t<FIELDS>");
    for (const QString& f : names)
        lines << QStringLiteral("\t\t<FIELD attrname=\"%1\" fieldtype=\"string\" WIDTH=\"255\"/>").arg(f);
    lines << QStringLiteral("\t</FIELDS>") << QStringLiteral("\t<PARAMS/>") << QStringLiteral("</METADATA>")
          << QStringLiteral("<ROWDATA>");
    for (const PhoneContact& c : contacts) {
        QString row = QStringLiteral("\t<ROW RowState=\"4\"");
        // The index picks both name and value, so fieldNames() must follow the order of
        // PhoneContact::Field. Empty values are written too.
        for (int i = 0; i < PhoneContact::FieldCount; ++i)
            row += QLatin1Char(' ') + names.at(i) + QStringLiteral("=\"") + attribute(c.values[i]) + QLatin1Char('"');
        lines << row + QStringLiteral("/>");
    }
    lines << QStringLiteral("</ROWDATA>") << QStringLiteral("</DATAPACKET>");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool ContactListFile::save(const QString& path, const QVector<PhoneContact>& contacts, QString* error)
{
    return Gb2312Xml::saveFile(path, document(contacts), error);
}

bool ContactListFile::parse(const QByteArray& bytes, QVector<PhoneContact>* contacts, QString* error)
{
    QVector<PhoneContact> rows;
    QXmlStreamReader xml(Gb2312Xml::decode(bytes));
    bool packet = false;
    // Each call goes down to the next start tag or stops at an end tag: DATAPACKET is entered,
    // METADATA skipped whole, ROWDATA entered, and its end tag ends the loop.
    while (xml.readNextStartElement()) {
        if (!packet) {
            if (xml.name() != QLatin1String("DATAPACKET"))
                break;
            packet = true;
            continue;
        }
        if (xml.name() == QLatin1String("ROWDATA"))
            continue;
        if (xml.name() != QLatin1String("ROW")) {
            xml.skipCurrentElement();
            continue;
        }
        PhoneContact c;
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (const int f = PhoneContact::fieldOf(a.name()); f >= 0)
                c.set(PhoneContact::Field(f), a.value().toString());
        rows.append(c);
        // Moves to the end of this ROW; otherwise the next call would stop at its end tag and only
        // the first contact would be read.
        xml.skipCurrentElement();
    }
    // A wrong root leaves packet false without a reader error, so it gets the fixed message. A
    // packet with no ROW succeeds with an empty list.
    if (xml.hasError() || !packet) {
        if (error)
            *error = xml.hasError() ? Gb2312Xml::errorText(xml) : QStringLiteral("不是客户资料列表。");
        return false;
    }
    *contacts = std::move(rows);
    return true;
}

bool ContactListFile::load(const QString& path, QVector<PhoneContact>* contacts, QString* error)
{
    QFile file(FileFinder::resolve(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return parse(file.readAll(), contacts, error);
}
