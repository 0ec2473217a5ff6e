#pragma once
// Driving forms in tests: trigger an action or click a button by its object name, and answer
// the message boxes a form shows.
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// Triggers the QAction or clicks the button of that object name under root; false when none.
bool trigger(QWidget* root, const QString& objectName);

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
