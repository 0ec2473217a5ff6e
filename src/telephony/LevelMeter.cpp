/*
 * Turns passing samples into a short history of peaks. Both feeds reduce their input to magnitudes
 * for push(), which closes a slice after m_sliceLength of them. The peaks stay linear until
 * values() converts them.
 */
#include "telephony/LevelMeter.h"

#include <algorithm>
#include <cmath>

// At 11025 Hz, 1102 / 32 gives 34 samples a slice; max keeps very low rates at one.
LevelMeter::LevelMeter(int sampleRate) : m_sliceLength(std::max(1, sampleRate / 10 / kValues)) {}

void LevelMeter::push(float magnitude)
{
    m_slicePeak = std::max(m_slicePeak, magnitude);
    if (++m_inSlice < m_sliceLength)
        return;
    // Moves the peaks one place back; the oldest lands in front and is overwritten.
    std::rotate(m_peaks.rbegin(), m_peaks.rbegin() + 1, m_peaks.rend());
    m_peaks.front() = m_slicePeak;
    m_inSlice = 0;
    m_slicePeak = 0;
}

void LevelMeter::feed(const float* samples, int count)
{
    for (int i = 0; i < count; ++i)
        push(std::fabs(samples[i]));
}

void LevelMeter::feedInt16(const short* samples, int frames, int channels)
{
    for (int f = 0; f < frames; ++f) {
        int peak = 0;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::abs(int(samples[f * channels + c])));
        push(float(peak) / 32768.0f);
    }
}

LevelMeter::Values LevelMeter::values() const
{
    Values out;
    std::transform(m_peaks.begin(), m_peaks.end(), out.begin(), toLevel);
    return out;
}

void LevelMeter::clear()
{
    m_peaks.fill(0);
    m_inSlice = 0;
    m_slicePeak = 0;
}

float LevelMeter::toLevel(float peak)
{
    if (peak <= 0)
        return 0;
    const float db = 20.0f * std::log10(std::min(peak, 1.0f));
    // A peak of 0.1 is -20 dB, so 40 * 40 / 60 gives about 26.7.
    return std::clamp((db + 60.0f) * kTop / 60.0f, 0.0f, kTop);
}
