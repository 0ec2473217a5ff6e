// Settings files as Windows reads them, on real files in a temporary folder.
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// A literal with embedded NUL bytes, all of it but the terminating NUL.
template <qsizetype N>
QByteArray rawBytes(const char (&text)[N])
{
    // N counts the terminating NUL, hence the minus one. The length is passed because a QByteArray
    // built from the pointer alone would stop at the first NUL; the garbage row starts with one
    // and would come out empty.
    return QByteArray(text, N - 1);
}

QByteArray utf16le(const QString& text)
{
    QStringEncoder e(QStringEncoder::Utf16LE);
    return e(text);
}
} // namespace

// Puts exact bytes on disk, works on them through IniFile, and then checks either what IniFile
// reads back or the file itself. Reading the file directly matters for the write tests, where
// comments, order, encoding and untouched lines must survive, which IniFile's own answers wouldn't
// show. Section and key names are often given in another case than in the file, since lookups must
// ignore case.
class TestIniFile : public QObject {
    Q_OBJECT

private:
    // Replacing the pointer in init() destroys the previous QTemporaryDir, which deletes its
    // folder with all the files in it.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name = QStringLiteral("settings.ini")) const { return m_dir->filePath(name); }

    // Stores the bytes untranslated, so line ends and encoding are just what the test gave.
    // Returns the full path of the file.
    QString writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("settings.ini")) const
    {
        QFile file(path(name));
        // A short write counts as a failure too. qFatal ends the run, because QVERIFY returns
        // without a value and can't be used in a function that returns a string.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path(name)));
        return path(name);
    }

    // A file that can't be opened gives the same empty result as an empty file.
    QByteArray readBytes(const QString& file) const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The lines of a file as text, whatever its line ends.
    QStringList readLines(const QString& file) const
    {
        // Decodes as UTF-8 only, so it suits files that are expected to be UTF-8 after the write.
        QString text = QString::fromUtf8(readBytes(file));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = text.split(QChar('\n'));
        // A final line end leaves one empty piece after the split: "a\nb\n" gives "a", "b" and "".
        // Only that piece is dropped; blank lines inside the file stay and can be compared.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private slots:
    // Runs before each data row as well, so no row can see a file left by another one.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The rows cover name matching, damaged lines and encodings. The default is a visible text, so
    // that a key which is absent can be told from one whose value is empty.
    void readString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QString def = QStringLiteral("<default>");
        QTest::newRow("names without case") << QByteArray("[Main]\r\nUserName=admin\r\n") << "MAIN" << "username"
                                            << "admin";
        QTest::newRow("blanks around names and values")
            << QByteArray("  [ Main ]  \r\n   User Name   =   admin one   \r\n") << "main" << "user name"
            << "admin one";
        // The first of the duplicates wins, even though the later ones differ in case.
        QTest::newRow("first of duplicate keys") << QByteArray("[A]\nk=first\nK=second\nk=third\n") << "a" << "k"
                                                 << "first";
        QTest::newRow("key of another section") << QByteArray("[A]\nk=1\n[B]\nj=2\n") << "B" << "k" << def;
        // Keys above the first section header belong to no section and aren't found in the one
        // that follows.
        QTest::newRow("key before any section") << QByteArray("k=1\n[A]\nj=2\n") << "A" << "k" << def;
        QTest::newRow("missing section") << QByteArray("[A]\nk=1\n") << "Z" << "k" << def;
        QTest::newRow("missing file") << QByteArray() << "A" << "k" << def;
        // An empty value is still a value: the result is empty text, not the default.
        QTest::newRow("present but empty value") << QByteArray("[A]\nk=\n") << "A" << "k" << "";
        QTest::newRow("one pair of quotes dropped") << QByteArray("[A]\nk=\"a b\"\n") << "A" << "k" << "a b";
        QTest::newRow("commented-out key") << QByteArray("[A]\n;k=1\n") << "A" << "k" << def;
        // Only the first equals sign separates the key from the value.
        QTest::newRow("equals sign in the value") << QByteArray("[A]\nk=a=b\n") << "A" << "k" << "a=b";
        // A carriage return alone must end a line too; otherwise the whole file would be one line
        // and j would not be found.
        QTest::newRow("old Mac line ends") << QByteArray("[A]\rk=1\rj=2\r") << "A" << "j" << "2";
        QTest::newRow("GBK file") << TextCodec::toGbk(QStringLiteral("[客户]\r\n姓名=张三\r\n")) << "客户" << "姓名"
                                  << "张三";
        // The bytes of 联通 in GBK look like UTF-8 at first sight; they must still read as GBK.
        QTest::newRow("GBK that resembles UTF-8") << TextCodec::toGbk(QStringLiteral("[A]\r\nk=联通\r\n")) << "A"
                                                  << "k" << "联通";
        QTest::newRow("UTF-8 file") << QStringLiteral("[客户]\n姓名=张三\n").toUtf8() << "客户" << "姓名" << "张三";
        QTest::newRow("UTF-8 file with BOM") << QByteArray("\xEF\xBB\xBF") + QStringLiteral("[客户]\n姓名=张三\n").toUtf8()
                                             << "客户" << "姓名" << "张三";
        QTest::newRow("binary garbage") << rawBytes("\x00\xFF\xFE\x80[\x01=\x02\n\xC3\x28\x00") << "A" << "k"
                                        << def;
        // Without its closing bracket the line opens no section, so k has none to be found in.
        QTest::newRow("unclosed section") << QByteArray("[unclosed\nk=1\n") << "unclosed" << "k" << def;
        // A line that starts with the equals sign makes no key, not even one that an empty name
        // would find.
        QTest::newRow("line without key name") << QByteArray("[A]\n=novalue\n") << "A" << "" << def;
        // Broken lines are skipped without harm to what follows: [A] after the unclosed header
        // still opens its section.
        QTest::newRow("good lines after broken ones")
            << rawBytes("\x00\xFF\xFEjunk\n=novalue\n[unclosed\n[A]\nk=1\n") << "A" << "k" << "1";
        QTest::newRow("UTF-16 file with BOM")
            << utf16le(QStringLiteral("\uFEFF[客户]\r\n姓名=张三\r\n")) << "客户" << "姓名" << "张三";
    }

    void readString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The row for the missing file has empty content; nothing is written for it, so the path
        // names no file at all.
        if (!content.isEmpty())
            writeBytes(content);
        QCOMPARE(IniFile(path()).readString(section, key, QStringLiteral("<default>")), expected);
    }

    // The default is 7, so the rows that expect 7 are those whose text is refused. A number must
    // fill the whole value: 12x doesn't read as 12, nor 1.5 as 1.
    void readInteger_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray("n=42") << 42;
        QTest::newRow("negative with blanks") << QByteArray("n=  -5  ") << -5;
        QTest::newRow("C hex") << QByteArray("n=0x1F") << 31;
        QTest::newRow("Pascal hex") << QByteArray("n=$10") << 16;
        QTest::newRow("letters") << QByteArray("n=abc") << 7;
        QTest::newRow("empty") << QByteArray("n=") << 7;
        QTest::newRow("trailing letters") << QByteArray("n=12x") << 7;
        QTest::newRow("fraction") << QByteArray("n=1.5") << 7;
        // Beyond the int maximum of 2147483647, the default is returned rather than a wrapped or
        // clipped number.
        QTest::newRow("too large") << QByteArray("n=99999999999") << 7;
        QTest::newRow("missing") << QByteArray("m=1") << 7;
    }

    void readInteger()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, expected);
        writeBytes("[A]\r\n" + line + "\r\n");
        QCOMPARE(IniFile(path()).readInteger("A", "n", 7), expected);
    }

    void readBool()
    {
        writeBytes("[A]\nyes=1\nno=0\nword=true\n");
        const IniFile ini(path());
        // This default, like the next one, is the opposite of the stored value, so the check can't
        // pass by falling back on it.
        QCOMPARE(ini.readBool("A", "yes", false), true);
        QCOMPARE(ini.readBool("A", "no", true), false);
        QCOMPARE(ini.readBool("A", "missing", true), true);
        QCOMPARE(ini.readBool("A", "word", false), false);   // not a number: the default
    }

    void listsSectionsAndKeys()
    {
        writeBytes("; header\n[Main]\nA=1\nb=2\nB=3\n; c=4\n\n[Grid]\nW=1\n");
        const IniFile ini(path());
        QCOMPARE(ini.readSections(), QStringList({"Main", "Grid"}));
        // b and B are one key, listed once in the spelling that came first. The commented-out c
        // isn't listed.
        QCOMPARE(ini.readSection("MAIN"), QStringList({"A", "b"}));
        QVERIFY(ini.sectionExists("grid"));
        QVERIFY(!ini.sectionExists("Other"));
        QVERIFY(ini.valueExists("main", "B"));
        QVERIFY(!ini.valueExists("main", "c"));
        QVERIFY(!ini.valueExists("Grid", "A"));
    }

    // One file takes a replaced key, a new key and a new section in turn, and is then compared
    // line by line.
    void writeKeepsTheRestOfTheFile()
    {
        writeBytes(QStringLiteral("; 客户管理设置\r\n[Main]\r\nName = old\r\nOther=1\r\n\r\n"
                                  "[Grid]\r\n; widths\r\nWidth=100\r\n")
                       .toUtf8());
        IniFile ini(path());
        QVERIFY(ini.writeString("MAIN", "Name", QStringLiteral("新值")));   // replaces, whatever the case
        QVERIFY(ini.writeString("Main", "New", "x"));                     // a new key ends its own section
        QVERIFY(ini.writeString("Extra", "k", "v"));                      // a new section ends the file
        // The replaced line loses the blanks around its equals sign. New=x goes in before the
        // blank line that closes [Main], and a blank line is put ahead of the new section.
        // Comments and the other keys keep their places.
        QCOMPARE(readLines(path()),
                 QStringList({QStringLiteral("; 客户管理设置"), "[Main]", QStringLiteral("Name=新值"), "Other=1",
                              "New=x", "", "[Grid]", "; widths", "Width=100", "", "[Extra]", "k=v"}));
        QCOMPARE(ini.readString("main", "name"), QStringLiteral("新值"));
        QCOMPARE(ini.readString("grid", "width"), QStringLiteral("100"));
    }

    void writeTurnsGbkFileIntoUtf8()
    {
        writeBytes(TextCodec::toGbk(QStringLiteral("[客户]\r\n姓名=张三\r\n地址=北京\r\n")));
        IniFile ini(path());
        QVERIFY(ini.writeString(QStringLiteral("客户"), QStringLiteral("电话"), "123"));
        const QByteArray bytes = readBytes(path());
        // The file must be UTF-8 throughout, not GBK with one UTF-8 line added; the next check
        // shows that an untouched line was converted as well.
        QVERIFY(TextCodec::isValidUtf8(bytes));
        QVERIFY(bytes.contains(QStringLiteral("姓名=张三").toUtf8()));
        QCOMPARE(ini.readString(QStringLiteral("客户"), QStringLiteral("地址")), QStringLiteral("北京"));
        QCOMPARE(ini.readString(QStringLiteral("客户"), QStringLiteral("电话")), QStringLiteral("123"));
    }

    void writeCreatesFileAndRoundTrips()
    {
        // The file doesn't exist yet; the first write creates it, and the sections then stand in
        // the order in which they were first written.
        IniFile ini(path("new.ini"));
        QVERIFY(ini.writeInteger("Nums", "count", -12));
        QVERIFY(ini.writeBool("Nums", "flag", true));
        QVERIFY(ini.writeString("Text", "name", QStringLiteral("墨橙客户管理系统")));
        QCOMPARE(ini.readInteger("nums", "COUNT"), -12);
        QCOMPARE(ini.readBool("nums", "flag"), true);
        QCOMPARE(ini.readString("text", "name"), QStringLiteral("墨橙客户管理系统"));
        QCOMPARE(ini.readSections(), QStringList({"Nums", "Text"}));
    }

    // A value must stay one line: a line break in it must not make new keys or sections.
    void writeKeepsValueOnOneLine()
    {
        IniFile ini(path());
        QVERIFY(ini.writeString("A", "k", "x\r\n[Evil]\r\nj=1\nl=2"));
        QCOMPARE(ini.readSections(), QStringList({"A"}));
        QCOMPARE(ini.readSection("A"), QStringList({"k"}));
        // Each break becomes one blank, and a CR LF pair counts as a single break, so
        // "x\r\n[Evil]" is stored as "x [Evil]".
        QCOMPARE(ini.readString("A", "k"), QStringLiteral("x [Evil] j=1 l=2"));
    }

    void foundWhateverTheCaseAndSavedThere()
    {
        writeBytes("[DIRSEC]\r\nDIRNAME=1\r\n", "DIRSETUP.INI");
        // The name asked for differs in case from the file on disk. On a case-sensitive file
        // system a plain open would miss it, and a write would create a second file beside it; the
        // folder listing below rules that out.
        IniFile ini(path("DirSetup.ini"));
        QCOMPARE(ini.readBool("dirsec", "dirname"), true);
        QVERIFY(ini.writeBool("DIRSEC", "DIRNAME", false));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"DIRSETUP.INI"}));
        QCOMPARE(readLines(path("DIRSETUP.INI")), QStringList({"[DIRSEC]", "DIRNAME=0"}));
    }

    void unicodeFileWrittenBackAsUnicode()
    {
        writeBytes(utf16le(QStringLiteral("\uFEFF[客户]\r\n姓名=张三\r\n")));
        IniFile ini(path());
        QVERIFY(ini.writeString(QStringLiteral("客户"), QStringLiteral("电话"), "123"));
        // Compared byte by byte: the byte-order mark, the UTF-16 encoding and the CR LF line ends
        // must all survive, with the new key in the same form.
        QCOMPARE(readBytes(path()), utf16le(QStringLiteral("\uFEFF[客户]\r\n姓名=张三\r\n电话=123\r\n")));
    }

    // An object that has read the file still keeps what another one wrote meanwhile.
    void writesOfOthersKept()
    {
        writeBytes("[A]\r\nk=1\r\n");
        IniFile first(path());
        QCOMPARE(first.readString("A", "k"), QStringLiteral("1"));
        // A separate object changes the file after first has read it. If first saved its earlier
        // view, j would be lost; l must be added to the file as it is now.
        QVERIFY(IniFile(path()).writeString("A", "j", "2"));
        QVERIFY(first.writeString("A", "l", "3"));
        QCOMPARE(readLines(path()), QStringList({"[A]", "k=1", "j=2", "l=3"}));
        // The write also refreshes what first itself knows, so it finds the key it didn't write.
        QCOMPARE(first.readString("A", "j"), QStringLiteral("2"));
    }

    void writeIntoMissingFolderFails()
    {
        const QString file = m_dir->filePath("no/such/folder/settings.ini");
        // A write creates a missing file but not missing folders; it returns false and leaves
        // nothing behind.
        QVERIFY(!IniFile(file).writeString("A", "k", "v"));
        QVERIFY(!QFile::exists(file));
    }

    void deleteKey()
    {
        writeBytes("[A]\nk=1\nj=2\n[B]\nk=3\n");
        IniFile ini(path());
        // Both names are in the other case. Only the key in [A] goes; the k in [B] must stay.
        QVERIFY(ini.deleteKey("a", "K"));
        QVERIFY(!ini.valueExists("A", "k"));
        QCOMPARE(ini.readString("A", "j"), QStringLiteral("2"));
        QCOMPARE(ini.readString("B", "k"), QStringLiteral("3"));

        const QByteArray before = readBytes(path());
        // Deleting a key or section that isn't there succeeds and must leave the file's bytes as
        // they were, LF line ends included.
        QVERIFY(ini.deleteKey("A", "missing"));
        QVERIFY(ini.deleteKey("Missing", "k"));
        QCOMPARE(readBytes(path()), before);
    }

    void eraseSection_data()
    {
        QTest::addColumn<QString>("erased");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << "a" << QStringList({"B", "C"});
        QTest::newRow("middle") << "B" << QStringList({"A", "C"});
        QTest::newRow("last") << "c" << QStringList({"A", "B"});
        QTest::newRow("missing") << "Z" << QStringList({"A", "B", "C"});
    }

    void eraseSection()
    {
        QFETCH(QString, erased);
        QFETCH(QStringList, left);
        // Each value is its section's own letter in lower case, so the loop below can tell that
        // every remaining section kept its own key, not a neighbour's.
        writeBytes("; top\n[A]\nk=a\n\n[B]\nk=b\n\n[C]\nk=c\n");
        IniFile ini(path());
        QVERIFY(ini.eraseSection(erased));
        QCOMPARE(ini.readSections(), left);
        QVERIFY(!ini.sectionExists(erased));
        for (const QString& name : left)
            QCOMPARE(ini.readString(name, "k"), name.toLower());
        // The comment above [A] belongs to no section and must survive even when [A] is erased.
        // value(0) gives empty text for an empty list, so the check fails cleanly instead of
        // reading out of range.
        QCOMPARE(readLines(path()).value(0), QStringLiteral("; top"));
    }
};

MOCHEL_TEST(TestIniFile);
#include "TestIniFile.moc"
