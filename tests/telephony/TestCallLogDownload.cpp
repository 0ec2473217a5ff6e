// The phone's call log fetched over a real loopback session with a fake dialer app: the command
// line as the phone deciphers it, the record cases, the duplicates, the bounds on what the phone
// sends, a garbled answer, a refused connection, silence, a cancel mid-way (what came is saved)
// and a broken connection (nothing is saved).
#include "CallLogFixture.h"
#include "FakeCallLogPhone.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/PhoneTcpSession.h"
#include "sms/TfrmShowProgress.h"
#include "support/TestRegistry.h"
#include "telephony/CallLogDownload.h"

#include <QPushButton>
#include <QSqlRecord>

using calllogtest::addCall;
using calllogtest::Call;
using calllogtest::FakeCallLogPhone;
using calllogtest::scalar;

namespace {
// From 2024-05-06 00:00:00 to 2024-05-07 23:59:59 UTC in milliseconds; the second number is the
// first plus 172799 s. The text has to reach the phone unchanged inside the WHERE tag.
const QString kCondition = QStringLiteral("Calls.DATE >=1714953600000 and Calls.DATE <=1715126399000");

// Builds one record the way the dialer app sends it. The duration is text and not a number, so
// that a row can also send an empty one.
QString line(const QString& date, const QString& number, int type, const QString& duration)
{
    // The two-argument arg() fills %1 and %2 in one pass; each later arg() takes the lowest marker
    // left, first %3 and then %4.
    return QStringLiteral("<date=%1/><number=%2/><type=%3/><duration=%4/>").arg(date, number).arg(type).arg(duration);
}

// The downloaded rows, oldest first: "CustomId|number|kind|3|4|5|7|start|RecordTime".
QStringList downloaded()
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    // The standard log from init() has no ids above 5, so the filter hides it; calls that
    // duplicates() stores get id 6 and are listed with the downloaded ones. The start is saved as
    // year-first text with leading zeros, so its text order is time order, and the id settles
    // equal starts.
    q.exec("select CustomId, userDefField1, userDefField2, userDefField3, userDefField4, userDefField5, "
           "userDefField7, userDefField10, RecordTime from S_TelRecord where TelRecordID > 5 order by userDefField10, TelRecordID");
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // Null and empty fields both give an empty cell, hence the runs of bars in the expected
        // rows.
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join('|');
    }
    return rows;
}
} // namespace

// Qt Test calls init() and cleanup() around each data row, so every row starts with a new database
// and a new fake phone, and nothing saved by one row can count as a duplicate in the next. The
// tests run download() to its end and then compare its return value with the saved rows, the
// messages shown and the lines the phone received.
class TestCallLogDownload : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<calllogtest::Folder>();
        QVERIFY(calllogtest::Folder::addStandardLog());
        // With waits cut to a fiftieth, a read timeout passes quickly. cancelKeepsWhatCame() needs
        // the full waits and sets them again itself.
        DeviceTimings::setCurrent(DeviceTimings::scaled(0.02));
        m_phone = std::make_unique<FakeCallLogPhone>();
        PhoneTcpSession::setPort(m_phone->port());
    }
    void cleanup()
    {
        // Undone in the reverse order of init(). Port and timings are static settings that outlive
        // this object, so they go back to their normal values for the tests that follow in the
        // same process.
        m_phone.reset();
        PhoneTcpSession::setPort(30888);
        DeviceTimings::setCurrent(DeviceTimings());
        m_folder.reset();
    }

    void commandLine()
    {
        m_phone->setCalls({line("2024-5-6 10:15:30", "13800138000", 1, "0")});
        QVERIFY(CallLogDownload(nullptr).download("127.0.0.1", kCondition));
        QCOMPARE(m_phone->commands(),
                 QStringList{"<TSCMD=9/><WHERE=Calls.DATE >=1714953600000 and Calls.DATE <=1715126399000/>"});
        // "goon" for each call and once more for "bye", as plain text.
        QCOMPARE(m_phone->wire(), (QStringList{"goon", "goon"}));
        QVERIFY(MessageBox::takeShownTexts().isEmpty());
    }

    void records_data()
    {
        QTest::addColumn<QString>("record");
        // The cells follow downloaded(): customer id or -1, number as sent, kind, area code, local
        // number, mobile, a field that is 1 in all these rows, start and talk time.
        QTest::addColumn<QString>("row");
        QTest::newRow("missed, a customer's mobile")
            << line("2024-5-6 10:15:30", "13800138000", 1, "0")
            << "1|13800138000|未接手机来电|||13800138000|1|2024-05-06 10:15:30|0";
        QTest::newRow("outgoing of 65 s") << line("2024-5-6 10:15:30", "13800138000", 2, "65")
                                          << "1|13800138000|手机去电|||13800138000|1|2024-05-06 10:15:30|0:01:05";
        QTest::newRow("answered") << line("2024-5-6 10:15:30", "13999999999", 1, "30")
                                  << "-1|13999999999|手机来电|||13999999999|1|2024-05-06 10:15:30|0:00:30";
        // The number cell keeps all 12 digits, while 0755 and 87654321 are also saved apart; the
        // mobile cell stays empty for a landline.
        QTest::newRow("12 digits, four-digit area code") << line("2024-5-6 10:15:30", "075587654321", 1, "5")
                                                         << "1|075587654321|手机来电|0755|87654321||1|2024-05-06 10:15:30|0:00:05";
        QTest::newRow("area code and number of the customer") << line("2024-5-6 10:15:30", "01012345678", 2, "5")
                                                              << "2|01012345678|手机去电|010|12345678||1|2024-05-06 10:15:30|0:00:05";
        // The local number 87654321 gives customer 1 under 0755 above and under 010 here, so a
        // differing area code does not prevent the match.
        QTest::newRow("number known in another area") << line("2024-5-6 10:15:30", "01087654321", 2, "5")
                                                      << "1|01087654321|手机去电|010|87654321||1|2024-05-06 10:15:30|0:00:05";
        // Only the mobile cell loses the leading 86; the number cell keeps what the phone sent.
        QTest::newRow("86 and a mobile") << line("2024-5-6 10:15:30", "8613700137000", 1, "0")
                                         << "2|8613700137000|未接手机来电|||13700137000|1|2024-05-06 10:15:30|0";
        // With no area code to split off, the seven digits go to the local cell alone. An empty
        // duration is saved as 0, like a call without talk time.
        QTest::newRow("seven digits") << line("2024-5-6 10:15:30", "5556666", 2, "")
                                      << "-1|5556666|手机去电||5556666||1|2024-05-06 10:15:30|0";
        // A type other than 1 and 2 is filed as missed even with talk time, and its one second is
        // still saved.
        QTest::newRow("blanks around the fields, another type") << line("2024-5-6 10:15:30 ", " 13800138000 ", 9, "1")
                                             << "1|13800138000|未接手机来电|||13800138000|1|2024-05-06 10:15:30|0:00:01";
    }
    void records()
    {
        QFETCH(QString, record);
        QFETCH(QString, row);
        m_phone->setCalls({record});
        QVERIFY(CallLogDownload(nullptr).download("127.0.0.1", kCondition));
        QCOMPARE(downloaded(), QStringList{row});
    }

    void duplicates_data()
    {
        // Calls of one number that start at most 67 s apart count as the same call; from 68 s on
        // they are two. The rows try this limit within one download, between two downloads and
        // against calls already stored.
        QTest::addColumn<QList<Call>>("stored");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<QStringList>("starts");
        const QString number = QStringLiteral("13999999999");
        auto at = [&](const QString& time) { return line("2024-5-6 " + time, number, 2, "5"); };
        // The id must be above 5, or downloaded() would leave the stored call out of the result.
        auto stored = [&](qint64 id, const QString& start) {
            return Call{id, -1, number, "手机去电", "", "", number, "", "", start, "0:00:05", ""};
        };
        QTest::newRow("downloaded twice") << QList<Call>{} << QStringList{at("10:00:00")} << 2
                                          << QStringList{"2024-05-06 10:00:00"};
        QTest::newRow("a repeated line") << QList<Call>{} << QStringList{at("10:00:00"), at("10:00:00")} << 1
                                         << QStringList{"2024-05-06 10:00:00"};
        // 10:01:07 is 67 s after 10:00:00: the call that came first stays and the second is
        // dropped.
        QTest::newRow("the same call 67 s apart") << QList<Call>{} << QStringList{at("10:00:00"), at("10:01:07")} << 1
                                                  << QStringList{"2024-05-06 10:00:00"};
        QTest::newRow("two calls 68 s apart") << QList<Call>{} << QStringList{at("10:00:00"), at("10:01:08")} << 1
                                              << QStringList{"2024-05-06 10:00:00", "2024-05-06 10:01:08"};
        // The limit works in both directions: here the stored call is the later one, in the next
        // row the earlier one (09:58:53 plus 67 s is 10:00:00). In both the stored row remains and
        // the downloaded one is not added.
        QTest::newRow("stored 67 s later") << QList<Call>{stored(6, "2024-05-06 10:01:07")} << QStringList{at("10:00:00")}
                                           << 1 << QStringList{"2024-05-06 10:01:07"};
        QTest::newRow("stored 67 s earlier") << QList<Call>{stored(6, "2024-05-06 09:58:53")} << QStringList{at("10:00:00")}
                                             << 1 << QStringList{"2024-05-06 09:58:53"};
        QTest::newRow("a later stored call blocks nothing")
            << QList<Call>{stored(6, "2024-05-06 12:00:00")} << QStringList{at("10:00:00")} << 1
            << QStringList{"2024-05-06 10:00:00", "2024-05-06 12:00:00"};
        // Both rows remain, which is why the same start is expected twice: the number has to match
        // as well as the time.
        QTest::newRow("another number at the same time")
            << QList<Call>{{6, -1, "13888888888", "手机去电", "", "", "", "", "", "2024-05-06 10:00:00", "", ""}}
            << QStringList{at("10:00:00")} << 1 << QStringList{"2024-05-06 10:00:00", "2024-05-06 10:00:00"};
    }
    void duplicates()
    {
        QFETCH(QList<Call>, stored);
        QFETCH(QStringList, calls);
        QFETCH(int, downloads);
        QFETCH(QStringList, starts);
        for (const Call& c : stored)
            QVERIFY(addCall(c));
        m_phone->setCalls(calls);
        // Each round uses a new CallLogDownload, so the second can know the first one's calls only
        // from the database.
        for (int i = 0; i < downloads; ++i)
            QVERIFY(CallLogDownload(nullptr).download("127.0.0.1", kCondition));
        QStringList got;
        // Cell 7, counted from zero, is the start.
        for (const QString& row : downloaded())
            got << row.section('|', 7, 7);
        QCOMPARE(got, starts);
    }

    void badRecordsAreCountedOnce()
    {
        // Five of the seven entries are bad: no record at all, an unreadable date, a text that
        // cannot be decoded, a number of 256 digits and a line of over 70 KiB. The good ones stand
        // first and last, so the last is saved only if the download goes on after each bad one.
        m_phone->setCalls({line("2024-5-6 10:00:00", "13999999999", 2, "5"), "nonsense",
                           line("yesterday", "13999999998", 2, "5"), "undecodable",
                           line("2024-5-6 10:00:00", QString(256, '1'), 2, "5"),
                           line("2024-5-6 10:30:00", "13999999996", 2, "5") + QString(70 * 1024, 'x'),
                           line("2024-5-6 11:00:00", "13999999997", 1, "0")});
        // Index 3 is the fourth entry; its text is replaced on the wire by a percent sign without
        // hex digits.
        m_phone->setRawAt(3, "%zz");
        QVERIFY(CallLogDownload(nullptr).download("127.0.0.1", kCondition));
        QCOMPARE(downloaded().size(), 2);
        // One message gives the sum at the end, not one message for each bad record.
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{"处理数据出错：5"});
    }

    void noMoreThanAnnounced()
    {
        m_phone->setCalls({line("2024-5-6 10:00:00", "13999999999", 2, "5"), line("2024-5-6 11:00:00", "13999999998", 2, "5")});
        // The phone announces one call but holds two. The second "goon" should bring "bye" and
        // brings another call instead, which is not saved, counts as one error and makes the
        // program quit the session. The download still succeeds with the first call.
        m_phone->setAnswer("1");
        QVERIFY(CallLogDownload(nullptr).download("127.0.0.1", kCondition));
        QCOMPARE(downloaded().size(), 1);
        QCOMPARE(m_phone->wire(), (QStringList{"goon", "goon", "<quit>quit</quit>"}));
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{"处理数据出错：1"});
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("saved");
        QTest::newRow("no number") << QByteArray("hello") << "返回码错误：hello" << false;
        // A number that can be read is refused too when it is too large, before any call is asked
        // for.
        QTest::newRow("too many") << QByteArray("2000000") << "返回码错误：2000000" << false;
        // Zero is a valid answer: the download succeeds without a message and without a single
        // "goon".
        QTest::newRow("none") << QByteArray("0") << "" << true;
    }
    void answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(bool, saved);
        m_phone->setCalls({line("2024-5-6 10:00:00", "13999999999", 2, "5")});
        m_phone->setAnswer(answer);
        QCOMPARE(CallLogDownload(nullptr).download("127.0.0.1", kCondition), saved);
        QCOMPARE(MessageBox::takeShownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(downloaded().isEmpty());
        QVERIFY(!m_phone->wire().contains("goon"));
    }

    void refusedConnection()
    {
        m_phone.reset();   // nobody listens on the port any more
        QVERIFY(!CallLogDownload(nullptr).download("127.0.0.1", kCondition));
        const QStringList shown = MessageBox::takeShownTexts();
        // Checked before shown[0] is used, since a failed QCOMPARE leaves the method.
        QCOMPARE(shown.size(), 1);
        // The fixed beginning is six characters long, five and the line break, so a size above 6
        // means that a reason follows it.
        QVERIFY2(shown[0].startsWith("连接出错：\n") && shown[0].size() > 6, qPrintable(shown[0]));
    }

    void silenceSavesNothing()
    {
        // One call has already arrived when the phone falls silent. A timeout discards it, unlike
        // a cancel, which keeps what came.
        m_phone->setCalls({line("2024-5-6 10:00:00", "13999999999", 2, "5"), FakeCallLogPhone::silence()});
        QVERIFY(!CallLogDownload(nullptr).download("127.0.0.1", kCondition));
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{"读取超时。"});
        QVERIFY(downloaded().isEmpty());
    }

    void brokenConnectionSavesNothing()
    {
        // Both calls arrive before the phone hangs up without a "bye", and neither is saved.
        m_phone->setCalls({line("2024-5-6 10:00:00", "13999999999", 2, "5"), line("2024-5-6 11:00:00", "13999999998", 2, "5"),
                           FakeCallLogPhone::hangUp()});
        QVERIFY(!CallLogDownload(nullptr).download("127.0.0.1", kCondition));
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{"连接已断开。"});
        QVERIFY(downloaded().isEmpty());
    }

    void cancelKeepsWhatCame()
    {
        // Long silence after two calls: the user cancels while the phone says nothing.
        DeviceTimings::setCurrent(DeviceTimings());
        // Four entries are announced, the silence among them, so the progress window counts to 4
        // while only two calls come in.
        m_phone->setCalls({line("2024-5-6 10:00:00", "13999999999", 2, "5"), line("2024-5-6 11:00:00", "13999999998", 2, "5"),
                           FakeCallLogPhone::silence(), line("2024-5-6 12:00:00", "13999999997", 2, "5")});
        QString title;
        int position = -1;
        // Set up before download(), which does not return until the session is over. The click
        // waits for position 2, so that both calls are in when the cancel comes.
        testsupport::whenTrue(
            [] {
                auto* p = testsupport::visibleWindow<TfrmShowProgress>();
                return p && p->position() == 2;
            },
            [&] {
                auto* p = testsupport::visibleWindow<TfrmShowProgress>();
                title = p->title() + "|" + p->windowTitle();
                position = p->position();
                p->findChild<QPushButton*>("Bcancel")->click();
            });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(CallLogDownload(nullptr).download("127.0.0.1", kCondition));
        // The full waits are in force here, so this shows that the cancel ends the session soon.
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(title, QString("正在检查手机通话记录，请稍候......|2/4"));
        QCOMPARE(downloaded().size(), 2);
        // The phone is told of the cancel by a quit line and not just cut off.
        QCOMPARE(m_phone->wire().last(), QString("<quit>quit</quit>"));
        QVERIFY(testsupport::visibleWindow<TfrmShowProgress>() == nullptr);
    }

private:
    std::unique_ptr<calllogtest::Folder> m_folder;
    std::unique_ptr<FakeCallLogPhone> m_phone;
};

MOCHEL_TEST(TestCallLogDownload);
#include "TestCallLogDownload.moc"
