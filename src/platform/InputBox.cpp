/*
 * Asks the user for one line of text in a modal dialog, or, while recording, takes the reply from
 * a queue without showing a window. Both modes go through one process-wide state, so a recording
 * switched on anywhere holds for later prompts too.
 */
#include "platform/InputBox.h"

#include <QInputDialog>
#include <QQueue>

namespace {
struct State {
    bool recording = false;
    QQueue<QString> answers;
    QStringList prompts;
};
State& state()
{
    static State s;
    return s;
}
} // namespace

bool InputBox::getText(QWidget* parent, const QString& caption, const QString& prompt, QString* text)
{
    State& s = state();
    if (s.recording) {
        s.prompts.append(caption + QChar('\t') + prompt + QChar('\t') + *text);
        // With no answer left, *text keeps the default it came in with.
        if (s.answers.isEmpty())
            return false;
        *text = s.answers.dequeue();
        return true;
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(*text);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *text = dialog.textValue();
    return true;
}

void InputBox::setRecording(bool on)
{
    State& s = state();
    s.recording = on;
    // Switching either way empties both lists, so answers are queued after this call.
    s.answers.clear();
    s.prompts.clear();
}

void InputBox::setNextAnswer(const QString& text) { state().answers.enqueue(text); }

QStringList InputBox::takePrompts()
{
    QStringList p = state().prompts;
    state().prompts.clear();
    return p;
}
