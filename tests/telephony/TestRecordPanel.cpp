// The recording panel of an incoming call, docked into a plain host as the customer form will
// dock it: the call row it writes and completes, the clock and level bar, the copy folder, calls
// without sound, the summary list, the auto-record switch, its end while recording, one panel at
// a time, and database errors that reach the user.
#include "AudioRig.h"
#include "CountingShell.h"
#include "common/ShellWindow.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceLinks.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "support/ProgramFolder.h"
#include "support/SqlHelpers.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"
#include "telephony/TFPlayOgg.h"
#include "telephony/TFRecordCall.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using audiorig::Tone;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

namespace {
// A stand-in for the customer form: a window with the dock the panel goes into.
struct Host {
    // Owns the dock and whatever is placed inside, so the end of a Host also ends its panel, as
    // closing the customer form would.
    QWidget window;
    QWidget* tbwinRec;
    Host()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("客户资料"), &window));
        tbwinRec = new QWidget(&window);
        tbwinRec->setObjectName(QStringLiteral("tbwinRec"));
        layout->addWidget(tbwinRec);
        window.resize(760, 200);
    }
};

// Reads the call's row afresh from the database, keyed by column name, so the tests see what was
// stored and not what the panel remembers. An unknown id gives an empty map, whose values read as
// empty texts.
QVariantMap rowOf(qint64 id)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare("SELECT * FROM S_TelRecord WHERE TelRecordID = ?");
    q.addBindValue(id);
    QVariantMap row;
    if (q.exec() && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

QString text(const QVariant& v) { return v.toString(); }

// A missing file and an empty one both give no bytes; where the difference matters, the tests ask
// for the file's existence.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Typing as an input method does it: Chinese text arrives in the edit whole.
void type(QComboBox* combo, const QString& text)
{
    // The text is inserted at the cursor of the edit and replaces nothing, so this suits a box
    // that is still empty.
    combo->setFocus();
    combo->lineEdit()->insert(text);
}

// The recording's file name is built from the number and the time with unpadded parts: 2024, 3, 5,
// 9, 7, 3 become 202435973.
const QDateTime kCallTime(QDate(2024, 3, 5), QTime(9, 7, 3));
} // namespace

// Each test gets a program folder with an open database, the device links, a shell that counts
// calls, a fixed clock and a tone in place of the microphone. Times on the row come from that
// clock, which moves only when a test advances it, while the sound in the file comes from the
// tone. The two lengths are therefore independent of each other.
class TestRecordPanel : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_messages = std::make_unique<MessageRecorder>();
        m_folder = std::make_unique<ProgramFolder>();
        // The database comes first, as the panel writes its row there as soon as a call is
        // appended.
        QVERIFY(m_folder->openDataModule());
        m_links = std::make_unique<DeviceLinks>();
        m_shell = std::make_unique<CountingShell>();
        Clock::setFixed(kCallTime);
        audiorig::installTone(Tone{});
        audiorig::installNullSink();
    }
    void cleanup()
    {
        // The panel goes before everything else, because its end may still stop a recording and
        // write the row, which needs the database, the links and the clock. Usually the Host has
        // already taken it along and the pointer is null.
        delete TFRecordCall::FRecordCall();
        PcmSource::install({});
        PcmOutput::install({});
        Clock::reset();
        m_shell.reset();
        m_links.reset();
        m_folder.reset();
        m_messages.reset();
    }

    void recordsTheCall();
    void copyFolder_data();
    void copyFolder();
    void noAudioDevice();
    void summaryList_data();
    void summaryList();
    void autoRecordSwitch();
    void endWhileRecording();
    void oneAtATime();
    void recordFolderCannotBeMade();
    void databaseErrorsAreShown();

private:
    // A panel docked into a shown host, its row appended for a landline call.
    TFRecordCall* openPanel(Host& host, const QString& number = QStringLiteral("02112345678"))
    {
        // The panel starts as a child of the host's window, so it is freed with the Host even if
        // the row could not be appended and null is returned.
        auto* panel = new TFRecordCall(&host.window);
        // The row is written before docking. The arguments go, in order, to CustomId,
        // userDefField3, userDefField4, userDefField5, userDefField1 and userDefField2.
        if (!panel->appendRecord("5", "021", "12345678", "", number, "座机来电"))
            return nullptr;
        panel->dockInto(host.tbwinRec);
        host.window.show();
        return panel;
    }
    template <class T>
    static T* child(QWidget* panel, const char* name)
    {
        return panel->findChild<T*>(QString::fromLatin1(name));
    }
    // To be called before the recording it is meant for. A failed check in here marks the test as
    // failed but returns only from this helper, so the caller runs on.
    static void setCopyFolder(const QString& folder)
    {
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.prepare("UPDATE S_ComSetup SET userDefField5 = ?");
        q.addBindValue(folder);
        QVERIFY(q.exec());
        // The setup is read again after the change, as the data module would otherwise go on with
        // the values it had loaded.
        DM_ADOConn->SelectComSetup();
    }

    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<DeviceLinks> m_links;
    std::unique_ptr<CountingShell> m_shell;
};

// Follows one call from the appended row through two recordings. The row is inserted once and then
// updated, so each recording replaces the file name, duration and start time of the one before.
void TestRecordPanel::recordsTheCall()
{
    Host host;
    TFRecordCall* panel = openPanel(host);
    QVERIFY(panel);
    QCOMPARE(TFRecordCall::FRecordCall(), panel);
    // Appending the call, not recording it, is what raises the shell's count of today's calls.
    QCOMPARE(m_shell->todayTel, 1);
    QCOMPARE(panel->parentWidget(), host.tbwinRec);
    QVariantMap row = rowOf(panel->currentCallId());
    QCOMPARE(row.value("CustomId").toInt(), 5);
    QCOMPARE(text(row.value("userDefField1")), QString("02112345678"));
    QCOMPARE(text(row.value("userDefField2")), QString("座机来电"));
    QCOMPARE(text(row.value("userDefField3")), QString("021"));
    QCOMPARE(text(row.value("userDefField4")), QString("12345678"));
    QCOMPARE(text(row.value("userDefField5")), QString());
    // Until a recording starts, the row carries the time of the call; afterwards it carries the
    // start of the recording, here 20 seconds later.
    QCOMPARE(text(row.value("userDefField10")), QString("2024-03-05 09:07:03"));
    QCOMPARE(text(row.value("FileName")), QString());

    auto* btnRecord = child<QPushButton>(panel, "btnRecord");
    auto* btnStop = child<QPushButton>(panel, "btnStop");
    auto* btnPlay = child<QPushButton>(panel, "btnPlay");
    auto* clock = child<QLabel>(panel, "lblElsTime");
    auto* level = child<QProgressBar>(panel, "ProgressBar2");
    QCOMPARE(clock->text(), QString("0:00:00"));
    QVERIFY(btnRecord->isEnabled() && !btnStop->isEnabled() && !btnPlay->isEnabled());
    QVERIFY(!level->isVisible());
    QCOMPARE(level->maximum(), 40);

    // The user picks up: recording starts 20 seconds into the call.
    Clock::advance(20'000);
    btnRecord->click();
    QVERIFY(!btnRecord->isEnabled() && btnStop->isEnabled() && !btnPlay->isEnabled());
    QVERIFY(level->isVisible());
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    Clock::advance(65'000);
    // The label follows on a timer, so the test waits for it although the clock has already
    // jumped. 65 seconds show as 0:01:05.
    QTRY_COMPARE(clock->text(), QString("0:01:05"));
    // Half of full scale is -6 dB: 54 of the meter's 60 dB, 36 of the bar's 40.
    QCOMPARE(level->value(), 36);
    auto* summary = child<QComboBox>(panel, "cbbSubject");
    // Typed while recording runs; stopping stores it on the row together with the file and the
    // duration.
    type(summary, "客户要报价");
    btnStop->click();

    QVERIFY(btnRecord->isEnabled() && !btnStop->isEnabled() && btnPlay->isEnabled());
    QVERIFY(!level->isVisible());
    QCOMPARE(panel->palette().color(QPalette::Window), QPalette().color(QPalette::Button));
    // The name takes the start of the recording, 09:07:23, not that of the call: 2024, 3, 5, 9, 7,
    // 23.
    const QString file = m_folder->file("Record/02112345678_2024359723.ogg");
    row = rowOf(panel->currentCallId());
    QCOMPARE(text(row.value("FileName")), file);
    QCOMPARE(text(row.value("RecordTime")), QString("0:01:05"));
    QCOMPARE(text(row.value("userDefField10")), QString("2024-03-05 09:07:23"));
    QCOMPARE(text(row.value("userDefField6")), QString("客户要报价"));
    QCOMPARE(audiorig::decode(file).rate, 11025L);
    QCOMPARE(m_links->logLines(), QStringList());

    // 播放 opens the player on that file.
    QString shownTotal;
    // Queued before the click, because the player is modal and the click does not return until it
    // closes. The timer fires inside the player's own event loop, reads the label and closes it.
    QTimer::singleShot(0, [&] {
        if (auto* player = qobject_cast<TFPlayOgg*>(QApplication::activeModalWidget())) {
            shownTotal = player->findChild<QLabel*>("lblTotalTime")->text();
            player->reject();
        }
    });
    btnPlay->click();
    // The player measures the sound in the file, which is the tone's 2 seconds, and not the 65
    // seconds the clock was moved.
    QCOMPARE(shownTotal, QString("录音总时长：0分02秒"));

    // A second recording on the same panel: a new file, the same row.
    Clock::advance(5'000);
    btnRecord->click();
    Clock::advance(3'000);
    btnStop->click();
    row = rowOf(panel->currentCallId());
    // The clock stands at 09:07:03 + 20 + 65 + 5 seconds = 09:08:33, so the second file gets a
    // name of its own and does not overwrite the first.
    QCOMPARE(text(row.value("FileName")), m_folder->file("Record/02112345678_2024359833.ogg"));
    QCOMPARE(text(row.value("RecordTime")), QString("0:00:03"));
    QCOMPARE(text(row.value("userDefField10")), QString("2024-03-05 09:08:33"));
    // Still one row: a further recording belongs to the same call.
    QCOMPARE(testsupport::sqlScalar("SELECT COUNT(*) FROM S_TelRecord").toInt(), 1);
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestRecordPanel::copyFolder_data()
{
    QTest::addColumn<QString>("folder");   // "@" stands for a folder of the test
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("copied") << "@" << true << QStringList();
    QTest::newRow("missing") << "@/gone" << false
                             << QStringList{"录音文件夹不存在：@/gone，录音文件将保存至默认文件夹。"};
}

void TestRecordPanel::copyFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, copied);
    QFETCH(QStringList, log);
    QTemporaryDir copies;
    // The temporary path is known only at run time, so the mark is replaced in the folder and in
    // the expected log line alike.
    folder.replace('@', copies.path());
    log.replaceInStrings("@", copies.path());
    // Set before the panel is opened, so the setting is there whenever the panel reads it.
    setCopyFolder(folder);
    Host host;
    TFRecordCall* panel = openPanel(host);
    QVERIFY(panel);
    child<QPushButton>(panel, "btnRecord")->click();
    child<QPushButton>(panel, "btnStop")->click();
    const QString name = "02112345678_202435973.ogg";
    const QString inRecord = m_folder->file("Record/" + name);
    // The row names the copy when one was made and otherwise the file in Record.
    QCOMPARE(text(rowOf(panel->currentCallId()).value("FileName")),
             copied ? QDir(copies.path()).filePath(name) : inRecord);
    // The recording stays in Record in both cases; the copy is an addition and does not move it.
    QVERIFY(QFile::exists(inRecord));
    QCOMPARE(m_links->logLines(), log);
}

void TestRecordPanel::noAudioDevice()
{
    // A source that reports a reason instead of giving sound. The call must still be timed and
    // stored without it.
    Tone tone;
    tone.unavailable = "没有找到录音设备。";
    audiorig::installTone(tone);
    Host host;
    TFRecordCall* panel = openPanel(host);
    QVERIFY(panel);
    child<QPushButton>(panel, "btnRecord")->click();
    // Recording counts as started even without a device, so the user can stop it and the row gets
    // its duration.
    QVERIFY(child<QPushButton>(panel, "btnStop")->isEnabled());
    Clock::advance(7'000);
    child<QPushButton>(panel, "btnStop")->click();
    const QVariantMap row = rowOf(panel->currentCallId());
    QCOMPARE(text(row.value("FileName")), QString());
    QCOMPARE(text(row.value("RecordTime")), QString("0:00:07"));
    QVERIFY(!child<QPushButton>(panel, "btnPlay")->isEnabled());
    QCOMPARE(QDir(m_folder->file("Record")).entryList(QDir::Files), QStringList());
    // The reason goes to the log alone; a message box would interrupt the user in the middle of a
    // call.
    QCOMPARE(m_links->logLines(), QStringList{"本次通话没有录音：没有找到录音设备。"});
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestRecordPanel::summaryList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");      // on the row
    QTest::addColumn<QStringList>("list");    // TelSubject.ini afterwards
    const QStringList before{"约好回电", "abc"};
    // The row keeps the text just as typed, blanks included, while the list takes it without the
    // outer blanks.
    QTest::newRow("a new summary") << "  客户要报价 " << "  客户要报价 " << before + QStringList{"客户要报价"};
    QTest::newRow("blank") << "   " << "   " << before;
    QTest::newRow("already listed") << "约好回电" << "约好回电" << before;
    // The comparison with the list ignores case, so "ABC" finds "abc" and adds nothing.
    QTest::newRow("listed, other case") << "ABC" << "ABC" << before;
    // 21 characters are too long for a list entry, but the row still stores them in full.
    QTest::newRow("longer than a list entry") << QString(21, QChar(0x8BDD)) << QString(21, QChar(0x8BDD)) << before;
}

void TestRecordPanel::summaryList()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QStringList, list);
    // Written before the panel is opened, which fills its box from the file: two lines, two
    // entries.
    QVERIFY(m_folder->writeFile("TelSubject.ini", "约好回电\r\nabc\r\n"));
    // Kept outside the block, since the panel that knows the id is gone when the row is checked.
    qint64 id = 0;
    {
        Host host;
        TFRecordCall* panel = openPanel(host);
        QVERIFY(panel);
        id = panel->currentCallId();
        auto* summary = child<QComboBox>(panel, "cbbSubject");
        QCOMPARE(summary->count(), 2);
        // No recording is started or stopped here, so it is the end of the panel that stores the
        // summary and extends the list.
        type(summary, typed);
    }   // the customer form closes, and the panel with it
    QCOMPARE(TFRecordCall::FRecordCall(), nullptr);
    QCOMPARE(text(rowOf(id).value("userDefField6")), stored);
    QCOMPARE(QString::fromUtf8(fileBytes(m_folder->file("TelSubject.ini"))), list.join("\r\n") + "\r\n");
}

void TestRecordPanel::autoRecordSwitch()
{
    // The file's existence is the lasting form of the switch: turning it on writes the file,
    // turning it off removes it.
    const QString flag = m_folder->file("fwtautorec.ini");
    {
        Host host;
        TFRecordCall* panel = openPanel(host);
        auto* box = child<QCheckBox>(panel, "chkAutoRec");
        QVERIFY(!box->isChecked());
        box->click();
        QCOMPARE(fileBytes(flag), QByteArray("自动\r\n录音\r\n"));
        QVERIFY(m_links->callEvents().hwIsAutoRec());
        box->click();
        QVERIFY(!QFile::exists(flag));
        QVERIFY(!m_links->callEvents().hwIsAutoRec());
        // Left on at the end of the block, so the file is there for the next panel.
        box->click();
    }
    // A new panel finds the switch on, without switching anything itself.
    m_links->setHwRecrd(false);
    Host host;
    TFRecordCall* panel = openPanel(host);
    QVERIFY(child<QCheckBox>(panel, "chkAutoRec")->isChecked());
    QVERIFY(!m_links->callEvents().hwIsAutoRec());
}

// Closing the host in mid-recording must complete the row as a stop would: duration, file name and
// summary.
void TestRecordPanel::endWhileRecording()
{
    qint64 id = 0;
    {
        Host host;
        TFRecordCall* panel = openPanel(host);
        id = panel->currentCallId();
        child<QPushButton>(panel, "btnRecord")->click();
        Clock::advance(12'000);
        type(child<QComboBox>(panel, "cbbSubject"), "挂断前");
    }
    const QVariantMap row = rowOf(id);
    QCOMPARE(text(row.value("RecordTime")), QString("0:00:12"));
    QCOMPARE(text(row.value("FileName")), m_folder->file("Record/02112345678_202435973.ogg"));
    QCOMPARE(text(row.value("userDefField6")), QString("挂断前"));
    // The file can be decoded and holds more than 20000 frames, nearly 2 seconds at 11025 Hz, so
    // the recording was brought to a proper end and not just cut off.
    QVERIFY(audiorig::decode(text(row.value("FileName"))).frames > 20000);
    QCOMPARE(TFRecordCall::FRecordCall(), nullptr);
}

void TestRecordPanel::oneAtATime()
{
    Host first, second;
    // The guarded pointer turns null when the panel is deleted, which shows that the second panel
    // removed the first although the first host is still open.
    QPointer<TFRecordCall> a = openPanel(first, "13800138000");
    // Read now, because the first panel no longer exists when its row is checked.
    const qint64 firstCall = a->currentCallId();
    child<QPushButton>(a, "btnRecord")->click();
    Clock::advance(4'000);
    TFRecordCall* b = openPanel(second, "13900139000");
    QVERIFY(a.isNull());
    QCOMPARE(TFRecordCall::FRecordCall(), b);
    // The replaced panel finished its recording on the way out: the 4 seconds are on its own row,
    // and the new call has another.
    QCOMPARE(text(rowOf(firstCall).value("RecordTime")), QString("0:00:04"));
    QCOMPARE(text(rowOf(b->currentCallId()).value("userDefField1")), QString("13900139000"));
}

void TestRecordPanel::recordFolderCannotBeMade()
{
    // A plain file with the folder's name keeps the folder from being created.
    QVERIFY(m_folder->writeFile("Record", "in the way"));
    Host host;
    TFRecordCall* panel = openPanel(host);
    child<QPushButton>(panel, "btnRecord")->click();
    QCOMPARE(m_messages->texts(), QStringList{"Cannot create " + m_folder->file("Record")});
    // A start that failed leaves the panel as before it, ready for another try, with nothing to
    // stop.
    QVERIFY(child<QPushButton>(panel, "btnRecord")->isEnabled());
    QVERIFY(!child<QPushButton>(panel, "btnStop")->isEnabled());
    QVERIFY(!panel->isRecording());
}

void TestRecordPanel::databaseErrorsAreShown()
{
    Host host;
    TFRecordCall* panel = openPanel(host);
    // Added after the panel was opened, so the call's row exists and only its completion is
    // refused.
    QVERIFY(testsupport::sqlExec("CREATE TRIGGER refuse_update BEFORE UPDATE ON S_TelRecord "
                                 "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    child<QPushButton>(panel, "btnRecord")->click();
    child<QPushButton>(panel, "btnStop")->click();
    QStringList shown = m_messages->texts();
    // Recording and stopping together bring a single message, so the user is not told of the same
    // failure twice.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith("通话记录没有保存：\n") && shown.first().contains("the disk is full"),
             qPrintable(shown.first()));

    QVERIFY(testsupport::sqlExec("CREATE TRIGGER refuse_insert BEFORE INSERT ON S_TelRecord "
                                 "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    // Declared after the host and so destroyed before it, which takes it off the window's list of
    // children; the window does not delete it a second time.
    TFRecordCall next(&host.window);
    // A refused insert is reported to the caller as false as well as to the user, so the caller
    // can tell that no call row was made.
    QVERIFY(!next.appendRecord("-1", "", "", "13800138000", "13800138000", "手机来电"));
    shown = m_messages->texts();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().contains("the disk is full"));
    // The one row is that of the first panel; the refused call left none.
    QCOMPARE(testsupport::sqlScalar("SELECT COUNT(*) FROM S_TelRecord").toInt(), 1);
}

MOCHEL_TEST(TestRecordPanel);
#include "TestRecordPanel.moc"
