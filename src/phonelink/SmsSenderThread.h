#pragma once
// One run of the outbox: a worker thread that takes the outbox row by row with the configured
// pauses, sends each message through its device, and hands the message to the outbox window,
// which logs it, removes it from the outbox and stamps its customer. The run ends when the
// outbox is empty, a pause between batches is due, the stop button was pressed, or the device is
// gone. The thread itself only waits and talks to its device; every database step and window
// change is a hand-over to the main thread.
//
// The four senders (TSMSTrd, TFwtSMSTrd, TWifiSMSTrd, TBlueSMSTrd) share this cycle and differ
// in how one message goes out.
#include "phonelink/DeviceTimings.h"
#include "phonelink/OutboxStore.h"
#include "phonelink/SmsAdvSetup.h"

#include <QString>
#include <QThread>
#include <functional>

class SenderControl;
class SenderHost;

class SmsSenderThread : public QThread {
    Q_OBJECT
public:
    struct Settings {
        int intervalMin = 0;     // edtInterval, read when the run starts
        int intervalMax = 0;     // edtInterval2
        int batchSize = 0;       // edtTotalCount; 0: no pause between batches
        bool beepOnError = false;
    };
    // Serial senders (the phone or modem, the fixed-wireless terminal) and the phone app's
    // (Wi-Fi, Bluetooth) log a little differently.
    enum class Kind { Serial, PhoneApp };
    SmsSenderThread(Kind kind, SenderHost& host, SenderControl& control, Settings settings,
                    QObject* parent = nullptr);

protected:
    enum class Outcome {
        Sent,      // "是"
        Failed,    // "否": the device refused; counts towards the failures in a row
        Refused,   // "否": never handed to the device (an empty text, the app's markup)
        EndRun,    // the device is gone: the message stays queued and the run ends
    };

    void run() final;

    // Before the first message (false: the run ends at once) and after the last.
    virtual bool prepare() { return true; }
    virtual void finish() {}
    // The serial phone waits before every message, the others from the second on.
    virtual bool waitsBeforeFirst() const { return false; }
    virtual int leastWait() const { return 0; }
    // After the pacing wait, before the message (false ends the run).
    virtual bool afterWait() { return true; }
    // Sends one message; label: the sender label of its log row.
    virtual Outcome send(const OutboxRow& row, QString& label) = 0;

    // Any thread: the outbox log.
    void log(const QString& line);
    // The pacing wait: d seconds, one at a time, "." after every third. False when the exit or a
    // stop cut it short (the stop is taken and "停止发送。" logged).
    bool pacingWait(int seconds);
    // A pause inside one send (between parts, between beeps): only the exit cuts it short.
    bool sendPause(int ms);
    bool exiting() const;
    // A step on the main thread; false once the program is ending.
    bool onMain(const std::function<void()>& f);
    // The empty text is never handed to a device.
    bool refuseEmpty(const OutboxRow& row);
    // A serial message in its parts: one logs "完成." or "错误."; several log overLine, then the
    // outcome of each part, one second apart, all of them tried. Sent when every part went.
    Outcome sendInParts(const QStringList& parts, const QString& overLine, const std::function<bool(int index)>& sendPart);
    // The phone app's senders: the extra message due before this one, if any, sent through the
    // same phone, logged, then the pacing wait once more. False when that wait was cut short.
    using SendOne = std::function<bool(const QString& number, const QString& text, QString& errorText,
                                       QString& errorCode)>;
    bool extraMessage(const SmsAdvSettings& advanced, int& rotation, const QString& phoneName, const SendOne& sendOne);

    const DeviceTimings& timings() const { return m_timings; }
    SenderHost& host() { return m_host; }

private:
    bool cycle();
    QString sendingLine(const OutboxRow& row) const;

    Kind m_kind;
    SenderHost& m_host;
    SenderControl& m_control;
    Settings m_settings;
    DeviceTimings m_timings;
    int m_handled = 0;
    int m_failures = 0;
    bool m_first = true;
    int m_k = 1;
    int m_total = 0;
    int m_lastInterval = 0;
};
