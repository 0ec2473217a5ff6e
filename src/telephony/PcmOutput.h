#pragma once
// Where the player's sound goes: the sound card's default output in the program; tests put a
// sink in its place that takes the samples at its own pace (installed here, as the recorder's
// source is). Everything runs on the main thread.
#include <QAudioFormat>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

class PcmOutput : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<PcmOutput>()>;

    // The installed output, else the sound card.
    static std::unique_ptr<PcmOutput> create();
    static void install(Factory factory);

    // Empty when the output can play, else why not (said to the user).
    virtual QString unavailableReason() const = 0;
    // Plays the source's frames of that format from where the source stands.
    virtual bool start(QIODevice* source, const QAudioFormat& format, QString* error) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual bool isSuspended() const = 0;
    // Microseconds of sound taken from the source since start.
    virtual qint64 processedUSecs() const = 0;

signals:
    // The source ran out at its end and everything taken was played.
    void finished();
};
