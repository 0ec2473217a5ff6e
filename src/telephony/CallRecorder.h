#pragma once
// The call recorder that the recording panel and the dial windows carry: sound input, level
// meter and Ogg Vorbis encoder (11025 samples a second, one channel, VBR quality 0.2, stream
// serial 0) into a new file of Record, and at the end the copy into the recording folder of the
// device settings. Capture and encoding run on a thread of their own, so a busy window never
// drops sound; stop waits for the encoder while the windows stay alive.
//
// A call with no sound recorded (no input device, the input failed) leaves no file behind: stop
// then answers an empty file name for the call row, and the outbox log says why.
#include "telephony/LevelMeter.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QThread;

class CallRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 11025;
    static constexpr qint64 kMaxSeconds = 86400;   // a recording ends by itself after a day

    explicit CallRecorder(QObject* parent = nullptr);
    ~CallRecorder() override;   // a running recording is stopped and kept

    // The sound input cannot be made (FAudioError): recordings then keep the clock only.
    bool audioError() const { return !m_unavailable.isEmpty(); }
    QString audioErrorText() const { return m_unavailable; }

    // Makes Record when missing, names the file after the owner key and the start, and starts
    // the encoder and the input (unless audioError). False only when Record cannot be made, with
    // error "Cannot create " + its path: nothing starts then.
    bool start(const QString& ownerKey, const QDateTime& at, QString* error = nullptr);
    bool isRecording() const { return m_recording; }

    struct Result {
        QString fileName;      // for the call row: the copy, else the file in Record; empty: no sound
        QString recordedFile;  // the file in Record; empty when none was kept
        qint64 frames = 0;     // samples recorded
        QString problem;       // what went wrong with the sound, as the outbox log says it
    };
    // Stops the input, waits for the encoder, keeps or removes the file, copies it into the
    // recording folder (DM_ADOConn's setting) and writes the outbox log's lines. The wait keeps
    // the windows alive unless the recorder's owner is being destroyed.
    Result stop(bool keepWindowsAlive = true);

    // The encoder's current file: the last recording kept, empty when there is none.
    QString currentFile() const { return m_currentFile; }
    // The meter's values while recording, all 0 otherwise.
    LevelMeter::Values levels() const;

    // The recorder's clock: the time recorded, in the long time format.
    static QString clockText(qint64 msecs);

    // One line into the outbox window's log.
    static void outboxLog(const QString& line);

signals:
    // The encoder finished its file (VorbisOut1Done).
    void done();

private:
    class Worker;
    void waitForWorker(bool keepWindowsAlive);

    QString m_unavailable;
    bool m_recording = false;
    QString m_file;          // the file of the running recording
    QString m_startError;    // why the running recording has no sound, known at its start
    QString m_currentFile;
    QThread* m_thread = nullptr;
    Worker* m_worker = nullptr;
};
