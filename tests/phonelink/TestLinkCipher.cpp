// The link cipher against the DES standard's own vector, fixed known answers, and libcrypto as an
// independent oracle; the URL coding of the session lines; the two key texts from the settings.
#include "DesOracle.h"
#include "phonelink/Des.h"
#include "phonelink/LinkCipher.h"
#include "phonelink/LinkKeys.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Chooses the direction an edgeCases row runs in. The value travels through the QTest data table,
// which is why the type is declared to the meta-type system below.
enum class Op { Encrypt, Decrypt };

// Draws from the caller's generator by reference, so one call continues where the last stopped and
// a fixed seed reproduces the whole sequence. A size of 0 gives an empty array and draws nothing.
QByteArray randomBytes(QRandomGenerator& rng, int size)
{
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = char(rng.bounded(256));
    return bytes;
}

// The tests compare these texts with LinkCipherError::text() exactly, so rewording a message in
// the cipher code breaks the rows that expect it.
const char kNullLast[] = "Error: the last char is NULL char.";
const char kNotHex[] = "Error: not a Hex ansistring";
const char kNotUrl[] = "Error: not a URL-encoded string";

// Opens the store that LinkKeys::fromSettings reads, without going through the program's own code.
// QSettings cannot be copied; returning the temporary works because it is constructed directly in
// the caller.
QSettings directStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("MochengTech"),
                     QStringLiteral("MOCHELDX"));
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template that lives in
// the global one. addColumn and QFETCH need it to carry an Op.
Q_DECLARE_METATYPE(Op)

class TestLinkCipher : public QObject {
    Q_OBJECT

private:
    // The sync writes the emptied store to disk at once instead of leaving that to a later event
    // loop pass or the destructor.
    static void clearStore()
    {
        QSettings s = directStore();
        s.clear();
        s.sync();
    }

private slots:
    // Runs before the other slots. If the check fails, QTest runs none of the test functions, and
    // each of those would begin by emptying this store.
    void initTestCase()
    {
        QVERIFY(directStore().fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + '/'));
    }

    // QTest calls this before each test function and each data row, so keys stored by one test do
    // not reach the next.
    void init() { clearStore(); }
    // The tests after these run with the default keys.
    void cleanupTestCase() { clearStore(); }

    void fipsVector()
    {
        // FIPS 81, ECB example: key 0123456789ABCDEF, "Now is t".
        const Des des(0x0123456789ABCDEFULL);
        // A block is a 64-bit number with the first character in the top byte: 'N' is 4E and 't'
        // is 74, at the two ends of 4E6F772069732074.
        QCOMPARE(des.encryptBlock(0x4E6F772069732074ULL), 0x3FA40E8A984D4815ULL);
        QCOMPARE(des.decryptBlock(0x3FA40E8A984D4815ULL), 0x4E6F772069732074ULL);
        const QByteArray key = QByteArray::fromHex("0123456789ABCDEF");
        // Eight bytes of text fill one block and a padding block follows, so the result has 32 hex
        // digits. Only the first 16 belong to the standard's vector.
        QCOMPARE(EncryptStrToHex("Now is t", key).left(16), QStringLiteral("3FA40E8A984D4815"));
        // A single block without padding deciphers as well: the last byte, 't', is above 8, so
        // nothing is stripped from the end.
        QCOMPARE(DecryptStr(QByteArray::fromHex("3FA40E8A984D4815"), key), QByteArray("Now is t"));
    }

    void edgeCases_data()
    {
        // Encrypt: input is the plain text, output the hex. Decrypt: input is hex, output the plain
        // text. The cipher texts were worked out with the openssl command (DES-EDE3, equal keys).
        QTest::addColumn<Op>("op");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("error");
        const QByteArray mkey = "mumbaWqqq";
        // The same block turns up again as the second half of the 8-byte row below. Blocks are
        // enciphered independently, so equal padding under an equal key gives equal cipher text.
        QTest::newRow("empty text is one padding block") << Op::Encrypt << QByteArray("") << mkey
                                                         << QByteArray("E5F385AE14B143AF") << QString();
        QTest::newRow("7 bytes give 8") << Op::Encrypt << QByteArray("ABCDEFG") << mkey
                                        << QByteArray("7D3626B5BCB86C83") << QString();
        QTest::newRow("8 bytes give 16") << Op::Encrypt << QByteArray("ABCDEFGH") << mkey
                                         << QByteArray("8B8721F1894DB001E5F385AE14B143AF") << QString();
        QTest::newRow("9-letter key") << Op::Encrypt << QByteArray("<TSCMD=8/>") << QByteArray("qqqKwomba")
                                      << QByteArray("085C0A753B24999A897FD0840301B404") << QString();
        // Gives the same output as the 9-letter key above, which shows that key bytes after the
        // eighth have no effect.
        QTest::newRow("the same key cut to 8") << Op::Encrypt << QByteArray("<TSCMD=8/>") << QByteArray("qqqKwomb")
                                               << QByteArray("085C0A753B24999A897FD0840301B404") << QString();
        QTest::newRow("3-letter key") << Op::Encrypt << QByteArray("hello") << QByteArray("abc")
                                      << QByteArray("1D0AF43A28F691BA") << QString();
        // The explicit length keeps the zero bytes in the key. The output equals that of plain
        // "abc", so a short key is filled up with zeros.
        QTest::newRow("3 letters and five zero bytes") << Op::Encrypt << QByteArray("hello")
                                                       << QByteArray("abc\0\0\0\0\0", 8)
                                                       << QByteArray("1D0AF43A28F691BA") << QString();
        QTest::newRow("empty key is eight zero bytes") << Op::Encrypt << QByteArray("") << QByteArray()
                                                       << QByteArray("7E422822773666C0") << QString();
        QTest::newRow("zero byte inside is fine") << Op::Encrypt << QByteArray("a\0b", 3) << mkey
                                                  << QByteArray("26E47433BE610D76") << QString();
        // Only a zero in the last place is refused, as the row above shows. Deciphering strips
        // trailing bytes of value 0 to 8, so a final zero could not come back.
        QTest::newRow("last byte zero refused") << Op::Encrypt << QByteArray("abc\0", 4) << mkey << QByteArray()
                                                << QString(kNullLast);
        QTest::newRow("upper-case hex") << Op::Decrypt << QByteArray("7D3626B5BCB86C83") << mkey
                                        << QByteArray("ABCDEFG") << QString();
        QTest::newRow("lower-case hex") << Op::Decrypt << QByteArray("7d3626b5bcb86c83") << mkey
                                        << QByteArray("ABCDEFG") << QString();
        // The 17 digits make eight pairs, and the F left over is dropped without an error.
        QTest::newRow("odd last digit ignored") << Op::Decrypt << QByteArray("7D3626B5BCB86C83F") << mkey
                                                << QByteArray("ABCDEFG") << QString();
        QTest::newRow("pair 0G fails") << Op::Decrypt << QByteArray("7D3626B5BCB86C0G") << mkey << QByteArray()
                                       << QString(kNotHex);
        // The 34 digits are 17 bytes, which is two whole blocks and the byte 41. Only whole blocks
        // are deciphered.
        QTest::newRow("17-byte cipher text: the 17th ignored")
            << Op::Decrypt << QByteArray("8B8721F1894DB001E5F385AE14B143AF41") << mkey << QByteArray("ABCDEFGH")
            << QString();
        // Padding is stripped by value and not by a count: every byte of 0 to 8 at the end goes,
        // so text that itself ends in such a byte comes back shorter.
        QTest::newRow("trailing byte 5 is lost") << Op::Decrypt << QByteArray("DF6946BAD6515C8D") << mkey
                                                 << QByteArray("abc") << QString();
        QTest::newRow("trailing bytes 1 2 are lost") << Op::Decrypt << QByteArray("003E01E673629F6B") << mkey
                                                     << QByteArray("abc") << QString();
        QTest::newRow("empty hex") << Op::Decrypt << QByteArray("") << mkey << QByteArray("") << QString();
        // The bytes EF BC 90 are a full-width zero in UTF-8. The literal is split before the 1
        // because a hex escape would otherwise take that digit in as well.
        QTest::newRow("non-ASCII digit fails") << Op::Decrypt << QByteArray("7D\xEF\xBC\x90" "1") << mkey << QByteArray()
                                               << QString(kNotHex);
    }

    // Runs one row in its direction and keeps an exception's text in thrown. An empty text stands
    // for success, so the one comparison catches both a missing error and an unexpected one.
    void edgeCases()
    {
        QFETCH(Op, op);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, output);
        QFETCH(QString, error);
        QString thrown;
        QByteArray result;
        try {
            // The hex input is read as UTF-8 so that the full-width digit reaches the function as
            // one character and not as three bytes.
            result = op == Op::Encrypt ? EncryptStrToHex(input, key).toLatin1()
                                       : DecryptStrFromHex(QString::fromUtf8(input), key);
        } catch (const LinkCipherError& e) {
            thrown = e.text();
        }
        QCOMPARE(thrown, error);
        // A row that expects an error has no output to compare, since the exception left result
        // empty.
        if (error.isEmpty())
            QCOMPARE(result, output);
        if (op == Op::Encrypt && error.isEmpty()) {
            // Whatever enciphers deciphers to itself (no row ends in a byte of value 0 to 8).
            QCOMPARE(DecryptStrFromHex(QString::fromLatin1(output), key), input);
            QCOMPARE(EncryptStr(input, key).toHex().toUpper(), output);
        }
    }

    void againstLibcrypto()
    {
        // The fixed seed makes each run use the same 300 cases, so a failure can be repeated.
        QRandomGenerator rng(20240506);
        for (int i = 0; i < 300; ++i) {
            // Lengths run from 0 to 12, covering keys that are filled up, keys of exactly eight
            // bytes and keys that are cut.
            const QByteArray key = randomBytes(rng, int(rng.bounded(13)));
            QByteArray plain = randomBytes(rng, int(rng.bounded(41)));
            // A last byte of 0 would be refused and one of 1 to 8 would be stripped, so either is
            // replaced by a value from 9 to 255. The cast matters where char is signed: 0x80 and
            // above would otherwise count as below 8.
            if (!plain.isEmpty() && std::uint8_t(plain.back()) <= 8)
                plain.back() = char(9 + rng.bounded(247));
            const QByteArray cipher = EncryptStr(plain, key);
            QCOMPARE(cipher, opensslCrypt(plain, key, true, true));
            QCOMPARE(DecryptStr(cipher, key), plain);
            // Deciphering any whole blocks matches libcrypto's raw blocks, less the stripped tail.
            const QByteArray blocks = randomBytes(rng, 8 * int(1 + rng.bounded(4)));
            // Random blocks carry no proper padding, so libcrypto returns them raw and the loop
            // below applies the stripping rule by hand. It may empty the array.
            QByteArray raw = opensslCrypt(blocks, key, false, false);
            while (!raw.isEmpty() && std::uint8_t(raw.back()) <= 8)
                raw.chop(1);
            QCOMPARE(DecryptStr(blocks, key), raw);
        }
    }

    // The expected texts are worked out on one thread first. Each thread then uses its own key, so
    // state shared between calls would show as a wrong cipher or plain text.
    void threadsShareNothing()
    {
        // The UDP listener, the Bluetooth thread, the senders and the main thread encipher at once.
        const QList<QByteArray> keys = {"mumbaWqqq", "qqqKwomba", "abc", "12345678"};
        const QByteArray plain = "<SCMD=910/><RAND=1234/><MSG=ID:\"MTM4\",SMS:\"5L2g5aW9\"/>";
        QList<QByteArray> expected;
        for (const QByteArray& key : keys)
            expected << EncryptStr(plain, key);
        // Each thread writes only its own element, so the counters need no lock. They are compared
        // after the join, on the test's own thread.
        std::vector<int> mismatches(keys.size(), 0);
        std::vector<std::thread> threads;
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined before the function
        // returns.
        for (int t = 0; t < int(keys.size()); ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 2000; ++i)
                    if (EncryptStr(plain, keys[t]) != expected[t] || DecryptStr(expected[t], keys[t]) != plain)
                        ++mismatches[t];
            });
        for (std::thread& th : threads)
            th.join();
        QCOMPARE(mismatches, std::vector<int>(keys.size(), 0));
    }

    void hexToInt_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("fails");
        QTest::newRow("00") << "00" << qint64(0) << false;
        QTest::newRow("FF") << "FF" << qint64(255) << false;
        QTest::newRow("lower a0") << "a0" << qint64(160) << false;
        QTest::newRow("one digit") << "7" << qint64(7) << false;
        // The value has to come back as 4294967295; a signed 32-bit result would give -1.
        QTest::newRow("eight digits") << "FFFFFFFF" << qint64(0xFFFFFFFF) << false;
        QTest::newRow("0G") << "0G" << qint64(0) << true;
        QTest::newRow("sign") << "-1" << qint64(0) << true;
        QTest::newRow("empty") << "" << qint64(0) << true;
        // Every digit here is valid, so it is the length that fails. It raises the same error text
        // as a bad digit.
        QTest::newRow("too long for a value") << "1234567890ABCDEF" << qint64(0) << true;
    }

    void hexToInt()
    {
        QFETCH(QString, hex);
        QFETCH(qint64, value);
        QFETCH(bool, fails);
        try {
            QCOMPARE(HexToInt(hex), value);
            // Reached only when nothing was thrown, so a row that should fail is caught here even
            // if the returned number happens to match its 0.
            QVERIFY(!fails);
        } catch (const LinkCipherError& e) {
            QVERIFY(fails);
            QCOMPARE(e.text(), QString(kNotHex));
        }
    }

    void urlEncode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("hex command line unchanged") << "085C0A753B24999A897FD0840301B404"
                                                    << "085C0A753B24999A897FD0840301B404";
        QTest::newRow("space is plus, slash %2F") << "a b/c" << "a+b%2Fc";
        // The text is encoded as UTF-8 first, so one character becomes three escapes.
        QTest::newRow("one Chinese character") << "中" << "%E4%B8%AD";
        QTest::newRow("kept punctuation") << "!$'()*-.@_" << "!$'()*-.@_";
        // A plus sign in the text has to become %2B, because a bare plus stands for a space and
        // would be decoded as one.
        QTest::newRow("other punctuation")
            << "<phone>1+2=3:%~</phone>" << "%3Cphone%3E1%2B2%3D3%3A%25%7E%3C%2Fphone%3E";
        QTest::newRow("line breaks") << "a\r\nb" << "a%0D%0Ab";
        // In a QString this is a surrogate pair. The two halves must be encoded together to give
        // four bytes.
        QTest::newRow("character beyond the BMP") << QString::fromUtf8("\xF0\x9F\x98\x80") << "%F0%9F%98%80";
    }

    void urlEncode()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(UrlEncodeStr(text), encoded);
        QCOMPARE(UrlDecodeStr(encoded), text);
    }

    void urlDecode_data()
    {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fails");
        // A doubled percent stands for one percent sign, and the 41 after it is ordinary text.
        // Reading it as an escape would give "%A".
        QTest::newRow("doubled percent then 41") << "%%41" << "%41" << false;
        QTest::newRow("doubled percent at the end") << "a%%" << "a%" << false;
        QTest::newRow("lower-case digits") << "%e4%b8%ad" << "中" << false;
        QTest::newRow("plain characters as they are") << "中+文" << "中 文" << false;
        QTest::newRow("record line") << "%3Cname%3E%E5%BC%A0%E4%B8%89%3C%2Fname%3E" << "<name>张三</name>" << false;
        QTest::newRow("lone percent at the end") << "abc%" << "" << true;
        QTest::newRow("one digit after percent") << "abc%4" << "" << true;
        QTest::newRow("not hex after percent") << "%G1abc" << "" << true;
        // One bad escape fails the whole text; the "A" already decoded from %41 is not returned.
        QTest::newRow("bad sequence after a good one") << "%41%4Z" << "" << true;
    }

    void urlDecode()
    {
        QFETCH(QString, encoded);
        QFETCH(QString, text);
        QFETCH(bool, fails);
        try {
            QCOMPARE(UrlDecodeStr(encoded), text);
            QVERIFY(!fails);
        } catch (const LinkCipherError& e) {
            QVERIFY(fails);
            QCOMPARE(e.text(), QString(kNotUrl));
        }
    }

    void keysDefaultToThePhoneAppValues()
    {
        const LinkKeys keys = LinkKeys::fromSettings();
        QCOMPARE(keys.messageKey(), QByteArray("mumbaWqqq"));
        QCOMPARE(keys.sessionKey(), QByteArray("qqqKwomba"));
        // Only the first eight letters take effect.
        QCOMPARE(EncryptStr("<TSCMD=8/>", keys.sessionKey()), EncryptStr("<TSCMD=8/>", "qqqKwomb"));
    }

    void keysComeFromTheSettings()
    {
        {
            // The inner block destroys this object before the keys are read, so the test depends
            // on what was stored and not on a live object.
            QSettings s = directStore();
            s.setValue("Settings/linkmessagekey", "siteKey1");   // names compare without case
            s.setValue("Settings/LinkSessionKey", "");            // blank: the default stays
            s.sync();
        }
        const LinkKeys keys = LinkKeys::fromSettings();
        QCOMPARE(keys.messageKey(), QByteArray("siteKey1"));
        QCOMPARE(keys.sessionKey(), QByteArray("qqqKwomba"));
        // The two keys differ within their first eight letters, so the stored one must give
        // another cipher text.
        QVERIFY(EncryptStr("x", keys.messageKey()) != EncryptStr("x", "mumbaWqqq"));
    }
};

MOCHEL_TEST(TestLinkCipher);
#include "TestLinkCipher.moc"
