// The one reader of the program folder's text settings files, and the look-up that finds them
// whatever the letter case of their names, on real files in a temporary folder.
#include "platform/FileFinder.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Checks how text settings files are decoded, read, rewritten and found whatever the letter case
// of their names. Decoding is tested on byte arrays in memory; the other tests work in a temporary
// folder, mostly writing raw bytes there, calling the reader, writer or finder, and comparing
// lines, bytes or names. Each test row gets a new folder from init, so no row sees the files of
// another. The encoding that a read reports is handed on to the write, which is how a file keeps
// its signature. The metatype declaration lets Encoding travel through the data tables.
Q_DECLARE_METATYPE(TextFile::Encoding)

namespace {
// U+20000, in CJK Extension B: GB18030 has it (four bytes), GBK does not.
const QString kExtensionB = QString::fromUcs4(U"\U00020000");

QByteArray utf16le(const QString& text)
{
    // Writes no byte order mark by default, so callers put FF FE in front themselves. The encoder
    // must outlive the conversion to QByteArray, which the return statement completes.
    QStringEncoder e(QStringEncoder::Utf16LE);
    return e(text);
}

// The same with the high byte first: 张 is U+5F20, giving 5F 20 here and 20 5F in utf16le.
QByteArray utf16be(const QString& text)
{
    QStringEncoder e(QStringEncoder::Utf16BE);
    return e(text);
}

// Makes missing folders first, which rows such as "Update/UpdateConfig.ini" need. Without the Text
// flag "\r\n" reaches the disk unchanged, and a short write counts as failure.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that can't be opened reads like an empty one, so callers compare with bytes that are not
// empty.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestTextFile : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    // Qt Test runs this before each data row. Replacing the pointer destroys the previous
    // QTemporaryDir, which removes its folder.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Whether the raw bytes pass as UTF-8, apart from the encoding reported: Local is expected
        // for UTF-8 and GBK alike as long as there is no signature.
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<TextFile::Encoding>("encoding");
        QTest::addColumn<QString>("text");
        using E = TextFile::Encoding;
        const QString name = QStringLiteral("张三 墨橙");
        QTest::newRow("UTF-8") << name.toUtf8() << true << E::Local << name;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + name.toUtf8() << true << E::Utf8Bom << name;
        QTest::newRow("ASCII") << QByteArray("abc=1") << true << E::Local << QStringLiteral("abc=1");
        QTest::newRow("empty") << QByteArray() << true << E::Local << QString();
        // 张 is D5 C5 in GBK. D5 would open a two-byte UTF-8 sequence, but C5 is no continuation
        // byte (80 to BF), so the text can't pass as UTF-8.
        QTest::newRow("GBK") << TextCodec::toGbk(name) << false << E::Local << name;
        // C1 AA CD A8: the first pair is an overlong UTF-8 form, the second valid UTF-8.
        QTest::newRow("GBK 联通") << QByteArray("\xC1\xAA\xCD\xA8") << false << E::Local << QStringLiteral("联通");
        // E5 BC starts a three-byte UTF-8 sequence that never ends; in GBK it is 寮.
        QTest::newRow("GBK cut UTF-8 look-alike") << QByteArray("\xE5\xBC") << false << E::Local << QStringLiteral("寮");
        QTest::newRow("GB18030 four-byte character")
            << QByteArray("\xD5\xC5\x95\x32\x82\x36") << false << E::Local << QStringLiteral("张") + kExtensionB;
        // Notepad's "Unicode": the bytes are no valid UTF-8 and no sensible GBK either.
        QTest::newRow("UTF-16LE with BOM") << QByteArray("\xFF\xFE") + utf16le(name + "\r\nab") << false << E::Utf16LE
                                           << name + "\r\nab";
        QTest::newRow("UTF-16BE with BOM") << QByteArray("\xFE\xFF") + utf16be(name) << false << E::Utf16BE << name;
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(TextFile::Encoding, encoding);
        QFETCH(QString, text);
        QCOMPARE(TextCodec::isValidUtf8(bytes), utf8);
        // The rows with a UTF signature expect a value other than this one, so they show that
        // decode writes through the pointer.
        TextFile::Encoding found = TextFile::Encoding::Local;
        QCOMPARE(TextFile::decode(bytes, &found), text);
        QCOMPARE(found, encoding);
    }

    // Read, changed, written back: a file with a signature keeps its encoding, any other becomes UTF-8.
    void writtenBackAsFound_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("readBefore");
        QTest::addColumn<QByteArray>("written");
        // Three lines, the middle one blank: the blank must survive as an empty string, while the
        // final "\r\n" must not add a fourth.
        const QString old = QStringLiteral("经理\r\n\r\n主管\r\n");
        const QStringList oldLines{"经理", "", "主管"};
        const QString now = QStringLiteral("总监\r\n助理\r\n");
        QTest::newRow("UTF-16LE") << "\xFF\xFE" + utf16le(old) << oldLines << "\xFF\xFE" + utf16le(now);
        QTest::newRow("UTF-16BE") << "\xFE\xFF" + utf16be(old) << oldLines << "\xFE\xFF" + utf16be(now);
        QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + old.toUtf8() << oldLines << "\xEF\xBB\xBF" + now.toUtf8();
        QTest::newRow("GBK of older versions") << TextCodec::toGbk(old) << oldLines << now.toUtf8();
        QTest::newRow("UTF-8") << old.toUtf8() << oldLines << now.toUtf8();
    }

    void writtenBackAsFound()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, readBefore);
        QFETCH(QByteArray, written);
        const QString file = path("customPosition.ini");
        QVERIFY(writeBytes(file, stored));
        TextFile::Encoding encoding = TextFile::Encoding::Local;
        QCOMPARE(TextFile::readLines(file, &encoding), readBefore);
        QVERIFY(TextFile::writeLines(file, {"总监", "助理"}, encoding));
        QCOMPARE(readBytes(file), written);
        QCOMPARE(TextFile::readLines(file), QStringList({"总监", "助理"}));
    }

    void missingOrUnreadable()
    {
        QString text = "untouched";
        // A failed read empties the caller's text instead of leaving the old value there.
        QVERIFY(!TextFile::read(path("nosuch.ini"), &text));
        QVERIFY(text.isEmpty());
        QVERIFY(TextFile::readLines(path("nosuch.ini")).isEmpty());
        QVERIFY(QDir().mkpath(path("folder.ini")));   // a folder where a file is expected
        QVERIFY(TextFile::readLines(path("folder.ini")).isEmpty());
        QString error;
        QVERIFY(!TextFile::writeLines(path("folder.ini"), {"x"}, TextFile::Encoding::Local, &error));
        QVERIFY(!error.isEmpty());
        // The writer makes no missing folders, and the error pointer may be left out.
        QVERIFY(!TextFile::writeLines(path("no/such/folder/list.ini"), {"x"}, TextFile::Encoding::Local));
    }

    void resolve_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("spelled as asked") << QStringList{"customPosition.ini"} << "customPosition.ini"
                                          << "customPosition.ini";
        QTest::newRow("upper case on disk") << QStringList{"CUSTOMPOSITION.INI"} << "customPosition.ini"
                                            << "CUSTOMPOSITION.INI";
        QTest::newRow("lower case on disk") << QStringList{"dirsetup.ini"} << "DIRSETUP.ini" << "dirsetup.ini";
        QTest::newRow("both: the one spelled as asked") << QStringList{"NODEID.INI", "nodeid.ini"} << "nodeid.ini"
                                                        << "nodeid.ini";
        // Compared by character code, "O" (4F) comes before "o" (6F), so NODEID.INI wins although
        // NodeId.ini is created first.
        QTest::newRow("two others: the first by name") << QStringList{"NodeId.ini", "NODEID.INI"} << "nodeid.ini"
                                                       << "NODEID.INI";
        QTest::newRow("none: as asked") << QStringList{"other.ini"} << "saleName.ini" << "saleName.ini";
        QTest::newRow("folder in other case") << QStringList{"Update/UpdateConfig.ini"} << "update/updateconfig.ini"
                                              << "Update/UpdateConfig.ini";
        QTest::newRow("new file in a folder of other case") << QStringList{"Update/x.ini"} << "update/new.ini"
                                                            << "Update/new.ini";
        // Taken as a pattern, A[1]*.INI would want a 1 right after the A. It would then match
        // neither file, and the name would come back as asked.
        QTest::newRow("wildcard characters are letters") << QStringList{"a[1]*.ini", "ab1x.ini"} << "A[1]*.INI"
                                                         << "a[1]*.ini";
    }

    void resolve()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, asked);
        QFETCH(QString, found);
        for (const QString& name : present)
            QVERIFY(writeBytes(path(name), name.toUtf8()));
        QCOMPARE(FileFinder::resolve(path(asked)), path(found));
        QCOMPARE(FileFinder::resolve(m_dir->path(), asked), path(found));
    }

    void savedUnderTheNameFound()
    {
        QVERIFY(writeBytes(path("CUSTOMPOSITION.INI"), TextCodec::toGbk("经理\r\n")));
        QCOMPARE(TextFile::readLines(path("customPosition.ini")), QStringList({"经理"}));
        // Passing Local turns the GBK file into UTF-8. The write must look the name up as the read
        // does, or a second file in the asked spelling would appear beside the first.
        QVERIFY(TextFile::writeLines(path("customPosition.ini"), {"经理", "主管"}, TextFile::Encoding::Local));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"CUSTOMPOSITION.INI"}));
        QCOMPARE(readBytes(path("CUSTOMPOSITION.INI")), QByteArray("经理\r\n主管\r\n"));
    }
};

MOCHEL_TEST(TestTextFile);
#include "TestTextFile.moc"
