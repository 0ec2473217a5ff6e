#pragma once
// The lock of the interface: after the idle time of AutoLock.ini (checked every 70 s), or at
// once from the tray menu. Locking hides every window of the program and frees the reminder
// pop-up; only an OK of the log-in dialog lifts it, and whoever logs in then is the program's
// user with their own rights and menus. Where the desktop has no tray to click, the log-in
// dialog comes at once.
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class IdleTime;
class QTimer;
class QWidget;
class TFMainFrm;

class IdleLock : public QObject {
    Q_OBJECT
public:
    explicit IdleLock(TFMainFrm* main);
    ~IdleLock() override;

    void readLockIni();
    void tmrIdleTimer();
    void N_LockMainClick();
    void N_LockSetupClick();
    void lock(bool resume);
    // Shows the log-in dialog until someone logs in or the program ends; only while locked.
    void unlock();

    // Seconds without input on this desktop (0 where it cannot be read).
    quint32 GetIdleSeconds() const;
    bool idleAvailable() const;
    quint32 thresholdSeconds() const { return m_threshold; }
    void setThresholdSeconds(quint32 seconds) { m_threshold = seconds; }
    QTimer* timer() const { return tmrIdle; }

private:
    void hideWindows();
    void showWindows();
    bool ending() const;

    TFMainFrm* m_main;
    QTimer* tmrIdle;
    std::unique_ptr<IdleTime> m_idle;
    quint32 m_threshold = 360000;
    bool m_resume = false;
    bool m_unlocking = false;
    QList<QPointer<QWidget>> m_hidden;
};
