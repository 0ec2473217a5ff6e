// The whole download from the call-log window against fake dialer apps on loopback: the phone
// kind that allows it, the hello and the offer of command 9 with its three answers (accepted,
// refused, silence), a cancel while the phones are sought, and an accepted offer whose calls
// come in and are listed after the filters were cleared.
#include "FakeCallLogPhone.h"
#include "calendar/OptionalDateEdit.h"
#include "customers/CustomerFixture.h"
#include "phonelink/WifiRig.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "sms/TfrmShowProgress.h"
#include "support/TestRegistry.h"
#include "telephony/CallLogModel.h"
#include "telephony/TFSearchTel.h"
#include "telephony/TFSelectDownDate.h"

#include <QLineEdit>
#include <QPushButton>

using customertest::whenModal;
using testsupport::FakePhoneApp;
using testsupport::WifiRig;

// Each test starts the download through the window's own menu action and answers the windows it
// opens from handlers set up beforehand. A rig of fake phones takes the hello and the offer; the
// calls themselves come over a separate session, so the count of command 9 and the count of
// sessions show how far a download got.
class TestCallLogWifi : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        LocaleFormats::setShortDateFormat(QStringLiteral("yyyy-M-d"));
        LocaleFormats::setTimeFormat(QStringLiteral("H:mm:ss"));
        // A fixed time shortly after the newer of the two calls in acceptedOfferBringsTheCalls(),
        // which starts at 09:00 on this day.
        Clock::setFixed(QDateTime(QDate(2024, 5, 7), QTime(11, 0)));
    }
    void cleanup() { Clock::reset(); }

    void onlyAnAndroidPhoneOverWifi()
    {
        // The phone is set up with another kind than the one the download needs. The check comes
        // before any traffic: a message is shown and no offer goes out.
        WifiRig rig(1, {QStringLiteral("127.0.0.1")}, QStringLiteral("常规"));
        QVERIFY(rig.start());
        TFSearchTel form;
        QVERIFY(testsupport::trigger(&form, "N_DownWifiCalls"));
        QCOMPARE(rig.devices.messages.texts(), QStringList{"安卓Wifi连接才可以直接拨号。"});
        QCOMPARE(rig[0].count(9), 0);
    }

    void offerAnswers_data()
    {
        QTest::addColumn<bool>("hello");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        // Without a hello there is nobody to make the offer to, so the answer in this row is not
        // used and command 9 is expected zero times.
        QTest::newRow("no phone answers") << false << int(FakePhoneApp::Answer::Accept) << "没有查找到手机。";
        QTest::newRow("refused") << true << int(FakePhoneApp::Answer::Refuse) << "手机端拒绝了下载通话记录。";
        QTest::newRow("silence") << true << int(FakePhoneApp::Answer::Silent) << "手机端应答超时。";
    }
    void offerAnswers()
    {
        QFETCH(bool, hello);
        QFETCH(int, answer);
        QFETCH(QString, message);
        WifiRig rig(1);
        rig[0].answerHello(hello);
        rig[0].setOfferAnswer(FakePhoneApp::Answer(answer));
        QVERIFY(rig.start());
        // Takes away what was shown while the rig started, so that the comparison below sees the
        // download's messages alone.
        rig.devices.messages.texts();
        TFSearchTel form;
        // A cancelled date dialog asks for the whole log.
        whenModal<TFSelectDownDate>([](TFSelectDownDate* d) { d->reject(); });
        QVERIFY(testsupport::trigger(&form, "N_DownWifiCalls"));
        QCOMPARE(rig.devices.messages.texts(), QStringList{message});
        QCOMPARE(rig[0].count(9), hello ? 1 : 0);
        // The session for the calls is opened only after an accepted offer, so none of these rows
        // gets that far.
        QCOMPARE(rig[0].sessions(), 0);
        QVERIFY(testsupport::visibleWindow<TfrmShowProgress>() == nullptr);
    }

    void cancelWhileSeeking()
    {
        WifiRig rig(1);
        // A phone that gives no hello keeps the search going long enough to be cancelled. Left
        // alone, the same setup ends with the message that no phone was found.
        rig[0].answerHello(false);
        QVERIFY(rig.start());
        rig.devices.messages.texts();
        TFSearchTel form;
        whenModal<TFSelectDownDate>([](TFSelectDownDate* d) { d->reject(); });
        // Both handlers must be in place before trigger(), which returns only when the download is
        // over. The date dialog comes first, then the progress window.
        testsupport::whenTrue([] { return testsupport::visibleWindow<TfrmShowProgress>() != nullptr; },
                              [] { testsupport::visibleWindow<TfrmShowProgress>()->findChild<QPushButton*>("Bcancel")->click(); });
        QVERIFY(testsupport::trigger(&form, "N_DownWifiCalls"));
        // The user ended the search, so no message tells of it, not even that no phone was found.
        QVERIFY(rig.devices.messages.texts().isEmpty());
        QCOMPARE(rig[0].count(9), 0);
    }

    void acceptedOfferBringsTheCalls()
    {
        WifiRig rig(1);
        QVERIFY(rig.start());
        rig.devices.messages.texts();
        // The phone's call log is served on the app's port once its own sessions are closed.
        rig[0].closeSessions();
        // Takes over the address and port that the app's sessions have just given up, since the
        // download connects to the phone that accepted. Opened before closeSessions(), it would
        // find the port in use.
        calllogtest::FakeCallLogPhone calls(rig[0].address(), rig[0].port());
        calls.setCalls({"<date=2024-5-6 10:15:30/><number=13800138000/><type=1/><duration=0/>",
                        "<date=2024-5-7 09:00:00/><number=075587654321/><type=2/><duration=65/>"});
        TFSearchTel form;
        // 999 occurs in neither of the two numbers, so finding both in the list at the end shows
        // that this filter no longer applies.
        form.findChild<QLineEdit*>("edtTelNo")->setText("999");
        whenModal<TFSelectDownDate>([](TFSelectDownDate* d) {
            d->findChild<OptionalDateEdit*>("DE_Begin")->setDateOrEmpty(QDate(2024, 5, 6));
            d->findChild<OptionalDateEdit*>("DE_End")->setDateOrEmpty(QDate(2024, 5, 7));
            d->findChild<QPushButton*>("btnOk")->click();
        });
        QVERIFY(testsupport::trigger(&form, "N_DownWifiCalls"));
        QCOMPARE(rig.devices.messages.texts(), QStringList());
        QCOMPARE(rig[0].count(9), 1);
        // The two days picked in the dialog arrive as UTC milliseconds, from the start of 6 May to
        // the last second of 7 May.
        QCOMPARE(calls.commands(),
                 QStringList{"<TSCMD=9/><WHERE=Calls.DATE >=1714953600000 and Calls.DATE <=1715126399000/>"});
        // The filters were cleared and the log searched again.
        QCOMPARE(form.findChild<QLineEdit*>("edtTelNo")->text(), QString());
        QStringList listed;
        for (const CallLogRow& r : form.list()->rows())
            listed << r.kind + "|" + r.number + "|" + r.recordTime;
        // Newest first, the reverse of the order in which the phone sent them.
        QCOMPARE(listed, (QStringList{"手机去电|075587654321|0:01:05", "未接手机来电|13800138000|0"}));
    }
};

MOCHEL_TEST(TestCallLogWifi);
#include "TestCallLogWifi.moc"
