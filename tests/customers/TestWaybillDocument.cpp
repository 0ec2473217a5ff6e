// Filling a waybill template without Word: bookmarks in every place a template puts them, read
// back from the written package by our reader, by python3's zipfile and, through LibreOffice,
// as the printed page shows them.
#include "WaybillFixture.h"
#include "customers/WaybillDocument.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace waybilltest;

// Fills bookmarks in WordprocessingML and checks the result, first on single body fragments and
// then on a whole template package. fillBookmark() compares the full text of a document before and
// after one replacement, so both a wrong insertion and an unwanted change elsewhere show up.
// badTemplates() goes through read() and fill() to see which message a broken file produces.
// wholeTemplate() takes the full path of read, fill and write, then has the output read by three
// independent readers.
class TestWaybillDocument : public QObject {
    Q_OBJECT
private slots:
    void fillBookmark_data();
    void fillBookmark();
    void missingBookmarkLeavesTheText();
    void badTemplates_data();
    void badTemplates();
    void wholeTemplate();
};

namespace {
// The run expected for an inserted value. Properties must precede the text inside a run, and
// xml:space="preserve" keeps spaces at the ends. The text goes in as it is, so callers pass it
// with markup characters already escaped.
QString run(const QString& text, const QString& properties = {})
{
    return QStringLiteral("<w:r>") + properties + QStringLiteral("<w:t xml:space=\"preserve\">") + text
           + QStringLiteral("</w:t></w:r>");
}
} // namespace

void TestWaybillDocument::fillBookmark_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // The body before the replacement; "filled" is the same body afterwards, markup included.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("filled");

    const QString bold = QStringLiteral("<w:rPr><w:b/></w:rPr>");
    // The new run takes over the bold of the run it replaces, while the texts before and after the
    // bookmark are untouched.
    QTest::newRow("in a paragraph")
        << "sjrxm" << "张三"
        << "<w:p><w:r><w:t>收件人：</w:t></w:r>" + bookmarkStart(0, "sjrxm") + "<w:r>" + bold + "<w:t>示例</w:t></w:r>"
               + bookmarkEnd(0) + "<w:r><w:t>先生</w:t></w:r></w:p>"
        << "<w:p><w:r><w:t>收件人：</w:t></w:r>" + bookmarkStart(0, "sjrxm") + run("张三", bold) + bookmarkEnd(0)
               + "<w:r><w:t>先生</w:t></w:r></w:p>";
    const QString big = QStringLiteral("<w:rPr><w:sz w:val=\"28\"/></w:rPr>");
    // When the bookmark covers several runs, the first one's formatting wins: size 28 stays and
    // the italics of the second run go. The proofErr marks between the runs are no runs
    // themselves, so they survive and end up behind the new one.
    QTest::newRow("across three runs")
        << "sjrdz" << "文三路100号"
        << "<w:p>" + bookmarkStart(1, "sjrdz") + "<w:r>" + big + "<w:t>浙江</w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
               + "<w:r><w:rPr><w:i/></w:rPr><w:t>杭州</w:t></w:r><w:proofErr w:type=\"spellEnd\"/>"
               + "<w:r><w:t xml:space=\"preserve\"> 西湖</w:t></w:r>" + bookmarkEnd(1) + "</w:p>"
        << "<w:p>" + bookmarkStart(1, "sjrdz") + run("文三路100号", big)
               + "<w:proofErr w:type=\"spellStart\"/><w:proofErr w:type=\"spellEnd\"/>" + bookmarkEnd(1) + "</w:p>";
    const QString mid = QStringLiteral("<w:rPr><w:sz w:val=\"24\"/></w:rPr>");
    // An empty bookmark has no run to copy from, so the formatting comes from the run before it in
    // the same paragraph.
    QTest::newRow("empty, after text")
        << "sjrdh" << "0571-88886666"
        << "<w:p><w:r>" + mid + "<w:t>电话：</w:t></w:r>" + bookmarkStart(2, "sjrdh") + bookmarkEnd(2) + "</w:p>"
        << "<w:p><w:r>" + mid + "<w:t>电话：</w:t></w:r>" + bookmarkStart(2, "sjrdh") + run("0571-88886666", mid)
               + bookmarkEnd(2) + "</w:p>";
    // With no run in the paragraph at all, the formatting of the paragraph mark is used. Its w:ins
    // records a tracked insertion of the mark and is not formatting, so only the size is carried
    // over.
    QTest::newRow("empty, alone in its paragraph")
        << "sjrsj" << "13800000000"
        << "<w:p><w:pPr><w:jc w:val=\"center\"/><w:rPr><w:ins w:id=\"9\" w:author=\"a\" w:date=\"2024-01-01T00:00:00Z\"/>"
               "<w:sz w:val=\"32\"/></w:rPr></w:pPr>" + bookmarkStart(3, "sjrsj") + bookmarkEnd(3) + "</w:p>"
        << "<w:p><w:pPr><w:jc w:val=\"center\"/><w:rPr><w:ins w:id=\"9\" w:author=\"a\" w:date=\"2024-01-01T00:00:00Z\"/>"
               "<w:sz w:val=\"32\"/></w:rPr></w:pPr>" + bookmarkStart(3, "sjrsj")
               + run("13800000000", "<w:rPr><w:sz w:val=\"32\"/></w:rPr>") + bookmarkEnd(3) + "</w:p>";
    // %1 stands for the content of the cell's only paragraph.
    const QString table = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc>"
                                         "<w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr><w:p>%1</w:p></w:tc></w:tr>"
                                         "</w:tbl><w:p/>");
    // The replaced run has no properties, so the new one gets none either.
    QTest::newRow("in a table cell")
        << "sjrdwmc" << "墨橙科技有限公司"
        << table.arg(bookmarkStart(4, "sjrdwmc") + "<w:r><w:t>公司</w:t></w:r>" + bookmarkEnd(4))
        << table.arg(bookmarkStart(4, "sjrdwmc") + run("墨橙科技有限公司") + bookmarkEnd(4));
    // A text box keeps its content twice, once for the drawing and once for the fallback. Both
    // copies have to be filled, or the printed value would depend on which one a program shows.
    QTest::newRow("in a text box and its fallback")
        << "mdd" << "杭州"
        << textBox(1, bookmarkStart(5, "mdd") + "<w:r><w:t>目的地</w:t></w:r>" + bookmarkEnd(5))
        << textBox(1, bookmarkStart(5, "mdd") + run("杭州") + bookmarkEnd(5));
    // The bookmark opens outside the paragraph, where a run is not allowed. The value therefore
    // goes into the paragraph, behind its properties, and not right after the bookmark's start.
    QTest::newRow("start before its paragraph")
        << "fjrxm" << "李四"
        << bookmarkStart(6, "fjrxm") + "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:r><w:t>旧</w:t></w:r>" + bookmarkEnd(6)
               + "</w:p>"
        << bookmarkStart(6, "fjrxm") + "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr>" + run("李四") + bookmarkEnd(6) + "</w:p>";
    // The lookup ignores letter case, and the bookmark keeps its own spelling.
    QTest::newRow("name in capitals")
        << "sjrxm" << "王五"
        << "<w:p>" + bookmarkStart(7, "SJRXM") + "<w:r><w:t>x</w:t></w:r>" + bookmarkEnd(7) + "</w:p>"
        << "<w:p>" + bookmarkStart(7, "SJRXM") + run("王五") + bookmarkEnd(7) + "</w:p>";
    // The value arrives as plain text and must be escaped on the way in; otherwise "<公司>" would
    // become an element and break the document.
    QTest::newRow("markup characters in the value")
        << "sjrdwmc" << "A&B <公司> \"C\""
        << "<w:p>" + bookmarkStart(8, "sjrdwmc") + bookmarkEnd(8) + "</w:p>"
        << "<w:p>" + bookmarkStart(8, "sjrdwmc") + run("A&amp;B &lt;公司&gt; &quot;C&quot;") + bookmarkEnd(8) + "</w:p>";
    // XML text holds no line break that Word would show, so CR LF becomes a single w:br between
    // two texts of the same run.
    QTest::newRow("a line break in the value")
        << "sjrdz" << "一号楼\r\n三单元"
        << "<w:p>" + bookmarkStart(9, "sjrdz") + bookmarkEnd(9) + "</w:p>"
        << "<w:p>" + bookmarkStart(9, "sjrdz")
               + "<w:r><w:t xml:space=\"preserve\">一号楼</w:t><w:br/><w:t xml:space=\"preserve\">三单元</w:t></w:r>"
               + bookmarkEnd(9) + "</w:p>";
}

void TestWaybillDocument::fillBookmark()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, body);
    QFETCH(QString, filled);
    QString xml = document(body);
    QString error;
    QVERIFY(WaybillDocument::fillBookmark(xml, name, value, &error));
    // fillBookmark() reports through both the return value and the error text; success leaves the
    // text empty.
    QCOMPARE(error, QString());
    // Everything but the range is left as it was, byte for byte.
    QCOMPARE(xml.mid(int(strlen(kDocumentHead))), document(filled).mid(int(strlen(kDocumentHead))));
}

void TestWaybillDocument::missingBookmarkLeavesTheText()
{
    const QString original = document("<w:p>" + bookmarkStart(0, "sjrxm") + bookmarkEnd(0) + "</w:p>");
    QString xml = original;
    QString error;
    // False with an empty error means that the name was not found. A template may leave fields
    // out, so callers have to tell this apart from a real failure by the text.
    QVERIFY(!WaybillDocument::fillBookmark(xml, "mdd", "杭州", &error));
    QCOMPARE(error, QString());
    QCOMPARE(xml, original);
}

void TestWaybillDocument::badTemplates_data()
{
    // The two data columns select the kind of file: bytes are written as they are, and without
    // them a package is built, with a main part only if documentXml has text.
    QTest::addColumn<QByteArray>("file");        // the bytes of the file, or empty for a package
    QTest::addColumn<QString>("documentXml");    // the main part of the package
    QTest::addColumn<QString>("said");           // the start of the message

    QTest::newRow("not a zip") << QByteArray("{\\rtf1 not a package}") << QString() << "无法读取快递单模板“t.docx”：";
    QTest::newRow("no main part") << QByteArray() << QString() << "无法读取快递单模板“t.docx”：其中没有Word文档的正文";
    // The run is closed by the paragraph's end tag, so the package opens but its body cannot be
    // parsed.
    QTest::newRow("main part not well-formed")
        << QByteArray() << QString::fromUtf8(kDocumentHead) + "<w:p><w:r></w:p>" << "快递单模板的文档正文无法解析：";
    // The XML is well-formed here, so it is the declaration itself that must be refused.
    QTest::newRow("document type declaration")
        << QByteArray() << "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\">]><d>&a;</d>"
        << "快递单模板的文档正文无法解析：文件中含有文档类型声明";
}

void TestWaybillDocument::badTemplates()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, documentXml);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.docx");
    if (!file.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    } else if (documentXml.isEmpty()) {
        // A readable zip with content types and some other part, so the missing body is the only
        // thing to complain about.
        QVERIFY(writeZip(path, {{"[Content_Types].xml", contentTypes(false)}, {"word/other.xml", "<a/>"}}));
    } else {
        QVERIFY(writeZip(path, {{"[Content_Types].xml", contentTypes(false)},
                                {"_rels/.rels", kRootRelationships},
                                {"word/document.xml", documentXml.toUtf8()}}));
    }
    WaybillDocument doc;
    QString error;
    // The failure may come from reading the package or from parsing the body while filling. A
    // failed read() skips fill(), so the error text is that of the first step that failed.
    const bool ok = doc.read(path, &error) && doc.fill({{"sjrxm", "张三"}}, &error);
    QVERIFY(!ok);
    // Only the start is fixed, since details of the cause may follow it.
    QVERIFY2(error.startsWith(said), qPrintable(error));
}

// A template as users make them: the recipient in text boxes, the sender in a table and in
// paragraphs, no "mdd", saved as a Word template.
void TestWaybillDocument::wholeTemplate()
{
    // Sixteen values for fifteen bookmarks: "mdd" has a value here but no place in the body built
    // below.
    const QList<QPair<QString, QString>> values = {
        {"fjrxm", "赵发件"},       {"sfd", "宁波"},         {"fjsf", "浙江省"},       {"fjcs", "宁波市"},
        {"fjrdz", "中山东路88号"}, {"fjrdwmc", "墨橙商行"}, {"fjrdh", "0574-87654321"}, {"fjrsj", "13511112222"},
        {"sjrxm", "钱收件"},       {"mdd", "不应出现"},     {"sjsf", "江苏省"},       {"sjcs", "南京市"},
        {"sjrdz", "汉中路1号"},    {"sjrdwmc", "金陵贸易"}, {"sjrdh", "025-83334444"}, {"sjrsj", "13912345678"},
    };
    QString body;
    // Runs through all three groups of bookmarks, because a start and its end are paired by this
    // id and no two bookmarks may share one.
    int id = 0;
    body += "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr>";
    for (const char* name : {"fjrxm", "sfd"}) {
        body += "<w:tc><w:p>" + bookmarkStart(id, name) + "<w:r><w:t>旧</w:t></w:r>" + bookmarkEnd(id) + "</w:p></w:tc>";
        ++id;
    }
    body += "</w:tr></w:tbl>";
    // These bookmarks are empty and follow a label, so filling them means inserting, whereas the
    // table cells above already hold a text to replace.
    for (const char* name : {"fjsf", "fjcs", "fjrdz", "fjrdwmc", "fjrdh", "fjrsj"}) {
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + QString::fromLatin1(name) + "：</w:t></w:r>"
                + bookmarkStart(id, name) + bookmarkEnd(id) + "</w:p>";
        ++id;
    }
    int shape = 1;
    // Each box holds its bookmark in the drawing and in the fallback, both under the same id.
    for (const char* name : {"sjrxm", "sjsf", "sjcs", "sjrdz", "sjrdwmc", "sjrdh", "sjrsj"}) {
        body += textBox(shape++, bookmarkStart(id, name) + "<w:r><w:rPr><w:sz w:val=\"28\"/></w:rPr><w:t>样例</w:t></w:r>"
                                     + bookmarkEnd(id));
        ++id;
    }
    QTemporaryDir dir;
    const QString source = dir.filePath("圆通.dotx");
    // The true flag makes it a template package. The extra binary part has nothing to do with the
    // text and must come through unchanged.
    const QList<QPair<QByteArray, QByteArray>> parts = packageParts(document(body), true)
                                                       + QList<QPair<QByteArray, QByteArray>>{
                                                           {"word/media/logo.bin", QByteArray(5000, '\x7f')}};
    QVERIFY(writeZip(source, parts));

    WaybillDocument doc;
    QString error;
    QStringList found;
    QVERIFY2(doc.read(source, &error), qPrintable(error));
    QVERIFY2(doc.fill(values, &error, &found), qPrintable(error));
    // Two in the table, six in paragraphs and seven in text boxes. A bookmark present twice in a
    // text box counts once.
    QCOMPARE(found.size(), 15);
    QVERIFY(!found.contains("mdd"));
    const QString out = dir.filePath("out.docx");
    QVERIFY2(doc.write(out, &error), qPrintable(error));
    // No partly written file may be left beside the finished one.
    QVERIFY(!QFile::exists(out + ".part"));

    // Our reader: every value where its bookmark was, the other parts as they were, and the
    // package now a document, not a template.
    WaybillDocument back;
    QVERIFY2(back.read(out, &error), qPrintable(error));
    QCOMPARE(back.partNames(), (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/media/logo.bin"}));
    QCOMPARE(back.part("word/media/logo.bin"), QByteArray(5000, '\x7f'));
    QCOMPARE(back.part("_rels/.rels"), QByteArray(kRootRelationships));
    // The template was built with contentTypes(true); writing has to switch this part to that of
    // an ordinary document.
    QCOMPARE(back.part("[Content_Types].xml"), contentTypes(false));
    const QString filled = QString::fromUtf8(back.part("word/document.xml"));
    for (const auto& [name, value] : values) {
        if (name == "mdd")
            continue;
        // The bracket in front and the end tag behind make sure the value is the entire text of
        // its run, not part of a longer one.
        QVERIFY2(filled.contains(">" + value + "</w:t>"), qPrintable(name));
    }
    QVERIFY(!filled.contains("旧"));
    QCOMPARE(filled.count("样例"), 0);
    QCOMPARE(filled.count(">钱收件</w:t>"), 2);   // the drawing and its fallback
    QVERIFY(filled.startsWith(QString::fromUtf8(kDocumentHead)));
    QVERIFY(filled.endsWith(QString::fromUtf8(kDocumentTail)));

    // python3's zipfile reads the same package.
    const QByteArray python = readWithPython(out);
    // Checked on its own so that a reader that delivered nothing is not mistaken for a difference
    // in content.
    QVERIFY(!python.isEmpty());
    // The script's output is the part names, one to a line, then a separator and the bytes of the
    // main part.
    QCOMPARE(python, QByteArray("[Content_Types].xml\n_rels/.rels\nword/document.xml\nword/media/logo.bin\n---\n")
                         + back.part("word/document.xml"));

    // The page as printed: LibreOffice turns the waybill into a PDF, whose text holds every value.
    const QString office = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // Skipping here gives up only the printed page; every check on the package has already passed.
    if (office.isEmpty() || pdftotext.isEmpty())
        QSKIP("LibreOffice (libreoffice-writer-nogui) or pdftotext (poppler-utils) is not installed");
    QProcess convert;
    convert.setProgram(office);
    // A profile inside the temporary folder keeps the run apart from the user's settings and from
    // a LibreOffice that is already open. The PDF takes its name from the input, so out.docx
    // becomes out.pdf.
    convert.setArguments({"--headless", "--norestore",
                          "-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                          "--convert-to", "pdf", "--outdir", dir.path(), out});
    convert.start();
    QVERIFY(convert.waitForFinished(180000));
    // The file decides whether the conversion worked, and its error output explains a missing one.
    QVERIFY2(QFile::exists(dir.filePath("out.pdf")), convert.readAllStandardError().constData());
    QProcess text;
    // The dash sends the text to standard output instead of a file.
    text.start(pdftotext, {dir.filePath("out.pdf"), "-"});
    QVERIFY(text.waitForFinished(30000));
    QString page = QString::fromUtf8(text.readAllStandardOutput());
    // A narrow cell or box may break a value over two lines, so 汉中路1号 could come back in pieces.
    // None of the values contains a space, so removing all white space rejoins them without losing
    // anything.
    page.remove(QRegularExpression("\\s"));
    // The value for "mdd" must not turn up anywhere on the page, since the template has no place
    // for it.
    for (const auto& [name, value] : values) {
        if (name == "mdd")
            QVERIFY(!page.contains(value));
        else
            QVERIFY2(page.contains(value), qPrintable(name + " " + value + " not in: " + page));
    }
}

MOCHEL_TEST(TestWaybillDocument);
#include "TestWaybillDocument.moc"
