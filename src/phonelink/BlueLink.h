#pragma once
// The dialer app on the one phone paired over Bluetooth: the set-up that finds the adapter and
// the paired phone and starts the handshake, the PC's server for what the phone sends
// (TServerConnectionTH), the PC's own channel for what it sends (BlueClient, shared by every
// sender), the dial and the hang-up. The messages are those of the Wi-Fi link with codes of their
// own, carried in BlueFrame frames; what the phone sends goes to the same dispatcher.
//
// The set-up, the dial and the hang-up run on the main thread; SendBlueFrame may be called from
// any thread. The link's threads report through the device links, which hand over to the main
// thread.
#include "platform/BluetoothStack.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

class BlueClient;
class DeviceLinks;
class PhoneMessageDispatcher;
class TServerConnectionTH;
class TTrdSendData;

class BlueLink : public QObject {
    Q_OBJECT
public:
    static const QString kServiceUuid;   // {FA92C1F5-FE06-4EA5-BEE6-50BFFE3B7C8F}

    BlueLink(DeviceLinks& links, PhoneMessageDispatcher& dispatcher, QByteArray messageKey, QObject* parent = nullptr);
    ~BlueLink() override;

    void SetupBluetooth();
    // The outbox window ends: the server thread, the sending thread and the connection go.
    void stop();

    // Wraps the enciphered message in a frame and sends it (any thread); false when no phone is
    // paired or the frame could not go.
    bool SendBlueFrame(const QString& messageHex);
    // The message text, enciphered, in a frame on a TTrdSendData of its own after the delay; the
    // previous one ends first.
    void SendBlueFrameAsync(const QString& text, bool setConnected, int delayMs);
    bool DialBlue(const QString& AMobileName, const QString& ANum, QString& ErrMsg);
    bool EndCallBlue();

    bool GetBlueIsConnected() const { return m_connected; }
    // The paired devices for the settings' choice; none without an adapter.
    std::optional<QList<BluetoothDevice>> GetPairedBlues();
    QString GetLocalBlueName();
    QString GetLocalBTAddress() const;
    // The paired phone's address (empty when none is paired) and its name as the phone reports it.
    QString phoneAddress() const;
    QString mobileBlueName() const;
    // RAND of the Bluetooth messages, as the last set-up took it from the settings.
    QString pairingCode() const;

    // What the dispatcher does with the phone's handshake: its name, the PC's answer (900, or
    // 906 which brings the link up once it went out), the phone's confirmation.
    void setMobileBlueName(const QString& name);
    void answerHandshake(int command);
    void phoneConfirmed(const QString& name);

private:
    void showLine(const QString& line);
    void startServer();
    void stopServer();
    void endSendThread();
    BluetoothDevice pairedPhone() const;
    void keepOrClearStoredAddress(bool adapter, bool pairedListRead);
    QString pcMessage(int command, const QString& msg) const;
    bool sendText(const QString& text);

    DeviceLinks& m_links;
    PhoneMessageDispatcher& m_dispatcher;
    QByteArray m_messageKey;
    std::unique_ptr<BlueClient> m_client;
    std::unique_ptr<TServerConnectionTH> m_server;
    std::unique_ptr<TTrdSendData> m_sendThread;
    std::atomic<bool> m_connected{false};

    mutable QMutex m_lock;   // what the link's threads read: the addresses, names and the phone
    QString FMyBlueName;
    QString m_localAddress;
    QString FMobileBlueName;
    QString m_pairingCode;
    BluetoothDevice m_phone;   // the paired device; no address when none
};
