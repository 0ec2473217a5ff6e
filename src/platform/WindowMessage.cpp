/*
 * Carries numbered messages between objects through Qt's event queue: post wraps the number and
 * parameters in an event, and the receiver's event handler gets the number back with messageOf.
 */
#include "platform/WindowMessage.h"

#include <QApplication>
#include <QWidget>

WindowMessageEvent::WindowMessageEvent(int message, qintptr wParam, qintptr lParam)
    : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

QEvent::Type WindowMessageEvent::eventType()
{
    // Registered once, at the first call; later calls must return the same type or messageOf would
    // not recognise posted events.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool WindowMessage::post(QObject* target, int message, qintptr wParam, qintptr lParam)
{
    if (!target)
        return false;
    // The event must be on the heap, as the queue takes ownership and deletes it after delivery.
    QCoreApplication::postEvent(target, new WindowMessageEvent(message, wParam, lParam));
    return true;
}

int WindowMessage::messageOf(const QEvent* event)
{
    // The type is checked before the cast, which is valid only for this event class.
    if (!event || event->type() != WindowMessageEvent::eventType())
        return 0;
    return static_cast<const WindowMessageEvent*>(event)->message();
}

QWidget* WindowMessage::findWindow(const QString& className, const QString& caption)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (QLatin1String(w->metaObject()->className()) != className)
            continue;
        if (caption.isEmpty() || w->windowTitle() == caption)
            return w;
    }
    return nullptr;
}
