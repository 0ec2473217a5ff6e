#pragma once
// Reading a call recording back: libvorbisfile over a QFile, 16-bit samples out. The player
// plays from it; a file that is no Ogg Vorbis stream does not open.
#include <QString>
#include <QtGlobal>
#include <memory>

class OggDecoder {
public:
    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // False when the file is missing, unreadable or no Ogg Vorbis stream.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_open; }

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    qint64 totalFrames() const { return m_totalFrames; }   // -1 when the stream does not say
    double totalSeconds() const { return m_totalSeconds; }

    // Interleaved little-endian 16-bit samples into buffer; the bytes written, 0 at the end of
    // the stream, -1 on a damaged stream.
    qint64 read(char* buffer, qint64 maxBytes);
    bool seekFrame(qint64 frame);
    qint64 tellFrame() const;
    bool atEnd() const { return m_atEnd; }

private:
    struct State;
    std::unique_ptr<State> m_state;
    bool m_open = false;
    bool m_atEnd = false;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_totalFrames = -1;
    double m_totalSeconds = 0;
};
