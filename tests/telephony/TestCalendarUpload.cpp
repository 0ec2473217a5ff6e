// The calendar upload to the fake phone app on loopback: the handshake and the payload in slices
// of 1024 characters with the quit line after them, the event times the phone is sent, a phone
// that refuses a slice (the record stays unsaved), the phone choice of the contact-history
// search, and a phone that never answers.
#include "HistoryRig.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/FakePhoneApp.h"
#include "phonelink/PhoneTcpSession.h"
#include "platform/IniFile.h"
#include "support/TestRegistry.h"
#include "telephony/CalendarEventUpload.h"
#include "telephony/ContactHistoryModel.h"
#include "telephony/PhoneAppDial.h"
#include "telephony/TFEditHis.h"
#include "telephony/TFSearchHistory.h"
#include "telephony/TFSelectOneMobile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTcpServer>
#include <QTest>

using historytest::HistoryRig;
using historytest::at;
using historytest::child;
using historytest::exec;
using historytest::scalar;
using testsupport::FakePhoneApp;

namespace {
// The Wi-Fi link as the windows see it: a phone answered the hello, and the phones online are
// those of the device links' table.
class TablePhones : public PhoneAppDial {
public:
    // The links are borrowed, not owned: they must outlive this object, which is why cleanup
    // uninstalls the dial before it resets them.
    explicit TablePhones(DeviceLinks* links) : m_links(links) {}
    bool GetMobileHandOk() const override { return true; }
    bool HandToMobile() override { return true; }
    // The table is read afresh on each call, so a phone added in the middle of a test appears in
    // the next list. The QString argument is ignored.
    QStringList onlinePhones(QString*) const override
    {
        QStringList names;
        for (const OnlinePhone& p : m_links->kMT_OnlineMobile().snapshot())
            names << p.MOBILEEQUIP;
        return names;
    }

private:
    DeviceLinks* m_links;
};
// The fields of the payload that arrived, its slices joined.
QHash<QString, QString> payloadFields(const QStringList& messages)
{
    // The slices are joined before any matching because a cut at 1024 characters can fall inside a
    // field, and neither half would match alone.
    QString joined;
    for (const QString& m : messages)
        if (m != QLatin1String("<quit>quit</quit>"))
            joined += m;
    QHash<QString, QString> fields;
    // The lazy value stops at the first "/>". Base64 text may contain or end in "/", but it never
    // holds ">", so a value ending in "/" still comes out whole. For example, <allday=0/> gives
    // allday with the value 0.
    static const QRegularExpression field(QStringLiteral("<(\\w+)=(.*?)/>"));
    for (auto it = field.globalMatch(joined); it.hasNext();) {
        const auto m = it.next();
        fields.insert(m.captured(1), m.captured(2));
    }
    return fields;
}

QString fromBase64(const QString& text) { return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1())); }
// The milliseconds of a UTC time, computed apart from the program's conversion.
qint64 utcMillis(const char* text)
{
    // The text is parsed as a local time, then its date and clock time are relabelled as UTC
    // without a shift: "02:00" stays 02:00 UTC in whatever zone the test runs.
    const QDateTime read = QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(read.date(), read.time(), Qt::UTC).toMSecsSinceEpoch();
}
} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every case starts
// with a new database rig, one online phone and empty message lists.
class TestCalendarUpload : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_rig.emplace().start());
        m_links = std::make_unique<DeviceLinks>();
        PhoneAppDial::install(std::make_unique<TablePhones>(m_links.get()));
        m_phone = std::make_unique<FakePhoneApp>("127.0.0.2");
        m_phone->greet("3");
        // The fake phone picks its port first, then the sessions are pointed at it. The port is
        // one setting for all phones, so further phones in these tests differ by loopback address
        // and share this port.
        PhoneTcpSession::setPort(m_phone->port());
        m_links->kMT_OnlineMobile().add("127.0.0.2", "小米");
        QVERIFY(exec("update S_ComSetup set userDefField2 = '安卓(Wifi)'"));
        DM_ADOConn->SelectComSetup();
        m_customer = HistoryRig::addCustomer("张三", "甲公司", "13800138000", "0519-88886666");
    }
    void cleanup()
    {
        // The editor goes first, while the phone, the links and the rig it works with still exist.
        // If it has already been destroyed, the QPointer is null and the delete does nothing.
        delete m_editor.data();
        m_second.reset();
        m_phone.reset();
        PhoneAppDial::install(nullptr);
        m_links.reset();
        m_rig.reset();
    }

    void slicesThenQuit();
    void eventTimes_data();
    void eventTimes();
    void refusedSliceLeavesTheRecordUnsaved();
    void searchChoosesThePhone();
    void silentPhoneTimesOut();

private:
    // Opens the editor on the customer made by init and starts a new record. The phone must be in
    // the table beforehand for the editor to offer it. The editor is deleted by cleanup, which
    // knows only the latest one, so call this once per test.
    TFEditHis* newRecord()
    {
        m_editor = new TFEditHis;
        m_editor->setCustomId(m_customer);
        m_editor->show();
        m_editor->BB_appendClick();
        return m_editor;
    }

    std::optional<HistoryRig> m_rig;
    std::unique_ptr<DeviceLinks> m_links;
    std::unique_ptr<FakePhoneApp> m_phone;
    std::unique_ptr<FakePhoneApp> m_second;
    qint64 m_customer = -1;
    QPointer<TFEditHis> m_editor;
};

void TestCalendarUpload::slicesThenQuit()
{
    TFEditHis* e = newRecord();
    auto* upload = child<QCheckBox>(e, "chkUpload");
    auto* phones = child<QComboBox>(e, "cbbWifiList");
    // One phone: chosen, the list itself stays off.
    QVERIFY(upload->isEnabled());
    QVERIFY(!phones->isEnabled());
    QCOMPARE(phones->currentText(), QString("小米"));
    upload->setChecked(true);
    child<QRadioButton>(e, "rb1")->click();
    child<QComboBox>(e, "cbbSubject")->setCurrentText("报价");
    child<QComboBox>(e, "cbbNext")->setCurrentText("回访报价");
    // A content that makes the payload 1503 characters long.
    child<QPlainTextEdit>(e, "DBMemo1")->setPlainText(QString(864, QLatin1Char('x')));
    child<QPushButton>(e, "BB_save")->click();
    QCOMPARE(m_rig->messages->texts(), QStringList{"保存完成。\n上传到手机完成。"});
    QCOMPARE(m_phone->commands(), QStringList{"<TSCMD=3/>"});
    const QStringList got = m_phone->messages();
    QCOMPARE(got.size(), 2);
    // Sizes are counted on the decoded text: 1024 + 479 = 1503. The encoded lines on the wire are
    // longer, since "<" alone becomes three characters.
    QCOMPARE(got[0].size(), 1024);
    QCOMPARE(got[1].size(), 479);
    // Then the quit line; data lines, the quit line too, go URL-encoded.
    const QStringList wire = m_phone->wire();
    QCOMPARE(wire.size(), 3);
    QCOMPARE(QUrl::fromPercentEncoding(wire[2].toLatin1()), QString("<quit>quit</quit>"));
    QVERIFY(!wire.join("").contains('<'));
    const auto fields = payloadFields(got);
    QCOMPARE(fromBase64(fields["title"]), QString("回访报价"));
    const QString description = fromBase64(fields["des"]);
    QVERIFY2(description.startsWith("上次交流日期：2024-3-1\n上次交流内容：报价\nxxx"), qPrintable(description.left(40)));
    QVERIFY(description.endsWith("\n所属目录：华东客户\n客户姓名：张三\n单位名称：甲公司\n手机：13800138000\n电话：0519-88886666"));
    QCOMPARE(fields["allday"], QString("0"));
    QCOMPARE(fields["alarm"] + fields["min"] + fields["method"], QString("1101"));
    QCOMPARE(scalar("select count(*) from S_CustomHistory").toInt(), 1);
    // The phone used becomes the default, kept when the editor closes.
    QVERIFY(!e->isVisible());
    const IniFile cal(m_rig->folder->file("DefaultHisCal.ini"));
    QCOMPARE(cal.readString("MOBILE", "name"), QString("小米"));
    QVERIFY(cal.readBool("MOBILE", "checked"));
}

void TestCalendarUpload::eventTimes_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<qint64>("startMs");
    QTest::addColumn<qint64>("endMs");
    // The expected values are fixed, so this row needs a local zone eight hours ahead of UTC. The
    // end is 30 minutes later because eventTimes adds 1800 seconds to the start.
    QTest::newRow("10:00 local goes as 02:00 UTC") << at("2024-05-06 10:00:00") << false << utcMillis("2024-05-06 02:00")
                                                   << utcMillis("2024-05-06 02:30");
    // An ordinary conversion would turn local midnight into 16:00 UTC of the day before. The
    // calendar date is kept instead, and the end becomes the next midnight even though 00:30 is
    // passed in.
    QTest::newRow("all day: the UTC midnights") << at("2024-05-06 00:00:00") << true << utcMillis("2024-05-06 00:00")
                                                << utcMillis("2024-05-07 00:00");
    // Start and end both carry the 700 ms, 10:00:00.700 and 10:30:00.700, and both must arrive as
    // whole seconds.
    QTest::newRow("fractions of a second dropped") << at("2024-05-06 10:00:00").addMSecs(700) << false
                                                   << utcMillis("2024-05-06 02:00") << utcMillis("2024-05-06 02:30");
}

void TestCalendarUpload::eventTimes()
{
    QFETCH(QDateTime, start);
    QFETCH(bool, allDay);
    QFETCH(qint64, startMs);
    QFETCH(qint64, endMs);
    CalendarEventUpload upload;
    QString error;
    // The end time comes before the start time in the argument list.
    QVERIFY2(upload.uploadCalendarEvent("小米", "回访", &error, allDay, start.addSecs(1800), start, "说明"), qPrintable(error));
    const auto fields = payloadFields(m_phone->messages());
    QCOMPARE(fields["start"].toLongLong(), startMs);
    QCOMPARE(fields["end"].toLongLong(), endMs);
    QCOMPARE(fields["allday"], QString(allDay ? "1" : "0"));
}

void TestCalendarUpload::refusedSliceLeavesTheRecordUnsaved()
{
    // The refusal is queued before the first save, but that save opens no session, so the reply is
    // still waiting for the second one.
    m_phone->setReplies({FakePhoneApp::Reply::Refuse});
    TFEditHis* e = newRecord();
    child<QCheckBox>(e, "chkUpload")->setChecked(true);
    child<QRadioButton>(e, "rb1")->click();
    // Without a next content nothing goes out.
    child<QPushButton>(e, "BB_save")->click();
    QCOMPARE(m_rig->messages->texts(), QStringList{"您选择了上传到手机，请填写下次联系内容。"});
    QCOMPARE(m_phone->sessions(), 0);
    child<QComboBox>(e, "cbbNext")->setCurrentText("回访");
    child<QPushButton>(e, "BB_save")->click();
    // Only the new message is expected here, so the comparison relies on texts() leaving out what
    // an earlier call returned.
    QCOMPARE(m_rig->messages->texts(), QStringList{"上传到手机出错：FAIL"});
    // The editor stays open with its input, and neither the history nor the event table has gained
    // a row.
    QVERIFY(e->isVisible());
    QCOMPARE(scalar("select count(*) from S_CustomHistory").toInt(), 0);
    QCOMPARE(scalar("select count(*) from Events").toInt(), 0);
}

// One phone online: no choice to make. Two: the choice, and cancelling it uploads nothing.
void TestCalendarUpload::searchChoosesThePhone()
{
    HistoryRig::addHistory(m_customer, "0000001", "2024-02-20 00:00:00", "报价", "2024-03-04 09:00:00", "回访报价");
    QPointer<TFSearchHistory> search = new TFSearchHistory;
    search->show();
    search->BB_findClick();
    search->shownGrid()->selectRow(0);
    search->N_UpWifiClick();
    QCOMPARE(m_rig->messages->texts(), QStringList{"上传到手机完成。"});
    QCOMPARE(m_phone->sessions(), 1);
    QCOMPARE(fromBase64(payloadFields(m_phone->messages())["title"]), QString("回访报价"));

    m_second = std::make_unique<FakePhoneApp>("127.0.0.3", m_phone->port());
    m_second->greet("3");
    m_links->kMT_OnlineMobile().add("127.0.0.3", "华为");
    bool asked = false;
    // The handler is set up before the click because the click does not return until the picker
    // has closed. The asked flag proves that the picker really appeared.
    customertest::whenModal<TFSelectOneMobile>([&asked](TFSelectOneMobile* picker) {
        asked = true;
        child<QPushButton>(picker, "BB_ok")->click();   // nothing chosen yet
        picker->reject();
    });
    search->N_UpWifiClick();
    QVERIFY(asked);
    // The first message answers OK with no phone chosen, which leaves the picker open; the second
    // follows the cancel.
    QCOMPARE(m_rig->messages->texts(), (QStringList{"请选择手机。", "请选择上传的手机。"}));
    // Sessions add up over the whole test, so the single one is the earlier upload.
    QCOMPARE(m_phone->sessions() + m_second->sessions(), 1);
    delete search.data();
}

// A phone that takes the connection and says nothing: the wait ends with the read time-out.
void TestCalendarUpload::silentPhoneTimesOut()
{
    // The server listens but never writes, so connecting succeeds and the failure comes from
    // waiting for the greeting.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress("127.0.0.4"), m_phone->port()));
    m_links->kMT_OnlineMobile().add("127.0.0.4", "旧手机");
    CalendarEventUpload upload;
    QString error;
    QVERIFY(!upload.uploadCalendarEvent("旧手机", "回访", &error, false, at("2024-03-04 09:30:00"), at("2024-03-04 09:00:00"),
                                        "说明"));
    QCOMPARE(error, QString("旧手机握手失败：读取超时。"));
    // The same upload object is used again after a failure, and the error text is replaced. A name
    // missing from the table has its own message, distinct from a failed handshake.
    QVERIFY(!upload.uploadCalendarEvent("没有的手机", "回访", &error, false, at("2024-03-04 09:30:00"),
                                        at("2024-03-04 09:00:00"), "说明"));
    QCOMPARE(error, QString("没有找到该手机：没有的手机"));
}

MOCHEL_TEST(TestCalendarUpload);
#include "TestCalendarUpload.moc"
