#pragma once
// One frame to the paired phone, sent on a thread of its own after a delay: the handshake
// messages of the set-up and the answers to the phone's handshake go this way, so that neither
// the set-up nor the dispatcher waits for the connect. With its link-up flag, a frame that went
// out brings the link up ("手机蓝牙连接OK。").
#include "phonelink/BlueClient.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <functional>

class TTrdSendData : public QThread {
    Q_OBJECT
public:
    struct Link {
        BlueClient* client = nullptr;
        std::function<QString()> pcAddress;
        std::function<BluetoothDevice()> phone;
        std::function<void()> linkUp;        // the frame went out and the flag asked for the link
    };
    TTrdSendData(Link link, QByteArray messageKey, QObject* parent = nullptr);

    // Enciphers the message text and builds the frame (FSendStr); false (error says why) when the
    // text cannot be enciphered.
    bool SetValue(const QString& ASendStr, bool AIsSetConnceted, int ADelaymsec, QString* error = nullptr);
    QByteArray FSendStr() const { return m_frame; }
    // Asks the thread to end and waits for it: a frame whose delay is not over stays unsent, one
    // being sent goes out first.
    void stopAndWait();

protected:
    void run() override;

private:
    Link m_link;
    QByteArray m_messageKey;
    QByteArray m_frame;
    bool m_setConnected = false;
    int m_delay = 0;
};
