#pragma once
// The sender through the phone paired over Bluetooth: each message whole, as one enciphered
// message of the phone protocol (SCMD 910) in a frame, then the phone's report (912 sent, 914
// failed) awaited; the extra messages of smsadvsetup.ini as over Wi-Fi.
#include "phonelink/SmsAdvSetup.h"
#include "phonelink/SmsSenderThread.h"

#include <QByteArray>
#include <functional>

class TBlueSMSTrd : public SmsSenderThread {
    Q_OBJECT
public:
    // What the sender needs of the Bluetooth link; every function may be called from the thread.
    struct Link {
        std::function<bool()> connected;
        std::function<bool(const QString& messageHex)> sendFrame;
        std::function<int()> lastReply;
        std::function<void(int)> setLastReply;
    };
    TBlueSMSTrd(Link link, QString pairingCode, QByteArray messageKey, SmsAdvSettings advanced, SenderHost& host,
                SenderControl& control, Settings settings, QObject* parent = nullptr);

    // One SMS over the link; errorText "OK" on success.
    bool SendBlueSms(const QString& number, const QString& text, QString& errorText, QString& errorCode);
    // The message text of one SMS: "<SCMD=910/><RAND=…/><MSG=ID:"…",SMS:"…"/>" with the number
    // and the text in Base64 of their UTF-8 bytes.
    static QString smsMessage(const QString& pairingCode, const QString& number, const QString& text);

protected:
    bool afterWait() override;
    Outcome send(const OutboxRow& row, QString& label) override;

private:
    Link m_link;
    QString m_pairingCode;
    QByteArray m_messageKey;
    SmsAdvSettings m_advanced;
    int m_rotation = 0;
};
