/*
 * Shows modal message boxes with fixed Chinese button captions, or, while recording, notes each
 * message and answers without a window. The convenience calls all end in show(), which alone
 * decides between the two modes. Recorded messages, queued answers and the log path live in one
 * process-wide state, and the take functions hand the messages over and empty the list.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QFile>
#include <QQueue>

namespace {
struct State {
    bool recording = false;
    QQueue<QMessageBox::StandardButton> answers;
    QVector<ShownMessage> shown;
    QString logFile;
};
State& state()
{
    static State s;
    return s;
}

// Picks the reply when the answer queue is empty. A given default wins, otherwise the first
// present button in the order below: Yes|No without a default gives Yes, so an unanswered
// question() returns true while recording.
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    if (def != QMessageBox::NoButton)
        return def;
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Close})
        if (buttons.testFlag(b))
            return b;
    return QMessageBox::Ok;
}
} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* parent, const QString& text, const QString& caption,
                                             QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    State& s = state();
    if (s.recording) {
        s.shown.push_back({text, caption, icon, buttons});
        if (!s.logFile.isEmpty()) {
            // Opened and closed for each message, so a line reaches the file before the program
            // goes on. If opening fails, the message is still kept in the list.
            QFile log(s.logFile);
            if (log.open(QIODevice::Append)) {
                QString line = caption + QChar('\t') + text;
                // Keeps one message to one line: a text of a, CR, LF, b is logged as a\nb with a
                // literal backslash.
                line.replace(QStringLiteral("\r"), QString()).replace(QChar('\n'), QStringLiteral("\\n"));
                log.write(line.toUtf8() + '\n');
            }
        }
        if (!s.answers.isEmpty())
            return s.answers.dequeue();
        return firstButton(buttons, defaultButton);
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);   // texts from files and servers are shown, never interpreted
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // The captions of the buttons as the program's users know them.
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Ok, "确定"}, {QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"},
        {QMessageBox::Cancel, "取消"}, {QMessageBox::Close, "关闭"}};
    // button() is null for a button the box lacks, so a box with Ok alone gets one caption.
    for (const auto& [button, label] : captions)
        if (QAbstractButton* b = box.button(button))
            b->setText(QString::fromUtf8(label));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::error(QWidget* parent, const QString& text, const QString& caption)
{
    show(parent, text, caption, QMessageBox::Critical);
}

void MessageBox::warning(QWidget* parent, const QString& text, const QString& caption)
{
    show(parent, text, caption, QMessageBox::Warning);
}

void MessageBox::information(QWidget* parent, const QString& text, const QString& caption)
{
    show(parent, text, caption, QMessageBox::Information);
}

bool MessageBox::question(QWidget* parent, const QString& text, const QString& caption)
{
    // Anything but Yes counts as a no, closing the box included.
    return show(parent, text, caption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Queued answers and recorded messages survive the switch; clear() drops them.
void MessageBox::setRecording(bool on) { state().recording = on; }
bool MessageBox::recording() { return state().recording; }
void MessageBox::setNextAnswer(QMessageBox::StandardButton answer) { state().answers.enqueue(answer); }

QVector<ShownMessage> MessageBox::takeShown()
{
    QVector<ShownMessage> out;
    // The swap leaves the shared list empty, so each message is handed out once.
    out.swap(state().shown);
    return out;
}

QStringList MessageBox::takeShownTexts()
{
    QStringList texts;
    for (const auto& m : takeShown())
        texts << m.text;
    return texts;
}

void MessageBox::setLogFile(const QString& path)
{
    State& s = state();
    s.recording = true;
    s.logFile = path;
    // Added behind answers already queued. Empty parts are skipped and unknown words count as Ok:
    // "yes,,maybe" queues Yes, then Ok.
    const QStringList answers = qEnvironmentVariable("MOCHEL_MESSAGE_ANSWERS").split(QChar(','), Qt::SkipEmptyParts);
    for (const QString& a : answers) {
        const QString t = a.trimmed().toLower();
        s.answers.enqueue(t == QLatin1String("yes")      ? QMessageBox::Yes
                              : t == QLatin1String("no") ? QMessageBox::No
                              : t == QLatin1String("cancel") ? QMessageBox::Cancel
                                                             : QMessageBox::Ok);
    }
}

void MessageBox::clear()
{
    // The recording mode and the log file stay as they are.
    state().answers.clear();
    state().shown.clear();
}
