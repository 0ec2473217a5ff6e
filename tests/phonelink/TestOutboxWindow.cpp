// "待发箱" as its user meets it: duplicates removed and repeats in red, the estimate and the main
// window's counter, the grid menu, editing a message, the advanced settings, SmsCount.xml, the
// timed start, the close box, a ring during a batch, and the program ending during a send.
#include "OutboxRig.h"
#include "common/CommandRegistry.h"
#include "phonelink/OutboxModel.h"
#include "phonelink/PhoneLinkCommands.h"
#include "phonelink/SmsCountFile.h"
#include "phonelink/TFEditSms.h"
#include "phonelink/TFSmsSetupAdv.h"
#include "platform/Clock.h"
#include "platform/Gb2312Xml.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>

using namespace testsupport;

namespace {
// Returns the display text of one column from top to bottom, so a comparison checks the order of
// the rows as well as their content.
QStringList gridColumn(OutboxRig& rig, int column)
{
    auto* model = rig.find<OutboxModel>("ADOQry_wait");
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, column).data().toString();
    return out;
}

// Finds rows by the colour of their number but returns their message text, since repeated numbers
// would not tell which of them is red.
QStringList redRows(OutboxRig& rig)
{
    auto* model = rig.find<OutboxModel>("ADOQry_wait");
    QStringList out;
    // A row without a colour of its own yields a default brush, which is black, and so is not
    // counted.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, OutboxModel::MobileNo).data(Qt::ForegroundRole).value<QBrush>().color() == Qt::red)
            out << model->index(r, OutboxModel::SmsInfo).data().toString();
    return out;
}

// A file that cannot be opened reads as empty. advancedSettings relies on this to show that a
// refused save wrote nothing.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Each test builds its own OutboxRig, works the controls by their object names, and checks what
// the user sees against the stored rows, the log or the settings file. Control names, messages and
// log lines are compared literally, so renaming or rewording one in the program means changing it
// here.
class TestOutboxWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test and data row, even when a check has ended it early, so a fixed time
    // does not carry over into the next.
    void cleanup() { Clock::reset(); }

    void duplicatesGoAndRepeatsShowRed()
    {
        OutboxRig rig;
        // The log line checked below contains the time, so the clock is fixed before the window
        // opens and removes the duplicates.
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30, 5)));
        OutboxRig::queue("13800000001", "甲");
        OutboxRig::queue("13800000001", "甲");   // the same number and text: the newer stays
        OutboxRig::queue("13800000002", "乙");
        OutboxRig::queue("13800000002", "丙");   // the same number, another text: both stay
        OutboxRig::queue("13800000003", "丁");
        rig.open();
        QCOMPARE(gridColumn(rig, OutboxModel::SmsInfo), (QStringList{"甲", "乙", "丙", "丁"}));
        // The first row queued had id 1. A lowest id of 2 shows that of the two equal rows the
        // older was deleted.
        QCOMPARE(sqlScalar("SELECT min(readySmsId) FROM Ready_sms").toInt(), 2);
        QVERIFY(rig.log().contains("手机号码和短信内容完全重复的记录：1 条，已删除，时间：2024-5-6 9:30:05"));
        // Of the two rows with number 13800000002 only the earlier turns red, and the label counts
        // that one row and not both.
        QCOMPARE(redRows(rig), QStringList{"乙"});
        auto* repeat = rig.find<QLabel>("lblRepeat");
        QCOMPARE(repeat->text(), QString("手机号码重复的记录数：1"));
        QCOMPARE(repeat->palette().color(QPalette::WindowText), QColor(Qt::red));
        // The headers the user reads.
        auto* model = rig.find<OutboxModel>("ADOQry_wait");
        QStringList headers;
        for (int c = OutboxModel::NodeName; c <= OutboxModel::WhoSend; ++c)
            headers << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"所属目录", "姓名", "类型", "手机号码", "短信内容", "短信时间", "发送方"}));
        QVERIFY(rig.find<QTableView>("DBGE_wait")->isColumnHidden(OutboxModel::Id));

        // A composing form queues more and says so; a refresh finds them.
        OutboxRig::queue("13800000003", "戊");
        rig.window->setAddFlag();
        QVERIFY(trigger(rig.window.get(), "N_refresh"));
        // The new row repeats the number of "丁", so after the refresh that earlier row turns red
        // too.
        QCOMPARE(redRows(rig), (QStringList{"乙", "丁"}));
    }

    void theEstimateAndTheMainWindowsCounter()
    {
        // Ten messages are estimated at 6 minutes 30 seconds. That is 390 seconds, or 39 a
        // message, more than the bare interval of 35 would give.
        OutboxRig rig;
        for (int i = 0; i < 10; ++i)
            OutboxRig::queue(QStringLiteral("1380000000%1").arg(i), QStringLiteral("短信%1").arg(i));
        rig.window = std::make_unique<TFSmsState>();   // SmsCount.xml missing: 99, 51, 35, 35
        QCOMPARE(rig.edit("edtTotalCount")->text(), QString("99"));
        QCOMPARE(rig.edit("edtWaitMin")->text(), QString("51"));
        QCOMPARE(rig.edit("edtInterval")->text(), QString("35"));
        QCOMPARE(rig.edit("edtInterval2")->text(), QString("35"));
        QCOMPARE(rig.find<QLabel>("E_Result")->text(), QString("目前待发短信共10条，需用时约0小时6分钟30秒"));
        // Building the window is enough to bring the main window's counter up to date; it has not
        // been shown here.
        QCOMPARE(rig.shell.waitSms, 10);
    }

    void theGridMenu()
    {
        OutboxRig rig;
        rig.open();
        auto* menu = rig.find<QMenu>("PM_wait");
        // Emitted by hand, so the handler that enables and disables the actions runs without the
        // menu opening on screen.
        emit menu->aboutToShow();
        for (const char* name : {"N_delete", "N_deleteAll", "N_deleteRepeat", "N_modiSms"})
            QVERIFY2(!rig.find<QAction>(name)->isEnabled(), name);
        QVERIFY(rig.find<QAction>("N_refresh")->isEnabled());

        // The remainder gives the numbers 0, 1, 2, 0, 1. Messages 0 and 3 share a number, and so
        // do 1 and 4.
        for (int i = 0; i < 5; ++i)
            OutboxRig::queue(QStringLiteral("1380000000%1").arg(i % 3), QStringLiteral("短信%1").arg(i));
        rig.window->refreshGrid();
        emit menu->aboutToShow();
        QVERIFY(rig.find<QAction>("N_deleteAll")->isEnabled());

        // The selected rows, else the current one.
        auto* grid = rig.find<QTableView>("DBGE_wait");
        // Setting the current index also selects, so the selection is cleared afterwards. That
        // leaves a current row with nothing selected, and the delete must fall back on it.
        grid->setCurrentIndex(grid->model()->index(4, OutboxModel::SmsInfo));
        grid->clearSelection();
        QVERIFY(trigger(rig.window.get(), "N_delete"));
        QCOMPARE(gridColumn(rig, OutboxModel::SmsInfo), (QStringList{"短信0", "短信1", "短信2", "短信3"}));
        QCOMPARE(rig.shell.waitSms, 4);

        // Reading the messages also empties the list. Discarding them here lets the next
        // comparison see only what the following action reports.
        rig.devices.messages.texts();
        // With message 4 gone only 0 and 3 still share a number. The older one, 0, is removed, as
        // the column check confirms.
        QVERIFY(trigger(rig.window.get(), "N_deleteRepeat"));
        QCOMPARE(rig.devices.messages.texts(), QStringList{"手机号码重复的记录：1 条，已删除。"});
        QCOMPARE(gridColumn(rig, OutboxModel::SmsInfo), (QStringList{"短信1", "短信2", "短信3"}));
        QCOMPARE(rig.find<QLabel>("lblRepeat")->text(), QString("手机号码重复的记录数：0"));
        QVERIFY(trigger(rig.window.get(), "N_deleteRepeat"));
        QCOMPARE(rig.devices.messages.texts(), QStringList{"没有重复记录。"});

        // The answer is set before the action because the question is asked and answered while the
        // trigger runs. After No the three rows must still be there.
        rig.devices.messages.answer(QMessageBox::No);
        QVERIFY(trigger(rig.window.get(), "N_deleteAll"));
        QCOMPARE(rig.devices.messages.texts(), QStringList{"确定要删除所有的待发消息吗？"});
        QCOMPARE(OutboxRig::queued(), 3);
        rig.devices.messages.answer(QMessageBox::Yes);
        QVERIFY(trigger(rig.window.get(), "N_deleteAll"));
        QCOMPARE(OutboxRig::queued(), 0);
        QCOMPARE(rig.find<QLabel>("E_Result")->text(), QString("目前待发短信共0条，需用时约0小时0分钟0秒"));
    }

    void editingAMessage()
    {
        OutboxRig rig;
        OutboxRig::queue("13800000001", "原来的短信");
        rig.open();
        // The outbox holds a single row, so the query needs no condition. The dialog gets the id
        // as text and writes back to that row.
        const QString id = sqlScalar("SELECT readySmsId FROM Ready_sms").toString();
        TFEditSms dialog;
        dialog.setSMS(id, "张三", "13800000001", "原来的短信");
        auto* memo = dialog.findChild<QPlainTextEdit*>("M_sms");
        auto* counter = dialog.findChild<QLabel*>("ST_showNum");
        // The counter's limit depends on the text: 70 characters when it holds Chinese, 160 for
        // plain English. Both texts here have five characters, so only the label and the limit
        // change.
        QCOMPARE(counter->text(), QString("(中文：5/70)"));
        memo->setPlainText("hello");
        QCOMPARE(counter->text(), QString("(英文：5/160)"));
        memo->clear();
        // An empty text is refused and the stored message stays as it was. The dialog can still be
        // used for the second attempt below.
        QVERIFY(trigger(&dialog, "BB_Save"));
        QCOMPARE(rig.devices.messages.texts(), QStringList{"短信内容不能为空。"});
        QCOMPARE(sqlScalar("SELECT SmsInfo FROM Ready_sms").toString(), QString("原来的短信"));
        memo->setPlainText("新的短信");
        QVERIFY(trigger(&dialog, "BB_Save"));
        QCOMPARE(rig.devices.messages.texts(), QStringList{"修改完成！"});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(sqlScalar("SELECT SmsInfo FROM Ready_sms").toString(), QString("新的短信"));

        // The forms that queue messages meet the same refusal.
        OutboxRow empty;
        empty.MobileNo = "13800000002";
        // The store itself turns the empty message down: it returns the error text and adds no
        // row, so the count stays at 1.
        QCOMPARE(OutboxStore(DM_ADOConn->ADOConn()).queue(empty, "默认"), QString("短信内容不能为空。"));
        QCOMPARE(OutboxRig::queued(), 1);
    }

    // An empty focus marks a row whose save must succeed. Otherwise it names the edit that must
    // hold the focus after the refusal, which is the one the user has to correct.
    void advancedSettings_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QStringList>("pairs");   // "row:number:text"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("NUM 1") << false << "1" << QStringList{} << "间隔数量必须为大于1的数字。" << "edtInteval";
        QTest::newRow("NUM not a number") << false << "十" << QStringList{} << "间隔数量必须为数字。" << "edtInteval";
        // The first pair is complete and the second lacks its text, so the focus must go to the
        // second pair's text edit and not to the first empty pair.
        QTest::newRow("a number without its text")
            << true << "10" << QStringList{"1:10086:CXYE", "2:10010:"} << "请填写短信内容。" << "edtSms2";
        QTest::newRow("ticked without any pair")
            << true << "10" << QStringList{} << "您勾选了群发时循环插入短信，请填写短信号码和内容。" << "edtNo1";
        QTest::newRow("not ticked, the rows may stay empty") << false << "10" << QStringList{} << "设置完成！" << "";
        QTest::newRow("ticked with a pair") << true << "5" << QStringList{"3:10086:CXYE"} << "设置完成！" << "";
    }
    void advancedSettings()
    {
        QFETCH(bool, used);
        QFETCH(QString, interval);
        QFETCH(QStringList, pairs);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        OutboxRig rig;
        TFSmsSetupAdv dialog;
        dialog.findChild<QCheckBox*>("chkUsed")->setChecked(used);
        dialog.findChild<QLineEdit*>("edtInteval")->setText(interval);
        for (const QString& p : pairs) {
            // Splitting keeps empty parts, so "2:10010:" still gives three fields and f[2] is an
            // empty text.
            const QStringList f = p.split(':');
            dialog.findChild<QLineEdit*>("edtNo" + f[0])->setText(f[1]);
            dialog.findChild<QLineEdit*>("edtSms" + f[0])->setText(f[2]);
        }
        QVERIFY(trigger(&dialog, "BB_save"));
        QCOMPARE(rig.devices.messages.texts(), QStringList{message});
        const QByteArray file = readFile(rig.devices.folder.file("smsadvsetup.ini"));
        if (focus.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(file.contains("[SMSADVSETUP]"));
            // The brackets around the conditional are needed, because + binds tighter than ?: and
            // would otherwise become part of the condition.
            QVERIFY(file.contains(QByteArray("USESMS=") + (used ? "1" : "0")));
            QVERIFY(file.contains("NUM=" + interval.toUtf8()));
            for (const QString& p : pairs) {
                const QStringList f = p.split(':');
                QVERIFY(file.contains(("NO" + f[0] + "=" + f[1]).toUtf8()));
                QVERIFY(file.contains(("SMS" + f[0] + "=" + f[2]).toUtf8()));
            }
        } else {
            // Checking comes before writing: a refused save must not leave a partly filled
            // settings file behind.
            QVERIFY(file.isEmpty());
            // The dialog is not on screen, so no widget has the real keyboard focus. focusWidget()
            // still gives the child that was last asked to take it.
            QCOMPARE(dialog.focusWidget()->objectName(), focus);
        }
    }

    void thePacingSettingsFile()
    {
        OutboxRig rig;
        const QString path = rig.devices.folder.file("SmsCount.xml");
        // The file is written as GB2312 bytes, the encoding its declaration names, so the reading
        // side has to decode the Chinese tag names too.
        QVERIFY(rig.devices.folder.writeFile(
            "SmsCount.xml", Gb2312Xml::encode(Gb2312Xml::declaration()
                                              + "<短信群发设置><MyNode><群发数>5</群发数><暂停分钟>6</暂停分钟>"
                                                "<间隔秒>7</间隔秒><间隔秒2>8</间隔秒2></MyNode></短信群发设置>")));
        rig.window = std::make_unique<TFSmsState>();
        // The four values are different single digits, so one joined text shows that each landed
        // in its own edit.
        QCOMPARE(rig.edit("edtTotalCount")->text() + rig.edit("edtWaitMin")->text() + rig.edit("edtInterval")->text()
                     + rig.edit("edtInterval2")->text(),
                 QString("5678"));
        // Changed while hidden: not saved.
        rig.edit("edtWaitMin")->setText("9");
        // Destroying the window is the moment of saving. The edit was changed while the window was
        // hidden, so the file must still hold 6.
        rig.window.reset();
        // The search text is encoded as well, since the raw bytes of the file are GB2312 and a
        // UTF-8 literal would not be found.
        QVERIFY(readFile(path).contains(Gb2312Xml::encode(QStringLiteral("<暂停分钟>6</暂停分钟>"))));
        // Changed while shown: saved at the end, in GB2312 with its declaration.
        rig.window = std::make_unique<TFSmsState>();
        rig.window->show();
        rig.edit("edtWaitMin")->setText("12");
        rig.window.reset();
        const QByteArray saved = readFile(path);
        QVERIFY(saved.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
        SmsCountSettings s;
        QCOMPARE(SmsCountFile::read(path, s), SmsCountFile::ReadResult::Read);
        // Only the pause was edited. The other three values have to survive the round trip through
        // the window unchanged.
        QCOMPARE(s, (SmsCountSettings{"5", "12", "7", "8"}));
        QVERIFY(saved.contains(Gb2312Xml::encode(QStringLiteral("<暂停分钟>12</暂停分钟>"))));

        // A file that is not XML: the edits stay empty and the user is told.
        QVERIFY(rig.devices.folder.writeFile("SmsCount.xml", "<短信群发设置><MyNode>"));
        rig.devices.messages.texts();
        rig.window = std::make_unique<TFSmsState>();
        const QStringList shown = rig.devices.messages.texts();
        // Only the start of the message is fixed, and other messages may have been shown as well,
        // so one match among them is enough.
        QVERIFY(std::any_of(shown.begin(), shown.end(),
                            [](const QString& t) { return t.startsWith("SmsCount.xml 不是有效的 XML 文件："); }));
        QVERIFY(rig.edit("edtInterval")->text().isEmpty());
    }

    // The rows are measured against a start set for 8:00:00. The span that fires runs up to and
    // including 8:02:00, and one second outside it on either side does not.
    void theTimedStart_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("fires");
        QTest::newRow("a second early") << QTime(7, 59, 59) << false;
        QTest::newRow("at the time") << QTime(8, 0, 0) << true;
        QTest::newRow("two minutes after") << QTime(8, 2, 0) << true;
        QTest::newRow("later than two minutes") << QTime(8, 2, 1) << false;
    }
    void theTimedStart()
    {
        QFETCH(QTime, now);
        QFETCH(bool, fires);
        OutboxRig rig;
        rig.open();
        rig.window->show();
        auto* box = rig.find<QCheckBox>("chkTimeSend");
        auto* time = rig.find<QTimeEdit>("TE_TimeSend");
        QVERIFY(!time->isVisible());
        box->setChecked(true);
        QVERIFY(time->isVisible());
        time->setTime(QTime(8, 0));
        auto* timer = rig.find<QTimer>("Tm_Send");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), DeviceTimings::current().timedStartTick);
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), now));
        // The tick is called directly, so the test does not wait for the timer and the fixed clock
        // alone decides the outcome.
        rig.window->Tm_SendTimer();
        // A start that fires is used up: the timer stops, the box is unticked and the time edit
        // disappears. One that does not fire leaves all three as they were.
        QCOMPARE(timer->isActive(), !fires);
        QCOMPARE(box->isChecked(), !fires);
        QCOMPARE(time->isVisible(), !fires);
        const QStringList log = rig.log();
        if (fires)   // the outbox is empty: the start says so
            QCOMPARE(log.mid(log.size() - 2), (QStringList{"启动定时发送：08:00:00", "没有待发送短信"}));
        else
            QVERIFY(!log.join('\n').contains("启动定时发送"));
    }

    void theCloseBoxOnlyHides()
    {
        OutboxRig rig;
        pduModem(rig.devices.phone);
        for (int i = 0; i < 3; ++i)
            OutboxRig::queue(QStringLiteral("1380000000%1").arg(i), QStringLiteral("短信%1").arg(i));
        rig.open();
        rig.edit("edtInterval")->setText("2");
        rig.edit("edtInterval2")->setText("2");
        // A QPointer becomes null when its object is deleted, so the later check can tell a hidden
        // window from a destroyed one.
        QPointer<TFSmsState> window = rig.window.get();
        PhoneLinkCommands::registerAll();
        QVERIFY(CommandRegistry::run("FSmsState", nullptr));
        QVERIFY(window->isVisible());
        rig.button("BB_DealSms")->click();
        QVERIFY(rig.running());
        // Closing during the batch must hide the window and nothing more. The remaining messages
        // are still sent, which the three outcomes confirm.
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(window);
        QVERIFY(rig.waitIdle());
        QCOMPARE(OutboxRig::outcomes(), (QStringList{"是", "是", "是"}));
        // The command was registered for this test and outlives the rig, so it is taken out of the
        // registry again.
        CommandRegistry::remove("FSmsState");
    }

    void aRingDuringABatchStopsIt()
    {
        OutboxRig rig;
        pduModem(rig.devices.phone);
        OutboxRig::queue("13800000001", "短信");
        rig.open();
        // The long interval keeps the batch waiting when the ring arrives. The one message is
        // still queued at the end, so the wait comes before the send.
        rig.edit("edtInterval")->setText("30");
        rig.edit("edtInterval2")->setText("30");
        rig.button("BB_DealSms")->click();
        QVERIFY(rig.running());
        QTest::qWait(200);   // into the 30 "seconds" of the interval
        rig.devices.phone.send("\r\nRING\r\n\r\nRING\r\n");
        // The batch has to end because of the ring, well before its interval would have run out.
        QVERIFY(rig.waitIdle(3000));
        QVERIFY(rig.log().contains("无法处理来电，忙着呢。"));
        QCOMPARE(rig.log().last(), QString("停止发送。"));
        QCOMPARE(OutboxRig::queued(), 1);
    }

    void theProgramEndingDuringASend_data()
    {
        QTest::addColumn<bool>("inFlight");   // the modem holds the message; else a 35 s interval runs
        QTest::newRow("during an interval") << false;
        QTest::newRow("while the modem has the message") << true;
    }
    void theProgramEndingDuringASend()
    {
        QFETCH(bool, inFlight);
        OutboxRig rig;
        // The scaled timings are then overridden: a sender second lasts a real one, and a result
        // is awaited for 25 seconds. Both waits far exceed the one-second limit below, so the
        // window cannot pass by simply sitting them out.
        DeviceTimings t = DeviceTimings::scaled(0.05);
        t.senderSecond = 1000;
        t.resultTimeout = 25000;
        // Set before the window is opened, so that the sender works with these timings from the
        // start.
        DeviceTimings::setCurrent(t);
        pduModem(rig.devices.phone);
        rig.devices.phone.on("[0-9A-F]+", {});   // the modem never confirms
        OutboxRig::queue("13800000001", "短信");
        rig.open();
        if (!inFlight) {
            rig.edit("edtInterval")->setText("35");
            rig.edit("edtInterval2")->setText("35");
        }
        rig.button("BB_DealSms")->click();
        // The PDU is hex digits closed by Ctrl-Z (1A). Once the modem has received it, the sender
        // is waiting for a confirmation that does not come.
        if (inFlight)
            QVERIFY(rig.devices.phone.waitForCommand("[0-9A-F]+\\x1A", 3000));
        else
            QTest::qWait(300);
        QVERIFY(rig.running());
        QElapsedTimer clock;
        clock.start();
        // Destroying the window stands for the program ending. It must break off either wait and
        // return promptly, which the elapsed time checks.
        rig.window.reset();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // Neither sent nor logged: it goes out after the next start.
        QCOMPARE(OutboxRig::queued(), 1);
        // No outcome is recorded for the interrupted message, not even a failure, and its row
        // stays in the outbox.
        QCOMPARE(OutboxRig::logged().size(), 0);
    }
};

MOCHEL_TEST(TestOutboxWindow);
#include "TestOutboxWindow.moc"
