/*
 * Wraps the queueing of messages: a form asks textAccepted first, queues its rows, then calls
 * tellOutbox, and neither method keeps any state.
 */
#include "sms/SmsCompose.h"

#include "phonelink/TFSmsState.h"
#include "platform/MessageBox.h"
#include "sms/SmsTextRules.h"

#include <QWidget>

bool SmsCompose::textAccepted(QWidget* form, const QString& text, QWidget* memo)
{
    if (text.isEmpty()) {
        MessageBox::warning(form, SmsTextRules::emptyTextRefusal());
        memo->setFocus();
        return false;
    }
    const QString parts = SmsTextRules::partsQuestion(text);
    if (!parts.isEmpty() && !MessageBox::question(form, parts)) {
        memo->setFocus();
        return false;
    }
    return true;
}

bool SmsCompose::tellOutbox()
{
    if (!FSmsState)
        return false;
    // The flag is set before the idle test, so the outbox is told during a running send too.
    FSmsState->setAddFlag();
    const bool idle = !FSmsState->sendRunning();
    if (idle)
        FSmsState->refreshGrid();
    return idle;
}
