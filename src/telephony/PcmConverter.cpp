/*
 * Converts input frames to mono floats at the output rate. convert() mixes the channels in
 * toMono() and then runs the resampler when the rates differ; flush() draws out the rest at the
 * end. The constructor records an unusable format in m_error, after which both calls append
 * nothing.
 */
#include "telephony/PcmConverter.h"

#include <QString>
#include <cstring>
#include <soxr.h>

PcmConverter::PcmConverter(const QAudioFormat& input, int outputRate) : m_input(input), m_outputRate(outputRate)
{
    if (!input.isValid() || input.channelCount() < 1 || input.sampleRate() < 1
        || input.sampleFormat() == QAudioFormat::Unknown) {
        m_error = QStringLiteral("录音设备的声音格式无法识别。");
        return;
    }
    if (input.sampleRate() != outputRate) {
        soxr_error_t error = nullptr;
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
        // One channel, because toMono() has mixed the others before soxr sees the samples.
        m_soxr = soxr_create(input.sampleRate(), outputRate, 1, &error, nullptr, &quality, nullptr);
        if (error || !m_soxr) {
            m_error = QStringLiteral("录音设备的采样率无法转换：") + QString::fromUtf8(soxr_strerror(error));
            m_soxr = nullptr;
        }
    }
}

PcmConverter::~PcmConverter()
{
    if (m_soxr)
        soxr_delete(static_cast<soxr_t>(m_soxr));
}

// Scales integer samples to between -1 and 1 and averages the channels: Int16 stereo 16384 and 0
// gives 0.25. Bytes past the last whole frame are dropped.
void PcmConverter::toMono(const QByteArray& frames, std::vector<float>& mono) const
{
    const int channels = m_input.channelCount();
    const int sampleBytes = m_input.bytesPerSample();
    const qsizetype count = frames.size() / (qsizetype(sampleBytes) * channels);
    const char* p = frames.constData();
    mono.resize(size_t(count));
    for (qsizetype f = 0; f < count; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c, p += sampleBytes) {
            switch (m_input.sampleFormat()) {
            case QAudioFormat::UInt8:
                sum += (float(*reinterpret_cast<const quint8*>(p)) - 128.0f) / 128.0f;
                break;
            case QAudioFormat::Int16: {
                qint16 v;
                // Copied, as the byte buffer need not be aligned for the type.
                std::memcpy(&v, p, sizeof v);
                sum += float(v) / 32768.0f;
                break;
            }
            case QAudioFormat::Int32: {
                qint32 v;
                std::memcpy(&v, p, sizeof v);
                sum += float(double(v) / 2147483648.0);
                break;
            }
            case QAudioFormat::Float: {
                float v;
                std::memcpy(&v, p, sizeof v);
                sum += v;
                break;
            }
            default:
                break;
            }
        }
        mono[size_t(f)] = sum / float(channels);
    }
}

// Appends to out in chunks of room, cutting off the unused part each time. 4800 samples from 48000
// to 11025 Hz get room for 1102 + 1024. A null in tells soxr that the input has ended.
void PcmConverter::resample(const float* in, size_t count, std::vector<float>& out)
{
    auto* soxr = static_cast<soxr_t>(m_soxr);
    // Room for what this input gives at the new rate, plus what the filter held back.
    const size_t room = size_t(double(count) * m_outputRate / m_input.sampleRate()) + 1024;
    size_t used = 0;
    do {
        const size_t at = out.size();
        out.resize(at + room);
        size_t done = 0, made = 0;
        soxr_process(soxr, in ? in + used : nullptr, in ? count - used : 0, &done, out.data() + at, room, &made);
        out.resize(at + made);
        used += done;
        if (!in && made == 0)
            break;
        // A completely filled chunk may mean that more is waiting, so the loop goes round again
        // even with the input used up.
        if (in && used >= count && made < room)
            break;
    } while (true);
}

void PcmConverter::convert(const QByteArray& frames, std::vector<float>& out)
{
    if (!m_error.isEmpty())
        return;
    if (!m_soxr && m_input.channelCount() == 1 && m_input.sampleFormat() == QAudioFormat::Float) {
        const size_t at = out.size();
        out.resize(at + size_t(frames.size()) / sizeof(float));
        std::memcpy(out.data() + at, frames.constData(), (out.size() - at) * sizeof(float));
        return;
    }
    toMono(frames, m_mono);
    if (!m_soxr) {
        out.insert(out.end(), m_mono.begin(), m_mono.end());
        return;
    }
    // data() of an empty vector may be null, which resample() would take for the end of the input.
    if (!m_mono.empty())
        resample(m_mono.data(), m_mono.size(), out);
}

// Ends the soxr stream, so it belongs after the last convert().
void PcmConverter::flush(std::vector<float>& out)
{
    if (m_soxr && m_error.isEmpty())
        resample(nullptr, 0, out);
}
