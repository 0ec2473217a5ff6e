/*
 * Drives the playback of one decoded recording. The output pulls from Stream, which reads the
 * decoder and shows the samples to the meter, while m_tick reports the progress. Each start of the
 * output begins at m_baseFrame, so the position is that frame plus what the output has processed
 * since. For this, play() and jump() seek the decoder and set m_baseFrame together.
 */
#include "telephony/OggPlayer.h"

#include "telephony/PcmOutput.h"

#include <QAudioFormat>
#include <QIODevice>
#include <algorithm>

// The decoder as the sequential device the output pulls from; the meter sees every sample that
// goes out.
class OggPlayer::Stream : public QIODevice {
public:
    Stream(OggDecoder& decoder, LevelMeter& meter) : m_decoder(decoder), m_meter(meter) {}
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_decoder.atEnd(); }
    // The decoded size still ahead is not known here, so a fixed positive amount says there is
    // more until the decoder reaches its end.
    qint64 bytesAvailable() const override { return m_decoder.atEnd() ? 0 : 16384 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 got = m_decoder.read(data, maxSize);
        if (got > 0)
            m_meter.feedInt16(reinterpret_cast<const short*>(data), int(got / (2 * m_decoder.channels())),
                              m_decoder.channels());
        return got < 0 ? 0 : got;   // a damaged rest of the file ends the playback
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    OggDecoder& m_decoder;
    LevelMeter& m_meter;
};

OggPlayer::OggPlayer(QObject* parent) : QObject(parent)
{
    m_tick.setInterval(50);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        const int p = progress();
        if (p != m_lastProgress) {
            m_lastProgress = p;
            emit progressChanged(p);
        }
    });
}

OggPlayer::~OggPlayer() { stop(); }

bool OggPlayer::open(const QString& path)
{
    // The output must stop pulling before the decoder changes files.
    stop();
    return m_decoder.open(path);
}

bool OggPlayer::isPlaying() const { return m_active && m_output && !m_output->isSuspended(); }

bool OggPlayer::startOutput(QString* error)
{
    if (!m_output) {
        m_output = PcmOutput::create();
        connect(m_output.get(), &PcmOutput::finished, this, &OggPlayer::outputFinished);
    }
    if (!m_stream) {
        m_stream = std::make_unique<Stream>(m_decoder, m_meter);
        // Unbuffered, because the Stream is reused: samples read ahead would otherwise still be
        // played after a jump.
        m_stream->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    QAudioFormat format;
    format.setSampleRate(m_decoder.sampleRate());
    format.setChannelCount(m_decoder.channels());
    format.setSampleFormat(QAudioFormat::Int16);
    return m_output->start(m_stream.get(), format, error);
}

bool OggPlayer::play(QString* error)
{
    if (!m_decoder.isOpen()) {
        if (error)
            *error = QStringLiteral("录音文件无效！");
        return false;
    }
    stop();
    m_decoder.seekFrame(0);
    m_baseFrame = 0;
    m_meter.clear();
    if (!startOutput(error))
        return false;
    m_active = true;
    m_lastProgress = -1;
    m_tick.start();
    return true;
}

void OggPlayer::pause()
{
    if (isPlaying())
        m_output->suspend();
}

void OggPlayer::resume()
{
    // m_active is set only after startOutput() has made m_output, so the pointer is not tested
    // here.
    if (m_active && m_output->isSuspended())
        m_output->resume();
}

void OggPlayer::stop()
{
    m_tick.stop();
    if (m_output)
        m_output->stop();
    m_active = false;
    m_meter.clear();
}

// With m_baseFrame 0, 2500000 microseconds at 11025 Hz give 27562 frames. When inactive,
// m_baseFrame alone counts.
qint64 OggPlayer::playedFrames() const
{
    if (!m_active || !m_output)
        return m_baseFrame;
    return m_baseFrame + m_output->processedUSecs() * m_decoder.sampleRate() / 1000000;
}

int OggPlayer::progress() const
{
    const qint64 total = m_decoder.totalFrames();
    if (total <= 0)
        return 0;
    // 27562 of 110250 frames gives 24: the division truncates.
    return int(std::clamp<qint64>(playedFrames() * 100 / total, 0, 100));
}

void OggPlayer::jump(int percent)
{
    const qint64 total = m_decoder.totalFrames();
    if (!m_active || total <= 0 || percent == 0)
        return;
    // Position and pause state are read before the output stops. A jump of 10 from frame 27562 of
    // 110250 goes to 38587.
    const qint64 target = std::clamp<qint64>(playedFrames() + total * percent / 100, 0, total);
    const bool paused = m_output->isSuspended();
    m_output->stop();
    m_decoder.seekFrame(target);
    m_baseFrame = target;
    m_meter.clear();
    if (!startOutput(nullptr)) {
        // Without an output the playback is over, and listeners get finished as at a normal end.
        stop();
        emit finished();
        return;
    }
    if (paused)
        m_output->suspend();
    emit progressChanged(m_lastProgress = progress());
}

void OggPlayer::outputFinished()
{
    // With m_active false, progress() takes this frame, so a known length ends at 100 and an
    // unknown one gives 0.
    m_baseFrame = std::max<qint64>(0, m_decoder.totalFrames());
    m_tick.stop();
    m_active = false;
    m_meter.clear();
    emit progressChanged(m_lastProgress = progress());
    emit finished();
}
