#pragma once
// Plays a voice file (.wav, .wma, .mp3) into a call on the default sound output: Qt Multimedia's
// media player in the program; tests install a player of their own. Main thread only.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class VoicePlayer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<VoicePlayer>()>;

    // The installed player, else the media player.
    static std::unique_ptr<VoicePlayer> create();
    static void install(Factory factory);

    // Starts the file from its beginning; false with the reason (in Chinese) when it cannot.
    virtual bool play(const QString& file, QString* error) = 0;
    virtual void stop() = 0;
    // Milliseconds; the length is 0 while it is not known yet.
    virtual qint64 length() const = 0;
    virtual qint64 position() const = 0;

signals:
    // Playing went wrong after it started; the reason in Chinese.
    void failed(const QString& reason);
    // The end of the file was played.
    void finished();
};
