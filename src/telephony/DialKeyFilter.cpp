/*
 * Sits in front of a line edit as an event filter and decides for each key press whether the edit
 * gets to see it. Returning false lets the key through, returning true drops it.
 */
#include "telephony/DialKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

void DialKeyFilter::install(QLineEdit* edit, const QString& accepted)
{
    // Input methods deliver text in events of their own, not as key presses, so the filter would
    // miss it.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->installEventFilter(new DialKeyFilter(accepted, edit));
}

bool DialKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Keys such as Backspace and Tab carry a control character as their text, which the check
    // below would swallow.
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut))
        return false;
    const QString text = key->text();
    if (text.isEmpty())
        return false;   // no character: a key that moves the cursor or selects
    // One character outside the accepted set drops the whole key press.
    for (const QChar c : text)
        if (!m_accepted.contains(c))
            return true;
    return false;
}
