/*
 * Builds small Word packages in memory, writes them with libzip and can read one back through
 * Python. A body string becomes the whole main part in document(), packageParts() adds the content
 * types and root relationships around it, and writeZip() stores that list as a zip;
 * writeTemplate() runs the chain in one call. The bookmark and text box helpers return fragments
 * to join into such a body. Strings go in as raw XML, so the caller must escape text and keep ids
 * matched. The reader uses a different zip implementation from the writer, so it does not depend
 * on libzip's own view of the file.
 */
#pragma once
// Waybill templates as Word saves them, made by the tests with libzip: the package parts a
// document needs, the main part with the body given, as a document (.docx) or a template (.dotx).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <zip.h>

namespace waybilltest {

// Leaves w:document and w:body open for kDocumentTail to close. The prefixes textBox() uses have
// to be declared here, and wps must stay both declared and listed as ignorable, because
// Requires="wps" refers to that prefix.
inline const char* kDocumentHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
    "mc:Ignorable=\"wps\"><w:body>";
// The section properties must be the last child of w:body, so they belong to the tail and the body
// text goes before them. Page sizes count twentieths of a point: 11906 / 20 is 595.3 points, the
// width of A4.
inline const char* kDocumentTail =
    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
    "w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";

// The body must be well-formed block content such as whole paragraphs, since nothing is checked or
// wrapped here. An empty body still gives a complete document with just its section properties.
inline QString document(const QString& body)
{
    return QString::fromUtf8(kDocumentHead) + body + QString::fromUtf8(kDocumentTail);
}

// The id ties the start to its bookmarkEnd(). The name is filled in last, so a percent sign in it
// is not taken for another placeholder.
inline QString bookmarkStart(int id, const QString& name)
{
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>").arg(id).arg(name);
}
inline QString bookmarkEnd(int id) { return QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(id); }

// A floating text box holding the paragraph content, as a drawing and as its VML fallback.
inline QString textBox(int shape, const QString& content)
{
    // The content lands inside a paragraph made here, so it may hold runs and bookmarks but not
    // paragraphs of its own.
    const QString p = QStringLiteral("<w:txbxContent><w:p>") + content + QStringLiteral("</w:p></w:txbxContent>");
    // The shape number replaces each %1 and the content both %2 marks, so a bookmark inside the
    // content occurs twice in the XML, once in the Choice and once in the Fallback. Both branches
    // give the same size: 3600000 / 12700 units per point is 283.5pt, and 400000 / 12700 is
    // 31.5pt.
    return QStringLiteral(
               "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor distT=\"0\" distB=\"0\" "
               "distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"%1\" behindDoc=\"0\" locked=\"0\" "
               "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\">"
               "<wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0"
               "</wp:posOffset></wp:positionV><wp:extent cx=\"3600000\" cy=\"400000\"/><wp:effectExtent l=\"0\" t=\"0\" "
               "r=\"0\" b=\"0\"/><wp:wrapNone/><wp:docPr id=\"%1\" name=\"文本框 %1\"/><wp:cNvGraphicFramePr/><a:graphic>"
               "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
               "<wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"3600000\" cy=\"400000\"/>"
               "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx>%2</wps:txbx><wps:bodyPr "
               "rot=\"0\" wrap=\"square\"/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
               "<mc:Fallback><w:pict><v:shape id=\"文本框 %1\" o:spid=\"_x0000_s%1\" type=\"#_x0000_t202\" "
               "style=\"position:absolute;width:283.5pt;height:31.5pt\"><v:textbox>%2</v:textbox></v:shape></w:pict>"
               "</mc:Fallback></mc:AlternateContent></w:r></w:p>")
        .arg(shape)
        .arg(p);
}

// Only the main part's type differs: "document.main+xml" or "template.main+xml". The file name
// plays no part, so the caller must pair the flag with the right extension.
inline QByteArray contentTypes(bool asTemplate)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
                      "officedocument.wordprocessingml.")
           + (asTemplate ? "template" : "document") + QByteArray(".main+xml\"/></Types>");
}

// The target must stay equal to the part name in packageParts() and to the Override in
// contentTypes(), or the main part is not found.
inline const char* kRootRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"word/document.xml\"/></Relationships>";

// Returned as a plain list so that a caller can alter, drop or add parts before handing it to
// writeZip().
inline QList<QPair<QByteArray, QByteArray>> packageParts(const QString& documentXml, bool asTemplate)
{
    return {{"[Content_Types].xml", contentTypes(asTemplate)},
            {"_rels/.rels", kRootRelationships},
            {"word/document.xml", documentXml.toUtf8()}};
}

inline bool writeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& parts)
{
    int code = 0;
    // Truncating makes an archive already at this path start empty, instead of keeping its old
    // entries beside the new ones.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    for (const auto& [name, data] : parts) {
        // The final 0 leaves the bytes owned by the list. libzip reads them only in zip_close(),
        // so the parts must stay alive and unchanged until then.
        zip_source_t* s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (!s || zip_file_add(z, name.constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            // Drops the pending entries without writing the archive.
            zip_discard(z);
            return false;
        }
    }
    // The file is written only now, so a full disk or a folder without write access can first show
    // here.
    return zip_close(z) == 0;
}

// The default makes a .docx; pass true together with a .dotx path.
inline bool writeTemplate(const QString& path, const QString& body, bool asTemplate = false)
{
    return writeZip(path, packageParts(document(body), asTemplate));
}

// The package read by python3's zipfile: its names, one per line, then the main part, or
// empty when zipfile refuses it or finds a damaged entry.
inline QByteArray readWithPython(const QString& path)
{
    QProcess p;
    // The path is an argument of its own, read as sys.argv[1], so blanks or quotes in it need no
    // escaping. Output goes through the byte buffer, which keeps the main part's line ends and
    // encoding as stored.
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1])\n"
                            "assert z.testzip() is None\n"
                            "sys.stdout.buffer.write('\\n'.join(z.namelist()).encode() + b'\\n---\\n')\n"
                            "sys.stdout.buffer.write(z.read('word/document.xml'))\n"),
             path});
    // The wait also fails when python3 cannot be started. A Python exception, including the failed
    // assert, ends with a non-zero exit code.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

} // namespace waybilltest
