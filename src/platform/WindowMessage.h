#pragma once
// Window messages between the program's windows: a posted event that carries a message number
// and two parameters, and the look-up of a window by its class name and caption.
#include <QEvent>
#include <QString>
#include <QtGlobal>

class QObject;
class QWidget;

enum WindowMessageId : int {
    WM_AUTO_LOGIN = 0x40C,
    WM_PHONE_RING = 0x464,
    WM_AUTODIAL_SHOW_CUSTOMER = 0x52B,
    WM_LINE_OFFHOOK = 0x468,
    WM_LINE_ONHOOK = 0x469,
    WM_INCOMING_CALL = 0x482,
    WM_CALL_DURING_AUTODIAL = 0x5F3,
    WM_PHONE_HANDSHAKE = 0x4E76,
    WM_CALL_CONNECTED = 0x4E77,
    WM_CALL_DIALING = 0x4E78,
    WM_INCOMING_CALL_ENDED = 0x4E79,
    WM_CALL_ENDED = 0x4E7A,
    WM_DEVICE_CALL_CONNECTED = 0x4E7B,
};

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(int message, qintptr wParam, qintptr lParam);
    static QEvent::Type eventType();

    int message() const { return m_message; }
    qintptr wParam() const { return m_wParam; }
    qintptr lParam() const { return m_lParam; }

private:
    int m_message;
    qintptr m_wParam;
    qintptr m_lParam;
};

class WindowMessage {
public:
    // Posts the message to the target's event queue; false when there is no target.
    static bool post(QObject* target, int message, qintptr wParam = 0, qintptr lParam = 0);
    // The message carried by an event, or 0 when the event is no window message.
    static int messageOf(const QEvent* event);
    // A top-level window of that class (its C++ class name) whose caption is the given text;
    // an empty caption matches any. Hidden windows count, as they do for FindWindow.
    static QWidget* findWindow(const QString& className, const QString& caption = {});
};
