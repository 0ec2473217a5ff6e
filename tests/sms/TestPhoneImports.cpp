// The phone's contacts and messages into a real database: duplicates, field mapping, carriers,
// the customer look-up of a sender, rows the database refuses and birthdays that are no date.
#include "data/TDM_ADOConn.h"
#include "sms/PhoneBookImport.h"
#include "sms/ReceivedSmsImport.h"
#include "support/ProgramFolder.h"
#include "support/SqlHelpers.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using testsupport::ProgramFolder;
using testsupport::sqlExec;
using testsupport::sqlScalar;

namespace {
// The telephones default to empty, so a test gives only what its case needs; a work telephone
// alone needs {} in the place before it.
PhoneContact contact(const QString& name, const QString& mobile, const QString& nomaltel = {},
                     const QString& worktel = {})
{
    PhoneContact c;
    c.set(PhoneContact::customname, name);
    c.set(PhoneContact::mobileno, mobile);
    c.set(PhoneContact::nomaltel, nomaltel);
    c.set(PhoneContact::worktel, worktel);
    return c;
}

// Reads only the first record. A failed statement or an empty result gives an empty list, which
// then fails the caller's comparison. NULL also becomes an empty string here, so a test that must
// tell NULL from empty selects "is null" as a column of its own.
QStringList row(const QString& sql)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    QStringList out;
    if (q.exec(sql) && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i).toString();
    return out;
}

// Only the minute varies: minute 2 gives 2024-05-06 10:02:30. Two messages from one sender with
// the default minute have the same time.
ReceivedSmsImport::Message sms(const QString& number, const QString& text, int minute = 0)
{
    return {number, QDateTime(QDate(2024, 5, 6), QTime(10, minute, 30)), text};
}
} // namespace

// Qt Test runs init and cleanup around each test function and around each data row, so every case
// starts with a fresh folder and database. Q_OBJECT in a .cpp needs the .moc include at the end of
// the file.
class TestPhoneImports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void contactsMapped();
    void contactDuplicates();
    void contactsRefusedAndBirthdays();
    void smsRecords_data();
    void smsRecords();
    void smsWithCustomer();
    void smsTwice();
    void smsRefused();

private:
    // Has to exist, with its data module opened, before a test uses DM_ADOConn.
    std::unique_ptr<ProgramFolder> m_folder;
    // ClassId of the class that init inserts; the contact tests import into it.
    qint64 m_node = 0;
};

void TestPhoneImports::init()
{
    // The order matters: the folder comes first, then the data module, then the SQL that needs its
    // connection. max(ClassId) finds the class just inserted because its id is the highest.
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    QVERIFY(sqlExec("insert into S_ClassType (nodeName, prentId) values ('手机联系人', NULL)"));
    m_node = sqlScalar("select max(ClassId) from S_ClassType").toLongLong();
}

// Also runs after a failed test, so nothing stored there reaches the next one.
void TestPhoneImports::cleanup() { m_folder.reset(); }

void TestPhoneImports::contactsMapped()
{
    // The expected row shows the conversions: the three telephones are joined with blanks in the
    // order nomaltel, worktel, hometel; 1990-5-1 is padded to a full date and time; the carrier
    // comes from the mobile number.
    PhoneContact c = contact(QStringLiteral("张三"), QStringLiteral("13800138000"), QStringLiteral("010-1"),
                             QStringLiteral("010-2"));
    c.set(PhoneContact::birthday, QStringLiteral("1990-5-1"));
    c.set(PhoneContact::companyname, QStringLiteral("武当"));
    c.set(PhoneContact::position, QStringLiteral("掌门"));
    c.set(PhoneContact::nickname, QStringLiteral("老张"));
    c.set(PhoneContact::hometel, QStringLiteral("010-3"));
    c.set(PhoneContact::customfax, QStringLiteral("010-4"));
    c.set(PhoneContact::street, QStringLiteral("紫霄宫"));
    c.set(PhoneContact::city, QStringLiteral("十堰"));
    c.set(PhoneContact::state, QStringLiteral("湖北"));
    c.set(PhoneContact::email, QStringLiteral("z@wd.cn"));
    c.set(PhoneContact::web, QStringLiteral("http://wd.cn"));
    c.set(PhoneContact::notes, QStringLiteral("太极"));
    const PhoneContact nothing;   // no mobile, no name, no telephone: still a contact
    const PhoneBookImport::Result r = PhoneBookImport(DM_ADOConn->ADOConn()).run({c, nothing}, m_node);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.imported, 2);
    QCOMPARE(row("select nodeId, CustomBirth, CustomCompany, CustomPosition, MyField10, CustomName, ContactTel, "
                 "mobileNo, MobileType, contactFax, CompanyAddress, CustomCity, CustomProvince, ContactEmail, "
                 "customweb, MyField11 from S_CustomInfo where CustomName = '张三'"),
             QStringList({QString::number(m_node), "1990-05-01 00:00:00", "武当", "掌门", "老张", "张三",
                          "010-1 010-2 010-3", "13800138000", "移动", "010-4", "紫霄宫", "十堰", "湖北", "z@wd.cn",
                          "http://wd.cn", "太极"}));
    // The two blanks stay when the numbers are missing; no mobile, no carrier.
    QCOMPARE(row("select ContactTel, MobileType is null, CustomBirth is null from S_CustomInfo where CustomName is null"),
             QStringList({"  ", "1", "1"}));
    // The second argument is the number of records the caller could not read; with 0 that part of
    // the text is left out.
    QCOMPARE(PhoneBookImport::resultText(r, 0), QStringLiteral("导入记录数：2"));
}

void TestPhoneImports::contactDuplicates()
{
    // This row is filed under node -5, not under the target class, so the test also shows that
    // duplicates are looked for across classes. It stays out of the count by nodeId further down.
    QVERIFY(sqlExec("insert into S_CustomInfo (nodeId, CustomName, mobileNo, ContactTel) values "
                    "(-5, '李四', '13900000001', '0755-1234 0755-9999')"));
    // Traced in order: the 1st is a duplicate by mobile although the name differs, the 2nd by name
    // plus a telephone found inside ContactTel. The 3rd and 4th are stored, the 5th repeats the
    // 4th's mobile within the same run, and the 6th is stored. That makes 3 imported and 3
    // duplicates.
    const QVector<PhoneContact> contacts = {
        contact(QStringLiteral("别人"), QStringLiteral("13900000001")),              // mobile taken
        contact(QStringLiteral("李四"), {}, {}, QStringLiteral("0755-9999")),         // name, work tel inside
        contact(QStringLiteral("李四"), {}, QStringLiteral("0755-8888")),             // other telephone
        contact(QStringLiteral("王五"), QStringLiteral("13700000000")),
        contact(QStringLiteral("王五二"), QStringLiteral("13700000000")),             // twice on the phone
        contact(QStringLiteral("李四"), {}),                                          // no telephone: not compared
    };
    const PhoneBookImport::Result r = PhoneBookImport(DM_ADOConn->ADOConn()).run(contacts, m_node);
    QCOMPARE(r.imported, 3);
    QCOMPARE(r.duplicates, 3);
    QCOMPARE(sqlScalar("select count(*) from S_CustomInfo where nodeId = " + QString::number(m_node)).toInt(), 3);
    QCOMPARE(PhoneBookImport::resultText(r, 2),
             QStringLiteral("导入记录数：3，无法识别：2\r\n\r\n重复记录3条没有导入。"));
}

void TestPhoneImports::contactsRefusedAndBirthdays()
{
    // A birthday that cannot be read costs only the birthday: the contact is stored with
    // CustomBirth NULL.
    PhoneContact badDay = contact(QStringLiteral("赵六"), QStringLiteral("13600000000"));
    badDay.set(PhoneContact::birthday, QStringLiteral("下个月"));
    // CustomName holds 40 characters: the phone's 60 are refused, alone.
    const PhoneContact tooLong = contact(QString(60, QChar(u'长')), QStringLiteral("13600000001"));
    // The refused contact stands in the middle, so the third one proves that the run goes on after
    // a refusal. A refusal is counted and does not set error.
    const PhoneBookImport::Result r =
        PhoneBookImport(DM_ADOConn->ADOConn()).run({badDay, tooLong, contact("钱七", "13600000002")}, m_node);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    // The counters overlap: 2 imported and 1 refused make up the three contacts, while the bad
    // birthday belongs to one of the imported.
    QCOMPARE(r.imported, 2);
    QCOMPARE(r.refused, 1);
    QCOMPARE(r.badBirthdays, 1);
    QVERIFY(sqlScalar("select CustomBirth is null from S_CustomInfo where CustomName = '赵六'").toBool());
    QCOMPARE(PhoneBookImport::resultText(r, 0),
             QStringLiteral("导入记录数：2\r\n\r\n生日无法识别1条，未导入生日。\r\n\r\n数据过长无法导入1条。"));
}

void TestPhoneImports::smsRecords_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("smsinfo");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("storedNumber");
    QTest::addColumn<QString>("text");
    // The message body travels as Base64 of its UTF-8 bytes.
    const QString hello = QString::fromLatin1(QStringLiteral("你好").toUtf8().toBase64());
    QTest::newRow("+86") << "+8613800138000" << "2024-5-6 10:15:30" << hello << true << "13800138000" << "你好";
    QTest::newRow("86") << "8613800138000" << "2024-5-6 10:15:30" << hello << true << "13800138000" << "你好";
    // The country code is cut only from the front; this number does not begin with 86 and stays
    // whole.
    QTest::newRow("service number") << "1065712345678" << "2024-5-6 10:15:30" << hello << true << "1065712345678"
                                    << "你好";
    // An unreadable body still gives a message, with empty text, whereas a missing number or time
    // gives none.
    QTest::newRow("no base64: empty text") << "10086" << "2024-5-6 10:15:30" << "%%" << true << "10086" << "";
    QTest::newRow("no number") << "" << "2024-5-6 10:15:30" << hello << false << "" << "";
    QTest::newRow("no time") << "10086" << "" << hello << false << "" << "";
}

void TestPhoneImports::smsRecords()
{
    QFETCH(QString, number);
    QFETCH(QString, time);
    QFETCH(QString, smsinfo);
    QFETCH(bool, taken);
    QFETCH(QString, storedNumber);
    QFETCH(QString, text);
    const auto m = ReceivedSmsImport::messageOf(
        {{"mobileno", number}, {"smstime", time}, {"smsinfo", smsinfo}});
    QCOMPARE(m.has_value(), taken);
    // Without a message the optional is empty and must not be dereferenced; the last two columns
    // of such rows are not looked at.
    if (!taken)
        return;
    QCOMPARE(m->number, storedNumber);
    QCOMPARE(m->text, text);
    QCOMPARE(m->time, QDateTime(QDate(2024, 5, 6), QTime(10, 15, 30)));
}

void TestPhoneImports::smsWithCustomer()
{
    // The carrier stored here differs from the one that 138 leads to in contactsMapped, so the
    // result shows that the customer's own value wins over the number.
    QVERIFY(sqlExec(QStringLiteral("insert into S_CustomInfo (nodeId, CustomName, CustomCompany, mobileNo, MobileType) "
                                   "values (%1, '孙八', '峨眉', '13800138000', '自定')").arg(m_node)));
    const ReceivedSmsImport::Result r = ReceivedSmsImport(DM_ADOConn->ADOConn())
                                            .run({sms("13800138000", QString(201, QChar(u'字'))),
                                                  sms("13300000000", QStringLiteral("陌生人"))});
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.added, 2);
    const QStringList known = row("select MobileNo, sms_time, length(sms_content), MobileType, nodeName, CustomName, "
                                  "CustomCompany, isRead from Receive_sms where MobileNo = '13800138000'");
    // The 201 characters sent are cut to 200, and a new message starts as unread.
    QCOMPARE(known, QStringList({"13800138000", "2024-05-06 10:00:30", "200", "自定", "手机联系人", "孙八", "峨眉", "0"}));
    // For a stranger the carrier is worked out from the number; class, name and company become 未知.
    QCOMPARE(row("select MobileType, nodeName, CustomName, CustomCompany, sms_content from Receive_sms "
                 "where MobileNo = '13300000000'"),
             QStringList({"电信", "未知", "未知", "未知", "陌生人"}));
}

void TestPhoneImports::smsTwice()
{
    // The first two share the sender and the first and third share the minute, so neither alone
    // makes a duplicate.
    const QVector<ReceivedSmsImport::Message> messages = {sms("13800138000", "一", 1), sms("13800138000", "二", 2),
                                                          sms("10086", "三", 1)};
    ReceivedSmsImport import(DM_ADOConn->ADOConn());
    const ReceivedSmsImport::Result first = import.run(messages);
    QCOMPARE(first.added, 3);
    // The same object runs twice: the result counts one run only, so added is 0 here and not 3.
    const ReceivedSmsImport::Result second = import.run(messages);
    QCOMPARE(second.added, 0);
    QCOMPARE(second.duplicates, 3);
    QCOMPARE(sqlScalar("select count(*) from Receive_sms").toInt(), 3);
    // New and duplicate counts are printed even when 0; the unreadable and refused counts appear
    // only when there are some.
    QCOMPARE(ReceivedSmsImport::resultText(second, 0), QStringLiteral("下载完成，新短信：0，重复短信：3"));
}

void TestPhoneImports::smsRefused()
{
    // A sender of 300 characters does not fit MobileNo: that message alone is left out.
    const ReceivedSmsImport::Result r = ReceivedSmsImport(DM_ADOConn->ADOConn())
                                            .run({sms(QString(300, QLatin1Char('1')), "长"), sms("10086", "短")});
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.added, 1);
    QCOMPARE(r.refused, 1);
    QCOMPARE(sqlScalar("select count(*) from Receive_sms").toInt(), 1);
    // The 4 comes from the caller, who did the reading; the refused count comes from the result.
    QCOMPARE(ReceivedSmsImport::resultText(r, 4), QStringLiteral("下载完成，新短信：1，重复短信：0，无法识别：4，无法保存：1"));
}

MOCHEL_TEST(TestPhoneImports);
#include "TestPhoneImports.moc"
