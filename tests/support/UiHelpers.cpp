/*
 * Drives widgets the way a user would and steers the message boxes they raise. trigger() and
 * chooseInDropDown() act at once, while whenTrue() polls on a timer, so it needs a running event
 * loop.
 */
#include "support/UiHelpers.h"

#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QTest>
#include <QAction>
#include <QTimer>
#include <QWidget>

namespace testsupport {

bool trigger(QWidget* root, const QString& objectName)
{
    if (!root)
        return false;
    // An action wins over a button of the same name. True means that one was found, even if it is
    // disabled and ignores the call.
    if (auto* action = root->findChild<QAction*>(objectName)) {
        action->trigger();
        return true;
    }
    if (auto* button = root->findChild<QAbstractButton*>(objectName)) {
        button->click();
        return true;
    }
    return false;
}

void chooseInDropDown(QComboBox* list, const QString& text)
{
    list->showPopup();
    QTRY_VERIFY(list->view()->isVisible());
    list->view()->setCurrentIndex(list->model()->index(list->findText(text), 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_VERIFY(!list->view()->isVisible());
    QTest::qWait(10);   // the choice is handled once the drop-down has closed
}

void whenTrue(std::function<bool()> cond, std::function<void()> act, QObject* scope)
{
    auto* timer = new QTimer(scope);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, cond = std::move(cond), act = std::move(act)] {
        if (!cond())
            return;
        // Stopped before act() runs, because act() may open a dialog whose own loop would fire the
        // timer again. Deletion is deferred since this lambda belongs to the timer's connection.
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start();
}

MessageRecorder::MessageRecorder()
{
    MessageBox::setRecording(true);
    // Drops texts left from earlier, so a test sees its own alone.
    MessageBox::clear();
}

MessageRecorder::~MessageRecorder()
{
    MessageBox::clear();
    MessageBox::setRecording(false);
}

void MessageRecorder::answer(QMessageBox::StandardButton button) { MessageBox::setNextAnswer(button); }

QStringList MessageRecorder::texts() { return MessageBox::takeShownTexts(); }

QString MessageRecorder::last()
{
    const QStringList all = texts();
    return all.isEmpty() ? QString() : all.last();
}

} // namespace testsupport
