// The phone-book upload and download and the message download against the fake phone app on
// loopback (UDP: hello and offers; TCP: commands 6, 7 and 1): what the phone receives, what the
// program files and stores, cancels that keep what came, and a phone that sends garbage,
// endless records or overlong lines.
#include "calendar/OptionalDateEdit.h"
#include "phonelink/WifiRig.h"
#include "sms/ContactGrid.h"
#include "sms/ContactListFile.h"
#include "sms/DownloadedRecordFile.h"
#include "sms/TFDownFlexPB.h"
#include "sms/TFDownFlexSms.h"
#include "sms/TFImportNokiaPB.h"
#include "sms/TFuploadNokiaPB.h"
#include "sms/TfrmShowProgress.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/LocaleFormats.h"
#include "support/SqlHelpers.h"
#include "support/TestRegistry.h"
#include "telephony/TFSelectDownDate.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace testsupport;

namespace {
PhoneContact customer(const QString& name, const QString& mobile)
{
    PhoneContact c;
    c.set(PhoneContact::customname, name);
    c.set(PhoneContact::mobileno, mobile);
    return c;
}

// Gives the line as it goes over the wire, already encoded; tests that need a damaged line change
// it afterwards or write the bytes themselves.
QByteArray record(const QString& elements) { return FakePhoneApp::recordLine(elements); }

QByteArray sms(const QString& number, const QString& text, const QString& time = QStringLiteral("2024-5-6 10:15:30"))
{
    // The three values are put in by one arg call, so a percent sign in a value is not taken for a
    // placeholder.
    return record(QStringLiteral("<mobileno>%1</mobileno><smsinfo>%2</smsinfo><smstime>%3</smstime>")
                      .arg(number, QString::fromLatin1(text.toUtf8().toBase64()), time));
}

// Clicks "取消" of the progress window once cond holds.
void cancelWhen(std::function<bool()> cond)
{
    // Has to be set up before the click that starts the transfer, because that click returns only
    // when the transfer is over. The window may be gone by the time the condition holds, hence the
    // check.
    whenTrue(cond, [] {
        if (auto* p = visibleWindow<TfrmShowProgress>())
            p->findChild<QPushButton*>("Bcancel")->click();
    });
}

// The date dialog answered with one day, or cancelled (no day: no condition).
void datesWillBe(const QDate& day)
{
    whenShown<TFSelectDownDate>([day](TFSelectDownDate* d) {
        // A default QDate is invalid, so calling downloadSms without a day cancels the dialog.
        if (!day.isValid()) {
            d->reject();
            return;
        }
        // The same day at both ends means that whole day, from 00:00:00 to 23:59:59.
        d->findChild<OptionalDateEdit*>("DE_Begin")->setDateOrEmpty(day);
        d->findChild<OptionalDateEdit*>("DE_End")->setDateOrEmpty(day);
        d->accept();
    });
}

QString downloadSms(const QDate& day = {})
{
    // The answer must be waiting before the click, since the dialog opens while the click is being
    // handled. When the click returns the download has ended, and callers can check messages and
    // database at once.
    datesWillBe(day);
    TFDownFlexSms form;
    form.show();
    form.findChild<QPushButton*>("btnDownSms")->click();
    return form.result() == QDialog::Accepted ? QStringLiteral("closed") : QStringLiteral("open");
}
} // namespace

class TestPhoneTransfers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void uploadSkipsWhatThePhoneHolds();
    void uploadCancelled();
    void downloadAndImport();
    void cancelledDownloadKeepsWhatCame();
    void messagesTwice();
    void phoneSendsGarbage_data();
    void phoneSendsGarbage();

private:
    // Built anew for each test or data row; phone() returns a reference into it, valid until
    // cleanup.
    std::unique_ptr<WifiRig> m_rig;
    FakePhoneApp& phone() { return (*m_rig)[0]; }
    // Each call hands over the texts shown since the last call and starts afresh, so a second
    // download can be checked by its own message alone.
    QStringList messages() { return m_rig->devices.messages.texts(); }
};

void TestPhoneTransfers::init()
{
    m_rig = std::make_unique<WifiRig>(1);
    QVERIFY(m_rig->startAndFind());
    // The upload writes this day into lastup.ini, so the test can expect a fixed date.
    Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    // Throws away whatever was shown while the phone was being found, so that tests see only their
    // own messages.
    messages();
}

void TestPhoneTransfers::cleanup()
{
    m_rig.reset();
    // The fixed time does not belong to the rig and would otherwise stay in force for later tests.
    Clock::reset();
}

void TestPhoneTransfers::uploadSkipsWhatThePhoneHolds()
{
    PhoneContact zhang = customer("张三丰", "13800000001");
    zhang.set(PhoneContact::web, "http://wd.cn");
    PhoneContact li = customer("李四", "13800000002");
    li.set(PhoneContact::notes, "老客户");
    // The form takes its contacts from this file, so it must be saved before the form is shown.
    QVERIFY(ContactListFile::save(m_rig->devices.folder.file(ContactListFile::uploadFileName()),
                                  {zhang, li, customer("王五", "13800000003"), customer("赵", "13800000004"),
                                   customer("钱七", "13800000005")}));
    // The first matches 李四 by number although the name differs; the second matches 赵 once the
    // dashes are ignored, as 138-0000-0004 is 13800000004. Of 5 contacts 3 remain.
    phone().setRecords({record("<customname>别名</customname><mobileno>13800000002</mobileno>"),
                        record("<customname>赵</customname><mobileno>138-0000-0004</mobileno>")});
    TFuploadNokiaPB form;
    form.SetWinPB(3);
    form.show();
    QCOMPARE(form.findChild<QLabel*>("lblCount")->text(), QStringLiteral("记录数：5"));
    // The question comes up inside the click below, so its answer has to be set first.
    m_rig->devices.messages.answer(QMessageBox::Yes);
    form.findChild<QPushButton*>("btnImport")->click();
    QCOMPARE(messages(), (QStringList{"列表中的客户在手机中已存在2条。\r\n\r\n不重复的条数：3\r\n\r\n"
                                      "确定要将这些不重复的客户资料上传到手机通讯薄里吗？",
                                      "上传完成。"}));
    // The phone's book is fetched with command 6 to find the duplicates before command 7 sends
    // anything.
    QCOMPARE(phone().commands(), (QStringList{"<TSCMD=6/>", "<TSCMD=7/>"}));
    // The first character of the name goes out as lastname and the rest as firstname: 张三丰 becomes
    // 张 and 三丰. Fields without a value are not sent.
    QCOMPARE(phone().messages(),
             (QStringList{"<firstname>三丰</firstname><lastname>张</lastname><mobileno>13800000001</mobileno>"
                          "<web>http://wd.cn</web>",
                          "<firstname>五</firstname><lastname>王</lastname><mobileno>13800000003</mobileno>",
                          "<firstname>七</firstname><lastname>钱</lastname><mobileno>13800000005</mobileno>"}));
    QCOMPARE(phone().wire().last(), QStringLiteral("%3Cquit%3Equit%3C%2Fquit%3E"));
    // The contacts the phone already had have left the list, so 5 has become 3.
    QCOMPARE(form.findChild<QLabel*>("lblCount")->text(), QStringLiteral("记录数：3"));
    QCOMPARE(IniFile(m_rig->devices.folder.file("lastup.ini")).readString("UPSETUP", "LASTDAY"),
             LocaleFormats::formatDate(QDate(2024, 5, 10)));
    QCOMPARE(form.findChild<QLabel*>("lblLastDay")->text(), "上次上传时间：" + LocaleFormats::formatDate(QDate(2024, 5, 10)));
    // The phone's book as it came.
    QVector<QHash<QString, QString>> onPhone;
    QCOMPARE(DownloadedRecordFile::load(m_rig->devices.folder.file("zdownpb.xml"), DownloadedRecordFile::Contacts, &onPhone),
             DownloadedRecordFile::Read::Ok);
    QCOMPARE(onPhone.size(), 2);
}

void TestPhoneTransfers::uploadCancelled()
{
    QVERIFY(ContactListFile::save(m_rig->devices.folder.file(ContactListFile::uploadFileName()),
                                  {customer("甲", "13900000001"), customer("乙", "13900000002"), customer("丙", "13900000003")}));
    phone().greet("0");   // an empty phone book: nothing to compare with
    // The second contact is received but never answered, which holds the upload open long enough
    // to be cancelled.
    phone().setReplies({FakePhoneApp::Reply::Ok, FakePhoneApp::Reply::Silent});
    TFuploadNokiaPB form;
    form.SetWinPB(3);
    form.show();
    m_rig->devices.messages.answer(QMessageBox::Yes);
    // Two contacts have reached the phone by now, but only the first was confirmed, hence 1/3 in
    // the message.
    cancelWhen([this] { return phone().messages().size() == 2; });
    form.findChild<QPushButton*>("btnImport")->click();
    // An empty phone book does not stop the upload: the check is reported as not possible, and the
    // question then covers all 3 contacts.
    QCOMPARE(messages(), (QStringList{"手机通讯录没有数据，无法检查重复记录！",
                                      "检查手机中的重复记录出错。\r\n\r\n\r\n\r\n确定要将这3条客户记录上传到手机通讯薄里吗？",
                                      "上传已取消，已上传1/3条。"}));
    // The day of the last upload stays: the contacts not sent come again next time.
    QVERIFY(!QFile::exists(m_rig->devices.folder.file("lastup.ini")));
}

void TestPhoneTransfers::downloadAndImport()
{
    QVERIFY(sqlExec("insert into S_ClassType (nodeName) values ('我的朋友')"));
    QVERIFY(sqlExec("insert into S_CustomInfo (nodeId, CustomName, mobileNo) values (99, '老客户', '13600000000')"));
    // Five records: the third is cut off and unreadable, which leaves 4 rows in the grid. Of these
    // the fourth record's mobile is already in the database, and the fifth has a month 13, so it
    // is stored without its birthday. Result: 3 imported, 1 duplicate, 1 unreadable.
    phone().setRecords({record("<customname>张三</customname><mobileno>138-0013 8000</mobileno><notes>网友</notes>"),
                        record("<customname>李四</customname><worktel>010-62345678</worktel>"),
                        record("<customname>坏的"),
                        record("<customname>同号</customname><mobileno>13600000000</mobileno>"),
                        record("<customname>王五</customname><birthday>1990-13-45</birthday>")});
    TFDownFlexPB form;
    form.show();
    // An Android phone over Wi-Fi answered: the type is chosen already.
    QVERIFY(form.findChild<QRadioButton*>("RG_Select0")->isChecked());
    // The import window exists only during the click, so its values are copied out and compared
    // afterwards. If it never opens, rows stays -1.
    int rows = -1;
    QString mobile;
    bool birthdayHidden = false;
    whenShown<TFImportNokiaPB>([&](TFImportNokiaPB* import) {
        auto* grid = import->findChild<ContactGrid*>("DBGridEh1");
        rows = grid->rowCount();
        mobile = grid->item(0, ContactGrid::columnOf(PhoneContact::mobileno))->text();
        birthdayHidden = grid->isColumnHidden(ContactGrid::columnOf(PhoneContact::birthday));
        // The import asks before it stores, so the answer must be set before btnImportClick.
        m_rig->devices.messages.answer(QMessageBox::Yes);
        import->btnImportClick();
    });
    form.findChild<QPushButton*>("btnBeginDown")->click();
    QCOMPARE(rows, 4);
    QCOMPARE(mobile, QStringLiteral("13800138000"));
    QVERIFY(birthdayHidden);
    QCOMPARE(messages(), (QStringList{"确实要将手机通讯薄导入到目录\"我的朋友\"中去吗？",
                                      "导入记录数：3，无法识别：1\r\n\r\n重复记录1条没有导入。\r\n\r\n生日无法识别1条，未导入生日。"}));
    QCOMPARE(form.selectedIndex(), 0);
    // The customer stored beforehand is under node 99 and is not counted, nor is the duplicate
    // moved into this class.
    QCOMPARE(sqlScalar("select count(*) from S_CustomInfo a join S_ClassType b on b.ClassId = a.nodeId "
                       "where b.nodeName = '我的朋友'").toInt(), 3);
    QCOMPARE(sqlScalar("select MyField11 from S_CustomInfo where mobileNo = '13800138000'").toString(), QStringLiteral("网友"));
    QVector<PhoneContact> listed;
    // The list file holds all 4 readable records, including the one the import then skips as a
    // duplicate.
    QVERIFY(ContactListFile::load(m_rig->devices.folder.file(ContactListFile::downloadFileName()), &listed));
    QCOMPARE(listed.size(), 4);
}

void TestPhoneTransfers::cancelledDownloadKeepsWhatCame()
{
    // The empty third record makes the phone fall silent after two contacts, so the program is
    // still waiting when the cancel comes.
    phone().setRecords({record("<customname>一</customname>"), record("<customname>二</customname>"), QByteArray(),
                        record("<customname>四</customname>")});
    int rows = -1;
    whenShown<TFImportNokiaPB>([&](TFImportNokiaPB* import) {
        // Closing the window without importing must leave the database empty, which the last line
        // checks.
        rows = import->findChild<ContactGrid*>("DBGridEh1")->rowCount();
        import->reject();
    });
    // The program asks for each next record: the third request means two have arrived and the
    // third is awaited.
    cancelWhen([this] { return phone().goOns() == 3; });
    TFDownFlexPB form;
    form.show();
    form.findChild<QPushButton*>("btnBeginDown")->click();
    // A cancel does not discard what came: the import window opens with the two contacts, without
    // a message, and the downloaded file keeps them as well.
    QCOMPARE(rows, 2);
    QCOMPARE(messages(), QStringList());
    QVector<QHash<QString, QString>> kept;
    QCOMPARE(DownloadedRecordFile::load(m_rig->devices.folder.file("zdownpb.xml"), DownloadedRecordFile::Contacts, &kept),
             DownloadedRecordFile::Read::Ok);
    QCOMPARE(kept.size(), 2);
    // The phone is told to quit after a cancel too, just as after a complete upload.
    QCOMPARE(phone().wire().last(), QStringLiteral("%3Cquit%3Equit%3C%2Fquit%3E"));
    QCOMPARE(sqlScalar("select count(*) from S_CustomInfo").toInt(), 0);
}

void TestPhoneTransfers::messagesTwice()
{
    QVERIFY(sqlExec("insert into S_ClassType (nodeName) values ('大客户')"));
    // max(ClassId) files the customer under the class inserted one line above.
    QVERIFY(sqlExec("insert into S_CustomInfo (nodeId, CustomName, CustomCompany, mobileNo, MobileType) "
                    "select max(ClassId), '孙八', '峨眉', '13800138000', '移动' from S_ClassType"));
    // "?>>" is "Pz4+" in Base64: the plus came as a plus, which URL decoding makes a blank.
    QByteArray plusAsBlank = record("<mobileno>10086</mobileno><smsinfo>Pz4+</smsinfo><smstime>2024-5-6 11:00:00</smstime>");
    // The encoded line holds the plus as %2B; putting a bare plus back makes it decode to a blank.
    // The text "?>>" expected below shows that the blank is read as a plus again before the Base64
    // is decoded.
    plusAsBlank.replace("%2B", "+");
    phone().setRecords({sms("+8613800138000", "你好"), sms("8613800138000", QString(201, QChar(u'长')), "2024-5-6 12:00:00"),
                        sms("1065712345678", "话费提醒"), plusAsBlank,
                        record("<mobileno>10010</mobileno><smstime>2024-5-6 10:00:00</smstime>"),
                        sms("10010", "时间不对", "昨天"),
                        record("<mobileno>10000</mobileno><smsinfo>不是Base64</smsinfo><smstime>2024-5-6 9:00:00</smstime>")});
    downloadSms(QDate(2024, 5, 6));
    // The range is in milliseconds: 1714953600000 is 2024-05-06 00:00:00 UTC and 1715039999000
    // lies 86399 seconds later, at 23:59:59.
    QCOMPARE(phone().commands(), QStringList{"<TSCMD=1/><WHERE=date >=1714953600000 and date <=1715039999000/>"});
    // Five and three make eight for seven records: a record can be stored and still be counted as
    // unreadable.
    QCOMPARE(messages(), QStringList{"下载完成，新短信：5，重复短信：0，无法识别：3"});
    // Both spellings of the customer's number are his; another sender is nobody's.
    QCOMPARE(sqlScalar("select count(*) from Receive_sms where MobileNo = '13800138000' and nodeName = '大客户' "
                       "and CustomName = '孙八' and CustomCompany = '峨眉' and MobileType = '移动'").toInt(), 2);
    // No carrier can be told from a service number, so all four columns are 未知.
    QCOMPARE(sqlScalar("select nodeName || CustomName || CustomCompany || MobileType from Receive_sms "
                       "where MobileNo = '1065712345678'").toString(), QStringLiteral("未知未知未知未知"));
    QCOMPARE(sqlScalar("select sms_content from Receive_sms where MobileNo = '10086'").toString(), QStringLiteral("?>>"));
    QCOMPARE(sqlScalar("select length(sms_content) from Receive_sms where sms_time = '2024-05-06 12:00:00'").toInt(), 200);
    QCOMPARE(sqlScalar("select sms_content from Receive_sms where MobileNo = '10000'").toString(), QString());
    // The same range again: every message is there already.
    downloadSms(QDate(2024, 5, 6));
    // The message of 201 characters is found again although only 200 were stored, so the cut must
    // not get in the way of the duplicate check.
    QCOMPARE(messages(), QStringList{"下载完成，新短信：0，重复短信：5，无法识别：3"});
    QCOMPARE(sqlScalar("select count(*) from Receive_sms").toInt(), 5);
    // A cancelled date dialog sends no condition.
    downloadSms();
    QCOMPARE(phone().commands().last(), QStringLiteral("<TSCMD=1/><WHERE=/>"));
}

void TestPhoneTransfers::phoneSendsGarbage_data()
{
    // The number selects the case in the switch of phoneSendsGarbage; the message is only the
    // beginning of the expected text, as details may follow.
    QTest::addColumn<int>("script");
    QTest::addColumn<QString>("message");
    QTest::newRow("no count") << 0 << "下载失败：ErrorCode:203(0)\r\n握手失败。请重新启动一下手机再试。";
    QTest::newRow("count beyond reason") << 1 << "下载失败：ErrorCode:203(0)\r\n握手失败。请重新启动一下手机再试。";
    QTest::newRow("endless records") << 2 << "下载完成，新短信：3，重复短信：0，无法识别：1";
    QTest::newRow("10 MB line") << 3 << "下载完成，新短信：2，重复短信：0，无法识别：1";
    QTest::newRow("lines that do not decode") << 4 << "下载完成，新短信：1，重复短信：0，无法识别：2";
    QTest::newRow("hang-up mid-way") << 5 << "下载失败：ErrorCode:204\r\n传输失败：\r\n";
}

void TestPhoneTransfers::phoneSendsGarbage()
{
    QFETCH(int, script);
    QFETCH(QString, message);
    switch (script) {
    // The greeting should carry the number of records. Without a number, or with one beyond
    // reason, the download ends before any record is read.
    case 0: phone().greet("您好"); break;
    case 1: phone().greet("99999999"); break;
    case 2:
        // The seconds follow the record number, so the messages differ in time and none is taken
        // for a duplicate.
        phone().setEndlessRecords([](int i) { return sms("10086", "第" + QString::number(i), QStringLiteral("2024-5-6 8:00:%1").arg(i % 60, 2, 10, QLatin1Char('0'))); }, 3);
        break;
    case 3:
        // The huge line counts as one unreadable record, and the message behind it is still read;
        // it is a second later than the first, so the two differ.
        phone().setRecords({sms("10086", "前"), QByteArray(10 * 1024 * 1024, 'a'), sms("10086", "后", "2024-5-6 10:15:31")});
        break;
    // The first line is no valid percent encoding; the last holds two bytes of a three-byte UTF-8
    // character. Only the message between them is stored.
    case 4: phone().setRecords({"%zz%", sms("10086", "好"), "%E4%B8"}); break;
    case 5: phone().setRecords({sms("10086", "前"), FakePhoneApp::hangUp(), sms("10086", "后")}); break;
    }
    downloadSms();
    const QStringList shown = messages();
    // Exactly one message may appear; this also guards the access to shown[0] below.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(message), qPrintable(shown[0]));
    if (script == 2)
        QCOMPARE(phone().goOns(), 4);   // the fourth record beyond the count ends the download
    // A failed download stores nothing, not even the message that arrived before the phone hung up
    // in script 5. A cancelled phone-book download differs: it keeps what came.
    if (script == 0 || script == 1 || script == 5)
        QCOMPARE(sqlScalar("select count(*) from Receive_sms").toInt(), 0);
}

MOCHEL_TEST(TestPhoneTransfers);
#include "TestPhoneTransfers.moc"
