#pragma once
// Plays one call recording: the decoder feeds the output, the meter watches what goes out, and
// the position is told in percent of the whole, as the player's bar shows it.
#include "telephony/LevelMeter.h"
#include "telephony/OggDecoder.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class PcmOutput;
class QIODevice;

class OggPlayer : public QObject {
    Q_OBJECT
public:
    explicit OggPlayer(QObject* parent = nullptr);
    ~OggPlayer() override;

    // False when the file is no Ogg Vorbis stream.
    bool open(const QString& path);
    double totalSeconds() const { return m_decoder.totalSeconds(); }

    // From the start; false with the reason when the output cannot play.
    bool play(QString* error);
    void pause();
    void resume();
    void stop();
    bool isActive() const { return m_active; }
    bool isPlaying() const;

    // 0 to 100.
    int progress() const;
    // Moves the position by that many percent of the whole (negative: back).
    void jump(int percent);
    LevelMeter::Values levels() const { return m_meter.values(); }

signals:
    void progressChanged(int percent);
    void finished();

private:
    class Stream;
    qint64 playedFrames() const;
    bool startOutput(QString* error);
    void outputFinished();

    OggDecoder m_decoder;
    LevelMeter m_meter;
    std::unique_ptr<Stream> m_stream;
    std::unique_ptr<PcmOutput> m_output;
    QTimer m_tick;
    qint64 m_baseFrame = 0;
    bool m_active = false;
    int m_lastProgress = -1;
};
