/*
 * Wraps the collected record lines in a root element for the file, and reads such a file back into
 * one hash per record. Writer and reader take the root and record names for a kind from the same
 * methods, so they stay in step. parse() fills the caller's list only when it returns Ok.
 */
#include "sms/DownloadedRecordFile.h"

#include "platform/FileFinder.h"
#include "platform/Gb2312Xml.h"
#include "sms/PhoneRecords.h"

#include <QFile>
#include <QXmlStreamReader>

QString DownloadedRecordFile::fileName(Kind kind)
{
    return kind == Contacts ? QStringLiteral("zdownpb.xml") : QStringLiteral("testdownsms.xml");
}

QString DownloadedRecordFile::rootName(Kind kind)
{
    return kind == Contacts ? QStringLiteral("downloadpb") : QStringLiteral("downloadsms");
}

QString DownloadedRecordFile::recordName(Kind kind)
{
    return kind == Contacts ? QStringLiteral("pbrec") : QStringLiteral("smsrec");
}

QString DownloadedRecordFile::document() const
{
    const QString record = recordName(m_kind);
    QString text = Gb2312Xml::declaration() + QStringLiteral("\r\n<") + rootName(m_kind) + QStringLiteral(">\r\n");
    // The line goes in as markup, not escaped, so that its elements become children of the record
    // element, which parse() hands to childTexts().
    for (const QString& line : m_lines)
        text += QStringLiteral("\t<") + record + QStringLiteral(">\r\n") + Gb2312Xml::withoutForbiddenCharacters(line)
                + QStringLiteral("\r\n\t</") + record + QStringLiteral(">\r\n");
    return text + QStringLiteral("</") + rootName(m_kind) + QStringLiteral(">\r\n");
}

bool DownloadedRecordFile::save(const QString& path, QString* error) const
{
    return Gb2312Xml::saveFile(path, document(), error);
}

DownloadedRecordFile::Read DownloadedRecordFile::parse(const QByteArray& bytes, Kind kind,
                                                       QVector<QHash<QString, QString>>* records, QString* error)
{
    QXmlStreamReader xml(Gb2312Xml::decode(bytes));
    if (!xml.readNextStartElement()) {
        if (error)
            *error = Gb2312Xml::errorText(xml);
        return Read::NotXml;
    }
    // WrongRoot, like Empty below, leaves error untouched; NotXml sets it.
    if (xml.name() != rootName(kind))
        return Read::WrongRoot;
    QVector<QHash<QString, QString>> found;
    bool anyChild = false;
    while (xml.readNextStartElement()) {
        anyChild = true;
        if (xml.name() != recordName(kind)) {
            xml.skipCurrentElement();
            continue;
        }
        // The loop relies on childTexts() leaving the reader at the record's end tag; otherwise it
        // would lose its place among the root's children.
        found.append(PhoneRecords::childTexts(xml));
    }
    // The loop above stops at the root's end tag. Reading on to the end of the document brings out
    // errors after it, such as a second root element.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError()) {
        if (error)
            *error = Gb2312Xml::errorText(xml);
        return Read::NotXml;
    }
    // Empty means a root without child elements; a root with only other elements gives Ok and an
    // empty list.
    if (!anyChild)
        return Read::Empty;
    *records = std::move(found);
    return Read::Ok;
}

DownloadedRecordFile::Read DownloadedRecordFile::load(const QString& path, Kind kind,
                                                      QVector<QHash<QString, QString>>* records, QString* error)
{
    QFile file(FileFinder::resolve(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return Read::NotXml;
    }
    return parse(file.readAll(), kind, records, error);
}
