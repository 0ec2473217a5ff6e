#pragma once
// Driving forms in tests: trigger an action or click a button by its object name, and answer
// the message boxes a form shows.
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace testsupport {

// Triggers the QAction or clicks the button of that object name under root; false when none.
bool trigger(QWidget* root, const QString& objectName);

// Picks the entry of that text in the list's drop-down as a user does: opens it, moves to the
// entry, presses Enter, and waits until the drop-down has closed and its choice was handled.
void chooseInDropDown(QComboBox* list, const QString& text);

// Runs act once cond holds, polling every 20 ms, also while a modal dialog runs its own loop
// (where a test cannot wait itself). The poll goes with scope when it is deleted first.
void whenTrue(std::function<bool()> cond, std::function<void()> act, QObject* scope = nullptr);

// The first visible top-level window of class T, or null.
template <class T>
T* visibleWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// Acts on the first visible window of class T once it shows.
template <class T>
void whenShown(std::function<void(T*)> act, QObject* scope = nullptr)
{
    whenTrue([] { return visibleWindow<T>() != nullptr; }, [act] { act(visibleWindow<T>()); }, scope);
}

// Message boxes are recorded, not shown, while one of these lives.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    void answer(QMessageBox::StandardButton button);
    QStringList texts();            // the texts shown since the last call
    QString last();                 // the last text shown since the last call, or empty
};

} // namespace testsupport
