#pragma once
// The voice file through QMediaPlayer on the default audio output.
#include "telephony/VoicePlayer.h"

class QAudioOutput;
class QMediaPlayer;

class MediaVoicePlayer : public VoicePlayer {
    Q_OBJECT
public:
    MediaVoicePlayer();
    ~MediaVoicePlayer() override;

    bool play(const QString& file, QString* error) override;
    void stop() override;
    qint64 length() const override;
    qint64 position() const override;

    // What the player's error means to the user, with the library's own words after it.
    static QString reasonOf(int error, const QString& libraryText);

private:
    QMediaPlayer* m_player;
    QAudioOutput* m_output;
};
