/*
 * Declares the PcmOutput that keeps one QAudioSink for the length of a playback and reports its
 * end itself.
 */
#pragma once
// The sound card's default output through QAudioSink, fed by the player's decoder.
#include "telephony/PcmOutput.h"

#include <QAudioDevice>
#include <QPointer>

class QAudioSink;

class SoundCardOutput : public PcmOutput {
    Q_OBJECT
public:
    SoundCardOutput();
    ~SoundCardOutput() override;

    QString unavailableReason() const override;
    bool start(QIODevice* source, const QAudioFormat& format, QString* error) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    bool isSuspended() const override;
    qint64 processedUSecs() const override;

private:
    void stateChanged();

    QAudioDevice m_device;
    QAudioSink* m_sink = nullptr;
    // Not owned. It turns null if the source is destroyed, which stateChanged() takes as the end
    // of the data.
    QPointer<QIODevice> m_source;
};
