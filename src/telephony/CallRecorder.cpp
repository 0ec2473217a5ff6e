/*
 * Records the sound of a call into an encoded file on a thread of its own. start() reserves the
 * file, opens the encoder and gives both to a Worker, where samples pass from the source through
 * the converter and the meter to the encoder. stop() has the Worker finish on its thread, waits
 * for it, and then keeps and copies the file or deletes it. Once the folder exists, start()
 * answers true even if no sound can be recorded; the cause waits in m_startError until stop()
 * reports it. While the thread runs, the caller reads only the levels, under a mutex, and the
 * atomic finished flag.
 */
#include "telephony/CallRecorder.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceLinks.h"
#include "platform/LocaleFormats.h"
#include "platform/Wait.h"
#include "telephony/PcmConverter.h"
#include "telephony/PcmSource.h"
#include "telephony/RecordingFiles.h"
#include "telephony/VorbisEncoder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QTime>
#include <limits>
#include <vector>

namespace {
// Override cursors exist only in a program with a QApplication. The answer is kept in m_on so that
// the restore matches the set, since Qt stacks these cursors.
class BusyCursor {
public:
    BusyCursor() : m_on(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_on;
};

QString programFolder()
{
    return DM_ADOConn ? DM_ADOConn->getApplicationPath() : QCoreApplication::applicationDirPath();
}
} // namespace

// Lives on the recorder's thread from begin() to end(): the input, the conversion to the
// recording format, the meter and the encoder with its file.
class CallRecorder::Worker : public QObject {
public:
    // The converter asks m_source, not the parameter, which has been moved from by then. This
    // relies on m_source being declared before m_converter.
    Worker(std::unique_ptr<PcmSource> source, std::unique_ptr<QFile> file, std::unique_ptr<VorbisEncoder> encoder)
        : m_source(std::move(source)), m_file(std::move(file)), m_encoder(std::move(encoder)),
          m_converter(m_source->format(), kSampleRate), m_meter(kSampleRate)
    {
    }

    // Source and file are not children of the worker, so moving the worker alone would leave them
    // behind. Qt lets an object be pushed only from the thread it lives in, so this is called by
    // the creating thread.
    void moveAllTo(QThread* thread)
    {
        moveToThread(thread);
        m_source->moveToThread(thread);
        m_file->moveToThread(thread);
    }

    // Runs on the recorder's thread. The signals are connected before the source starts so that
    // the first samples and errors are not lost. After a failure here the worker stays idle until
    // end(), which still closes the file.
    void begin()
    {
        if (!m_converter.error().isEmpty()) {
            m_inputError = m_converter.error();
            return;
        }
        connect(m_source.get(), &PcmSource::samples, this, [this](const QByteArray& pcm) { take(pcm); });
        connect(m_source.get(), &PcmSource::failed, this, [this](const QString& error) {
            if (m_inputError.isEmpty())
                m_inputError = error;
        });
        QString error;
        if (!m_source->start(&error))
            m_inputError = error.isEmpty() ? QStringLiteral("录音设备无法打开。") : error;
    }

    // The order matters: the source stops while still connected, so its last samples reach take();
    // then the converter's remainder is encoded, and only then are encoder and file closed.
    void end()
    {
        if (m_source) {
            m_source->stop();   // may hand over its last samples
            m_source->disconnect(this);
            m_source.reset();
        }
        // The buffer may still hold the block encoded last, which would otherwise be written a
        // second time.
        m_buffer.clear();
        m_converter.flush(m_buffer);
        encode();
        if (!m_encoder->finish() && m_writeError.isEmpty())
            m_writeError = m_encoder->errorString();
        if (!m_file->flush() && m_writeError.isEmpty())
            m_writeError = m_file->errorString();
        m_file->close();
        // Set last, because the waiting thread takes it as the sign that the results are complete.
        m_finished = true;
    }

    bool finished() const { return m_finished; }
    qint64 frames() const { return m_encoder->framesWritten(); }
    QString inputError() const { return m_inputError; }
    QString writeError() const { return m_writeError; }
    LevelMeter::Values levels() const
    {
        QMutexLocker lock(&m_levelLock);
        return m_levels;
    }

private:
    void take(const QByteArray& pcm)
    {
        if (!m_writeError.isEmpty())
            return;
        m_buffer.clear();
        m_converter.convert(pcm, m_buffer);
        encode();
    }

    void encode()
    {
        if (!m_writeError.isEmpty() || m_buffer.empty())
            return;
        // Caps the file at kMaxSeconds of sound. With 300 frames of room and a block of 1024, 300
        // are written; later blocks find no room and are dropped, while the source keeps running.
        const qint64 room = kMaxSeconds * kSampleRate - m_encoder->framesWritten();
        if (room <= 0)
            return;
        const int count = int(std::min<qint64>(room, qint64(m_buffer.size())));
        m_meter.feed(m_buffer.data(), count);
        {
            // The lock covers only the copy of the values, so levels() does not wait for the
            // metering or the encoding.
            QMutexLocker lock(&m_levelLock);
            m_levels = m_meter.values();
        }
        // The first write error ends the input, and take() ignores whatever still arrives. When
        // called from the last step of end() the source is already gone, hence the test.
        if (!m_encoder->write(m_buffer.data(), count)) {
            m_writeError = m_encoder->errorString();
            if (m_source)
                m_source->stop();
        }
    }

    std::unique_ptr<PcmSource> m_source;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<VorbisEncoder> m_encoder;
    PcmConverter m_converter;
    LevelMeter m_meter;
    std::vector<float> m_buffer;
    mutable QMutex m_levelLock;
    LevelMeter::Values m_levels{};
    QString m_inputError;
    QString m_writeError;
    std::atomic<bool> m_finished{false};
};

CallRecorder::CallRecorder(QObject* parent) : QObject(parent)
{
    // This source is made only to ask whether recording is possible and is then released; start()
    // creates its own.
    const std::unique_ptr<PcmSource> probe = PcmSource::create();
    m_unavailable = probe ? probe->unavailableReason() : QStringLiteral("没有找到录音设备。");
}

// The thread has to end before the object goes. Passing false waits without handling window events
// during destruction.
CallRecorder::~CallRecorder()
{
    if (m_recording)
        stop(false);
}

// Negative times count as zero, and 65000 gives the time 0:01:05 in the locale's format. QTime
// wraps after 24 hours.
QString CallRecorder::clockText(qint64 msecs)
{
    return LocaleFormats::formatTime(QTime(0, 0).addMSecs(int(std::max<qint64>(0, msecs))));
}

void CallRecorder::outboxLog(const QString& line)
{
    if (DeviceLinks* links = DeviceLinks::instance())
        links->addLog(line);
    else
        qWarning().noquote() << line;
}

bool CallRecorder::start(const QString& ownerKey, const QDateTime& at, QString* error)
{
    // A recording still running is completed first; its result is not returned, but its problems
    // reach the log.
    if (m_recording)
        stop();
    const QString folder = RecordingFiles::ensureFolder(programFolder(), error);
    if (folder.isEmpty())
        return false;
    const QString name = RecordingFiles::fileName(ownerKey, at);
    // Set before the device and the file are tried, so that stop() also runs its course, with the
    // reason, for a recording that never began.
    m_recording = true;
    m_startError.clear();
    m_file.clear();
    if (!m_unavailable.isEmpty()) {
        m_startError = m_unavailable;
        return true;
    }

    // The name is taken by creating the file: a file that appears meanwhile is never overwritten.
    auto file = std::make_unique<QFile>();
    // NewOnly fails when another file took the name in the meantime, and the loop then asks for a
    // new one. If the open fails and no such file exists, the cause is something else and another
    // name would not help.
    for (int attempt = 0; attempt < 100 && m_file.isEmpty(); ++attempt) {
        const QString path = RecordingFiles::uniquePath(folder, name);
        if (!RecordingFiles::isInside(path, folder))
            break;
        file->setFileName(path);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            m_file = path;
        else if (!QFileInfo::exists(path))
            break;
    }
    if (m_file.isEmpty()) {
        m_startError = QStringLiteral("无法创建录音文件") + QDir(folder).filePath(name) + QStringLiteral("：")
                       + file->errorString();
        return true;
    }
    auto encoder = std::make_unique<VorbisEncoder>();
    VorbisEncoder::Settings settings;
    QString encoderError;
    // The file was already created to hold its name, so it is removed again when the encoder
    // cannot use it.
    if (!encoder->open(file.get(), settings, &encoderError)) {
        file->close();
        file->remove();
        m_startError = encoderError;
        return true;
    }

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("CallRecorder"));
    m_worker = new Worker(PcmSource::create(), std::move(file), std::move(encoder));
    m_worker->moveAllTo(m_thread);
    m_thread->start();
    Worker* worker = m_worker;
    // Queued, so that the device is opened on the recorder's thread and not on the caller's.
    QMetaObject::invokeMethod(worker, [worker] { worker->begin(); }, Qt::QueuedConnection);
    return true;
}

// end() is queued behind begin(), so even a stop right after the start finds begin() completed.
void CallRecorder::waitForWorker(bool keepWindowsAlive)
{
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->end(); }, Qt::QueuedConnection);
    const auto finished = [worker] { return worker->finished(); };
    BusyCursor busy;
    // If the wait that serves the windows ends early, the plain sleep loop takes over: the worker
    // must not be deleted before end() is through.
    if (!keepWindowsAlive || Wait::until(finished, 5, std::numeric_limits<int>::max()) != Wait::Result::Met) {
        while (!finished())
            QThread::msleep(2);
    }
    m_thread->quit();
    m_thread->wait();
}

CallRecorder::Result CallRecorder::stop(bool keepWindowsAlive)
{
    Result result;
    if (!m_recording)
        return result;
    // Cleared before the wait, which can let window events in: a second stop() arriving then
    // returns an empty result at once.
    m_recording = false;
    QString reason = m_startError;
    QString midwayError;
    if (m_worker) {
        waitForWorker(keepWindowsAlive);
        result.frames = m_worker->frames();
        // A write error condemns the whole file, and so does a recording without a single frame.
        // An input error after some frames does not: what came before it is kept and the error is
        // only reported.
        if (!m_worker->writeError().isEmpty())
            reason = QStringLiteral("录音文件写入出错：") + m_worker->writeError();
        else if (result.frames == 0)
            reason = m_worker->inputError().isEmpty() ? QStringLiteral("录音设备没有送来声音。")
                                                      : m_worker->inputError();
        else
            midwayError = m_worker->inputError();
        // The thread has ended by now, so the worker can be deleted from here.
        delete m_worker;
        m_worker = nullptr;
        delete m_thread;
        m_thread = nullptr;
    }

    if (!reason.isEmpty()) {
        if (!m_file.isEmpty())
            QFile::remove(m_file);
        result.frames = 0;
        m_currentFile.clear();
        result.problem = QStringLiteral("本次通话没有录音：") + reason;
        outboxLog(result.problem);
    } else {
        if (!midwayError.isEmpty()) {
            result.problem = QStringLiteral("录音设备中途出错：") + midwayError + QStringLiteral("录音只保存到出错之前。");
            outboxLog(result.problem);
        }
        m_currentFile = m_file;
        result.recordedFile = m_file;
        // recordedFile stays the path first written, while fileName is what the copy step answers,
        // which is a separate value.
        const RecordingFiles::Copy copy =
            RecordingFiles::copyToFolder(m_file, DM_ADOConn ? DM_ADOConn->getRecordPath() : QString());
        if (!copy.logLine.isEmpty())
            outboxLog(copy.logLine);
        result.fileName = copy.fileName;
    }
    m_file.clear();
    m_startError.clear();
    // Emitted after the state is cleared, so a connected slot finds no recording in progress.
    emit done();
    return result;
}

LevelMeter::Values CallRecorder::levels() const
{
    return m_worker ? m_worker->levels() : LevelMeter::Values{};
}
