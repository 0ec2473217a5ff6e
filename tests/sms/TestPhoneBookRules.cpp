// What the phone transfers read and write without a window: record lines of the downloads, the
// sender numbers and texts of messages, the contact lines of the upload, the customers the phone
// holds already, and the transfer files in their GB2312 form.
#include "sms/ContactListFile.h"
#include "sms/DownloadedRecordFile.h"
#include "sms/PhoneBookRules.h"
#include "sms/PhoneRecords.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets QTest carry a PhoneContact in a data column: addColumn and QFETCH pass values through
// QVariant, which has to know the type.
Q_DECLARE_METATYPE(PhoneContact)

namespace {
// Builds a contact from the three fields most cases need. Company, web, notes and email stay
// untouched, so a case that needs them sets them on the returned copy.
PhoneContact contact(const QString& name, const QString& mobile, const QString& worktel = {})
{
    PhoneContact c;
    c.set(PhoneContact::customname, name);
    c.set(PhoneContact::mobileno, mobile);
    c.set(PhoneContact::worktel, worktel);
    return c;
}
} // namespace

// QTest runs the private slots in the order declared and pairs each test with the slot of the same
// name plus _data, running the test once per row. A renamed test therefore needs its _data slot
// renamed too, or QFETCH finds no columns.
class TestPhoneBookRules : public QObject {
    Q_OBJECT
private slots:
    void contactLine_data();
    void contactLine();
    void existingOnPhone();
    void recordLine_data();
    void recordLine();
    void downloadedMobile();
    void smsNumber_data();
    void smsNumber();
    void smsText_data();
    void smsText();
    void smsTime_data();
    void smsTime();
    void downloadedFile();
    void downloadedFileRefused_data();
    void downloadedFileRefused();
    void contactListRoundTrip();
};

// The expected lines fix the order of the elements as well as their text, because the whole string
// is compared. Empty fields give no element at all: the first row has no notes and so no note
// element. The name is split after its first character, so 张三丰 becomes lastname 张 and firstname
// 三丰, with firstname written first.
void TestPhoneBookRules::contactLine_data()
{
    QTest::addColumn<PhoneContact>("contact");
    QTest::addColumn<QString>("line");
    PhoneContact full = contact(QStringLiteral("张三丰"), QStringLiteral("13800138000"), QStringLiteral("010-1"));
    full.set(PhoneContact::companyname, QStringLiteral("武当&<派>"));
    full.set(PhoneContact::web, QStringLiteral("http://a.example/"));
    QTest::newRow("family and given name, escaped, web without notes")
        << full
        << "<companyname>武当&amp;&lt;派&gt;</companyname><firstname>三丰</firstname><lastname>张</lastname>"
           "<worktel>010-1</worktel><mobileno>13800138000</mobileno><web>http://a.example/</web>";
    // With nothing left after the family name, the firstname element is left out instead of being
    // written empty.
    QTest::newRow("one character: family name only") << contact(QStringLiteral("张"), QStringLiteral("139"))
                                                     << "<lastname>张</lastname><mobileno>139</mobileno>";
    PhoneContact notes = contact(QStringLiteral("李四"), {});
    notes.set(PhoneContact::notes, QStringLiteral("老客户"));
    notes.set(PhoneContact::email, QStringLiteral("l@a.cn"));
    QTest::newRow("notes as note, before web's place") << notes
                                                       << "<firstname>四</firstname><lastname>李</lastname>"
                                                          "<email>l@a.cn</email><note>老客户</note>";
    // U+20000 takes two UTF-16 units in a QString, so this two-character name has size 3. A split
    // after the first QChar would put half a surrogate pair into lastname and the other half into
    // firstname; the split has to go by code point.
    QTest::newRow("family name outside the BMP")
        << contact(QString::fromUcs4(U"\U00020000明"), {})
        << QString::fromUcs4(U"<firstname>明</firstname><lastname>\U00020000</lastname>");
}

void TestPhoneBookRules::contactLine()
{
    QFETCH(PhoneContact, contact);
    QFETCH(QString, line);
    QCOMPARE(PhoneBookRules::contactLine(contact), line);
}

void TestPhoneBookRules::existingOnPhone()
{
    // Three of the seven go: 乙 and 丁 by their mobiles ending in 2 and 4, although the phone knows
    // them under other names, and 王五 by name plus work telephone 01088.
    QVector<PhoneContact> list = {contact("甲", "13800000001"), contact("乙", "13800000002"),
                                  contact("丙", "13800000003"), contact("丁", "13800000004"),
                                  contact("戊", "13800000005"), contact("王五", {}, "01088"),
                                  contact({}, {}, "01099")};
    // The last two entries guard the empty fields. The nameless 01099 equals the last contact of
    // the list, yet that one stays because it has no name to match. 无号码 has no mobile, and an
    // empty mobile must not count as equal to the empty mobiles in the list.
    const QVector<PhoneContact> phone = {contact("别名", "13800000002"), contact("乙二", "13800000004"),
                                         contact("王五", {}, "01088"), contact({}, {}, "01099"),
                                         contact("无号码", {})};
    QCOMPARE(PhoneBookRules::removeExisting(&list, phone), 3);
    QStringList left;
    for (const PhoneContact& c : list)
        left << c[PhoneContact::customname];
    // Same mobile whatever the name; name and work telephone only when both are there.
    QCOMPARE(left, QStringList({"甲", "丙", "戊", ""}));
}

// Rows with parses false leave the name empty as a filler; the test doesn't compare it for them.
void TestPhoneBookRules::recordLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<QString>("name");
    QTest::newRow("elements") << "<customname>张三</customname><mobileno>139</mobileno>" << true << "张三";
    QTest::newRow("first of a name counts") << "<customname>甲</customname><customname>乙</customname>" << true << "甲";
    QTest::newRow("nested text kept") << "<customname>张<b>三</b></customname>" << true << "张三";
    // Plain text is still a readable record, just one without values, so the contact made from it
    // has an empty name.
    QTest::newRow("no elements at all") << "hello phone" << true << "";
    QTest::newRow("unclosed") << "<customname>张三" << false << "";
    QTest::newRow("bad nesting") << "<a><b></a></b>" << false << "";
    // XML allows a declaration only at the very start of a document, so one inside a record line
    // makes the line unreadable.
    QTest::newRow("declaration inside") << "<?xml version=\"1.0\"?><customname>x</customname>" << false << "";
    // XML itself predefines only amp, lt, gt, quot and apos; nbsp belongs to HTML and is undefined
    // here.
    QTest::newRow("unknown entity") << "<customname>&nbsp;</customname>" << false << "";
    // Placed inside an r element, this text would close it and open a second root. It must fail
    // and not pass as an empty record.
    QTest::newRow("closing the wrapper") << "</r><r>" << false << "";
}

void TestPhoneBookRules::recordLine()
{
    QFETCH(QString, line);
    QFETCH(bool, parses);
    QFETCH(QString, name);
    QHash<QString, QString> values;
    QCOMPARE(PhoneRecords::elements(line, &values), parses);
    if (parses)
        QCOMPARE(PhoneRecords::contactOf(values)[PhoneContact::customname], name);
}

void TestPhoneBookRules::downloadedMobile()
{
    QHash<QString, QString> values;
    // The 300 characters of notes are there to exceed the limit of 255 checked below.
    QVERIFY(PhoneRecords::elements(QStringLiteral("<mobileno>138-0013 8000</mobileno><worktel>010-6</worktel>"
                                                  "<notes>%1</notes>")
                                       .arg(QString(300, QLatin1Char('x'))),
                                   &values));
    const PhoneContact c = PhoneRecords::contactOf(values);
    QCOMPARE(c[PhoneContact::mobileno], QStringLiteral("13800138000"));
    QCOMPARE(c[PhoneContact::worktel], QStringLiteral("010-6"));   // only the mobile is cleaned
    QCOMPARE(c[PhoneContact::notes].size(), 255);
    // Spaces and hyphens are dropped, while *, # and the comma stay, so the result isn't limited
    // to digits.
    QCOMPARE(PhoneRecords::mobileDigits(QStringLiteral("*123#,45 6-7")), QStringLiteral("*123#,4567"));
}

// The prefix is removed only where a mobile number follows. +8613800138000 has 14 characters and
// 8613800138000 has 13, and both end as the same 11 digits. The other rows show that neither the
// length nor the prefix is enough alone.
void TestPhoneBookRules::smsNumber_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("stored");
    QTest::newRow("+86 mobile") << "+8613800138000" << "13800138000";
    QTest::newRow("86 mobile") << "8613800138000" << "13800138000";
    QTest::newRow("13 characters, no prefix") << "1065712345678" << "1065712345678";
    // This has 13 characters like the 86 mobile and starts with +86 like the other, but what
    // follows the prefix is a landline, so it is stored unchanged.
    QTest::newRow("+86 landline") << "+862012345678" << "+862012345678";
    QTest::newRow("14 characters, other") << "10659057123456" << "10659057123456";
    QTest::newRow("plain mobile") << "13800138000" << "13800138000";
    QTest::newRow("service number") << "10086" << "10086";
}

void TestPhoneBookRules::smsNumber()
{
    QFETCH(QString, sent);
    QFETCH(QString, stored);
    QCOMPARE(PhoneRecords::smsNumber(sent), stored);
}

void TestPhoneBookRules::smsText_data()
{
    QTest::addColumn<QString>("smsinfo");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QString>("text");
    // The text travels as base64 of its UTF-8 bytes.
    const QString chinese = QString::fromLatin1(QStringLiteral("您好，明天见").toUtf8().toBase64());
    QTest::newRow("chinese") << chinese << true << "您好，明天见";
    // "?>>" encodes as "Pz4+": URL decoding turned its "+" into a space.
    QTest::newRow("plus turned space") << "Pz4 " << true << "?>>";
    // An empty message is a valid one: the optional holds an empty string, which differs from the
    // nullopt of undecodable input.
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("no base64") << "这不是" << false << "";
    // QByteArray::fromBase64 by default skips characters outside the alphabet and would still
    // return something for this input, so refusal needs a stricter decode.
    QTest::newRow("bad characters") << "a$b%" << false << "";
}

void TestPhoneBookRules::smsText()
{
    QFETCH(QString, smsinfo);
    QFETCH(bool, decodes);
    QFETCH(QString, text);
    const std::optional<QString> got = PhoneRecords::smsText(smsinfo);
    // QCOMPARE leaves the function when it fails, so the dereference below is reached only with a
    // value present.
    QCOMPARE(got.has_value(), decodes);
    if (decodes)
        QCOMPARE(*got, text);
}

// Month and day may come with or without a leading zero, but the time of day is required. Text
// that can't be read gives an invalid QDateTime, as does 30 February, since that month has 29 days
// even in the leap year 2024.
void TestPhoneBookRules::smsTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("time");
    const QDateTime at(QDate(2024, 5, 6), QTime(10, 15, 30));
    QTest::newRow("program format") << "2024-5-6 10:15:30" << at;
    QTest::newRow("zero padded") << "2024-05-06 10:15:30" << at;
    QTest::newRow("no date") << "yesterday" << QDateTime();
    QTest::newRow("date alone") << "2024-5-6" << QDateTime();
    QTest::newRow("no such day") << "2024-2-30 10:00:00" << QDateTime();
}

void TestPhoneBookRules::smsTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, time);
    QCOMPARE(PhoneRecords::programDateTime(text), time);
}

void TestPhoneBookRules::downloadedFile()
{
    DownloadedRecordFile file(DownloadedRecordFile::Contacts);
    file.add(QStringLiteral("<customname>%1</customname><mobileno>139</mobileno>").arg(QString::fromUcs4(U"\u9555张")));
    // The line goes in already escaped. It must come back as a single &, which shows that add
    // doesn't escape it a second time.
    file.add(QStringLiteral("<customname>李&amp;四</customname>"));
    // The document is still a QString here, so its declaration already names GB2312 although the
    // bytes compared are UTF-8. The form on disk is checked after save.
    const QByteArray bytes = file.document().toUtf8();
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<downloadpb>\r\n\t<pbrec>\r\n<customname>"));

    // Declared before the QFile so that it is destroyed after it: the file is closed by the time
    // the directory is removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(DownloadedRecordFile::fileName(DownloadedRecordFile::Contacts));
    QVERIFY(file.save(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray onDisk = saved.readAll();
    // 镕 is not in GB2312: a character reference; 张 is its two GB2312 bytes.
    QVERIFY(onDisk.contains("<customname>&#x9555;\xD5\xC5</customname>"));

    QVector<QHash<QString, QString>> records;
    QCOMPARE(DownloadedRecordFile::parse(onDisk, DownloadedRecordFile::Contacts, &records),
             DownloadedRecordFile::Read::Ok);
    QCOMPARE(records.size(), 2);
    // The character reference is resolved by parsing, so the character missing from GB2312
    // survives the trip through the file.
    QCOMPARE(records[0].value("customname"), QString::fromUcs4(U"\u9555张"));
    QCOMPARE(records[1].value("customname"), QStringLiteral("李&四"));
}

void TestPhoneBookRules::downloadedFileRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The result is kept as an int, which a data column can hold without registering the enum as a
    // metatype.
    QTest::addColumn<int>("read");
    QTest::newRow("no xml") << QByteArray("garbage") << int(DownloadedRecordFile::Read::NotXml);
    // Well formed and with a record inside, but its root is that of a messages file, so it is told
    // apart from broken XML.
    QTest::newRow("messages file") << QByteArray("<downloadsms><smsrec/></downloadsms>")
                                   << int(DownloadedRecordFile::Read::WrongRoot);
    QTest::newRow("no records") << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?><downloadpb>\r\n</downloadpb>")
                                << int(DownloadedRecordFile::Read::Empty);
    // The one record is complete and only the closing root tag is missing. The file is still
    // refused as a whole instead of yielding the records read so far.
    QTest::newRow("cut short") << QByteArray("<downloadpb><pbrec><customname>x</customname></pbrec>")
                               << int(DownloadedRecordFile::Read::NotXml);
}

void TestPhoneBookRules::downloadedFileRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, read);
    QVector<QHash<QString, QString>> records;
    QCOMPARE(int(DownloadedRecordFile::parse(bytes, DownloadedRecordFile::Contacts, &records)), read);
}

void TestPhoneBookRules::contactListRoundTrip()
{
    // Quotes in the name test attribute escaping, since this format keeps the fields as
    // attributes. The character outside GB2312 has to become a reference whose own & isn't escaped
    // again.
    PhoneContact a = contact(QString::fromUcs4(U"\u9555\"张\""), QStringLiteral("13800138000"), QStringLiteral("010"));
    a.set(PhoneContact::notes, QStringLiteral("<重要>&"));
    const PhoneContact b = contact(QStringLiteral("李四"), {});
    QTemporaryDir dir;
    const QString path = dir.filePath(ContactListFile::downloadFileName());
    QVERIFY(ContactListFile::save(path, {a, b}));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n<DATAPACKET"));
    QVERIFY(bytes.contains("customname=\"&#x9555;&quot;\xD5\xC5&quot;\""));
    QVector<PhoneContact> back;
    QVERIFY(ContactListFile::parse(bytes, &back));
    // Both contacts must come back equal and in order, including b, which has only a name.
    QCOMPARE(back, QVector<PhoneContact>({a, b}));

    QString error;
    // Cut off in the middle of a tag: parse returns false and explains why in error. The next
    // input is well formed but has a foreign root, and is refused as well.
    QVERIFY(!ContactListFile::parse("<DATAPACKET><ROWDATA><ROW", &back, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!ContactListFile::parse("<other/>", &back, &error));
}

// The moc include below is needed because the Q_OBJECT class is defined in a source file, and it
// has to follow the class definition.
MOCHEL_TEST(TestPhoneBookRules);
#include "TestPhoneBookRules.moc"
