// The recorder end to end: a generated tone in the formats sound cards deliver becomes an Ogg
// Vorbis file of one channel at 11025 Hz that libvorbisfile reads back with the tone intact;
// calls without sound leave no file and say why in the outbox log.
#include "AudioRig.h"
#include "phonelink/DeviceLinks.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "telephony/CallRecorder.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using audiorig::Tone;
using testsupport::ProgramFolder;

// addColumn() and QFETCH carry values through QMetaType, which this makes the enum known to. The
// macro belongs outside any namespace and before the first use.
Q_DECLARE_METATYPE(QAudioFormat::SampleFormat)

class TestCallRecorder : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The folder with its open data module comes first, as the links and the recorder work
        // within it; m_links is kept to read the outbox log from.
        m_folder = std::make_unique<ProgramFolder>();
        QVERIFY(m_folder->openDataModule());
        m_links = std::make_unique<DeviceLinks>();
    }
    void cleanup()
    {
        // Removes the test's sound source before anything else, so that the next test does not
        // record from a leftover tone.
        PcmSource::install({});
        m_links.reset();
        m_folder.reset();
    }

    void encodesTheTone_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QAudioFormat::SampleFormat>("format");
        QTest::newRow("11025 Hz mono 16-bit") << 11025 << 1 << QAudioFormat::Int16;
        // Together the rows cover rates below, at and above 11025 Hz, one and two channels, and
        // four sample formats. The expected result is the same for all of them.
        QTest::newRow("48000 Hz stereo float") << 48000 << 2 << QAudioFormat::Float;
        QTest::newRow("44100 Hz mono 16-bit") << 44100 << 1 << QAudioFormat::Int16;
        QTest::newRow("22050 Hz stereo 32-bit") << 22050 << 2 << QAudioFormat::Int32;
        QTest::newRow("8000 Hz mono 8-bit") << 8000 << 1 << QAudioFormat::UInt8;
    }
    void encodesTheTone()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QAudioFormat::SampleFormat, format);
        Tone tone;
        tone.rate = rate;
        tone.channels = channels;
        tone.sampleFormat = format;
        audiorig::installTone(tone);

        CallRecorder recorder;
        QVERIFY(!recorder.audioError());
        // Has to listen before stop() is called, or the one signal would be missed.
        QSignalSpy done(&recorder, &CallRecorder::done);
        QVERIFY(recorder.start("13800138000", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))));
        const CallRecorder::Result result = recorder.stop();
        QCOMPARE(done.count(), 1);

        // Date and time stand in the name without leading zeros: 2024, 3, 5, 9, 7, 3 becomes
        // 202435973.
        const QString expected = m_folder->file("Record/13800138000_202435973.ogg");
        QCOMPARE(result.fileName, expected);
        QCOMPARE(recorder.currentFile(), expected);
        const audiorig::Decoded d = audiorig::decode(expected);
        QVERIFY(d.ok);
        QCOMPARE(d.channels, 1);
        QCOMPARE(d.rate, 11025L);
        // Two seconds at 11025 Hz are 22050 samples. The 100 allowed either way are about 9 ms,
        // room for what converting the rate may add or drop at the ends.
        QVERIFY2(qAbs(d.frames - 22050) <= 100, qPrintable(QString::number(d.frames)));
        // The tone keeps its pitch: a wrong rate anywhere on the way would shift it.
        const double crossings = audiorig::crossingsPerSecond(d.samples, d.rate);
        // The limit of 20 is about 2 percent. Sound of 48000 Hz taken for 44100 Hz would give
        // about 808 crossings and fail.
        QVERIFY2(qAbs(crossings - 880) < 20, qPrintable(QString::number(crossings)));

        // 27 bytes are the fixed part of an Ogg page header: the mark, the flags in byte 5 and the
        // serial number in bytes 14 to 17, low byte first.
        const QByteArray page = audiorig::head(expected, 27);
        QCOMPARE(page.left(4), QByteArray("OggS"));
        QCOMPARE(quint8(page.at(5)) & 0x02, 0x02);   // the stream's first page
        QCOMPARE(qFromLittleEndian<quint32>(page.constData() + 14), 0u);   // serial 0
        QCOMPARE(m_links->logLines(), QStringList());
    }

    void noSoundNoFile_data()
    {
        QTest::addColumn<QString>("unavailable");
        QTest::addColumn<QString>("startError");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("logLine");
        // The rows fail at three points: no device when the recorder is made, a device that does
        // not open at the start, and one that opens but delivers no samples. Each has its own
        // reason in the log.
        QTest::newRow("no input device") << "没有找到录音设备。" << "" << 2.0 << "本次通话没有录音：没有找到录音设备。";
        QTest::newRow("the input does not start") << "" << "录音设备无法打开。" << 2.0
                                                  << "本次通话没有录音：录音设备无法打开。";
        QTest::newRow("the input gives nothing") << "" << "" << 0.0 << "本次通话没有录音：录音设备没有送来声音。";
    }
    void noSoundNoFile()
    {
        QFETCH(QString, unavailable);
        QFETCH(QString, startError);
        QFETCH(double, seconds);
        QFETCH(QString, logLine);
        Tone tone;
        tone.unavailable = unavailable;
        tone.startError = startError;
        tone.seconds = seconds;
        audiorig::installTone(tone);

        CallRecorder recorder;
        // Only a missing device is known at this point; the other two failures show up later.
        QCOMPARE(recorder.audioError(), !unavailable.isEmpty());
        // Missing sound does not make start() fail: the recorder counts as recording, and the
        // reason is in the log once it has stopped.
        QVERIFY(recorder.start("13800138000", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))));
        QVERIFY(recorder.isRecording());
        const CallRecorder::Result result = recorder.stop();
        QCOMPARE(result.fileName, QString());
        QCOMPARE(recorder.currentFile(), QString());
        // Not even an empty file is left. The list is also empty if the folder does not exist, so
        // either outcome passes.
        QCOMPARE(QDir(m_folder->file("Record")).entryList(QDir::Files), QStringList());
        QCOMPARE(m_links->logLines(), QStringList{logLine});
    }

    void inputFailsMidway()
    {
        Tone tone;
        // The samples are delivered first and the error follows, so there is sound worth keeping.
        tone.failAfterSamples = true;
        audiorig::installTone(tone);
        CallRecorder recorder;
        QVERIFY(recorder.start("139", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))));
        const CallRecorder::Result result = recorder.stop();
        QCOMPARE(result.fileName, m_folder->file("Record/139_202435973.ogg"));
        // Nearly all of the 22050 samples of an undisturbed recording have to be there, and the
        // log says that the file ends at the error.
        QVERIFY(audiorig::decode(result.fileName).frames > 20000);
        QCOMPARE(m_links->logLines(), QStringList{"录音设备中途出错：录音设备读取出错。录音只保存到出错之前。"});
    }

    void sameNameTwice()
    {
        audiorig::installTone(Tone{});
        CallRecorder recorder;
        const QDateTime at(QDate(2024, 3, 5), QTime(10, 1, 15));
        QVERIFY(recorder.start("139", at));
        const QString first = recorder.stop().fileName;
        // Without leading zeros 10:01:15 and 10:11:05 both become 10115. The second recording has
        // to get _2 in its name and not replace the first.
        QVERIFY(recorder.start("139", at.addSecs(10 * 60 - 10)));   // 10:11:05, the same numbers
        const QString second = recorder.stop().fileName;
        QCOMPARE(first, m_folder->file("Record/139_20243510115.ogg"));
        QCOMPARE(second, m_folder->file("Record/139_20243510115_2.ogg"));
        // Read only after the second recording, so this also shows that the first file was left
        // whole.
        QVERIFY(audiorig::decode(first).frames > 20000);
        QVERIFY(audiorig::decode(second).frames > 20000);
    }

    void recordFolderCannotBeMade()
    {
        audiorig::installTone(Tone{});
        // An ordinary file called Record stands where the folder has to go, so it cannot be
        // created. Unlike missing sound, this makes start() fail, with the path in the error.
        QVERIFY(m_folder->writeFile("Record", "in the way"));
        CallRecorder recorder;
        QString error;
        QVERIFY(!recorder.start("139", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)), &error));
        QCOMPARE(error, "Cannot create " + m_folder->file("Record"));
        QVERIFY(!recorder.isRecording());
    }

    void soundCardWithoutDevice()
    {
        // With no source installed the recorder turns to the machine's own sound input. The
        // outcome is known only where there is none, so other machines skip the test.
        PcmSource::install({});
        if (!QMediaDevices::defaultAudioInput().isNull())
            QSKIP("this machine has a sound input");
        CallRecorder recorder;
        QVERIFY(recorder.audioError());
        QCOMPARE(recorder.audioErrorText(), QString("没有找到录音设备。"));
        QVERIFY(recorder.start("139", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))));
        QCOMPARE(recorder.stop().fileName, QString());
        QCOMPARE(m_links->logLines(), QStringList{"本次通话没有录音：没有找到录音设备。"});
    }

private:
    // Declared before m_links so that it is destroyed after it, the same order as in cleanup().
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<DeviceLinks> m_links;
};

MOCHEL_TEST(TestCallRecorder);
#include "TestCallRecorder.moc"
