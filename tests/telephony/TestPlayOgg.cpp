// The player on real Ogg files: the total time, files that are no Ogg Vorbis, playing to the end,
// pause and continue, stop, jumping with the position bar, the level picture, closing while it
// plays, and a machine without a sound output.
#include "AudioRig.h"
#include "platform/MessageBox.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"
#include "telephony/TFPlayOgg.h"
#include "telephony/VorbisEncoder.h"

#include <QFile>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <vector>

using audiorig::NullSink;
using testsupport::MessageRecorder;

namespace {
// seconds of 11025 Hz mono: silence, or a 440 Hz tone at that amplitude.
bool writeOgg(const QString& path, double seconds, double amplitude)
{
    // The file is declared before the encoder and so outlives it; the encoder holds a pointer to
    // it. On return the file closes and its bytes are on disk for the player.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    VorbisEncoder encoder;
    if (!encoder.open(&file, {}))
        return false;
    // The length is cut to whole frames: 4 seconds make 44100, 125 seconds 1378125.
    const int frames = int(seconds * 11025);
    std::vector<float> samples(static_cast<size_t>(frames));
    // Each sample follows from its index, so the tone runs on without a break. An amplitude of 0
    // makes every sample zero, which is the silent file.
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = float(amplitude * std::sin(2 * M_PI * 440.0 * i / 11025));
    // finish comes after the samples to complete the stream, and is skipped if they could not be
    // written.
    return encoder.write(samples.data(), frames) && encoder.finish();
}

// Counts the pixels of exactly the colour of the level bars. A label without a picture gives an
// image of zero size and so 0, which means a cleared and a never drawn picture look alike here.
int aquaPixels(const QLabel* picture)
{
    const QImage image = picture->pixmap().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(0x00, 0xFF, 0xFF))
                ++n;
    return n;
}
} // namespace

// The sound files are made once and shared by the tests, while the message recorder and the silent
// output are set up anew for each. The output counts the bytes it takes, and that count is how the
// tests tell playing from standing still. A high speed gets a file to its end quickly, speed 1
// leaves time to act during playback.
class TestPlayOgg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(writeOgg(file("long.ogg"), 125, 0));
        QVERIFY(writeOgg(file("tone.ogg"), 10, 0.8));
        QVERIFY(writeOgg(file("short.ogg"), 4, 0.8));
    }
    void init()
    {
        m_messages = std::make_unique<MessageRecorder>();
        audiorig::installNullSink();
        // Both values are static and keep what the last test left, so they are set again before
        // each one.
        NullSink::speed = 50;
        NullSink::bytesTaken = 0;
    }
    void cleanup()
    {
        // An empty install takes the silent output away again and gives back the machine's own.
        PcmOutput::install({});
        m_messages.reset();
    }

    void totalTimeText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0 << "0分00秒";
        QTest::newRow("under ten seconds") << 9 << "0分09秒";
        QTest::newRow("a minute less one") << 59 << "0分59秒";
        QTest::newRow("a minute") << 60 << "1分00秒";
        QTest::newRow("125 s") << 125 << "2分05秒";
        // Minutes do not roll over into hours: 3605 seconds are 60 minutes and 5 seconds.
        QTest::newRow("an hour and five seconds") << 3605 << "60分05秒";
    }
    void totalTimeText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(TFPlayOgg::totalTimeText(seconds), text);
    }

    void showsTheTotalTime()
    {
        TFPlayOgg player;
        auto* total = player.findChild<QLabel*>("lblTotalTime");
        auto* bar = player.findChild<QScrollBar*>("ScrollBar1");
        // The label's starting text has a single zero for the seconds, unlike totalTimeText(0),
        // which pads them to two digits.
        QCOMPARE(total->text(), QString("录音总时长：0分0秒"));
        QVERIFY(!bar->isEnabled());
        player.setFileName(file("long.ogg"));
        player.btnPlayClick();
        QCOMPARE(total->text(), QString("录音总时长：2分05秒"));
        QVERIFY(bar->isEnabled());
        QVERIFY(!player.findChild<QPushButton*>("btnPlay")->isEnabled());
        QCOMPARE(player.windowTitle(), QString("播放录音"));
        QVERIFY(player.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(m_messages->texts(), QStringList());
    }

    void invalidFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");   // empty: no file at all
        // The file comes from initTestCase, which runs before the data rows are built.
        QFile real(file("short.ogg"));
        QVERIFY(real.open(QIODevice::ReadOnly));
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("a text file") << QByteArray("这不是录音\r\n");
        // The first page is a 27-byte page header, one byte of segment table and the 30-byte
        // identification header. The signature is right, but the other Vorbis headers are absent,
        // so checking the first bytes alone would let it pass.
        QTest::newRow("only the first page") << real.read(58);
        // The length is given because the bytes contain zeros; without it the array would end at
        // the first one.
        QTest::newRow("a wave file") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    }
    void invalidFile()
    {
        QFETCH(QByteArray, bytes);
        const QString path = file("bad.ogg");
        // The rows share one path, so the file of the row before must go, or "missing" would
        // depend on the order of the rows.
        QFile::remove(path);
        if (!bytes.isEmpty()) {
            // The file object ends with this block, which writes out and closes the file before
            // the player opens it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        TFPlayOgg player;
        player.setFileName(path);
        player.btnPlayClick();
        // The messages are taken whole instead of through the recorder's texts, because caption
        // and icon are checked too.
        const QVector<ShownMessage> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QString("录音文件无效！"));
        QCOMPARE(shown.first().caption, QString("提示"));
        QCOMPARE(shown.first().icon, QMessageBox::Warning);
        QVERIFY(player.findChild<QPushButton*>("btnPlay")->isEnabled());
        QVERIFY(!player.findChild<QScrollBar*>("ScrollBar1")->isEnabled());
    }

    void playsToTheEnd()
    {
        TFPlayOgg player;
        auto* play = player.findChild<QPushButton*>("btnPlay");
        auto* bar = player.findChild<QScrollBar*>("ScrollBar1");
        player.setFileName(file("short.ogg"));
        player.btnPlayClick();
        // The wait keeps the event loop running, which playback needs to go on; Play becoming
        // enabled again is the sign of the end.
        QTRY_VERIFY(play->isEnabled());
        QVERIFY(!bar->isEnabled());
        QCOMPARE(bar->value(), 100);
        // Two bytes per sample in mono: 4 x 11025 x 2 = 88200 bytes.
        QCOMPARE(NullSink::bytesTaken, qint64(4 * 11025 * 2));   // every sample went out
        // And again from the start.
        NullSink::bytesTaken = 0;
        // The same byte count on the second run shows that playback started from the beginning and
        // not from where the file had ended.
        play->click();
        QVERIFY(!play->isEnabled());
        QTRY_VERIFY(play->isEnabled());
        QCOMPARE(NullSink::bytesTaken, qint64(4 * 11025 * 2));
    }

    void pauseContinueAndStop()
    {
        NullSink::speed = 1;
        TFPlayOgg player;
        auto* pause = player.findChild<QPushButton*>("btnPause");
        player.setFileName(file("tone.ogg"));
        player.btnPlayClick();
        // Sound has to be flowing before the pause, or the count standing still afterwards would
        // prove nothing.
        QTRY_VERIFY(NullSink::bytesTaken > 0);
        pause->click();
        QCOMPARE(pause->text(), QString("继续"));
        const qint64 held = NullSink::bytesTaken;
        // The event loop runs on during the wait, so a playback that was still active would have
        // the chance to send more.
        QTest::qWait(150);
        QCOMPARE(NullSink::bytesTaken, held);
        pause->click();
        QCOMPARE(pause->text(), QString("暂停"));
        QTRY_VERIFY(NullSink::bytesTaken > held);

        // Stopping out of a pause must also put the button's text back, or the next playback would
        // start with it offering to continue.
        pause->click();
        player.btnStopClick();
        QCOMPARE(pause->text(), QString("暂停"));
        QVERIFY(player.findChild<QPushButton*>("btnPlay")->isEnabled());
        const qint64 stopped = NullSink::bytesTaken;
        QTest::qWait(100);
        QCOMPARE(NullSink::bytesTaken, stopped);
        QCOMPARE(aquaPixels(player.findChild<QLabel*>("Image1")), 0);
    }

    void jumpsWithTheBar()
    {
        NullSink::speed = 1;
        TFPlayOgg player;
        auto* bar = player.findChild<QScrollBar*>("ScrollBar1");
        player.setFileName(file("tone.ogg"));
        player.btnPlayClick();
        // Paused first, so that the bar moves by the clicks alone and not by playback.
        player.findChild<QPushButton*>("btnPause")->click();
        const int before = bar->value();
        QVERIFY(before < 5);
        // triggerAction reports a user's action, which setting the value would not do. Each page
        // step is 10, so three of them move the bar by 30.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);   // the user clicks right of the thumb
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        const int at = bar->value();
        QVERIFY2(qAbs(at - (before + 30)) <= 1, qPrintable(QString::number(at)));
        // What is left to hear is the rest after the jump.
        NullSink::bytesTaken = 0;
        NullSink::speed = 50;
        player.findChild<QPushButton*>("btnPause")->click();
        QTRY_VERIFY(player.findChild<QPushButton*>("btnPlay")->isEnabled());
        // The whole file is 10 x 11025 x 2 = 220500 bytes. From position 30 about 0.70 of it
        // should remain; 0.02 is allowed because the jump need not land on the exact sample.
        const double rest = double(NullSink::bytesTaken) / (10 * 11025 * 2);
        QVERIFY2(qAbs(rest - (100 - at) / 100.0) < 0.02, qPrintable(QString::number(rest)));
    }

    void drawsTheLevels()
    {
        NullSink::speed = 1;
        TFPlayOgg player;
        auto* picture = player.findChild<QLabel*>("Image1");
        QCOMPARE(aquaPixels(picture), 0);
        player.setFileName(file("tone.ogg"));
        player.btnPlayClick();
        // A tone at 0.8 of full scale (-2 dB) stands near the top: 39 of 40 pixels for every bar.
        QTRY_VERIFY(aquaPixels(picture) >= 32 * 38);
        // The limits are 32 x 38 = 1216 and 32 x 40 = 1280 pixels, around the expected 32 x 39 =
        // 1248.
        QVERIFY(aquaPixels(picture) <= 32 * 40);
    }

    void closingStopsThePlayback()
    {
        NullSink::speed = 1;
        auto* player = new TFPlayOgg;
        player->setFileName(file("tone.ogg"));
        player->btnPlayClick();
        QTRY_VERIFY(NullSink::bytesTaken > 0);
        player->findChild<QPushButton*>("btnClose")->click();
        QCOMPARE(player->result(), int(QDialog::Rejected));
        // The player is still alive here, so it is the closing that stopped the sound and not the
        // destructor.
        const qint64 closed = NullSink::bytesTaken;
        QTest::qWait(100);
        QCOMPARE(NullSink::bytesTaken, closed);
        delete player;
    }

    void noSoundOutput()
    {
        // Takes out the silent output from init so that the player looks for a real device. Where
        // one exists the message cannot come up, hence the skip.
        PcmOutput::install({});
        if (!QMediaDevices::defaultAudioOutput().isNull())
            QSKIP("this machine has a sound output");
        TFPlayOgg player;
        player.setFileName(file("short.ogg"));
        player.btnPlayClick();
        QCOMPARE(m_messages->texts(), QStringList{"没有找到放音设备，录音无法播放。"});
        QVERIFY(player.findChild<QPushButton*>("btnPlay")->isEnabled());
    }

private:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Lives as long as the test object, so the files of initTestCase are there for each test and
    // are removed at the end.
    QTemporaryDir m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
};

MOCHEL_TEST(TestPlayOgg);
#include "TestPlayOgg.moc"
