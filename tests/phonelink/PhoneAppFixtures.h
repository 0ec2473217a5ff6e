#pragma once
// Small pieces the phone-app tests share: a window that notes the window messages it gets, the
// dispatcher's host noting what the messages made happen, and the app's message texts.
#include "phonelink/PhoneMessageDispatcher.h"
#include "platform/WindowMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

namespace testsupport {

// The registered call window: each message as "name:wParam:lParam".
class MessageWindow : public QObject {
public:
    QStringList got;
    QStringList take()
    {
        QCoreApplication::sendPostedEvents(this);
        QStringList out;
        out.swap(got);
        return out;
    }

protected:
    bool event(QEvent* e) override
    {
        const int m = WindowMessage::messageOf(e);
        if (!m)
            return QObject::event(e);
        const auto* w = static_cast<WindowMessageEvent*>(e);
        got << QStringLiteral("%1:%2:%3").arg(name(m)).arg(w->wParam()).arg(w->lParam());
        return true;
    }

private:
    static QString name(int m)
    {
        switch (m) {
        case WM_PHONE_HANDSHAKE: return QStringLiteral("HANDSHAKE");
        case WM_CALL_CONNECTED: return QStringLiteral("CONNECTED");
        case WM_CALL_DIALING: return QStringLiteral("DIALING");
        case WM_INCOMING_CALL_ENDED: return QStringLiteral("INCOMING_ENDED");
        case WM_CALL_ENDED: return QStringLiteral("ENDED");
        default: return QString::number(m);
        }
    }
};

class RecordingHost : public PhoneMessageHost {
public:
    QStringList log;
    int beeps = 0;
    int statusShown = 0;
    QStringList helloAnswers;   // addresses answered with 200
    QStringList incoming;
    MessageWindow* window = nullptr;
    QStringList blue;            // "name:…", "answer:900", "connected:…", "reply:912"

    void addLog(const QString& line) override { log << line; }
    void beep() override { ++beeps; }
    void showOnlineStatus() override { ++statusShown; }
    void answerHello(const QString& address) override { helloAnswers << address; }
    void incomingCall(const QString& number) override { incoming << number; }
    QObject* callWindow() override { return window; }
    void clearCallWindow() override { window = nullptr; }
    void bluePhoneName(const QString& name) override { blue << QStringLiteral("name:") + name; }
    void blueAnswer(int command) override { blue << QStringLiteral("answer:%1").arg(command); }
    void blueConnected(const QString& name) override { blue << QStringLiteral("connected:") + name; }
    void blueReply(int code) override { blue << QStringLiteral("reply:%1").arg(code); }
};

// A message of the app: "<CCMD=…/><RAND=…/><MSG=…/><EQUIP=…/>".
inline QString appText(int code, const QString& rand, const QString& msg = {}, const QString& equip = {})
{
    return QStringLiteral("<CCMD=%1/><RAND=%2/><MSG=%3/><EQUIP=%4/>").arg(code).arg(rand, msg, equip);
}

} // namespace testsupport
