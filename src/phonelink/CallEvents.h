#pragma once
// What the phone port, the caller-id modem and the caller-id box report unasked, turned into the
// incoming number and the window messages: rings, caller numbers, the handset lifted or put down,
// the call connected and ended. Each report is one line (see SerialRxBuffer); everything here
// runs on the main thread.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <array>
#include <atomic>
#include <functional>

class QObject;
class QWidget;

// What the handlers need of the outbox window that owns them.
class CallEventHost {
public:
    virtual ~CallEventHost() = default;
    virtual QObject* messageTarget() = 0;               // WM_PHONE_RING and WM_INCOMING_CALL go here
    virtual void addLog(const QString& line) = 0;       // the outbox log
    virtual void ShowTestLine(const QString& line) = 0; // the caller-id test window
    virtual bool batchRunning() const = 0;
    virtual void stopBatch() = 0;
    virtual bool dropFirstDigit() const = 0;            // the setting "去掉来电号码首位" reads "是"
};

class CallEvents {
public:
    enum CallState { Ended = 0, Ringing = 1, Connected = 2 };

    explicit CallEvents(CallEventHost& host);

    // One report line of each source.
    void phoneLine(const QByteArray& line);
    void cidModemLine(const QByteArray& line);
    void cidLibraryLine(const QByteArray& line);
    // A command went out on the phone port: rings counted before it no longer pair with later ones.
    void phoneCommandSent() { m_rings = 0; }

    QString IncomingNumber() const { return m_incomingNumber; }
    QString IncomingKind() const { return m_incomingKind; }
    void setIncoming(const QString& number, const QString& kind);

    void SetDialupHandle(QObject* window) { m_dialup = window; }
    QObject* dialupHandle() const { return m_dialup.data(); }
    void setFHWCidHandle(QObject* window) { m_hwCid = window; }
    QObject* FHWCidHandle() const { return m_hwCid.data(); }
    void setHwRecrd(bool autoRecord) { m_hwIsAutoRec = autoRecord; }
    bool hwIsAutoRec() const { return m_hwIsAutoRec; }
    void setGBIsTestIncall(bool test) { m_testMode = test; }
    bool testMode() const { return m_testMode; }
    void setRingIdle(bool idle) { m_ringIdle = idle; }
    bool ringIdle() const { return m_ringIdle; }
    // Oldest first.
    std::array<int, 3> FArrHWState() const { return m_history; }
    void resetHistory() { m_history = {Ended, Ended, Ended}; }

    // The window that gets the handset messages: an open one-customer dial window, else an open
    // single-number dial window, else the current customer form.
    QWidget* handsetWindow() const;
    // The current customer form is the customer editor's to say, for every source; until it
    // does, any open one.
    static void setCurrentCustomerForm(std::function<QWidget*()> resolver);

private:
    void ring();
    void phoneNumber(const QString& number, const QString& kind);
    void hook(const QByteArray& upper);
    void push(int state);
    void postToSelf(int message);

    CallEventHost& m_host;
    QString m_incomingNumber;
    QString m_incomingKind;
    std::array<int, 3> m_history{Ended, Ended, Ended};
    QPointer<QObject> m_dialup;
    QPointer<QObject> m_hwCid;
    bool m_hwIsAutoRec = false;
    bool m_testMode = false;
    bool m_ringIdle = true;
    std::atomic<int> m_rings{0};   // reset by commands, which may go out from a worker thread
};
