/*
 * Works out the lock state afresh on each call from the visible top-level windows and the current
 * shell window, and stores nothing.
 */
#include "common/UiLock.h"

#include "common/ShellWindow.h"

#include <QApplication>
#include <QWidget>

bool isLogInShowing()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("TFLogin")
            && w->windowTitle() == QStringLiteral("系统登录"))
            return true;
    return false;
}

bool isUserInterfaceLocked()
{
    return isLogInShowing() || (ShellWindow::current() && ShellWindow::current()->locked());
}
