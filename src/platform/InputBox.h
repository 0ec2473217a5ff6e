#pragma once
// A one-line text prompt. Tests switch on the recording mode: nothing is shown, each prompt is
// recorded, and the answers queued by the test are handed back in turn (none left: cancelled).
#include <QString>
#include <QStringList>

class QWidget;

class InputBox {
public:
    // False when the user cancelled; *text holds the default on entry and the entry on return.
    static bool getText(QWidget* parent, const QString& caption, const QString& prompt, QString* text);

    // Test side.
    static void setRecording(bool on);
    static void setNextAnswer(const QString& text);
    static QStringList takePrompts();   // "caption<TAB>prompt<TAB>default" of each prompt shown
};
