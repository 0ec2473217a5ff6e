#pragma once
// The landline side of a dial window: btnDialTel and the handset messages of the caller-id box
// or modem. Lifting the handset presses an enabled btnDialTel (the box dials only then) and
// leaves it disabled while the handset is up; putting it down enables it, ends the landline call
// and lets the window stop its recording. A handset message that comes while the dial command
// waits belongs to that dial and is applied after it.
#include "telephony/DialSession.h"

#include <functional>

class QEvent;
class QPushButton;

class LandlineHandset {
public:
    LandlineHandset(DialSession& session, QPushButton* btnDialTel);

    // What pressing btnDialTel does in the window, and the window's part of the handset going down.
    std::function<void()> pressDial;
    std::function<void()> putDown;

    bool lifted() const { return m_lifted; }
    // One landline dial of dialString; the window's part of its outcome runs in done, before the
    // button comes back and the handset messages of the wait are applied.
    void dial(const QString& dialString, const std::function<void(DialSession::Outcome)>& done);

    // WM_LINE_OFFHOOK and WM_LINE_ONHOOK; true when the event was one of them.
    bool handle(const QEvent* event);
    void offHook();
    void onHook();

private:
    DialSession& m_session;
    QPushButton* m_button;
    bool m_lifted = false;
    bool m_dialRunning = false;
    int m_duringDial = 0;   // the last handset message of a running dial
};
