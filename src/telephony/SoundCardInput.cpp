/*
 * Captures sound from the default input device and emits it as byte blocks of whole frames. The
 * constructor settles device and format once; start opens a source whose readyRead drives
 * readAvailable, and stop reads what is left before it takes the source down. m_audio is null
 * while nothing is open, which stop and stateChanged rely on. Errors at opening come back from
 * start, later ones through failed.
 */
#include "telephony/SoundCardInput.h"

#include <QAudioSource>
#include <QMediaDevices>

namespace {
QString errorText(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("录音设备无法打开。");
    case QAudio::IOError:
        return QStringLiteral("录音设备读取出错。");
    case QAudio::FatalError:
        return QStringLiteral("录音设备不能使用。");
    // The empty text means nothing to report; start and stateChanged both test for it.
    default:
        return {};
    }
}
} // namespace

QAudioFormat SoundCardInput::recordingFormat()
{
    QAudioFormat f;
    f.setSampleRate(11025);
    f.setChannelCount(1);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

SoundCardInput::SoundCardInput() : m_device(QMediaDevices::defaultAudioInput())
{
    if (m_device.isNull())
        return;
    m_format = recordingFormat();
    if (!m_device.isFormatSupported(m_format)) {
        // The card's own rate and channels; 16 bits when it offers them.
        m_format = m_device.preferredFormat();
        if (m_device.supportedSampleFormats().contains(QAudioFormat::Int16)) {
            // Tried on a copy, since 16 bits may be supported in general but not with this rate
            // and channel count.
            QAudioFormat int16 = m_format;
            int16.setSampleFormat(QAudioFormat::Int16);
            if (m_device.isFormatSupported(int16))
                m_format = int16;
        }
    }
}

SoundCardInput::~SoundCardInput() { stop(); }

QString SoundCardInput::unavailableReason() const
{
    if (m_device.isNull())
        return QStringLiteral("没有找到录音设备。");
    if (!m_format.isValid())
        return QStringLiteral("录音设备不支持任何可用的录音格式。");
    return {};
}

bool SoundCardInput::start(QString* error)
{
    const QString reason = unavailableReason();
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    // Ends a running capture first, so that there is one source at a time.
    stop();
    m_audio = new QAudioSource(m_device, m_format, this);
    connect(m_audio, &QAudioSource::stateChanged, this, &SoundCardInput::stateChanged);
    m_io = m_audio->start();
    if (!m_io || m_audio->error() != QAudio::NoError) {
        // The error must be read before stop deletes the source; one without a text of its own is
        // reported as a failure to open.
        if (error)
            *error = errorText(m_audio->error()).isEmpty() ? errorText(QAudio::OpenError) : errorText(m_audio->error());
        stop();
        return false;
    }
    connect(m_io, &QIODevice::readyRead, this, &SoundCardInput::readAvailable);
    return true;
}

void SoundCardInput::stop()
{
    if (!m_audio)
        return;
    // Must come while the source and m_io still exist; listeners therefore may receive a last
    // block of samples during stop.
    readAvailable();
    QAudioSource* audio = m_audio;
    // Cleared and disconnected before the source stops, so that its state change does not reach
    // stateChanged.
    m_audio = nullptr;
    audio->disconnect(this);
    audio->stop();
    delete audio;
    // The device returned by start belongs to the source and went with it.
    m_io = nullptr;
    m_rest.clear();
}

void SoundCardInput::readAvailable()
{
    if (!m_io)
        return;
    m_rest += m_io->readAll();
    const int frame = m_format.bytesPerFrame();
    // With 16-bit mono a frame has 2 bytes: of 5 bytes held, 4 are sent and 1 stays in m_rest.
    const qsizetype whole = frame > 0 ? m_rest.size() - m_rest.size() % frame : 0;
    if (whole <= 0)
        return;
    // Only whole frames go on; a part of one waits for the rest, so no later sample shifts.
    const QByteArray bytes = m_rest.left(whole);
    m_rest.remove(0, whole);
    emit samples(bytes);
}

void SoundCardInput::stateChanged()
{
    if (!m_audio)
        return;
    const QString text = errorText(m_audio->error());
    if (!text.isEmpty() && m_audio->state() == QAudio::StoppedState)
        emit failed(text);
}
