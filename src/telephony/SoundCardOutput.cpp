/*
 * Plays PCM from a QIODevice on the output device that was the default at construction. Each
 * start() builds a new sink, which pulls from the source by itself; its state changes come back
 * through stateChanged(), which ends the playback and emits finished(). m_sink is null while
 * nothing is loaded, so the controls do nothing then.
 */
#include "telephony/SoundCardOutput.h"

#include <QAudioSink>
#include <QMediaDevices>

SoundCardOutput::SoundCardOutput() : m_device(QMediaDevices::defaultAudioOutput()) {}

SoundCardOutput::~SoundCardOutput() { stop(); }

QString SoundCardOutput::unavailableReason() const
{
    return m_device.isNull() ? QStringLiteral("没有找到放音设备，录音无法播放。") : QString();
}

// Any playback under way is dropped first, without finished(). The sink is built anew because
// QAudioSink takes its format at construction.
bool SoundCardOutput::start(QIODevice* source, const QAudioFormat& format, QString* error)
{
    stop();
    QString reason = unavailableReason();
    if (reason.isEmpty() && !m_device.isFormatSupported(format))
        reason = QStringLiteral("放音设备不支持这个录音的格式。");
    if (reason.isEmpty()) {
        m_sink = new QAudioSink(m_device, format, this);
        m_sink->setVolume(1.0);
        connect(m_sink, &QAudioSink::stateChanged, this, &SoundCardOutput::stateChanged);
        m_source = source;
        m_sink->start(source);
        if (m_sink->error() != QAudio::NoError) {
            reason = QStringLiteral("放音设备无法打开。");
            stop();
        }
    }
    if (!reason.isEmpty() && error)
        *error = reason;
    return reason.isEmpty();
}

void SoundCardOutput::suspend()
{
    if (m_sink)
        m_sink->suspend();
}

void SoundCardOutput::resume()
{
    if (m_sink)
        m_sink->resume();
}

void SoundCardOutput::stop()
{
    if (!m_sink)
        return;
    QAudioSink* sink = m_sink;
    // Cleared before the sink is stopped, so a call that comes back in here finds null and
    // returns.
    m_sink = nullptr;
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();   // stop() may run inside the sink's own signal
    m_source = nullptr;
}

bool SoundCardOutput::isSuspended() const { return m_sink && m_sink->state() == QAudio::SuspendedState; }

qint64 SoundCardOutput::processedUSecs() const { return m_sink ? m_sink->processedUSecs() : 0; }

void SoundCardOutput::stateChanged()
{
    if (!m_sink)
        return;
    // Idle with the source at its end: everything was played. Idle before it is a hiccup of
    // the decoder, and the sink goes on by itself when data comes.
    const bool ended = m_sink->state() == QAudio::IdleState && (!m_source || m_source->atEnd());
    const bool failed = m_sink->state() == QAudio::StoppedState && m_sink->error() != QAudio::NoError;
    if (ended || failed) {
        // Stopped before the signal, so a slot on finished() may call start() again;
        // processedUSecs() already reads 0 there.
        stop();
        emit finished();
    }
}
