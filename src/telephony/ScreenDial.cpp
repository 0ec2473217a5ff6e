/*
 * Leads from text picked on the screen to a customer form or a dial window. DoScreenDial extracts
 * the numbers, brings the main window back and hands one of them, chosen by the user when there
 * are several, to lookUp, which searches for its owner. An open choice or single-number window is
 * only refilled; its exec is still running further out, so the call that opened it carries on with
 * the new content.
 */
#include "telephony/ScreenDial.h"

#include "common/ShellWindow.h"
#include "customers/TFEditPerson.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "platform/ScreenText.h"
#include "platform/WindowMessage.h"
#include "telephony/CityTable.h"
#include "telephony/NumberOwner.h"
#include "telephony/TFOnlyDial.h"
#include "telephony/TFSelectCallNo.h"

#include <QPointer>
#include <QWidget>

namespace {
void restoreMainWindow()
{
    ShellWindow* shell = ShellWindow::current();
    QWidget* main = shell ? shell->shellWidget() : nullptr;
    if (!main)
        return;
    // Only the minimized bit is cleared, so a window that was maximized comes back maximized.
    if (main->isMinimized())
        main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    main->show();
    main->raise();
}
} // namespace

void ScreenDial::DoScreenDial(QWidget* mainWindow)
{
    const QString text = ScreenText::current().pickedText();
    if (text.trimmed().isEmpty()) {
        MessageBox::warning(mainWindow, QStringLiteral("当前窗口没有内容，请检查。"));
        return;
    }
    const CityTable cities = CityTable::inFolder(DM_ADOConn ? DM_ADOConn->getApplicationPath() : QString());
    const QVector<PickedNumber> numbers = ScreenPickRules::pick(text, ScreenPickRules::areaCodesOf(cities));
    if (numbers.isEmpty()) {
        MessageBox::warning(mainWindow, QStringLiteral("您选中的内容没有电话号码。"));
        return;
    }
    restoreMainWindow();
    if (numbers.size() == 1) {
        lookUp(mainWindow, numbers.first());
        return;
    }
    // The hot key pressed again while the choice is open: the choice is about the new text.
    if (auto* open = qobject_cast<TFSelectCallNo*>(WindowMessage::findWindow(QStringLiteral("TFSelectCallNo")))) {
        open->setNumbers(numbers);
        return;
    }
    // exec runs its own event loop, in which the main window may go and take this child along. The
    // QPointer is then null, the result counts as not chosen, and the delete below does nothing.
    QPointer<TFSelectCallNo> choice = new TFSelectCallNo(mainWindow);
    choice->setNumbers(numbers);
    const bool chosen = choice->exec() == QDialog::Accepted && choice;
    const PickedNumber number = chosen ? choice->current() : PickedNumber();
    delete choice.data();
    // The dialog is already deleted here, so lookUp works on the copy of the number taken before.
    if (chosen)
        lookUp(mainWindow, number);
}

void ScreenDial::lookUp(QWidget* mainWindow, const PickedNumber& number)
{
    // Without the data module the look-up ends with no message.
    if (!DM_ADOConn)
        return;
    const NumberOwner::Found owner = NumberOwner::find(DM_ADOConn->ADOConn(), number);
    if (!owner.ok) {
        MessageBox::error(mainWindow, owner.error);
        return;
    }
    // Zero is a customer too; only a negative id means that nobody has the number.
    if (owner.customId >= 0) {
        MessageBox::information(mainWindow, QStringLiteral("该号码已存在。"));
        QPointer<TFEditPerson> form = new TFEditPerson(mainWindow);
        form->SetDialDefault();
        // When EditState returns false, the form is deleted without having been shown.
        if (form->EditState(QString::number(owner.customId)))
            form->exec();
        delete form.data();
        return;
    }
    if (auto* open = qobject_cast<TFOnlyDial*>(WindowMessage::findWindow(QStringLiteral("TFOnlyDial")))) {
        open->setNoInfo(number.telType, number.telCode, number.telNum);
        return;
    }
    QPointer<TFOnlyDial> dial = new TFOnlyDial(mainWindow);
    dial->setNoInfo(number.telType, number.telCode, number.telNum);
    dial->exec();
    delete dial.data();
}
