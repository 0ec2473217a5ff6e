#pragma once
// One call of a dial window, from the dial command to its end: the device that dials (the
// landline through the caller-id box, the caller-id modem or a plain modem; the mobile through
// the phone or fixed-wireless terminal on the phone port, or the dialer app over Wi-Fi or
// Bluetooth), the call row written once the device took the command, the call states of the
// phone port and the phone app (the session registers itself for them), the hang-up by device
// and the duration stored at the end. The dial windows only show it: its status lines arrive as
// memo(), its moments as the signals below.
//
//   Idle -> Dialling -> Up -> Connected -> Ended
//
// A call-state message changes the row only while a call of this session is up; a message that
// arrives while a dial command still waits for its answer is held until the command returned and
// dropped when the command failed; once the call ended, or a new dial left it, nothing changes
// it any more. A failed dial leaves no registration behind.
#include "telephony/CallRecordRow.h"
#include "telephony/DialSettings.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class DeviceLinks;

class DialSession : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Dialling, Up, Connected, Ended };
    // FMombileType: the device of a mobile call.
    enum MobileType { NoMobile = 0, WifiPhone = 1, CdmaTerminal = 2, GsmTerminal = 3, SerialPhone = 4, BluetoothPhone = 5 };
    enum class Outcome {
        Dialled,        // the device took the command: the call is up
        Refused,        // nothing dialled, the reason is in the status lines
        NeedsHandset,   // the caller-id box or modem dials only with the handset lifted
        Failed,         // the dial command went wrong
        Busy,           // another dial command of this session still waits
    };

    struct MobileDevice {
        bool cdmaTerminal = false;             // chkIsFwt
        bool gsmTerminal = false;              // chkIsFwtGSM
        std::function<QString()> wifiPhone;    // the phone picked for a Wi-Fi dial, refilled when empty
        // The window that dials: each says what it cannot dial through in its own words, and the
        // single-number window dials neither Bluetooth nor iPhone links.
        DialWindow window = DialWindow::OneCustomer;
    };

    explicit DialSession(QObject* parent = nullptr);
    ~DialSession() override;   // leaves the registration

    // CustomId of the rows this session writes (-1: the number belongs to no customer).
    void setCustomId(qint64 id) { m_customId = id; }
    qint64 customId() const { return m_customId; }
    // What the rows written from now on say of the number besides the dial string (area code,
    // landline, mobile), so that a customer saved later with that number takes them over.
    void setRowNumbers(const QString& areaCode, const QString& landline, const QString& mobile);
    // False: the duration set at the end stays held on row() for the window to write together
    // with its own changes; true (the default) writes it at once.
    void setWritesRowAtEnd(bool writes) { m_writesRowAtEnd = writes; }

    // btnDialTel. handsetLifted is asked when the device needs to know, as it may change while a
    // command waits.
    Outcome dialLandline(const QString& dialString, const std::function<bool()>& handsetLifted);
    // The device of the last landline call records it (caller-id box and modem, not a plain modem).
    bool landlineRecords() const { return m_landlineRecords; }
    // The handset went down: a landline call is over.
    void landlineEnded();

    // btnDialMobile.
    Outcome dialMobile(const QString& dialString, const MobileDevice& device);
    // btnOffHook: hangs the mobile call up on its device and stores its duration. False when the
    // device could not be reached (the reason is in the status lines); the call then stays up.
    bool hangUp(const std::function<QString()>& wifiPhone);
    // The call ends here without a word to its device (which cannot be reached, or cannot be
    // hung up from here): its duration is stored and ended() follows, as after a hang-up.
    void endHere();

    State state() const { return m_state; }
    // A dial command waits for its answer.
    bool commandRunning() const { return m_holding && m_state == State::Dialling; }
    bool callUp() const { return m_state == State::Up || m_state == State::Connected; }
    bool mobileCall() const { return m_mobile; }
    MobileType mobileType() const { return m_type; }
    // The call goes through the iPhone app: it cannot be hung up from here and ends by its report.
    bool appleLink() const { return m_apple; }
    // The Wi-Fi phone of the last Wi-Fi call.
    QString wifiPhone() const { return m_wifiPhone; }
    // The call's duration is on its row (it ended and was timed).
    bool durationStored() const { return m_durationStored; }
    // The phone reported the talk time of the call that ended (0 or more seconds).
    bool talkTimeReported() const { return m_useMsgCallTime && m_msgCallTime >= 0; }
    QDateTime beginTime() const { return m_begin; }
    QString dialString() const { return m_dialString; }
    // The row of the current (or last) call; its id is 0 before the first call and when the row
    // could not be written.
    CallRecordRow& row() { return m_row; }

    // "hh:nn:ss", as RecordTime holds a talk time.
    static QString durationText(qint64 seconds);
    // The phone app hangs up on command from version 2.6 on; versions are compared as numbers.
    static bool appCanHangUp(const QString& version);
    // The session no longer follows call states (its window closes).
    void unregister() { leaveRegistration(); }
    // Whatever window is registered for the call states leaves (a dial window that opens).
    static void unregisterAny();
    // The configured kind of mobile link ("常规", "安卓(Wifi)", "苹果(Wifi)", "安卓蓝牙").
    static QString configuredMobileType();

signals:
    void memo(const QString& line);
    void appDialling();                       // the phone app reports that it dials
    void connected();                         // the call was reported connected
    // The call is over. timed: its duration went to the row, seconds the talk time, for the stamp.
    void ended(bool timed, qint64 seconds);
    // A new dial leaves the call that was up; its recording should stop now, on its own row.
    void abandoned();
    void rowError(const QString& text);

protected:
    bool event(QEvent* e) override;

private:
    struct Held {
        int message;
        qintptr wParam;
        qintptr lParam;
    };
    void startAttempt(bool mobile);
    Outcome endAttempt(bool ok);
    void replayHeld();
    void handle(const Held& m);
    void onConnected();
    void onEnded(qintptr wParam, qintptr lParam);
    // The end of a call once its device is done with it: the duration, the state, ended().
    void closeCall();
    bool finish(qint64* seconds);
    void registerForCalls();
    void leaveRegistration();
    // Busy, or a dial string no device dials (said in the status lines); nothing when the dial
    // may go on with the trimmed string.
    std::optional<Outcome> refusedAtOnce(const QString& dialString, QString* trimmed);

    State m_state = State::Idle;
    bool m_holding = false;
    QList<Held> m_held;
    qint64 m_customId = -1;
    QString m_rowAreaCode;
    QString m_rowLandline;
    QString m_rowMobile;
    bool m_writesRowAtEnd = true;
    QString m_dialString;
    CallRecordRow m_row;
    bool m_mobile = false;
    bool m_landlineRecords = false;
    MobileType m_type = NoMobile;
    bool m_apple = false;
    QString m_wifiPhone;
    QDateTime m_begin;
    bool m_connected = false;          // FIphoneConnected
    bool m_enConnectedSXM = false;     // a GSM terminal's dial waits for its connect report
    bool m_hwGsmConnected = false;     // that report arrived
    bool m_useMsgCallTime = false;     // the phone reported the talk time
    qint64 m_msgCallTime = 0;
    bool m_durationStored = false;
};
