#pragma once
// Ogg Vorbis encoding of call recordings: mono or multi-channel float samples in, Ogg pages out to
// any QIODevice. Variable bitrate at a fixed quality with the bitrate limits left to the library,
// as every recording of the program is made. Not thread-bound: the recorder drives it from its
// worker thread, the benchmark from the main one.
#include <QString>
#include <memory>

class QIODevice;

class VorbisEncoder {
public:
    struct Settings {
        int sampleRate = 11025;
        int channels = 1;
        float quality = 0.2f;   // libvorbis VBR quality, -0.1 to 1
        int serial = 0;         // Ogg stream serial number
    };

    VorbisEncoder();
    ~VorbisEncoder();
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    // Sets the encoder up and writes the three header packets. False with the reason when the
    // library refuses the settings or the device refuses the bytes.
    bool open(QIODevice* out, const Settings& settings, QString* error = nullptr);
    // Planar input would cost a copy at every caller: samples are interleaved, frames counts
    // one sample of every channel, each between -1 and 1.
    bool write(const float* interleaved, int frames);
    // Ends the stream (the last page carries the end-of-stream flag). The device stays open.
    bool finish();

    bool isOpen() const;
    qint64 framesWritten() const { return m_frames; }
    qint64 bytesWritten() const { return m_bytes; }
    QString errorString() const { return m_error; }

private:
    bool drain(bool flushAll);
    bool writePage(const unsigned char* header, long headerLen, const unsigned char* body, long bodyLen);

    struct State;
    std::unique_ptr<State> m_state;
    QIODevice* m_out = nullptr;
    int m_channels = 1;
    qint64 m_frames = 0;
    qint64 m_bytes = 0;
    QString m_error;
};
