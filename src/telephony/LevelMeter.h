#pragma once
// The level meter between a sound and its encoder or output: 32 values from 0 to 40 over the
// newest stretch of sound, newest slice first, each the peak of its slice on a decibel scale
// (-60 dB full scale and below is 0, full scale is 40). The recording panel shows the first
// value on its bar of maximum 40; the player draws all 32.
#include <array>

class LevelMeter {
public:
    static constexpr int kValues = 32;
    static constexpr float kTop = 40.0f;
    using Values = std::array<float, kValues>;

    // sampleRate fixes the stretch: about a tenth of a second, split into 32 slices.
    explicit LevelMeter(int sampleRate = 11025);

    // Mono samples between -1 and 1, as they pass.
    void feed(const float* samples, int count);
    // Interleaved 16-bit samples; the loudest channel of each frame counts.
    void feedInt16(const short* samples, int frames, int channels);
    Values values() const;
    void clear();

    static float toLevel(float peak);

private:
    void push(float magnitude);

    int m_sliceLength;
    int m_inSlice = 0;
    float m_slicePeak = 0;
    Values m_peaks{};   // the last 32 finished slices, newest first
};
