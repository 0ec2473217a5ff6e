#pragma once
// What every form that queues messages does around the queueing: the checks of the text with
// their messages (empty, or a text that goes out in several parts), and telling the outbox
// window that rows came.
#include <QString>

class QWidget;

class SmsCompose {
public:
    // False when the text is refused or the user answered No; the memo then has the focus.
    static bool textAccepted(QWidget* form, const QString& text, QWidget* memo);
    // The outbox reads its rows again when no send runs; a running send takes them up itself.
    // True when the outbox window is there and idle.
    static bool tellOutbox();
};
