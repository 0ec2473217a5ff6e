// An incoming number on a real program folder: how it is read and classified, the call row it
// leaves, and which window opens (the caller's pop-up, the list of several customers, a new
// customer, or none), with the settings that change it.
#include "IncomingFixture.h"
#include "customers/CustomerRecord.h"
#include "customers/DirectoryDropDown.h"
#include "phonelink/IncomingCallRules.h"
#include "platform/WindowMessage.h"
#include "support/MessageCatcher.h"
#include "support/TestRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace incomingtest;

namespace {
// The windows whose presence holds the pop-up back.
class TFLogin : public QWidget {
    Q_OBJECT
};
// Built on MessageCatcher so that nothingShown() can read from its messages list what was sent to
// it.
class TFAutoDial : public testsupport::MessageCatcher<QWidget> {
    Q_OBJECT
};

// Codes a text the way a phone in UCS2 mode reports a number: one UTF-16 unit becomes four
// upper-case hex digits, so 1 gives 0031 and an 11-digit number gives 44 characters.
QString ucs2(const QString& text)
{
    QString hex;
    for (QChar c : text)
        hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QChar('0')).toUpper();
    return hex;
}

// Sums up what the user would see: the titles of the visible customer windows, then the word list
// if a choice of several customers is open. An empty result means that no window popped up.
QStringList captions()
{
    QStringList out;
    for (TFEditPerson* e : windows<TFEditPerson>())
        out << e->windowTitle();
    if (!windows<TFIncomingChoice>().isEmpty())
        out << QStringLiteral("list");
    return out;
}
} // namespace

// The tests build their own Fixture, pass a number to IncomingCall and then look at three traces:
// the windows, the call rows in the database and the log. FEditPerson is shared by the whole
// program and points to the latest customer window, so a test that needs an earlier window keeps
// its own pointer.
class TestIncomingCall : public QObject {
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("lookedUp");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("landline");
        QTest::addColumn<QString>("mobile");
        QTest::newRow("mobile") << "13800138000" << "13800138000" << true << "13800138000" << "" << "" << "13800138000";
        // The number is kept as it rang, while the leading 0 is dropped for the lookup and the
        // mobile field.
        QTest::newRow("mobile with 0") << "013800138000" << "013800138000" << true << "13800138000" << "" << ""
                                       << "13800138000";
        QTest::newRow("11 characters, 3-digit area code") << "01012345678" << "01012345678" << true << "12345678"
                                                           << "010" << "12345678" << "";
        // Same length as the row before, but split after four characters into 0519 and 1234567.
        // Length alone does not decide the split; the area codes of city.xml do.
        QTest::newRow("11 characters, 4-digit area code") << "05191234567" << "05191234567" << true << "1234567"
                                                           << "0519" << "1234567" << "";
        QTest::newRow("12 characters, 4-digit area code") << "051988886666" << "051988886666" << true << "88886666"
                                                           << "0519" << "88886666" << "";
        // Neither 000 nor 0001 counts as an area code, so nothing is cut off and the whole number
        // is used as the landline.
        QTest::newRow("no area code of city.xml") << "00012345678" << "00012345678" << true << "00012345678" << ""
                                                  << "00012345678" << "";
        QTest::newRow("8 digits") << "88886666" << "88886666" << true << "88886666" << "" << "88886666" << "";
        QTest::newRow("UCS2 hex") << ucs2("13900139000") << "13900139000" << true << "13900139000" << "" << ""
                                  << "13900139000";
        // The plus survives the decoding and +86 is not removed. With that prefix the number no
        // longer counts as a mobile one and lands in the landline field.
        QTest::newRow("UCS2 hex with a plus") << ucs2("+8613900139000") << "+8613900139000" << true
                                              << "+8613900139000" << "" << "+8613900139000" << "";
        // Four hex digits could be one UCS2 character, but 0010 would give a control character, so
        // the text is left alone and treated as a short number.
        QTest::newRow("0010 is no UCS2") << "0010" << "0010" << true << "0010" << "" << "0010" << "";
        // Would decode to AB, which is no telephone number. The received text is kept, and being
        // eight digits itself it is then looked up as it stands.
        QTest::newRow("letters in UCS2 stay as received") << "00410042" << "00410042" << true << "00410042" << ""
                                                          << "00410042" << "";
        QTest::newRow("empty") << "" << "" << false << "" << "" << "" << "";
        QTest::newRow("two digits") << "12" << "12" << false << "" << "" << "" << "";
        // In a regular expression $ also matches before a final line feed, so a check built on it
        // would let this number through. It must be refused.
        QTest::newRow("a closing line feed") << "13800138000\n" << "13800138000\n" << false << "" << "" << "" << "";
        QTest::newRow("letters") << "1380013800a" << "1380013800a" << false << "" << "" << "" << "";
        QTest::newRow("21 digits") << QString(21, '1') << QString(21, '1') << false << "" << "" << "" << "";
    }
    // Follows the order used for a real call: decode first, then test whether the number can be
    // looked up, then classify it. The later steps work on the decoded number, not on the received
    // text.
    void rules()
    {
        QFETCH(QString, received);
        Fixture f;
        const QString number = IncomingCallRules::decoded(received);
        QTEST(number, "number");
        QTEST(IncomingCallRules::isLookupNumber(number), "lookedUp");
        QFETCH(bool, lookedUp);
        // Refused numbers are not classified; the empty columns in their rows are fillers and are
        // not compared.
        if (!lookedUp)
            return;
        // The area code test is handed in as a function, which keeps the splitting rules apart
        // from the city table that the fixture's folder supplies.
        const IncomingClass c = IncomingCallRules::classify(number, &IncomingCall::isAreaCode);
        QTEST(c.lookup, "lookup");
        QTEST(c.areaCode, "area");
        QTEST(c.landline, "landline");
        QTEST(c.mobile, "mobile");
    }

    // Without city.xml no prefix is an area code: the whole number is looked up.
    void withoutCityTable()
    {
        Fixture f;
        // The removal is checked, since it fails when there is no such file. The test thus shows
        // that the table was there before and its absence makes the difference.
        QVERIFY(QFile::remove(f.folder.file("city.xml")));
        // The same number gives 12345678 with area code 010 in rules_data, where the table is
        // present.
        const IncomingClass c = IncomingCallRules::classify("01012345678", &IncomingCall::isAreaCode);
        QCOMPARE(c.lookup, QString("01012345678"));
        QCOMPARE(c.areaCode, QString());
    }

    void webSearch_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("googleFlag");
        QTest::addColumn<QString>("url");
        QTest::newRow("mobile") << "13700137000" << false << "https://www.baidu.com/s?wd=13700137000&cl=3";
        // A known area code is set off by a hyphen in the search text, 010-87650000, while the
        // mobile numbers in the other rows are searched as they are.
        QTest::newRow("area code and number") << "01087650000" << true << "https://www.google.com/search?q=010-87650000";
        // A bare plus in a query string is read as a blank, so it has to be written as %2B for the
        // search to receive the real number.
        QTest::newRow("a plus is no blank") << "+8613700137000" << false
                                            << "https://www.baidu.com/s?wd=%2B8613700137000&cl=3";
    }
    void webSearch()
    {
        QFETCH(QString, number);
        QFETCH(bool, googleFlag);
        Fixture f;
        // The first argument switches the new-customer form, the second the web search and the
        // third the recording panel. Only the search is on here.
        f.settings(false, true, "否");
        // The file is empty: its being there is enough to change the search engine.
        if (googleFlag)
            QVERIFY(f.folder.writeFile("GoogleFlag.txt", ""));
        ::Shell::setRecording(true);
        // Recording was switched on just before, so the address is captured for the checks below.
        IncomingCall::ShowIncomingCall(number, "座机来电");
        const QVector<::Shell::Call> calls = ::Shell::takeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().kind, QString("url"));
        QTEST(calls.first().target, "url");
        QCOMPARE(captions(), QStringList());   // a new-customer form is a setting of its own
    }

    // An expected row reads customer, number, kind, area code, landline, mobile. Customer -1
    // stands for nobody on file, and parts that do not apply stay empty, as in
    // 2|01012345678|座机来电|010|12345678| for a landline.
    void incomingNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("autoReceive");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("rows");
        const QStringList popup{"来电显示客户信息"}, fresh{"新来电添加客户"}, none;
        QTest::newRow("mobile") << "13800138000" << "手机来电" << true << popup
                                << QStringList{"1|13800138000|手机来电|||13800138000"};
        QTest::newRow("mobile with 0") << "013800138000" << "手机来电" << true << popup
                                       << QStringList{"1|013800138000|手机来电|||13800138000"};
        QTest::newRow("landline, 3-digit area code") << "01012345678" << "座机来电" << true << popup
                                                     << QStringList{"2|01012345678|座机来电|010|12345678|"};
        QTest::newRow("landline, 4-digit area code") << "05197654321" << "座机来电" << true << popup
                                                     << QStringList{"3|05197654321|座机来电|0519|7654321|"};
        // With two matches it is not yet known whose call it is, so the list opens and no row is
        // written until a customer is chosen.
        QTest::newRow("8 digits, two customers") << "88886666" << "座机来电" << true << QStringList{"list"}
                                                 << QStringList();
        QTest::newRow("UCS2 hex, nobody") << ucs2("13700137000") << "手机来电" << true << fresh
                                          << QStringList{"-1|13700137000|手机来电|||13700137000"};
        QTest::newRow("0010, nobody") << "0010" << "手机来电" << true << fresh << QStringList{"-1|0010|手机来电||0010|"};
        // The setting governs the form alone; the call is still recorded under -1.
        QTest::newRow("nobody, no new-customer form") << "13700137000" << "手机来电" << false << none
                                                      << QStringList{"-1|13700137000|手机来电|||13700137000"};
        QTest::newRow("empty: nothing") << "" << "手机来电" << true << none << QStringList();
        // The number can't be looked up, so no window opens, but the call is kept with its text
        // unchanged and without area code, landline or mobile.
        QTest::newRow("a closing line feed: the row only") << "13800138000\n" << "手机来电" << true << none
                                                           << QStringList{"-1|13800138000\n|手机来电|||"};
    }
    void incomingNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QString, kind);
        QFETCH(bool, autoReceive);
        Fixture f;
        f.settings(autoReceive, false, "否");
        IncomingCall::ShowIncomingCall(number, kind);
        QTEST(captions(), "shown");
        QTEST(callRows(), "rows");
        // Whatever the number, the user must not be stopped by a message box; problems go to the
        // log.
        QCOMPARE(f.messages.texts(), QStringList());
        QFETCH(QStringList, shown);
        // The list is no customer window, so the checks on FEditPerson apply only where a pop-up
        // or a new-customer form is expected.
        if (!shown.isEmpty() && shown.first() != "list") {
            // The pop-up remembers the number as it rang, stays on top and is the current editor.
            QCOMPARE(FEditPerson, windows<TFEditPerson>().first());
            // Compared with the decoded number, because the UCS2 row passes in hex digits while
            // the window keeps the readable number.
            QCOMPARE(FEditPerson->getIncallNum(), IncomingCallRules::decoded(number));
            QVERIFY(FEditPerson->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(f.shell.main.isVisible());   // the main window came out of the tray
            QCOMPARE(f.shell.calls, QStringList{"statTodayTel"});
        }
        if (number.isEmpty())
            QCOMPARE(f.log(), QStringList{"来电号码为空，不能弹屏！"});
        if (number.endsWith('\n'))
            QCOMPARE(f.log(), QStringList{"来电号码无法识别，不能弹屏：13800138000\n"});
    }

    // One customer: the name and the number that rang stand out, the number is focused.
    void popupShowsTheCaller()
    {
        Fixture f;
        IncomingCall::ShowIncomingCall("01012345678", "座机来电");
        TFEditPerson* e = FEditPerson;
        QVERIFY(e && e->isVisible());
        QCOMPARE(e->currentCustomId(), 2);
        QCOMPARE(e->findChild<QLineEdit*>("DBE_name")->text(), QString("李四"));
        QVERIFY(e->findChild<QLineEdit*>("DBE_name")->font().bold());
        auto* tel = e->findChild<QLineEdit*>("DBE_tel");
        QCOMPARE(tel->font().pointSize(), 11);
        QVERIFY(tel->font().bold());
        // Only the field that holds the ringing number stands out; this customer's mobile field
        // stays plain.
        QVERIFY(!e->findChild<QLineEdit*>("DBE_mobilenum")->font().bold());
        // Keyboard focus exists only in an active window, and activation arrives from the window
        // system some time after show().
        QVERIFY(QTest::qWaitForWindowActive(e));
        QCOMPARE(QApplication::focusWidget(), tel);
        // The field holds the number without its area code, so the selection is 12345678 although
        // 01012345678 rang.
        QCOMPARE(tel->selectedText(), QString("12345678"));
    }

    // A caller not on file: the new customer in the default directory with the number, and the
    // carrier of the data module's table (183 is 移动 there, which the old patterns missed);
    // saving it gives it this call.
    void newCustomerTakesTheCall_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<QString>("area");
        QTest::newRow("mobile, placed by the location database")
            << "18312345678" << "手机来电" << "mobileNo" << "18312345678" << "移动" << "0519";
        // The area code goes to userDefField3 and the rest to ContactTel. The carrier stays empty,
        // as it is filled for the mobile row only.
        QTest::newRow("landline with area code") << "01012349999" << "座机来电" << "ContactTel" << "12349999" << ""
                                                 << "010";
        QTest::newRow("other number") << "12349999" << "座机来电" << "ContactTel" << "12349999" << "" << "";
    }
    void newCustomerTakesTheCall()
    {
        QFETCH(QString, number);
        QFETCH(QString, kind);
        QFETCH(QString, column);
        Fixture f;
        // Makes a default directory available, which the form then preselects as 客户.
        // newCustomerWithoutDirectory leaves this out and gets the request to choose one.
        f.shell.defaultClass = true;
        IncomingCall::ShowIncomingCall(number, kind);
        TFEditPerson* e = FEditPerson;
        QVERIFY(e && e->isVisible());
        QCOMPARE(e->windowTitle(), QString("新来电添加客户"));
        QCOMPARE(e->state(), QString("ADD"));
        QCOMPARE(e->findChild<DirectoryDropDown*>("E_className")->text(), QString("客户"));
        QVERIFY(!e->findChild<QPushButton*>("BB_append")->isVisible());
        // The column to read is part of the row: mobileNo for a mobile number, ContactTel for the
        // others.
        QTEST(e->ADOQry()->text(column), "value");
        QTEST(e->ADOQry()->text("MobileType"), "carrier");
        QTEST(e->ADOQry()->text("userDefField3"), "area");
        QVERIFY(e->saveCustomer(true));
        // The customer gets its number by being saved, so currentCustomId() is read after
        // saveCustomer(). A count of 1 shows that the call was tied to the new customer and not
        // recorded twice.
        QCOMPARE(scalar("select count(*) from S_TelRecord where CustomId = ?", {e->currentCustomId()}).toInt(), 1);
    }

    // Without a default directory the form asks for one.
    void newCustomerWithoutDirectory()
    {
        Fixture f;
        IncomingCall::ShowIncomingCall("13700137000", "手机来电");
        QCOMPARE(FEditPerson->findChild<DirectoryDropDown*>("E_className")->text(), QString("请选择目录"));
    }

    void sameCallerTwice()
    {
        Fixture f;
        IncomingCall::ShowIncomingCall("13800138000", "手机来电");
        // Kept because FEditPerson moves on to the next pop-up, while the checks below still need
        // the first window.
        TFEditPerson* first = FEditPerson;
        IncomingCall::ShowIncomingCall("13800138000", "手机来电");
        // The second ring of the same number reuses the open window: no new pop-up, no second call
        // row, just a line in the log.
        QCOMPARE(windows<TFEditPerson>(), QList<TFEditPerson*>{first});
        QCOMPARE(callRows().size(), 1);
        QCOMPARE(f.log(), QStringList{"重复的来电号码：13800138000"});

        // Another caller meanwhile: a second pop-up, a little below and to the right.
        IncomingCall::ShowIncomingCall("01012345678", "座机来电");
        QCOMPARE(windows<TFEditPerson>().size(), 2);
        QCOMPARE(FEditPerson->pos(), first->pos() + QPoint(40, 20));
        QCOMPARE(callRows().size(), 2);

        // Once the pop-up of a number is closed, that number pops up again.
        first->close();
        // close() leaves the deletion to a deferred event. It is delivered by hand here, so that
        // the window is really gone before the number rings again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IncomingCall::ShowIncomingCall("13800138000", "手机来电");
        QCOMPARE(callRows().size(), 3);
        // Two again: the window of the second caller, still open, and the new one for the first
        // number.
        QCOMPARE(windows<TFEditPerson>().size(), 2);
    }

    void nothingShown_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("log");
        QTest::newRow("log-in window up") << "login" << "已锁定界面，不能弹屏！";
        QTest::newRow("program locked") << "locked" << "已锁定界面，不能弹屏！";
        QTest::newRow("batch dial running") << "batch" << "正在拨号，不能弹屏！";
    }
    void nothingShown()
    {
        QFETCH(QString, holder);
        Fixture f;
        TFLogin login;
        TFAutoDial batch;
        if (holder == "login") {
            login.setWindowTitle("系统登录");
            login.show();
        } else if (holder == "locked") {
            f.shell.isLocked = true;
        } else {
            // The batch dial window gets its title but is not shown, so a running batch has to be
            // recognised without its window being visible.
            batch.setWindowTitle("批量连续自动拨号");
        }
        IncomingCall::ShowIncomingCall("13800138000", "手机来电");
        // The message to the batch window is delivered as a posted event; without this call it
        // would still be in the queue when the list is compared.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(captions(), QStringList());
        // Not even a call row is written while the pop-up is held back.
        QCOMPARE(callRows(), QStringList());
        QTEST(f.log().value(0), "log");
        QCOMPARE(batch.messages, holder == "batch" ? QList<int>{WM_CALL_DURING_AUTODIAL} : QList<int>());
        QVERIFY(!f.shell.main.isVisible());
    }

    // Two customers: their list, and a row for each customer opened from it.
    void severalCustomers_data()
    {
        QTest::addColumn<QString>("autoLoad");
        QTest::newRow("row written by the list") << "否";
        QTest::newRow("recording panel") << "是";
    }
    void severalCustomers()
    {
        QFETCH(QString, autoLoad);
        Fixture f;
        f.settings(true, false, autoLoad);
        IncomingCall::ShowIncomingCall("88886666", "座机来电");
        const QList<TFIncomingChoice*> lists = windows<TFIncomingChoice>();
        QCOMPARE(lists.size(), 1);
        // Passing false includes hidden windows, so no customer form has been prepared in the
        // background either.
        QVERIFY(windows<TFEditPerson>(false).isEmpty());
        QTableView* grid = lists.first()->grid();
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("赵六"));
        // The number on file carries an area code and an extension, so the lookup has to find
        // 88886666 inside 021-88886666转8.
        QCOMPARE(grid->model()->index(1, 3).data().toString(), QString("021-88886666转8"));
        QCOMPARE(callRows(), QStringList());

        // Opened from the bottom up, which is why the rows expected below start with customer 5
        // and end with customer 4. It shows that the chosen line decides, not the first one.
        for (int row : {1, 0}) {
            grid->setCurrentIndex(grid->model()->index(row, 0));
            lists.first()->findChild<QPushButton*>("BB_open")->click();
            QVERIFY(FEditPerson->isVisible());
            QVERIFY(FEditPerson->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QCOMPARE(FEditPerson->recordPanel()->isVisible(), autoLoad == "是");
        }
        // One row for each opened customer in both settings, so list and panel must not both write
        // it. Area code, landline and mobile stay empty on this path.
        QCOMPARE(callRows(), (QStringList{"5|88886666|座机来电|||", "4|88886666|座机来电|||"}));
        // The customers' windows outlive the list.
        lists.first()->close();
        // Deletes the closed list for good. Had the customer windows been its children, they would
        // go with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(windows<TFEditPerson>().size(), 2);
    }

    // The recording panel docked into the pop-up writes the row; the next call's panel frees it.
    void recordingPanelDocked()
    {
        Fixture f;
        f.settings(true, false, "是");
        IncomingCall::ShowIncomingCall("05197654321", "座机来电");
        TFEditPerson* first = FEditPerson;
        QWidget* dock = first->findChild<QWidget*>("tbwinRec");
        QVERIFY(first->recordPanel()->isVisible());
        // There is one recording panel for the whole program. It is moved into the current pop-up,
        // so its parent tells which call it belongs to.
        QCOMPARE(TFRecordCall::FRecordCall()->parentWidget(), dock);
        QCOMPARE(f.links->callEvents().FHWCidHandle(), first);
        QCOMPARE(f.log(), QStringList{"调出来电自动录音窗口。"});
        // The panel has written the row, and the pop-up must not add a second one.
        QCOMPARE(callRows(), QStringList{"3|05197654321|座机来电|0519|7654321|"});

        IncomingCall::ShowIncomingCall("13800138000", "手机来电");
        // The panel has left the first window, which stays open without it; the caller-id events
        // must follow the panel to the new window.
        QVERIFY(!first->findChild<TFRecordCall*>());
        QCOMPARE(TFRecordCall::FRecordCall()->window(), FEditPerson);
        QCOMPARE(f.links->callEvents().FHWCidHandle(), FEditPerson);
        QCOMPARE(callRows().size(), 2);
    }

    // Callers nobody knows, with no form to show: the forms made for them do not stay behind,
    // except the one that still records its call.
    void noFormsLeftBehind()
    {
        Fixture f;
        f.settings(false, false, "否");
        for (const char* n : {"13700137001", "13700137002", "13700137003"})
            IncomingCall::ShowIncomingCall(n, "手机来电");
        // Counting hidden windows too is what makes this check useful, since a form that was made
        // but not shown would otherwise go unnoticed.
        QCOMPARE(windows<TFEditPerson>(false).size(), 0);
        QCOMPARE(callRows().size(), 3);

        f.settings(false, false, "是");
        for (const char* n : {"13700137004", "13700137005"})
            IncomingCall::ShowIncomingCall(n, "手机来电");
        const QList<TFEditPerson*> hidden = windows<TFEditPerson>(false);
        // Two calls came in but one form remains: when the panel moves to the second form, the
        // first has nothing left to record and is removed.
        QCOMPARE(hidden.size(), 1);
        QVERIFY(!hidden.first()->isVisible());
        QCOMPARE(TFRecordCall::FRecordCall()->window(), hidden.first());
        // The three calls from before and the two recorded through the panel; giving up a form
        // must not lose its call.
        QCOMPARE(callRows().size(), 5);
    }
};

MOCHEL_TEST(TestIncomingCall);
#include "TestIncomingCall.moc"
