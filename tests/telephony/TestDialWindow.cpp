// The one-customer dial window around its calls: the settings group (what the edits take, the
// boxes that exclude each other, the save on close of what changed while it was shown), the
// voice file, the contact records with F1, F4 and Esc, the SMS button, the directory change,
// the recording's removal from the call row, the summary at close, and the customer editor's
// 拨号 button that opens it.
#include "DialRig.h"
#include "common/CommandRegistry.h"
#include "customers/CustomerCommands.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFEditPerson.h"
#include "phonelink/TFSmsState.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/TextFile.h"
#include "support/TestRegistry.h"
#include "telephony/DialSettingsGroup.h"
#include "telephony/TFDialChangeNode.h"
#include "telephony/TelephonyCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

using dialrig::DialRig;
using testsupport::PortSettings;

namespace {
// A NULL column becomes an empty string here, so the checks on an emptied field hold whether it
// was cleared to NULL or to "".
QString text(const QVariant& v) { return v.toString(); }

// Gives an empty array when the file can't be opened, so a missing file and an empty one compare
// as equal.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A voice player that plays nothing and is told when to end or fail.
class FakeVoice : public VoicePlayer {
public:
    // The window makes its player through the installed factory, so the test reaches it through
    // this pointer to the newest one. QPointer turns null when that player is deleted.
    static inline QPointer<FakeVoice> last;
    // One log for all players, in order: the file path for a start, the word "stop" for a stop. A
    // new player doesn't empty it, so a test clears it first.
    static inline QStringList played;
    FakeVoice() { last = this; }
    // Reports success and then stays "playing" until the test calls end() or fail(), so nothing
    // depends on timing or on a sound device.
    bool play(const QString& file, QString*) override
    {
        played << file;
        return true;
    }
    void stop() override { played << QStringLiteral("stop"); }
    // The gauge's maximum is checked against this 3000, so change both together.
    qint64 length() const override { return 3000; }
    qint64 position() const override { return 1200; }
    // The signals come from VoicePlayer; this class declares none and so needs no Q_OBJECT of its
    // own.
    void end() { emit finished(); }
    void fail(const QString& reason) { emit failed(reason); }
};

// An opener of the window that hears of a directory change and of the modal result.
class Opener : public QWidget {
    Q_OBJECT
public:
    // A count and a list, not flags, so that a notice sent twice makes directoryChange fail.
    int nodeChanged = 0;
    QList<bool> results;
public slots:
    void SetNodeChanged() { ++nodeChanged; }
    void dialUpClosed(bool ok) { results << ok; }
};

// Runs what the modal window of that class shows, once it is up.
template <class Dialog>
void whenShown(std::function<void(Dialog*)> act)
{
    // Call this before the statement that opens the modal window, because that statement blocks
    // until the window closes. The timer then fires inside the window's own event loop. The action
    // is captured by copy, as it runs after this function has returned.
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY(qobject_cast<Dialog*>(QApplication::activeModalWidget()));
        act(qobject_cast<Dialog*>(QApplication::activeModalWidget()));
    });
}

// Typing as a keyboard does, one character a key, whatever the character.
void typeChars(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        // The key code stays unknown and the character travels as the event's text, so a
        // full-width digit arrives as it is. sendEvent delivers at once, and the edit can be read
        // right after.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

bool historyRow(int customId, const char* recNo, const char* time, const char* subject)
{
    // The first arg() fills %1 and the second fills %2 to %4 in one pass. The subject alone is
    // read as UTF-8; the number and the time must be plain Latin-1.
    return testsupport::sqlExec(QStringLiteral("INSERT INTO S_CustomHistory (customId, recNo, recTime, recSubject, whoDo, "
                                               "isDone) VALUES (%1, '%2', '%3', '%4', '管理员', 1)")
                                    .arg(customId)
                                    .arg(QLatin1String(recNo), QLatin1String(time), QString::fromUtf8(subject)));
}
} // namespace

// Qt Test runs the private slots in the order declared. Each test builds its own DialRig, so none
// relies on what an earlier one left in the window or the database.
class TestDialWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and each data row, failed ones included. Commands stay
    // registered beyond the test that added them, and some of the lambdas hold references to that
    // test's locals, so they have to go before the next test starts.
    void cleanup()
    {
        for (const char* name : {"TFEditHis", "TFSendOneSms", "TFDialUp", "TFEditPerson", "TFSearchPerson"})
            CommandRegistry::remove(QLatin1String(name));
    }

    // Found by its name: the _data slot fills the table and keysTheEditsTake then runs once for
    // each row.
    void keysTheEditsTake_data();
    void keysTheEditsTake();
    void boxesThatExcludeEachOther();
    void settingsSavedWhenChangedWhileShown();
    void voiceFileMessages();
    void voiceFilePlaysIntoTheCall();
    void contactRecordsAndKeys();
    void smsButton();
    void directoryChange();
    void recordingRemovedFromTheRow();
    void summaryKeptAtClose();
    void openedFromTheCustomerEditor();
};

// ---------------------------------------------------------------------------------------------
// The settings group

void TestDialWindow::keysTheEditsTake_data()
{
    // The window kind travels as an int and is cast back to DialWindow in the test.
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const int one = int(DialWindow::OneCustomer);
    const int batch = int(DialWindow::Batch);
    // The letter, the star, the hash and the hyphen are dropped, so "0571a,*#-" leaves "0571,".
    QTest::newRow("area code: digits and pauses") << one << "edtTelCode" << "0571a,*#-" << "0571,";
    // This edit keeps star and hash as well; the x and the space are dropped.
    QTest::newRow("prefix: dial characters") << one << "edtPreDial" << "9,*#x 1" << "9,*#1";
    QTest::newRow("long-distance prefix") << one << "edtMobileLong" << "17951*" << "17951*";
    // The hyphen and the space go, and 9, 8888 and 6666 close up to 988886666.
    QTest::newRow("landline dial string") << one << "edtDialTel" << "9-8888 6666" << "988886666";
    // The fourth character is a full-width zero. Unicode counts it as a digit, so a filter built
    // on QChar::isDigit would let it through; the edit must take ASCII digits.
    QTest::newRow("mobile dial string, wide digits are none") << one << "edtDialMobile" << "138０0#" << "1380#";
    // The edit has the same name as in the second row, but in the batch window it refuses star and
    // hash: "9*#,1" leaves "9,1".
    QTest::newRow("batch prefixes: digits and pauses only") << batch << "edtPreDial" << "9*#,1" << "9,1";
}

void TestDialWindow::keysTheEditsTake()
{
    QFETCH(int, window);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    DialRig rig;
    QWidget* form = nullptr;
    // Declared after the rig, so the form and its group are destroyed while the rig still exists.
    std::unique_ptr<QWidget> batchForm;
    if (DialWindow(window) == DialWindow::Batch) {
        batchForm = std::make_unique<QWidget>();
        // For the batch case the group stands on a bare widget. Its edits must end up below that
        // widget, because findChild searches there.
        new DialSettingsGroup(DialWindow::Batch, batchForm.get());
        batchForm->show();
        form = batchForm.get();
    } else {
        form = rig.open();
    }
    auto* e = form->findChild<QLineEdit*>(edit);
    QVERIFY(e);
    // The window may have filled the edit already; the expected text counts from an empty one.
    e->clear();
    e->setFocus();
    typeChars(e, typed);
    // QTEST compares with the "shown" column of the current row.
    QTEST(e->text(), "shown");

    // Backspace and the clipboard keys pass; what is pasted is the dial command's to check.
    QTest::keyClick(e, Qt::Key_Backspace);
    QFETCH(QString, shown);
    // For the first row "0571," becomes "0571", and the paste below makes it "0571x1", although a
    // typed x would have been refused.
    QCOMPARE(e->text(), shown.chopped(1));
    QApplication::clipboard()->setText("x1");
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), shown.chopped(1) + "x1");
}

void TestDialWindow::boxesThatExcludeEachOther()
{
    DialRig rig;
    rig.open();
    auto* cdma = rig.child<QCheckBox>("chkIsFwt");
    auto* gsm = rig.child<QCheckBox>("chkIsFwtGSM");
    auto* rec = rig.child<QCheckBox>("chkAutoRec");
    auto* play = rig.child<QCheckBox>("chkAutoplay");
    // Both boxes must start unticked, as click() toggles. The steps then go from one box to the
    // other and back, so the exclusion is checked in both directions.
    cdma->click();
    gsm->click();
    QVERIFY(gsm->isChecked() && !cdma->isChecked());
    cdma->click();
    QVERIFY(cdma->isChecked() && !gsm->isChecked());
    // setChecked() emits toggled but not clicked. For the last check to hold, the exclusion has to
    // hang on the change of state and not on the mouse click.
    play->setChecked(true);
    rec->click();
    QVERIFY(rec->isChecked() && !play->isChecked());
    play->setChecked(true);
    QVERIFY(!rec->isChecked());
}

void TestDialWindow::settingsSavedWhenChangedWhileShown()
{
    DialRig rig;
    const QString file = rig.devices.folder.file("DialSetup.xml");

    // What the window does while it is filled is no change: nothing is written.
    {
        // The fields are filled before show(), so their change signals must not count as the
        // user's changes. The missing file after close() proves that nothing was written.
        TFDialUp dial;
        dial.setTelNo("张三", "", "", "", "7", "88886666", "", "0571", 2);
        dial.findChild<QLineEdit*>("edtTelCode")->setText("0571");
        dial.show();
        dial.close();
        QVERIFY(!QFileInfo::exists(file));
    }

    // Changes while shown are written at close; the other windows' flags stay.
    DialSettings batch;
    // This flag belongs to the batch window. It is put into the shared file first, so that a save
    // by the one-customer window can be seen to keep it.
    batch.autoDialAutoPlay = true;
    rig.setup(batch, DialWindow::Batch);
    // Bytes are compared, not parsed values, so even a rewrite that changes just the layout would
    // be noticed.
    const QByteArray before = fileBytes(file);
    TFDialUp* dial = rig.open();
    dial->close();
    QCOMPARE(fileBytes(file), before);

    dial = rig.open();
    auto* preDial = rig.child<QLineEdit>("edtPreDial");
    preDial->setFocus();
    QTest::keyClicks(preDial, "9");
    rig.child<QCheckBox>("chkIsFwtGSM")->click();
    rig.child<QCheckBox>("chkAutoRec")->click();
    dial->close();
    const DialSettings saved = DialSetupFile::read(file);
    QCOMPARE(saved.preDial, QString("9"));
    // autoPlay stays off next to autoRec, as the two exclude each other.
    QVERIFY(saved.isFwtGSM && saved.autoRec && !saved.autoPlay);
    // Holds if the save changes its own entries in the existing file instead of writing a fresh
    // one from this window's boxes.
    QVERIFY(saved.autoDialAutoPlay);

    // A new window shows what was saved.
    rig.open();
    QCOMPARE(rig.child<QLineEdit>("edtPreDial")->text(), QString("9"));
    QVERIFY(rig.child<QCheckBox>("chkIsFwtGSM")->isChecked());
    QVERIFY(rig.child<QCheckBox>("chkAutoRec")->isChecked());
}

// ---------------------------------------------------------------------------------------------
// The voice file

void TestDialWindow::voiceFileMessages()
{
    DialRig rig;
    rig.open();
    QVERIFY(rig.click("btnPlayStop"));
    // texts() hands over the messages so far and empties the list, so each check sees what came
    // since the last one.
    QCOMPARE(rig.devices.messages.texts(), QStringList{"请选择语音文件。"});

    // The file chosen is kept in playfile.ini; the next window shows it.
    const QString voice = rig.devices.folder.file("欢迎词.wav");
    // While recording is on, the file button takes the path set here instead of asking the user.
    // It is switched off again right after the click.
    FileDialog::setRecording(true);
    FileDialog::setNextPath(voice);
    QVERIFY(rig.click("sbSelectFile"));
    FileDialog::setRecording(false);
    QCOMPARE(rig.child<QLabel>("lblFileName")->text(), voice);
    QString stored;
    // The ini file holds the bare path, without section or key.
    QVERIFY(TextFile::read(rig.devices.folder.file("playfile.ini"), &stored));
    QCOMPARE(stored, voice);
    rig.open();
    QCOMPARE(rig.child<QLabel>("lblFileName")->text(), voice);

    // The path was remembered although no such file was written yet; whether it exists is looked
    // at when playing.
    QVERIFY(rig.click("btnPlayStop"));
    QCOMPARE(rig.devices.messages.texts(), QStringList{"语音文件不存在。"});

    QVERIFY(rig.devices.folder.writeFile("欢迎词.wav", "RIFF"));
    // The last message depends on the machine: it comes when there is no output device. With one
    // present the rest is skipped, as the real player is in use here.
    if (!QMediaDevices::defaultAudioOutput().isNull())
        QSKIP("this machine has a sound output; the voice file would play");
    QVERIFY(rig.click("btnPlayStop"));
    QCOMPARE(rig.devices.messages.texts(), QStringList{"播放出错提示：没有找到放音设备。"});
    QCOMPARE(rig.child<QPushButton>("btnPlayStop")->text(), QString("播放(&P)"));
    QVERIFY(!rig.child<QProgressBar>("Gauge1")->isVisible());
}

void TestDialWindow::voiceFilePlaysIntoTheCall()
{
    DialRig rig;
    // Must come before the window opens, so that the window gets the fake player.
    VoicePlayer::install([] { return std::make_unique<FakeVoice>(); });
    FakeVoice::played.clear();
    const QString voice = rig.devices.folder.file("欢迎词.wav");
    QVERIFY(rig.devices.folder.writeFile("欢迎词.wav", "RIFF"));
    // The trailing blanks and the line end are deliberate: the path handed to play() below must
    // come out without them.
    QVERIFY(TextFile::write(rig.devices.folder.file("playfile.ini"), voice + "  \r\n", TextFile::Encoding::Local));
    DialSettings s;
    s.autoPlay = true;
    rig.setup(s);
    rig.phoneApp();
    PortSettings ports;
    ports.mobileType = "苹果(Wifi)";
    rig.devices.set(ports);
    rig.devices.make();
    rig.open();
    auto* button = rig.child<QPushButton>("btnPlayStop");
    auto* gauge = rig.child<QProgressBar>("Gauge1");

    // By hand: play, then stop.
    QVERIFY(rig.click("btnPlayStop"));
    QCOMPARE(FakeVoice::played, QStringList{voice});
    QCOMPARE(button->text(), QString("停止(&P)"));
    // The tag goes with the caption: 1 while the file plays, 0 once it has stopped.
    QCOMPARE(button->property("tag").toInt(), 1);
    QVERIFY(gauge->isVisible());
    QCOMPARE(gauge->maximum(), 3000);
    QVERIFY(rig.click("btnPlayStop"));
    QCOMPARE(button->text(), QString("播放(&P)"));
    QVERIFY(!gauge->isVisible());

    // The end of the file stops it as the button does; an error says so.
    QVERIFY(rig.click("btnPlayStop"));
    FakeVoice::last->end();
    // Checked with no event loop in between, so the window has to handle the player's signal
    // directly.
    QCOMPARE(button->property("tag").toInt(), 0);
    QVERIFY(rig.click("btnPlayStop"));
    // The failure arrives after a start that succeeded. Its reason is put behind the fixed prefix,
    // and the button goes back to play.
    FakeVoice::last->fail("不支持这个文件的格式。");
    QCOMPARE(rig.devices.messages.texts(), QStringList{"播放出错提示：不支持这个文件的格式。"});
    QCOMPARE(button->text(), QString("播放(&P)"));

    // Played when the call connects, stopped when it ends.
    FakeVoice::played.clear();
    QVERIFY(rig.click("btnDialMobile"));
    rig.post(WM_CALL_CONNECTED);
    // The posted message is handled in the event loop, so the check retries until it has arrived.
    QTRY_COMPARE(FakeVoice::played, QStringList{voice});
    QVERIFY(gauge->isVisible());
    rig.post(WM_CALL_ENDED);
    // Exactly one start and one stop: the end of the call stops the file once.
    QTRY_COMPARE(FakeVoice::played, (QStringList{voice, "stop"}));
    QCOMPARE(button->text(), QString("播放(&P)"));
}

// ---------------------------------------------------------------------------------------------
// Contact records, keys, SMS, directory

void TestDialWindow::contactRecordsAndKeys()
{
    DialRig rig;
    QVERIFY(historyRow(7, "0000003", "2024-04-01 00:00:00", "报价"));
    QVERIFY(historyRow(7, "0000009", "2024-05-02 00:00:00", "回访"));
    QVERIFY(historyRow(7, "notice", "2024-05-03 00:00:00", "生日提醒"));
    QVERIFY(historyRow(7, "remark", "2024-05-04 00:00:00", "备忘"));
    QVERIFY(historyRow(8, "0000010", "2024-05-05 00:00:00", "别的客户"));
    QVERIFY(historyRow(7, "0000005", "2024-04-15 09:30:00", "寄样品"));
    TFDialUp* dial = rig.open();
    auto* grid = rig.child<QTableView>("DBGE_slave");
    auto cell = [grid](int row, int column) { return grid->model()->index(row, column).data().toString(); };
    // Six rows were inserted. "notice", "remark" and the row of customer 8 are left out, which
    // leaves three.
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("记录时间"));
    QCOMPARE(grid->model()->headerData(7, Qt::Horizontal).toString(), QString("记录编号"));
    // Newest first: 2 May, 15 April, 1 April, although the April 15 row was inserted last.
    QCOMPARE((QStringList{cell(0, 2), cell(1, 2), cell(2, 2)}), (QStringList{"回访", "寄样品", "报价"}));
    // A time of midnight is left off, and months, days and hours carry no leading zero: 09:30:00
    // shows as 9:30:00.
    QCOMPARE(cell(0, 0), QString("2024-5-2"));
    QCOMPARE(cell(1, 0), QString("2024-4-15 9:30:00"));
    QCOMPARE(grid->currentIndex().row(), 0);

    // The record editor comes with a later version: F1 says so.
    QTest::keyClick(dial, Qt::Key_F1);
    QCOMPARE(rig.devices.messages.texts(), QStringList{"“添加客户跟踪记录”在本版本中尚未提供。"});
    // F4 opens the customer search over this window.
    QWidget* searchOwner = nullptr;
    CommandRegistry::add("TFSearchPerson", [&](QWidget* parent, const QVariantMap&) { searchOwner = parent; });
    QTest::keyClick(dial, Qt::Key_F4);
    QCOMPARE(searchOwner, dial);

    // Once it is there, a record added shows at once, and an edited one stays current.
    QVariantMap asked;
    // Stands in for the record editor. In the "new" role it inserts a row as the editor would; in
    // the "edit" role it just notes what it was asked.
    CommandRegistry::add("TFEditHis", [&](QWidget*, const QVariantMap& args) {
        asked = args;
        if (args.value("role").toString() == "new")
            historyRow(args.value("customId").toInt(), "0000011", "2024-05-06 00:00:00", "新记录");
    });
    QVERIFY(rig.click("btnAddHis"));
    QCOMPARE(asked.value("caption").toString(), QString("添加客户跟踪记录"));
    QCOMPARE(asked.value("customId").toInt(), 7);
    // The grid must have been read again once the command returned. The record of 6 May is the
    // newest and so lands in row 0.
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(cell(0, 2), QString("新记录"));

    // With the new record on top, row 2 is now 寄样品, number 0000005, whose id is checked below.
    const QModelIndex third = grid->model()->index(2, 1);
    grid->setCurrentIndex(third);
    // visualRect() gives viewport coordinates, so the mouse events go to the viewport and not to
    // the grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(third).center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(third).center());
    QCOMPARE(asked.value("caption").toString(), QString("修改客户跟踪记录"));
    QCOMPARE(asked.value("role").toString(), QString("edit"));
    QCOMPARE(asked.value("historyId").toLongLong(),
             testsupport::sqlScalar("SELECT CHistoryID FROM S_CustomHistory WHERE recNo = '0000005'").toLongLong());
    // Reading the records again after an edit must not jump back to the first row.
    QCOMPARE(grid->currentIndex().row(), 2);

    // Esc closes the window; nothing was dialled, so its answer is cancel.
    QTest::keyClick(dial, Qt::Key_Escape);
    QVERIFY(!dial->isVisible());
    QCOMPARE(dial->result(), int(QDialog::Rejected));
}

void TestDialWindow::smsButton()
{
    DialRig rig;
    rig.open();
    QVERIFY(rig.click("btnSms"));
    QCOMPARE(rig.devices.messages.texts(), QStringList{"“发送短信”在本版本中尚未提供。"});

    // The outbox sends through the CDMA terminal as this window dials through it.
    TFSmsState outbox;
    // The outbox may still be starting its links after construction, so the test waits up to five
    // seconds for that to end.
    QVERIFY(QTest::qWaitFor([&] { return !outbox.links().initRunning(); }, 5000));
    auto* fwtSms = outbox.findChild<QCheckBox*>("chkFwtSms");
    QVERIFY(!fwtSms->isChecked());
    // Throws away whatever was reported while the outbox started.
    rig.devices.messages.texts();
    QVariantMap sms;
    CommandRegistry::add("TFSendOneSms", [&](QWidget*, const QVariantMap& args) { sms = args; });
    rig.child<QCheckBox>("chkIsFwt")->setChecked(true);
    QVERIFY(rig.click("btnSms"));
    QCOMPARE(sms.value("caption").toString(), QString("发送短信"));
    QCOMPARE(sms.value("mobileNo").toString(), QString("13812345678"));
    QCOMPARE(sms.value("text").toString(), QString("张三您好，"));
    QVERIFY(fwtSms->isChecked());
    // The second press, with the box off, shows that the outbox follows the box both ways and
    // isn't just switched on.
    rig.child<QCheckBox>("chkIsFwt")->setChecked(false);
    QVERIFY(rig.click("btnSms"));
    QVERIFY(!fwtSms->isChecked());
}

void TestDialWindow::directoryChange()
{
    DialRig rig;
    // The picker on its own: a directory must be chosen.
    {
        TFDialChangeNode picker;
        picker.setNodeID(2);
        QCOMPARE(picker.nodeText(), QString("杭州"));
        // With no current item the move is refused with a message, and the picker's result stays
        // Rejected.
        picker.treeView()->setCurrentItem(nullptr);
        QVERIFY(testsupport::trigger(&picker, "BB_move"));
        QCOMPARE(rig.devices.messages.texts(), QStringList{"请选择目标目录。"});
        QCOMPARE(picker.result(), int(QDialog::Rejected));
    }

    Opener search;
    CommandRegistry::remove("TFDialUp");
    TelephonyCommands::registerAll();
    // Everything in this action happens while CommandRegistry::run below is blocked in the modal
    // window.
    whenShown<TFDialUp>([](TFDialUp* dial) {
        auto* change = dial->findChild<QPushButton*>("btnChangeNode");
        QVERIFY(change->isEnabled());
        // Set up before the click for the same reason: click() returns once the picker has closed.
        whenShown<TFDialChangeNode>([](TFDialChangeNode* picker) {
            QCOMPARE(picker->nodeText(), QString("杭州"));
            picker->treeView()->selectId(3);
            QVERIFY(testsupport::trigger(picker, "BB_move"));
        });
        change->click();
        // The window shows the new directory's name straight away, without being opened again.
        QCOMPARE(dial->findChild<QLineEdit*>("DBE_ClassName")->text(), QString("已成交"));
        dial->close();
    });
    CommandRegistry::run("TFDialUp", &search,
                         {{"name", "张三"}, {"customId", "7"}, {"mobileNo", "13812345678"}, {"nodeId", 2}, {"changeNode", true}});
    QCOMPARE(rig.customer().value("nodeId").toInt(), 3);
    QCOMPARE(search.nodeChanged, 1);
    // Nothing was dialled, yet the answer is true: a changed directory is enough. Compare
    // contactRecordsAndKeys, where closing without a change gives Rejected.
    QCOMPARE(search.results, QList<bool>{true});
}

// ---------------------------------------------------------------------------------------------
// Recording and summary

void TestDialWindow::recordingRemovedFromTheRow()
{
    DialRig rig;
    const QString copies = rig.devices.folder.file("录音备份");
    QVERIFY(QDir().mkpath(copies));
    QVERIFY(testsupport::sqlExec("UPDATE S_ComSetup SET userDefField5 = '" + copies + "'"));
    // Reads the setup again after the direct UPDATE, so that the folder for the copies is known
    // before the recording is made.
    DM_ADOConn->SelectComSetup();
    rig.phoneDials("ATDT\\d+;");
    rig.open();
    QVERIFY(rig.click("btnDialMobile"));
    auto* record = rig.child<QPushButton>("btnRecord");
    // click() does nothing on a disabled button, so the test enables it by hand.
    record->setEnabled(true);
    record->click();
    // Moves the test clock on by 12,000 ms without waiting; the row then has to show 0:00:12.
    Clock::advance(12 * 1000);
    QVERIFY(rig.click("btnStop"));
    QVariantMap row = rig.lastRow();
    const QString copy = text(row.value("FileName"));
    // The call row names the copy in the backup folder, not the file in Record; both carry the
    // same file name.
    QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(copies).absoluteFilePath());
    QCOMPARE(text(row.value("RecordTime")), QString("0:00:12"));
    const QString inRecord = QDir(rig.devices.folder.file("Record")).filePath(QFileInfo(copy).fileName());

    QVERIFY(rig.click("btnDelete"));
    row = rig.lastRow();
    // Removal empties the row's two columns, and with no recording left to act on, the delete and
    // play buttons go off.
    QCOMPARE(text(row.value("FileName")), QString());
    QCOMPARE(text(row.value("RecordTime")), QString());
    QVERIFY(!rig.child<QPushButton>("btnDelete")->isEnabled());
    QVERIFY(!rig.child<QPushButton>("btnPlay")->isEnabled());
    // Both files are still there, and the user is told where.
    QVERIFY(QFileInfo(copy).isFile() && QFileInfo(inRecord).isFile());
    // The file in Record is named first, then its copy, each in the platform's own path style.
    QCOMPARE(rig.devices.messages.texts(),
             QStringList{"录音已从通话记录中删除，录音文件仍保存在：\n" + QDir::toNativeSeparators(inRecord) + "\n"
                         + QDir::toNativeSeparators(copy)});
    QVERIFY(rig.click("btnOffHook"));
}

void TestDialWindow::summaryKeptAtClose()
{
    DialRig rig;
    rig.phoneDials("ATDT\\d+;");
    TFDialUp* dial = rig.open();
    auto* summary = rig.child<QComboBox>("cbbSubject");
    // The summary can be entered once a call has been dialled, so it is disabled before that.
    QVERIFY(!summary->isEnabled());
    QVERIFY(rig.click("btnDialMobile"));
    QVERIFY(summary->isEnabled());
    summary->setFocus();
    summary->lineEdit()->insert("客户要求回电");
    QVERIFY(rig.click("btnOffHook"));
    // The row and the list are read after the close, which is when the summary has to be in place.
    dial->close();
    QCOMPARE(text(rig.lastRow().value("userDefField6")), QString("客户要求回电"));
    // The text also becomes a line of the summary list, the single one here because the list
    // started empty.
    QCOMPARE(TextFile::readLines(rig.devices.folder.file("TelSubject.ini")), QStringList{"客户要求回电"});
}

// ---------------------------------------------------------------------------------------------

void TestDialWindow::openedFromTheCustomerEditor()
{
    DialRig rig;
    rig.devices.folder.logIn();
    CustomerCommands::registerAll();
    TelephonyCommands::registerAll();
    auto* editor = new TFEditPerson;
    QVERIFY(editor->EditState("7"));
    editor->show();
    QStringList seen;
    // Holding a reference to seen is fine, as the trigger below returns after the dial window has
    // closed and the action has run.
    whenShown<TFDialUp>([&seen](TFDialUp* dial) {
        auto* list = dial->findChild<QListWidget*>("lstTel");
        for (int i = 0; i < list->count(); ++i)
            seen << list->item(i)->text();
        seen << dial->findChild<QLabel*>("lblCustomName")->text() << dial->findChild<QLineEdit*>("DBE_ClassName")->text();
        // Opened from the editor, the window doesn't let the directory be changed.
        QVERIFY(!dial->findChild<QPushButton*>("btnChangeNode")->isEnabled());
        dial->close();
    });
    QVERIFY(testsupport::trigger(editor, "btnDialUp"));
    // The mobile number comes before the landline in the list; the customer's name and the
    // directory follow.
    QCOMPARE(seen, (QStringList{"13812345678", "88886666", "张三", "杭州"}));
    // Deleted by hand while the rig, a local of this function, still exists.
    delete editor;
}

// Registers the class with the test runner. The moc file has to be included below because classes
// with Q_OBJECT are defined in this .cpp.
MOCHEL_TEST(TestDialWindow);
#include "TestDialWindow.moc"
