#pragma once
// The sound card's default input, asked for 11025 samples a second, one channel, 16 bits. A card
// that refuses that format records in the format it prefers, and the recorder converts.
#include "telephony/PcmSource.h"

#include <QAudioDevice>
#include <QPointer>

class QAudioSource;
class QIODevice;

class SoundCardInput : public PcmSource {
    Q_OBJECT
public:
    SoundCardInput();
    ~SoundCardInput() override;

    QString unavailableReason() const override;
    QAudioFormat format() const override { return m_format; }
    bool start(QString* error) override;
    void stop() override;

    static QAudioFormat recordingFormat();

private:
    void readAvailable();
    void stateChanged();

    QAudioDevice m_device;
    QAudioFormat m_format;
    QAudioSource* m_audio = nullptr;
    QPointer<QIODevice> m_io;
    QByteArray m_rest;
};
