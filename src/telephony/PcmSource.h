#pragma once
// Where a recorder's sound comes from: the sound card's default input in the program, a
// generated tone in the tests (installed here, as the alarm chime is). The recorder asks once,
// on the main thread, whether the source can record at all; start, stop and the samples then
// run on the recorder's own thread.
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class PcmSource : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<PcmSource>()>;

    // The installed source, else the sound card.
    static std::unique_ptr<PcmSource> create();
    // Tests put another source in place; an empty factory brings the sound card back.
    static void install(Factory factory);

    // Empty when the source can record, else why not (said to the user).
    virtual QString unavailableReason() const = 0;
    // The format of the samples; fixed before start.
    virtual QAudioFormat format() const = 0;
    // False with the reason when the input cannot start.
    virtual bool start(QString* error) = 0;
    virtual void stop() = 0;

signals:
    // Whole frames in format().
    void samples(const QByteArray& pcm);
    // The input stopped by itself.
    void failed(const QString& error);
};
