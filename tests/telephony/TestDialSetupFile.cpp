// DialSetup.xml: what each dial window reads and writes, the shapes that read as empty, one
// window's save keeping another's flags, and the GB2312 bytes.
#include "platform/TextCodec.h"
#include "telephony/DialSetupFile.h"
#include "platform/Gb2312Xml.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Exercises DialSetupFile::read and write on a real file in a temporary folder, checking both the
// settings that come back and the raw bytes on disk. Reading tests build a file by hand with node
// and gbkFile and store it with writeBytes; writing tests save first and then look at the file
// with nodeChildren, fileBytes or another read. The tests share m_path, and init removes the file
// there before each test and each data row, so no row depends on the one before. The metatype
// declaration lets a DialWindow travel as a test data column.
Q_DECLARE_METATYPE(DialWindow)

namespace {
// Has no line end of its own: gbkFile adds one for handmade files, while a saved file is only
// checked to start with these bytes.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
// The elements expected from each of the three windows used here. The order counts, because the
// lists from nodeChildren are compared entry by entry.
const QStringList kCommon = {"本地区号", "默认拨号手机", "座机拨打外线先拨", "座机拨打长途电话先拨",
                             "手机拨打长途电话先拨", "手机拨打本地电话先拨", "是否电信无线座机", "是否GSM无线座机"};

// A file that cannot be opened gives the same empty array as an empty file, so a check for
// expected content fails on it.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what was there and counts a short write as failure. Empty bytes still succeed (0
// written, size 0) and leave an empty file, which the "empty file" row needs.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file as an older version wrote it: declared GB2312, bytes in the Chinese code page.
QByteArray gbkFile(const QString& body) { return kDeclaration + "\r\n" + TextCodec::toGbk(body); }

// The children go in as raw markup, so text holding & or < must be escaped by the caller. The
// declaration is added later by gbkFile.
QString node(const QString& children) { return "<拨号设置><MyNode>" + children + "</MyNode></拨号设置>"; }

// The names of the elements under MyNode, in file order.
QStringList nodeChildren(const QString& path)
{
    QXmlStreamReader r(Gb2312Xml::decode(fileBytes(path)));
    QStringList names;
    // The first call enters the root, the second its first child element. The marker returned
    // otherwise matches none of the expected lists, so a wrong shape shows up in the failed
    // comparison.
    if (!r.readNextStartElement() || !r.readNextStartElement() || r.name() != QStringLiteral("MyNode"))
        return {"(no MyNode)"};
    while (r.readNextStartElement()) {
        names << r.name().toString();
        // Moves past the element's content and end tag. Without it the next readNextStartElement
        // would stop at that end tag and finish the loop after one name, or go down into a nested
        // element and list its child.
        r.skipCurrentElement();
    }
    return names;
}

// Neighbouring flags have opposite values and each text is different, so two elements swapped in
// reading or writing change the result. The values match the file in readsEveryElement.
DialSettings everything()
{
    DialSettings s;
    s.localAreaCode = "0571";
    s.defaultMobile = "小王的手机";
    s.preDial = "9";
    s.preLong = "17909";
    s.mobileLong = "17951";
    s.mobileLocal = "12593";
    s.isFwt = true;
    s.isFwtGSM = false;
    s.autoRec = true;
    s.autoPlay = false;
    s.autoDialAutoRec = false;
    s.autoDialAutoPlay = true;
    return s;
}
} // namespace

class TestDialSetupFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set again by init; the same path each time, since the folder lives as long as the test
    // object.
    QString m_path;

private slots:
    void init()
    {
        m_path = DialSetupFile::pathIn(m_dir.path());
        // The result is ignored because usually there is nothing to remove. A file left by an
        // earlier row would break the "no file" row and would be merged into the saves that expect
        // a fresh file.
        QFile::remove(m_path);
    }

    void readsEveryElement()
    {
        QVERIFY(writeBytes(m_path, gbkFile(node(
            "<本地区号>0571</本地区号><默认拨号手机>小王的手机</默认拨号手机><座机拨打外线先拨>9</座机拨打外线先拨>"
            "<座机拨打长途电话先拨>17909</座机拨打长途电话先拨><手机拨打长途电话先拨>17951</手机拨打长途电话先拨>"
            "<手机拨打本地电话先拨>12593</手机拨打本地电话先拨><是否电信无线座机>是</是否电信无线座机>"
            "<是否GSM无线座机>否</是否GSM无线座机><手机自动录音>是</手机自动录音><自动放音>否</自动放音>"
            "<自动拨号自动录音>否</自动拨号自动录音><自动拨号自动放音>是</自动拨号自动放音>"))));
        // Starts as the opposite of the expected answer, so the check proves that read set it.
        bool found = false;
        QCOMPARE(DialSetupFile::read(m_path, &found), everything());
        QVERIFY(found);
    }

    void missingElementsReadEmpty()
    {
        // Holds one known element and one unknown. The unknown one is passed over, and the
        // settings without an element keep their defaults.
        QVERIFY(writeBytes(m_path, gbkFile(node("<本地区号>010</本地区号><备注>x</备注>"))));
        DialSettings expected;
        expected.localAreaCode = "010";
        QCOMPARE(DialSetupFile::read(m_path), expected);
    }

    void notOursReadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString setting = "<本地区号>010</本地区号>";
        // A null array stands for "write no file at all", unlike the empty but non-null array in
        // the next row.
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("empty file") << QByteArray("");
        QTest::newRow("declaration only") << kDeclaration;
        // MyNode is present but second: it counts only as the first child element of the root.
        QTest::newRow("another first child") << gbkFile("<拨号设置><Other/><MyNode>" + setting + "</MyNode></拨号设置>");
        QTest::newRow("root without children") << gbkFile("<拨号设置/>");
        QTest::newRow("another root") << gbkFile("<设置><MyNode>" + setting + "</MyNode></设置>");
        // The area code is complete before the break, yet the expected result is empty: a parse
        // error discards values already read.
        QTest::newRow("cut off") << gbkFile("<拨号设置><MyNode>" + setting + "<座机拨打外线先拨>9");
        QTest::newRow("not XML") << QByteArray("本地区号=010");
    }

    void notOursReadsEmpty()
    {
        QFETCH(QByteArray, bytes);
        // Tests for null, not for empty, or the "empty file" row would turn into a second "no
        // file" row.
        if (!bytes.isNull())
            QVERIFY(writeBytes(m_path, bytes));
        // Starts true so that read has to clear it.
        bool found = true;
        QCOMPARE(DialSetupFile::read(m_path, &found), DialSettings());
        QVERIFY(!found);
    }

    void onlyYesIsYes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("yes");
        QTest::newRow("是") << "是" << true;
        QTest::newRow("否") << "否" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("1") << "1" << false;
        // The text is compared untrimmed, so a leading space is enough to make it a no.
        QTest::newRow("是 with a space") << " 是" << false;
    }

    void onlyYesIsYes()
    {
        QFETCH(QString, text);
        QFETCH(bool, yes);
        // Puts the same text into a common flag and into one of the batch window's flags, to show
        // that both kinds follow the same rule.
        QVERIFY(writeBytes(m_path, gbkFile(node("<是否电信无线座机>" + text + "</是否电信无线座机><自动拨号自动放音>"
                                                + text + "</自动拨号自动放音>"))));
        const DialSettings s = DialSetupFile::read(m_path);
        QCOMPARE(s.isFwt, yes);
        QCOMPARE(s.autoDialAutoPlay, yes);
    }

    void freshFileHoldsCommonAndOwnFlags_data()
    {
        QTest::addColumn<DialWindow>("writer");
        QTest::addColumn<QStringList>("elements");
        // The window's own pair comes after the eight common elements, so this file has ten
        // children. The single number window has no flags of its own and stops at eight.
        QTest::newRow("one customer") << DialWindow::OneCustomer << kCommon + QStringList{"手机自动录音", "自动放音"};
        QTest::newRow("batch") << DialWindow::Batch << kCommon + QStringList{"自动拨号自动录音", "自动拨号自动放音"};
        QTest::newRow("single number") << DialWindow::SingleNumber << kCommon;
    }

    void freshFileHoldsCommonAndOwnFlags()
    {
        QFETCH(DialWindow, writer);
        QFETCH(QStringList, elements);
        QString error;
        // The settings include flags the writer does not own; the checks below prove that those
        // are left out of the file.
        QVERIFY2(DialSetupFile::write(m_path, everything(), writer, &error), qPrintable(error));
        QCOMPARE(nodeChildren(m_path), elements);
        const QByteArray bytes = fileBytes(m_path);
        QVERIFY(bytes.startsWith(kDeclaration));
        QVERIFY(bytes.contains(TextCodec::toGbk("<拨号设置>")));
        QVERIFY(bytes.contains(TextCodec::toGbk("<是否电信无线座机>是</是否电信无线座机>")));
        QVERIFY(bytes.contains(TextCodec::toGbk("<是否GSM无线座机>否</是否GSM无线座机>")));
        // The root name in UTF-8 would mean the bytes do not match the declared encoding.
        QVERIFY(!bytes.contains(QStringLiteral("拨号设置").toUtf8()));

        // What the window wrote reads back; the flags it does not own stay unset.
        DialSettings expected = everything();
        // everything() has autoRec true. After a batch save its element is absent, so it reads
        // back as false.
        if (writer != DialWindow::OneCustomer)
            expected.autoRec = expected.autoPlay = false;
        if (writer != DialWindow::Batch)
            expected.autoDialAutoRec = expected.autoDialAutoPlay = false;
        QCOMPARE(DialSetupFile::read(m_path), expected);
    }

    void saveKeepsAnotherWindowsFlags_data()
    {
        QTest::addColumn<DialWindow>("first");
        QTest::addColumn<DialWindow>("second");
        // The first window in each pair is one that owns flags, since only then is there something
        // for the second save to lose.
        QTest::newRow("one customer, then single number") << DialWindow::OneCustomer << DialWindow::SingleNumber;
        QTest::newRow("one customer, then batch") << DialWindow::OneCustomer << DialWindow::Batch;
        QTest::newRow("batch, then one customer") << DialWindow::Batch << DialWindow::OneCustomer;
        QTest::newRow("batch, then single number") << DialWindow::Batch << DialWindow::SingleNumber;
    }

    void saveKeepsAnotherWindowsFlags()
    {
        QFETCH(DialWindow, first);
        QFETCH(DialWindow, second);
        DialSettings all;
        // Sets all four flags, though the first save writes only the pair its window owns.
        all.autoRec = all.autoPlay = all.autoDialAutoRec = all.autoDialAutoPlay = true;
        QVERIFY(DialSetupFile::write(m_path, all, first));

        // The second window knows nothing of the first one's flags and changes a common setting.
        DialSettings later;
        later.localAreaCode = "020";
        later.isFwtGSM = true;
        QVERIFY(DialSetupFile::write(m_path, later, second));

        const DialSettings s = DialSetupFile::read(m_path);
        QCOMPARE(s.localAreaCode, QString("020"));
        QVERIFY(s.isFwtGSM);
        // The first window's flags survive; the second window's own flags are what it wrote.
        QCOMPARE(s.autoRec, first == DialWindow::OneCustomer);
        QCOMPARE(s.autoPlay, first == DialWindow::OneCustomer);
        // For "one customer, then batch" this is false because the batch window wrote its own no;
        // for "one customer, then single number" because the element was never written.
        QCOMPARE(s.autoDialAutoRec, first == DialWindow::Batch);
        QCOMPARE(s.autoDialAutoPlay, first == DialWindow::Batch);
        // Both windows' flags, in the order of the table.
        QStringList expected = kCommon;
        // The order does not follow the order of the saves: "batch, then one customer" still lists
        // the one-customer pair first.
        if (first == DialWindow::OneCustomer || second == DialWindow::OneCustomer)
            expected << "手机自动录音" << "自动放音";
        if (first == DialWindow::Batch || second == DialWindow::Batch)
            expected << "自动拨号自动录音" << "自动拨号自动放音";
        QCOMPARE(nodeChildren(m_path), expected);
    }

    void saveLeavesOtherElementsInPlace()
    {
        // Mixes what a save must carry along: a comment, a nested element with an attribute,
        // another window's flag, and an element beside MyNode.
        QVERIFY(writeBytes(m_path, gbkFile(
            "<拨号设置><MyNode><本地区号>010</本地区号><!-- 旧版本的备注 -->"
            "<线路 编号=\"2\"><名称>总机</名称></线路><手机自动录音>是</手机自动录音></MyNode>"
            "<其他设置>保留</其他设置></拨号设置>")));
        DialSettings s;
        s.localAreaCode = "0571";
        QVERIFY(DialSetupFile::write(m_path, s, DialWindow::Batch));

        // The missing common elements are filled in ahead of the kept ones. Only the one-customer
        // flag that was in the file is kept; its partner 自动放音 is not added by a batch save.
        QCOMPARE(nodeChildren(m_path), QStringList(kCommon) << "线路" << "手机自动录音" << "自动拨号自动录音"
                                                            << "自动拨号自动放音");
        const QString text = Gb2312Xml::decode(fileBytes(m_path));
        QVERIFY(text.contains("<!-- 旧版本的备注 -->"));
        QVERIFY(text.contains("<线路 编号=\"2\">"));
        QVERIFY(text.contains("<名称>总机</名称>"));
        QVERIFY(text.contains("<其他设置>保留</其他设置>"));
        const DialSettings read = DialSetupFile::read(m_path);
        QCOMPARE(read.localAreaCode, QString("0571"));
        // s has this flag unset, so the yes can only come from the old file.
        QVERIFY(read.autoRec);

        // Saving again changes nothing: what is kept does not grow with each save.
        const QByteArray once = fileBytes(m_path);
        QVERIFY(DialSetupFile::write(m_path, s, DialWindow::Batch));
        QCOMPARE(fileBytes(m_path), once);
    }

    void saveOverUnreadableFileStartsAfresh_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row is well declared but has a shape or a break that makes read return empty
        // settings, so there is nothing to merge.
        QTest::newRow("another first child") << gbkFile("<拨号设置><Other>x</Other></拨号设置>");
        QTest::newRow("cut off") << gbkFile("<拨号设置><MyNode><本地区号>010");
        QTest::newRow("another root") << gbkFile("<设置/>");
    }

    void saveOverUnreadableFileStartsAfresh()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeBytes(m_path, bytes));
        DialSettings s;
        s.preDial = "9";
        QVERIFY(DialSetupFile::write(m_path, s, DialWindow::SingleNumber));
        // Compares the whole struct: the 010 from the "cut off" row must not turn up in the new
        // file.
        QCOMPARE(DialSetupFile::read(m_path), s);
    }

    void gb2312BytesRoundTrip_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QByteArray>("inFile");
        QTest::newRow("GB2312") << "张三的手机" << TextCodec::toGbk("张三的手机");
        // A character outside GB2312 is expected as a hexadecimal reference, with the characters
        // around it as plain bytes.
        QTest::newRow("GBK only (镕)") << "朱镕基" << TextCodec::toGbk("朱") + "&#x9555;" + TextCodec::toGbk("基");
        // This character takes two UTF-16 units in a QString, yet must give one reference, not one
        // for each half.
        QTest::newRow("beyond GBK (U+20000)") << QString::fromUcs4(U"机\U00020000") << TextCodec::toGbk("机") + "&#x20000;";
        QTest::newRow("euro sign") << "€" << QByteArray("&#x20AC;");
        QTest::newRow("small roman one (GBK fills the cell)") << "ⅰ" << QByteArray("&#x2170;");
        // The apostrophe is the one character of these five that stays as it is.
        QTest::newRow("markup characters") << "a&b<c>\"'" << QByteArray("a&amp;b&lt;c&gt;&quot;'");
    }

    void gb2312BytesRoundTrip()
    {
        QFETCH(QString, phone);
        QFETCH(QByteArray, inFile);
        DialSettings s;
        s.defaultMobile = phone;
        QVERIFY(DialSetupFile::write(m_path, s, DialWindow::OneCustomer));
        const QByteArray bytes = fileBytes(m_path);
        // Looks for the text together with both tags, so nothing extra can stand before or after
        // it in the element.
        QVERIFY2(bytes.contains(TextCodec::toGbk("<默认拨号手机>") + inFile + TextCodec::toGbk("</默认拨号手机>")),
                 qPrintable(Gb2312Xml::decode(bytes)));
        // Every byte of the file is GB2312: a strict decoder reads it without a private-use cell.
        QStringDecoder gb2312("GB2312");
        const QString strict = gb2312(bytes);
        QVERIFY(!gb2312.hasError());
        for (const QChar c : strict)
            QVERIFY2(c.unicode() < 0xE000 || c.unicode() > 0xF8FF, qPrintable(strict));
        // The references have to turn back into the original characters on reading.
        QCOMPARE(DialSetupFile::read(m_path).defaultMobile, phone);
    }

    void keptPartsKeepCharactersOutsideGb2312()
    {
        // Places 镕 in an attribute, in text, in a comment and in a CDATA section, the four spots
        // with different rules for references.
        QVERIFY(writeBytes(m_path, gbkFile(node("<线路 名=\"镕\">朱镕基</线路><!-- 镕 --><![CDATA[镕<]]>"))));
        QVERIFY(DialSetupFile::write(m_path, DialSettings(), DialWindow::SingleNumber));
        const QByteArray bytes = fileBytes(m_path);
        // References where XML allows them; a comment or CDATA section has to carry the bytes.
        QVERIFY(bytes.contains(TextCodec::toGbk("<线路 名=\"") + "&#x9555;\">"));
        QVERIFY(bytes.contains(TextCodec::toGbk("朱") + "&#x9555;" + TextCodec::toGbk("基")));
        QVERIFY(bytes.contains(TextCodec::toGbk("<!-- 镕 -->")));
        QVERIFY(bytes.contains(TextCodec::toGbk("<![CDATA[镕<]]>")));

        QXmlStreamReader r(Gb2312Xml::decode(bytes));
        // Also stops at the end of the document, which an error brings about too, so a damaged
        // file cannot keep the loop running.
        while (!r.atEnd() && !(r.isStartElement() && r.name() == QStringLiteral("线路")))
            r.readNext();
        QCOMPARE(r.attributes().value("名").toString(), QString("镕"));
        QCOMPARE(r.readElementText(), QString("朱镕基"));
        // The reader reports an error only once it gets there, so the comment and the CDATA
        // section are checked by reading to the end.
        while (!r.atEnd())
            r.readNext();
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    }

    void readsGbkCharactersOfOlderFiles()
    {
        // Here 镕 stands as raw GBK bytes instead of the reference that write produces; read
        // accepts both.
        QVERIFY(writeBytes(m_path, gbkFile(node("<默认拨号手机>朱镕基</默认拨号手机>"))));
        QCOMPARE(DialSetupFile::read(m_path).defaultMobile, QString("朱镕基"));
    }

    void charactersXmlCannotHoldAreDropped()
    {
        // A phone name comes from the phone; a control character must not make the file unreadable.
        DialSettings s;
        // The space after \x01 ends the escape, and it is part of the name. The two control
        // characters vanish without a replacement, which leaves "Mi 9".
        s.defaultMobile = QString("Mi\x01 9\x1B");
        s.localAreaCode = "010";
        QVERIFY(DialSetupFile::write(m_path, s, DialWindow::OneCustomer));
        bool found = false;
        const DialSettings read = DialSetupFile::read(m_path, &found);
        QVERIFY(found);
        QCOMPARE(read.defaultMobile, QString("Mi 9"));
        QCOMPARE(read.localAreaCode, QString("010"));
    }

    void unwritableFolderFails()
    {
        // The folder does not exist and write does not create it: it returns false, fills in the
        // error and leaves no file.
        const QString path = m_dir.filePath("missing-folder/" + DialSetupFile::fileName());
        QString error;
        QVERIFY(!DialSetupFile::write(path, everything(), DialWindow::OneCustomer, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
    }
};

MOCHEL_TEST(TestDialSetupFile);
#include "TestDialSetupFile.moc"
