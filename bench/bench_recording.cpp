// Encoding call recordings: one hour of 11025 Hz mono, as the recorder writes it (level meter and
// Vorbis encoder at quality 0.2 into a file). The counters give the speed as a multiple of real
// time (x_realtime, read without its "/s") and the file size per minute of call. The sound is
// speech-like: a voiced sound with harmonics in syllables of a fifth of a second, a pause after
// every three seconds, and line noise; one minute of it is made before the clock runs and played
// sixty times. A second run takes the path of a sound card that refuses 11025 Hz: 48000 Hz
// stereo, converted to the recording format first.
#include "telephony/LevelMeter.h"
#include "telephony/PcmConverter.h"
#include "telephony/VorbisEncoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {
constexpr int kRate = 11025;
constexpr int kSeconds = 3600;

// One minute of speech-like sound at the given rate.
std::vector<float> speechMinute(int rate)
{
    std::mt19937 random(7);
    std::normal_distribution<float> hiss(0.0f, 0.01f);
    std::vector<float> out(size_t(60) * rate);
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = double(n) / rate;
        double v = 0;
        if (std::fmod(t, 4.0) < 3.0) {
            const double syllable = std::sin(M_PI * std::fmod(t, 0.2) / 0.2);
            const double pitch = 140 + 30 * std::sin(2 * M_PI * 0.7 * t);
            for (int h = 1; h <= 8; ++h)
                v += std::sin(2 * M_PI * pitch * h * t) / h;
            v *= 0.25 * syllable;
        }
        out[n] = std::clamp(float(v) + hiss(random), -1.0f, 1.0f);
    }
    return out;
}

void report(benchmark::State& state, qint64 bytes)
{
    state.counters["x_realtime"] =
        benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["KiB_per_minute"] = double(bytes) / double(state.iterations()) / 1024.0 / (kSeconds / 60.0);
}

void BM_EncodeOneHour11025Mono(benchmark::State& state)
{
    const std::vector<float> minute = speechMinute(kRate);
    constexpr int kBlock = kRate / 10;   // what the card hands over in a tenth of a second
    QTemporaryDir dir;
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile file(dir.filePath("hour.ogg"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        VorbisEncoder encoder;
        encoder.open(&file, {});
        LevelMeter meter(kRate);
        for (int m = 0; m < kSeconds / 60; ++m) {
            for (size_t at = 0; at < minute.size(); at += kBlock) {
                const int n = int(std::min<size_t>(kBlock, minute.size() - at));
                meter.feed(minute.data() + at, n);
                encoder.write(minute.data() + at, n);
            }
        }
        encoder.finish();
        file.close();
        bytes += file.size();
    }
    report(state, bytes);
}
BENCHMARK(BM_EncodeOneHour11025Mono)->Unit(benchmark::kSecond)->Iterations(3);

void BM_EncodeOneHourFrom48kStereo(benchmark::State& state)
{
    constexpr int kCardRate = 48000;
    constexpr int kBlock = kCardRate / 10;
    QAudioFormat card;
    card.setSampleRate(kCardRate);
    card.setChannelCount(2);
    card.setSampleFormat(QAudioFormat::Int16);
    const std::vector<float> minute = speechMinute(kCardRate);
    QByteArray pcm(int(minute.size()) * 4, Qt::Uninitialized);
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    for (size_t i = 0; i < minute.size(); ++i)
        s[2 * i] = s[2 * i + 1] = qint16(std::lround(minute[i] * 32767));
    QTemporaryDir dir;
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile file(dir.filePath("hour.ogg"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        VorbisEncoder encoder;
        encoder.open(&file, {});
        PcmConverter converter(card, kRate);
        LevelMeter meter(kRate);
        std::vector<float> out;
        for (int m = 0; m < kSeconds / 60; ++m) {
            for (int at = 0; at < pcm.size(); at += kBlock * 4) {
                out.clear();
                converter.convert(QByteArray::fromRawData(pcm.constData() + at, std::min(kBlock * 4, int(pcm.size()) - at)), out);
                meter.feed(out.data(), int(out.size()));
                encoder.write(out.data(), int(out.size()));
            }
        }
        out.clear();
        converter.flush(out);
        encoder.write(out.data(), int(out.size()));
        encoder.finish();
        file.close();
        bytes += file.size();
    }
    report(state, bytes);
}
BENCHMARK(BM_EncodeOneHourFrom48kStereo)->Unit(benchmark::kSecond)->Iterations(2);
} // namespace
