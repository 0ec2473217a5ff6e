#pragma once
// The device links of the outbox window: the phone port (serial phone, GSM modem or
// fixed-wireless terminal), the caller-id modem port and the caller-id box library; every AT
// command that goes out on them, the start-up that opens and probes them, and the call events
// they report. Created once at start-up after the schedule window; the outbox window shows its
// log and status texts, the dial windows, the settings form and the senders call it.
//
// Threads: the ports and every handler live on the main thread. The start-up probe runs on a
// worker thread, and so will the senders; their waits only sleep, their commands are written on
// the main thread, and their texts reach the windows through queued calls.
#include "data/ComSetup.h"
#include "phonelink/CallEvents.h"
#include "phonelink/OnlinePhones.h"
#include "phonelink/SerialRxBuffer.h"
#include "phonelink/SmsPdu.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class CallerIdLibrary;
class QThread;
class SerialLink;

class DeviceLinks : public QObject, private CallEventHost {
    Q_OBJECT
public:
    explicit DeviceLinks(QObject* parent = nullptr);
    ~DeviceLinks() override;

    // The one instance while it lives (the global FSmsState of the outbox window).
    static DeviceLinks* instance();

    // The steps of the outbox window's creation: the caller-id library (createLibrary), then the
    // idle flags, the device start-up, the call-state history and the auto-record flag
    // (startDevices); create() runs both.
    void create();
    void createLibrary();
    void startDevices();
    // The program ends: every device wait still running gives up at its next poll, so that a
    // sender thread waiting for a device ends at once. Nothing is sent any more.
    void beginClosing() { m_closing = true; }

    // ---- Command layer
    bool isOKMobile(const QString& atStr);
    QString getATResult(const QString& AtStr, int waitMsec);
    void OnlyAtCmd(const QString& ACmdStr);
    bool isOKCallId(const QString& atStr, int waitMsec);
    bool SendCidCommand(const QString& command);
    bool TryComOK(const QString& APort, int ARate);
    bool TryLinkOK();
    bool TryCIDOK();
    bool CheckMobile(const QString& aPort, int aRate);
    bool LinkCom();
    bool ComInit(const QString& port);
    bool CaIsOk();
    void AskSmsCentre();
    // coding: the coding of the whole message the part belongs to (ByText: of this text alone).
    bool sendMessage(const QString& num, const QString& sMessage, int onlyFlag, int TotalSms, int NowSeq,
                     SmsCoding coding = SmsCoding::ByText);
    bool sendTextMessage(const QString& num, const QString& text, SmsCoding coding = SmsCoding::ByText);
    bool sendFwtMessage(const QString& num, const QString& text);
    void OpenDevicePorts();
    static bool IsUcs2Hex(const QString& text);

    bool getMobileLinked() const { return m_mobileLinked; }
    bool getCallIdLinked() const { return m_callIdLinked; }
    bool GetFskLinked() const { return m_fskLinked; }
    bool phonePortOpen() const;
    bool callIdPortOpen() const;
    // Set by the outbox window before a batch when the phone refuses PDU mode.
    void setTextMode(bool on) { m_textMode = on; }
    bool textMode() const { return m_textMode; }
    QString smsCentre() const;
    QString getRecordPath() const;
    // The device path a port setting names; empty when it names none (empty, "关闭", or a
    // Windows "COMn" name kept from an older installation).
    static QString portPath(const QString& setting);

    // ---- Call events and start-up
    void DoInitTrd();
    bool initRunning() const { return m_initRunning; }
    int MyMCLINEGetType();
    int MyMCLINESendCmd(const QString& ACmd);
    void setGBIsTestIncall(bool isTest) { m_events.setGBIsTestIncall(isTest); }
    void setHwRecrd(bool AisAutoRec) { m_events.setHwRecrd(AisAutoRec); }
    void SetDialupHandle(QObject* ADialFrmHandle) { m_events.SetDialupHandle(ADialFrmHandle); }
    void setFHWCidHandle(QObject* window) { m_events.setFHWCidHandle(window); }
    QString IncomingNumber() const { return m_events.IncomingNumber(); }
    QString IncomingKind() const { return m_events.IncomingKind(); }
    CallEvents& callEvents() { return m_events; }

    // ---- What the outbox window shows and sets
    QStringList logLines() const { return m_log; }
    QString statusText() const { return m_statusText; }
    QString statusHint() const { return m_statusHint; }
    void setBatchRunning(bool running) { m_batchRunning = running; }
    void addLog(const QString& line) override;   // any thread

    // The Wi-Fi and Bluetooth links of the phone app hang here. A hook that is not set leaves its
    // step out (the commands that need it say they are not provided).
    struct PhoneAppHooks {
        std::function<bool(quint16 port)> StartUdpService;   // false: the port could not be bound
        std::function<void()> startHello;
        std::function<void()> stopHello;
        std::function<void()> bluetoothSetup;
        // Wi-Fi: the hello to every phone (it clears the answer counter), and how many phones
        // answered the last one (FTestCount).
        std::function<void()> HandToMobile;
        std::function<int()> helloAnswers;
        // The outbox window's creation and destruction: the remembered phone addresses, the
        // phones told that the PC leaves, the UDP server and the Bluetooth server stopped.
        std::function<void()> LoadPhoneHistory;
        std::function<void()> SendLeaveToPhones;
        std::function<void()> StopUdpService;
        std::function<void()> SavePhoneHistory;
        std::function<void()> stopBluetooth;
        // Bluetooth: the link is up; one enciphered message sent as a frame (from any thread);
        // the pairing code that Bluetooth messages carry in place of the Wi-Fi one.
        std::function<bool()> GetBlueIsConnected;
        std::function<bool(const QString& messageHex)> SendBlueFrame;
        std::function<QString()> pairingCode;
    };
    void setPhoneAppHooks(PhoneAppHooks hooks) { m_phoneApp = std::move(hooks); }
    const PhoneAppHooks& phoneAppHooks() const { return m_phoneApp; }
    // kMT_OnlineMobile: the phones online now (filled by the Wi-Fi link).
    OnlinePhones& kMT_OnlineMobile() { return m_onlinePhones; }
    // The last Bluetooth reply code (0, 912 or 914): written by the link's dispatcher, read by
    // the Bluetooth sender.
    int lastBlueReply() const { return m_lastBlueReply; }
    void setLastBlueReply(int code) { m_lastBlueReply = code; }
    // LocalAddressList: the PC's IPv4 addresses (loopback left out) as the last start-up found
    // them. Where they come from can be set (tests give their own); an empty source is the
    // network interfaces.
    QStringList localAddresses() const { return m_localAddresses; }
    static void setLocalAddressSource(std::function<QStringList()> source);
    // The PC's IPv4 addresses now, from that source.
    static QStringList LocalAddressList();
    bool wifiServiceOn() const { return m_wifiOn; }

    // The phone links report through these (any thread): the phone status with the caller-id
    // status of the last start-up behind it into both status bars, the phone status alone into
    // the log; a line into the log and both status bars; an incoming number of the phone app.
    void showPhoneStatus(const QString& phoneStatus);
    void showLine(const QString& line);
    void phoneAppIncoming(const QString& number);

signals:
    void logAdded(const QString& line);
    void statusChanged(const QString& text);
    void testLineShown(const QString& line);
    void stopBatchRequested();
    void initRunningChanged(bool running);
    // A start-up finished and reported (its status text and its error texts).
    void initReported(const QString& prompt, const QString& memo);

protected:
    bool event(QEvent* e) override;

private:
    struct InitTexts {
        QString phoneStatus, phoneError, cidStatus, cidError;
        bool phoneOpened = false, cidOpened = false;
    };
    class Exchange;

    // CallEventHost
    QObject* messageTarget() override { return this; }
    void ShowTestLine(const QString& line) override { emit testLineShown(line); }
    bool batchRunning() const override { return m_batchRunning; }
    void stopBatch() override { emit stopBatchRequested(); }
    bool dropFirstDigit() const override;

    bool okCommand(SerialLink* link, const QString& command, int poll, int timeout, CommandAnswer* answer = nullptr);
    bool aborted() const;
    void pause(int ms);
    void setStatus(const QString& text);
    // Up to three reads of the SMS centre, and the log line of the outcome.
    bool readSmsCentre(const QString& port);
    ComSetup settingsNow() const;
    ComSetup loadedSettings() const;
    QString programFile(const QString& name) const;
    int phoneBaudRate() const;
    InitTexts openPorts();
    void TInitSetupTrd(int generation, InitTexts texts);
    void probePhone(InitTexts& texts, const ComSetup& settings);
    void probeCallId(InitTexts& texts, const ComSetup& settings);
    void startPhoneApp(InitTexts& texts);
    void ReportInitResult(int generation, const QString& prompt, const QString& memo, const QString& cidStatus);
    void stopInit();
    void countAddresses();
    void onPhoneReports(const QList<QByteArray>& lines);
    void onCidReports(const QList<QByteArray>& lines);
    void onPhoneGone();
    void onCidGone();
    void phoneRing(int waitedMs);
    void QueryCallerOnRing();
    void incomingCall();
    void ShowIncomingCall(const QString& number);
    void cidLibraryData(const QByteArray& text);
    static void CidDataCallback(const char* text);
    static void CidLogCallback(const char* text);

    SerialLink* m_phone;
    SerialLink* m_cid;
    CallEvents m_events;
    std::unique_ptr<CallerIdLibrary> m_library;
    int m_libraryHandle = 0;

    std::atomic<bool> m_mobileLinked{false};
    std::atomic<bool> m_callIdLinked{false};
    std::atomic<bool> m_fskLinked{false};
    std::atomic<bool> m_textMode{false};
    std::atomic<bool> m_batchRunning{false};
    std::atomic<bool> m_closing{false};
    std::atomic<int> m_initGeneration{0};
    bool m_initRunning = false;
    bool m_inDoInit = false;
    QThread* m_initThread = nullptr;
    InitTexts m_openTexts;

    mutable QMutex m_lock;   // the SMS centre and the settings the start-up loaded
    QString m_smsCentre;
    ComSetup m_loaded;

    QStringList m_log;
    QString m_statusText;
    QString m_statusHint;
    QStringList m_localAddresses;
    QString m_cidStatus;   // the caller-id part of the last start-up's status
    bool m_wifiOn = false;
    PhoneAppHooks m_phoneApp;
    OnlinePhones m_onlinePhones;
    std::atomic<int> m_lastBlueReply{0};
};
