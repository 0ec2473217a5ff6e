#pragma once
// The sound of the recording and playback tests: a source that hands over a generated tone in
// any format the moment it starts (or fails as a card can), a sink that takes the player's
// samples at a chosen multiple of real time, and an independent reading of Ogg files with
// libvorbisfile itself.
#include "telephony/PcmOutput.h"
#include "telephony/PcmSource.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <cmath>
#include <cstring>
#include <memory>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace audiorig {

struct Tone {
    double seconds = 2.0;
    double frequency = 440.0;
    double amplitude = 0.5;
    int rate = 11025;
    int channels = 1;
    QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Int16;
    QString unavailable;      // the source cannot record at all
    QString startError;       // start() fails
    bool failAfterSamples = false;   // hands over its samples, then reports a failure
};

inline QAudioFormat formatOf(const Tone& t)
{
    QAudioFormat f;
    f.setSampleRate(t.rate);
    f.setChannelCount(t.channels);
    f.setSampleFormat(t.sampleFormat);
    return f;
}

// Frames of a sine at the tone's rate, every channel alike.
inline QByteArray toneBytes(const Tone& t)
{
    const QAudioFormat f = formatOf(t);
    const qint64 frames = qint64(std::llround(t.seconds * t.rate));
    QByteArray out(int(frames * f.bytesPerFrame()), Qt::Uninitialized);
    char* p = out.data();
    for (qint64 i = 0; i < frames; ++i) {
        const double v = t.amplitude * std::sin(2 * M_PI * t.frequency * double(i) / t.rate);
        for (int c = 0; c < t.channels; ++c) {
            switch (t.sampleFormat) {
            case QAudioFormat::UInt8:
                *reinterpret_cast<quint8*>(p) = quint8(std::lround(128 + 127 * v));
                break;
            case QAudioFormat::Int16: {
                const qint16 s = qint16(std::lround(32767 * v));
                std::memcpy(p, &s, 2);
                break;
            }
            case QAudioFormat::Int32: {
                const qint32 s = qint32(std::llround(2147483647.0 * v));
                std::memcpy(p, &s, 4);
                break;
            }
            default: {
                const float s = float(v);
                std::memcpy(p, &s, 4);
                break;
            }
            }
            p += f.bytesPerSample();
        }
    }
    return out;
}

class ToneSource : public PcmSource {
public:
    explicit ToneSource(Tone tone) : m_tone(std::move(tone)) {}
    QString unavailableReason() const override { return m_tone.unavailable; }
    QAudioFormat format() const override { return formatOf(m_tone); }
    bool start(QString* error) override
    {
        if (!m_tone.startError.isEmpty()) {
            *error = m_tone.startError;
            return false;
        }
        // In pieces, as a card delivers them.
        const QByteArray all = toneBytes(m_tone);
        const int piece = formatOf(m_tone).bytesForFrames(1000);
        for (int at = 0; at < all.size(); at += piece)
            emit samples(all.mid(at, piece));
        if (m_tone.failAfterSamples)
            emit failed(QStringLiteral("录音设备读取出错。"));
        return true;
    }
    void stop() override {}

private:
    Tone m_tone;
};

// Every recorder made from now on records this tone.
inline void installTone(const Tone& tone)
{
    PcmSource::install([tone] { return std::make_unique<ToneSource>(tone); });
}

// Takes the player's samples at speed times real time and keeps count of the bytes taken.
class NullSink : public PcmOutput {
public:
    static inline double speed = 50.0;
    static inline qint64 bytesTaken = 0;   // by every sink since the test reset it

    NullSink()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { pull(); });
    }
    QString unavailableReason() const override { return {}; }
    bool start(QIODevice* source, const QAudioFormat& format, QString*) override
    {
        m_source = source;
        m_format = format;
        m_taken = 0;
        m_suspended = false;
        m_clock.start();
        m_timer.start();
        return true;
    }
    void suspend() override
    {
        pull();
        m_suspended = true;
        m_timer.stop();
    }
    void resume() override
    {
        m_suspended = false;
        m_clock.start();
        m_timer.start();
    }
    void stop() override
    {
        m_timer.stop();
        m_source = nullptr;
    }
    bool isSuspended() const override { return m_suspended; }
    qint64 processedUSecs() const override { return m_format.durationForBytes(int(m_taken)); }

private:
    void pull()
    {
        if (!m_source || m_suspended)
            return;
        const qint64 usecs = qint64(double(m_clock.restart()) * 1000 * speed);
        const qint64 want = m_format.bytesForDuration(usecs);
        QByteArray buffer(int(want), Qt::Uninitialized);
        const qint64 got = want > 0 ? m_source->read(buffer.data(), want) : 0;
        if (got > 0) {
            m_taken += got;
            bytesTaken += got;
        }
        if (got < want && m_source->atEnd()) {
            m_timer.stop();
            m_source = nullptr;
            emit finished();
        }
    }

    QPointer<QIODevice> m_source;
    QAudioFormat m_format;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_taken = 0;
    bool m_suspended = false;
};

inline void installNullSink()
{
    PcmOutput::install([] { return std::make_unique<NullSink>(); });
}

// An Ogg file as libvorbisfile reads it.
struct Decoded {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    qint64 frames = 0;
    QVector<qint16> samples;   // the first channel
};

inline Decoded decode(const QString& path)
{
    Decoded d;
    OggVorbis_File vf;
    const QByteArray name = QFile::encodeName(path);
    if (ov_fopen(name.constData(), &vf) != 0)
        return d;
    const vorbis_info* info = ov_info(&vf, -1);
    d.channels = info->channels;
    d.rate = info->rate;
    d.frames = ov_pcm_total(&vf, -1);
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got <= 0)
            break;
        const auto* s = reinterpret_cast<const qint16*>(buffer);
        for (long i = 0; i < got / 2; i += d.channels)
            d.samples.append(s[i]);
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

// Zero crossings a second: twice the frequency of a pure tone.
inline double crossingsPerSecond(const QVector<qint16>& samples, long rate)
{
    int crossings = 0;
    for (int i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    return samples.isEmpty() ? 0 : crossings * double(rate) / samples.size();
}

inline QByteArray head(const QString& path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

} // namespace audiorig
