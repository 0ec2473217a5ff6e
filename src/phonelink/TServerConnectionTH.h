#pragma once
// The PC's server of the link service, on a thread of its own: it takes one phone connection at a
// time, refuses one that is not the paired phone's (the connection's own address decides), and
// cuts what arrives into frames: a frame ends where the next one starts ("####") or when nothing
// more came for a moment, so that frames joined in one read and a frame spread over several reads
// both arrive whole. Each frame's message goes, deciphered, to the main thread.
#include <QByteArray>
#include <QString>
#include <QThread>
#include <functional>

class TServerConnectionTH : public QThread {
    Q_OBJECT
public:
    struct Handlers {
        std::function<QString()> phoneAddress;               // the paired phone's, any thread
        std::function<void(const QString&)> report;          // a line for the log and both status bars
        std::function<void(const QString&)> message;         // a deciphered message text
        std::function<void()> connectionLost;                // the phone went away or sent no cipher
    };
    TServerConnectionTH(QString serviceUuid, QByteArray messageKey, Handlers handlers, QObject* parent = nullptr);
    ~TServerConnectionTH() override;

    // Starts the thread and waits until its server listens; false with the error when it cannot.
    bool startListening(QString* error);
    // Asks the thread to stop and waits for it.
    void stopAndWait();

    static const QString kServiceName;   // "Base GUID"

protected:
    void run() override;

private:
    class Receiver;

    QString m_uuid;
    QByteArray m_messageKey;
    Handlers m_handlers;
    std::atomic<int> m_listening{-1};   // -1 not yet known, 0 failed, 1 listening
    QString m_error;
};
