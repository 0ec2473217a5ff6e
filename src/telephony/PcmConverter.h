#pragma once
// Brings what an input delivers to what the encoder takes: any sample format and channel count
// to one channel of floats, and any rate to the recording rate (libsoxr). A source that already
// delivers the recording format passes through without resampling.
#include <QAudioFormat>
#include <QByteArray>
#include <vector>

class PcmConverter {
public:
    PcmConverter(const QAudioFormat& input, int outputRate);
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // Empty when the input format can be converted, else why not.
    QString error() const { return m_error; }
    // Appends the converted samples of these whole input frames to out.
    void convert(const QByteArray& frames, std::vector<float>& out);
    // The samples the resampler still holds, at the end of the input.
    void flush(std::vector<float>& out);

private:
    void toMono(const QByteArray& frames, std::vector<float>& mono) const;
    void resample(const float* in, size_t count, std::vector<float>& out);

    QAudioFormat m_input;
    int m_outputRate;
    void* m_soxr = nullptr;
    QString m_error;
    std::vector<float> m_mono;
};
