#include "common/UiLock.h"

#include <QApplication>
#include <QWidget>

bool isUserInterfaceLocked()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("TFLogin")
            && w->windowTitle() == QStringLiteral("系统登录"))
            return true;
    return false;
}
